#include <cstdio>
#include <iostream>
#include <string_view>

#include "Commands.hpp"
#include "corvel/content/JsonFile.hpp"

namespace corvel {

void printFailure(const std::string& message) {
    std::cerr << "error: " << message << '\n';
}

namespace {

std::string commandList(const CLI::App& app) {
    std::string out;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        out += (out.empty() ? "" : ", ") + command->get_name();
    return out;
}

// The first argument names the command; the parser would only say that one is required.
bool namesNoCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2) {
        printFailure("a command is needed; the commands are: " + commandList(app));
        return true;
    }
    const std::string_view first = argv[1];
    if (first.starts_with("-")) return false;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        if (command->get_name() == first) return false;
    printFailure("unknown command '" + std::string(first) +
                 "'; the commands are: " + commandList(app));
    return true;
}

}  // namespace

}  // namespace corvel

int main(int argc, char** argv) {
    CLI::App app{"Corvel: card-swipe decision games"};
    app.set_version_flag("--version", "corvel " CORVEL_VERSION);
    app.require_subcommand(1);
    int status = corvel::kExitOk;
    corvel::addRunCommand(app, status);
    corvel::addPlayCommand(app, status);
    corvel::addStoreCommand(app, status);
    corvel::addTermsCommand(app, status);
    corvel::addValidateCommand(app, status);
    corvel::addNewCommand(app, status);
    if (corvel::namesNoCommand(app, argc, argv)) return corvel::kExitUsage;
    // The one place a command ends: whatever escapes it becomes an error line and a status.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? corvel::kExitOk : corvel::kExitUsage;
    } catch (const corvel::ContentError& e) {
        std::fflush(stdout);
        corvel::printFailure(e.what());
        return corvel::kExitUsage;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        corvel::printFailure(e.what());
        return corvel::kExitFailure;
    } catch (...) {
        std::fflush(stdout);
        corvel::printFailure("an unknown failure stopped the command");
        return corvel::kExitFailure;
    }
    std::fflush(stdout);
    return status;
}

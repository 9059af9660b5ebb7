/*
 * Builds the command line, picks the command and turns its outcome into the exit status. Each add
 * function registers a subcommand whose callback runs inside app.parse and reports through the
 * shared status variable. The arguments are rewritten and checked for a known command before the
 * parse, and exceptions that leave the parse are mapped to a status here.
 */
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Commands.hpp"
#include "corvel/content/JsonFile.hpp"

namespace corvel {

void printFailure(const std::string& message) {
    std::cerr << "error: " << message << '\n';
}

namespace {

std::string commandList(const CLI::App& app) {
    std::string out;
    // The filter matters: without one, get_subcommands returns only the commands already parsed,
    // and none are when this runs.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        out += (out.empty() ? "" : ", ") + command->get_name();
    return out;
}

// The arguments after the program's name; "help [COMMAND]" asks for "[COMMAND] --help".
std::vector<std::string> argumentsOf(int argc, char** argv) {
    // "help run" becomes "run --help", and "help" alone becomes "--help", which the parser answers
    // for the whole program.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "help") {
        args.erase(args.begin());
        args.push_back("--help");
    }
    return args;
}

// The first argument names the command; the parser would only say that one is required.
bool namesNoCommand(const CLI::App& app, const std::vector<std::string>& args) {
    const std::string commands =
        "; the commands are: " + commandList(app) + " (corvel help COMMAND describes one)";
    if (args.empty()) {
        printFailure("a command is needed" + commands);
        return true;
    }
    const std::string_view first = args.front();
    // A leading option such as --version is left to the parser.
    if (first.starts_with("-")) return false;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        if (command->get_name() == first) return false;
    printFailure("unknown command '" + std::string(first) + "'" + commands);
    return true;
}

}  // namespace

}  // namespace corvel

int main(int argc, char** argv) {
    CLI::App app{"Corvel: card-swipe decision games"};
    app.set_version_flag("--version", "corvel " CORVEL_VERSION);
    // Like every other failure of a command: an error line.
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return "error: " + CLI::FailureMessage::simple(failed, e);
    });
    app.require_subcommand(1);
    int status = corvel::kExitOk;
    corvel::addRunCommand(app, status);
    corvel::addPlayCommand(app, status);
    corvel::addStoreCommand(app, status);
    corvel::addTermsCommand(app, status);
    corvel::addValidateCommand(app, status);
    corvel::addNewCommand(app, status);
    corvel::addSimulateCommand(app, status);
    corvel::addMigrateCheckCommand(app, status);
    corvel::addSchemaCommand(app, status);
    std::vector<std::string> args = corvel::argumentsOf(argc, argv);
    // Needs the commands registered above, since it compares the first argument with their names
    // and lists them in its message.
    if (corvel::namesNoCommand(app, args)) return corvel::kExitUsage;
    // The one place a command ends: whatever escapes it becomes an error line and a status.
    try {
        // This parse overload gets no program name, so the help text's name is set by hand.
        app.name(argv[0]);
        std::reverse(args.begin(), args.end());  // the parser takes them last first
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive as ParseError; exit prints them and returns 0,
        // while the parser's other codes all become the usage status.
        const int code = app.exit(e);
        return code == 0 ? corvel::kExitOk : corvel::kExitUsage;
    } catch (const corvel::ContentError& e) {
        // Puts the output so far ahead of the error line when both streams go to the same place.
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

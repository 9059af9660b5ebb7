#include <cstdio>
#include <iostream>

#include "Commands.hpp"
#include "corvel/content/JsonFile.hpp"

namespace corvel {

void printFailure(const std::string& message) {
    std::cerr << "error: " << message << '\n';
}

}  // namespace corvel

int main(int argc, char** argv) {
    CLI::App app{"Corvel: card-swipe decision games"};
    app.require_subcommand(1);
    int status = corvel::kExitOk;
    corvel::addRunCommand(app, status);
    corvel::addPlayCommand(app, status);
    corvel::addStoreCommand(app, status);
    corvel::addTermsCommand(app, status);
    corvel::addValidateCommand(app, status);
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

#include <cstdio>
#include <iostream>

#include "Commands.hpp"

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
    corvel::addNewCommand(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? corvel::kExitOk : corvel::kExitUsage;
    }
    std::fflush(stdout);
    return status;
}

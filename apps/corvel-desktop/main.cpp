/*
 * Reads the command line into DesktopArgs, hands it to runDesktop and returns its status. Bad
 * usage ends the program before the game starts.
 */
#include <CLI/CLI.hpp>
#include <cstdio>

#include "DesktopApp.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Corvel in a window: the game drawn with SDL2, played with mouse, touch and keys"};
    corvel::DesktopArgs args;
    app.add_option("game", args.game, "the game folder")->required();
    app.add_option("--scene", args.scene, "start in this scene instead of the game's menu");
    app.add_option("--store", args.store, "store file, or :memory:");
    app.add_option("--data-dir", args.dataDir, "the folder the game writes files to");
    auto* script = app.add_option("--script", args.script, "a script of steps (JSON), offscreen");
    auto* shot = app.add_option("--screenshot", args.screenshot,
                                "run offscreen and write the last frame to this PNG file");
    // A script without --screenshot is refused while parsing.
    script->needs(shot);
    auto* seed = app.add_option("--seed", args.seed, "seed of the random source");
    auto* dt = app.add_option("--dt", args.dt, "frame time in seconds of a scripted run")
                   ->check(CLI::PositiveNumber);
    app.add_option("--frames", args.frames, "frames to run (after the script)")
        ->check(CLI::NonNegativeNumber);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help, where exit prints the help and returns 0; every other
        // parse error becomes status 2.
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Counted rather than compared, so a value equal to the default still counts as given.
    args.seedGiven = seed->count() > 0;
    args.dtGiven = dt->count() > 0;
    const int status = corvel::runDesktop(args);
    std::fflush(stdout);
    return status;
}

/*
 * Adds the "schema" subcommand, which writes the JSON Schemas derived from the built-in registry
 * into a folder, one file each. The schemas are all built in memory before the folder is made, and
 * writing stops at the first file that fails.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.hpp"
#include "corvel/authoring/ContentSchemas.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

namespace fs = std::filesystem;

int writeSchemas(const fs::path& dir) {
    // Components are made to read their defaults; some expect a current world as they are.
    const World world(WorldOptions{});
    // Each entry's name is used as the file name below, so it has to carry its extension.
    const auto schemas = contentSchemas(builtinRegistry());
    std::error_code ec;
    // With an error code nothing is thrown, and a folder that already exists is not an error.
    fs::create_directories(dir, ec);
    if (ec) {
        printFailure("can not make the folder '" + dir.string() + "': " + ec.message());
        return kExitFailure;
    }
    for (const auto& [name, schema] : schemas) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out << schema.dump(2) << '\n';
        // Flushing brings out write errors while they can still be reported; a failed open shows
        // here too.
        if (!out.flush()) {
            printFailure("can not write '" + (dir / name).string() + "'");
            return kExitFailure;
        }
    }
    std::cout << "schema: " << schemas.size() << " schemas in " << dir.string() << '\n';
    return kExitOk;
}

}  // namespace

void addSchemaCommand(CLI::App& app, int& status) {
    // Holds the default before parsing, as capture_default_str reads it for the help text.
    auto dir = std::make_shared<std::string>("schemas");
    CLI::App* cmd = app.add_subcommand(
        "schema",
        "write the JSON Schemas of scene, template, data asset, game.json and script files");
    cmd->add_option("--out", *dir, "the folder to write them to (made when missing)")
        ->capture_default_str();
    cmd->footer(
        "Writes scene.schema.json, template.schema.json, game.schema.json, script.schema.json\n"
        "and asset-<Class>.schema.json for each data asset class. They know every component\n"
        "type with its fields, field types, enumeration members and defaults, so an editor\n"
        "completes and checks the files of a game folder (README: \"Editing with schemas\").\n"
        "Files of the same names in the folder are replaced.");
    cmd->callback([dir, &status] { status = writeSchemas(*dir); });
}

}  // namespace corvel

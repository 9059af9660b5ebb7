/*
 * Adds a command that writes one typed entry to a store file and reports the result through an
 * exit status. Parsing fills a shared argument record, and the callback then checks the type
 * flags, turns the text into a typed value, opens the store, writes and flushes. Bad arguments are
 * turned away before the store is opened, so they leave no file behind. Failures during the write
 * are picked up from the world's log, which is read only after the flush.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "Commands.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

struct SetArgs {
    std::string key;
    std::string value;
    bool asInt = false;
    bool asFloat = false;
    bool asString = false;
    bool scrambled = false;
    std::string game;
    std::string store;
};

// The whole text as a number of the kind, or nothing.
template <class T>
std::optional<T> parseWhole(const std::string& text) {
    T out{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    // from_chars skips no leading space and takes no plus sign, and it stops at the first
    // character it can't use. So "12x" parses as 12 but leaves stop short of end and is refused,
    // as is empty text.
    if (error != std::errc() || stop != end) return std::nullopt;
    return out;
}

// The value typed as the flag asks; a message when it is not of that kind.
std::variant<PrefValue, std::string> typedValue(const SetArgs& args) {
    if (args.asInt) {
        // 2147483648 is one past the range, so it gives the message rather than a wrapped value.
        if (const auto i = parseWhole<std::int32_t>(args.value)) return PrefValue{*i};
        return "'" + args.value + "' is not a whole number in the int32 range";
    }
    if (args.asFloat) {
        // from_chars also accepts "inf" and "nan", which the finite check turns away.
        if (const auto f = parseWhole<float>(args.value); f && std::isfinite(*f))
            return PrefValue{*f};
        return "'" + args.value + "' is not a finite float";
    }
    // The PrefValue wrapper matters: a bare string would select the variant's other alternative
    // and be taken for an error message.
    return PrefValue{args.value};
}

std::string shown(const std::string& key, const PrefValue& value) {
    // By default dump throws on invalid UTF-8; the replace handler lets such a key still be
    // printed.
    const std::string quotedKey =
        nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (const auto* i = std::get_if<std::int32_t>(&value))
        return quotedKey + " = int " + int32Text(*i);
    if (const auto* f = std::get_if<float>(&value)) return quotedKey + " = float " + floatText(*f);
    return quotedKey + " = string " +
           nlohmann::json(std::get<std::string>(value))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The scrambled branch doesn't use the store argument and relies on SecureKeystash having been
// configured first.
void write(const std::string& key, const PrefValue& value, bool scrambled, PrefsStore& store) {
    if (scrambled) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            SecureKeystash::SetInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value))
            SecureKeystash::SetFloat(key, *f);
        else
            SecureKeystash::SetString(key, std::get<std::string>(value));
        return;
    }
    if (const auto* i = std::get_if<std::int32_t>(&value))
        store.SetInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
        store.SetFloat(key, *f);
    else
        store.SetString(key, std::get<std::string>(value));
}

int set(const SetArgs& args) {
    // The flags add up as 0 or 1 each, so no flag gives 0 and two give 2, and both are refused.
    if (args.asInt + args.asFloat + args.asString != 1) {
        printFailure("store set needs exactly one of --int, --float and --string");
        return kExitUsage;
    }
    const auto typed = typedValue(args);
    if (const auto* problem = std::get_if<std::string>(&typed)) {
        printFailure(*problem);
        return kExitUsage;
    }
    const PrefValue& value = std::get<PrefValue>(typed);
    KeystashSettings settings;
    if (!args.game.empty()) settings = readGameInfo(args.game).store;
    // Seeding may start a store: the file is made when there is none.
    World world(WorldOptions{std::make_shared<PrefsStore>(openSqliteBackend(args.store)), 0, {}});
    // Kept as a reference so that lines logged by the write and the flush below show up in it.
    const std::vector<LogLine>& log = world.log().capture();
    SecureKeystash::configure(settings);
    write(args.key, value, args.scrambled, world.store());
    world.store().flush();
    for (const LogLine& line : log) {
        // The first error decides the outcome, and the success line is then not printed.
        if (line.level != LogLevel::Error) continue;
        printFailure(line.text);
        return kExitFailure;
    }
    std::cout << "set " << (args.scrambled ? "scrambled " : "") << shown(args.key, value) << '\n';
    return kExitOk;
}

}  // namespace

void addStoreSetCommand(CLI::App& store, int& status) {
    // The options are bound to these fields and filled after this function returns, so the
    // callback's copy of the pointer keeps them alive. status is held by reference and must
    // outlive the parse.
    auto args = std::make_shared<SetArgs>();
    CLI::App* setCmd = store.add_subcommand("set", "write one entry");
    setCmd->add_option("key", args->key, "the entry's key")->required();
    setCmd->add_option("value", args->value, "the entry's value")->required();
    setCmd->add_flag("--int", args->asInt, "an int32 entry");
    setCmd->add_flag("--float", args->asFloat, "a float entry");
    setCmd->add_flag("--string", args->asString, "a string entry");
    setCmd->add_flag("--scrambled", args->scrambled, "write through the scrambled store");
    setCmd->add_option("--game", args->game, "the game folder whose store settings apply");
    setCmd->add_option("--store", args->store, "the store file")->required();
    setCmd->callback([args, &status] {
        try {
            status = set(*args);
        } catch (const StoreError& e) {
            printFailure(e.what());
            status = kExitFailure;
        } catch (const ContentError& e) {
            printFailure(e.what());
            status = kExitUsage;
        }
    });
}

}  // namespace corvel

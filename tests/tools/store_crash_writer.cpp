// Child process of the store crash test: writes frames to one store file until it is killed.
//
//   store_crash_writer <store file> <seed>
//
// Each frame continues from the stored "frame" entry, changes a random set of entries (one of
// them, "record", queued rather than set, as the story records are) and then writes three
// entries that tie the whole stored state together:
//   "frame"  the frame's number,
//   "count"  how many entries there are besides "count" and "check",
//   "check"  a hash over every entry but "check" itself (hex).
// Ints hold frame * 16 + a nibble and strings start with "<frame>:", so the test can also see
// which frame wrote an entry. The test recomputes all of this from the file; the hash below
// must stay the same as the test's.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "StoreStateHash.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/PrefsStore.hpp"

namespace corvel {
namespace {

std::vector<std::string> makeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 150; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "k%03d", i);
        keys.emplace_back(name);
    }
    // Keys beyond ASCII go through the same paths.
    for (int i = 0; i < 10; ++i) keys.push_back("schlüssel-" + std::to_string(i) + "-鍵");
    return keys;
}

// A record changed in place several times a frame and handed to the store once, as the story
// records are: it must land in the frame it was changed in.
class Record final : public QueuedEntry {
public:
    std::string text;
    bool sets(const std::string& key) const override { return key == "record"; }
    void writeTo(PrefsStore& store) override { store.SetString("record", text); }
};

bool isTie(const std::string& key) {
    return key == "count" || key == "check";
}

void writeFrame(PrefsStore& store, const std::vector<std::string>& keys,
                const std::shared_ptr<Record>& record, std::uint64_t seed) {
    const std::int32_t frame = store.GetInt("frame") + 1;
    std::mt19937_64 rng(seed ^ (static_cast<std::uint64_t>(frame) * 0x9e3779b97f4a7c15ULL));
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    if (pick(250) == 0) store.DeleteAll();
    const std::size_t sets = 10 + pick(51);
    for (std::size_t i = 0; i < sets; ++i) {
        const std::string& key = keys[pick(keys.size())];
        switch (pick(3)) {
            case 0:
                store.SetInt(key, frame * 16 + static_cast<std::int32_t>(pick(16)));
                break;
            case 1:
                store.SetFloat(key, static_cast<float>(pick(100000)) / 64.0f - 700.0f);
                break;
            default: {
                // Every byte value, NUL included; lengths from empty to a few kilobytes, so
                // some values span several pages and the log grows to where the writer
                // checkpoints.
                std::string value = std::to_string(frame) + ':';
                const std::size_t length = pick(16) == 0  ? 1000 + pick(5000)
                                           : pick(4) == 0 ? pick(400)
                                                          : pick(24);
                for (std::size_t j = 0; j < length; ++j) value.push_back(static_cast<char>(rng()));
                store.SetString(key, value);
            }
        }
    }
    if (pick(10) == 0) {
        for (std::size_t n = 1 + pick(5); n > 0; --n) store.DeleteKey(keys[pick(keys.size())]);
    }
    if (pick(2) == 0) {
        record->text = std::to_string(frame) + ':';
        for (std::size_t n = 1 + pick(4); n > 0; --n) {
            record->text += std::to_string(rng());
            store.queue(record);
        }
    }

    store.SetInt("frame", frame);
    const auto& entries = store.entries();
    const auto others = std::count_if(entries.begin(), entries.end(),
                                      [](const auto& entry) { return !isTie(entry.first); });
    store.SetInt("count", static_cast<std::int32_t>(others));

    const std::map<std::string, PrefValue> sorted(entries.begin(), entries.end());
    StateHash hash;
    for (const auto& [key, value] : sorted) {
        if (key != "check") hash.add(key, value);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.value()));
    store.SetString("check", hex);
    store.endFrame();
}

int run(const char* file, std::uint64_t seed) {
    // A failed commit would otherwise only show as a test that sees no progress.
    currentLog().addSink(
        [](const LogLine& line) { std::fprintf(stderr, "%s\n", line.text.c_str()); });
    PrefsStore store(openSqliteBackend(file));
    const std::vector<std::string> keys = makeKeys();
    const auto record = std::make_shared<Record>();
    std::mt19937_64 pace(seed);

    writeFrame(store, keys, record, seed);
    static constexpr char kRunning[] = "running\n";
    if (write(STDOUT_FILENO, kRunning, sizeof kRunning - 1) < 0) return 1;
    for (;;) {
        writeFrame(store, keys, record, seed);
        // Now and then the writer catches up, so commits of single frames happen as well as
        // commits of many frames merged.
        if (pace() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(pace() % 400));
    }
}

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: store_crash_writer <store file> <seed>\n");
        return 2;
    }
    try {
        return corvel::run(argv[1], std::stoull(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_crash_writer: %s\n", e.what());
        return 1;
    }
}

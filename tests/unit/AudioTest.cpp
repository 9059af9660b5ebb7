// Clips get their lengths from the game folder; a source's playing state follows them
// headless, whatever device makes (or does not make) the sound.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corvel/content/GameFolder.hpp"
#include "corvel/platform/Audio.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Appends the low `count` bytes of the value, least significant first, as RIFF and Ogg both store
// their integers. put(b, 8000, 4) adds 40 1F 00 00, since 8000 is 0x1F40. Bits above those bytes
// are dropped.
void put(Bytes& out, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}
// Adds the bare characters, with neither a terminator nor a length, as the four-letter tags need.
void put(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// A PCM WAV header with `seconds` of 8 kHz mono 16-bit silence.
Bytes wav(float seconds) {
    // 8000 samples a second of 2 bytes each make 16000 bytes, so 0.25 seconds gives 4000. A
    // fraction of a byte is cut off.
    const auto data = static_cast<std::uint32_t>(seconds * 16000);
    Bytes b;
    put(b, "RIFF");
    // The RIFF size counts what follows this field: 36 bytes of header still to come, plus the
    // samples. For 4000 bytes of data it is 4036.
    put(b, 36 + data, 4);
    put(b, "WAVEfmt ");
    // Size of the format block, which is the six fields up to "data": 2 + 2 + 4 + 4 + 2 + 2.
    put(b, 16, 4);
    put(b, 1, 2);      // PCM
    put(b, 1, 2);      // mono
    put(b, 8000, 4);   // rate
    put(b, 16000, 4);  // bytes per second
    // Bytes per sample frame, then bits per sample; both must agree with the rate and bytes per
    // second above.
    put(b, 2, 2);
    put(b, 16, 2);
    put(b, "data");
    put(b, data, 4);
    b.resize(b.size() + data);
    return b;
}

// An Ogg page with one packet; only the parts a length reader looks at are real.
void oggPage(Bytes& out, std::uint64_t granule, const Bytes& packet) {
    put(out, "OggS");
    out.push_back(0);  // version
    out.push_back(0);  // flags
    // In Vorbis the granule position is the number of samples finished by the end of the page, so
    // the last page tells the length of the stream.
    put(out, granule, 8);
    put(out, 1, 4);  // serial
    put(out, 0, 4);  // sequence
    put(out, 0, 4);  // checksum, not checked
    // One segment, whose size byte follows. A size of 255 would mean that the packet continues, so
    // packets must stay below 255 bytes; the ones here have 30 and 40.
    out.push_back(1);
    out.push_back(static_cast<unsigned char>(packet.size()));
    out.insert(out.end(), packet.begin(), packet.end());
}

// A header page at position 0 and two sound pages. The length is samples / rate: 66150 / 44100 is
// 1.5 seconds.
Bytes ogg(std::uint64_t rate, std::uint64_t samples) {
    Bytes id{1};
    put(id, "vorbis");
    put(id, 0, 4);  // version
    id.push_back(2);
    put(id, rate, 4);
    // A Vorbis identification header is 30 bytes long. The 16 written so far are followed by
    // zeros.
    id.resize(30);
    Bytes b;
    oggPage(b, 0, id);
    // Ends halfway, so a reader that stopped at this page would report 0.75 seconds for Theme
    // instead of 1.5.
    oggPage(b, samples / 2, Bytes(40, 7));
    oggPage(b, samples, Bytes(40, 7));
    return b;
}

// Lays out a minimal game with one empty scene for GameFolder to load, and removes it afterwards.
// The process id in the folder name keeps test processes running side by side apart.
class ClipLengths : public testing::Test {
protected:
    ClipLengths()
        : dir_(fs::temp_directory_path() / ("corvel-audio-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "audio");
        std::ofstream(dir_ / "game.json") << R"({ "name": "audio", "firstScene": "Main" })";
        std::ofstream(dir_ / "scenes" / "Main.json") << R"({ "objects": [] })";
    }
    ~ClipLengths() override { fs::remove_all(dir_); }

    void write(const std::string& name, const Bytes& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the folder is loaded.
        std::ofstream(dir_ / "audio" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir_;
};

TEST_F(ClipLengths, WavAndOggClipsKnowTheirLengthAndOtherFilesHaveNone) {
    write("Beep.wav", wav(0.25f));
    write("Theme.ogg", ogg(44100, 44100 * 3 / 2));
    // A hundred bytes of 1 hold no "OggS" mark, and the next file has no bytes at all. Both must
    // still become clips, with length 0.
    write("Noise.ogg", Bytes(100, 1));
    write("Empty.wav", {});
    const GameFolder game = GameFolder::load(dir_);
    World world;
    game.install(world, builtinRegistry());
    struct Case {
        const char* name;
        float length;
    };
    for (const Case& c :
         {Case{"Beep", 0.25f}, Case{"Theme", 1.5f}, Case{"Noise", 0}, Case{"Empty", 0}}) {
        // Clips go by their file name without the extension, and are looked up once install has
        // run.
        const AudioClip* clip = world.resources().findClip(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_FLOAT_EQ(clip->length, c.length) << c.name;
    }
}

// Records what the source asks of its device.
class JournalDevice : public AudioDevice {
public:
    int play(const AudioClip& clip, float volume, bool loop) override {
        log.push_back("play " + clip.name + " " + std::to_string(volume) + (loop ? " loop" : ""));
        // Channel 4 stands for success and -1 for failure. The request is journalled in both
        // cases, and the 4 comes back in later stop and volume entries.
        return fail ? -1 : 4;
    }
    void stop(int channel) override { log.push_back("stop " + std::to_string(channel)); }
    void setVolume(int channel, float volume) override {
        log.push_back("volume " + std::to_string(channel) + " " + std::to_string(volume));
    }
    void setMasterVolume(float volume) override {
        log.push_back("master " + std::to_string(volume));
    }

    std::vector<std::string> log;
    bool fail = false;
};

TEST(AudioSourceTest, PlaysForItsClipsLengthLoopsWhenToldAndStopsOnItsDevice) {
    World world;
    auto device = std::make_shared<JournalDevice>();
    world.audio().setDevice(device);
    AudioClip& clip = world.resources().addClip("Beep", "beep.wav", 0.1f);
    AudioSource& source = world.createObject("Speaker").AddComponent<AudioSource>();
    source.clip = &clip;
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // Four frames reach 0.08 of the 0.1 seconds; the two after them reach 0.12, past the end.
    for (int i = 0; i < 4; ++i) world.frame(0.02f);
    EXPECT_TRUE(source.isPlaying());
    for (int i = 0; i < 2; ++i) world.frame(0.02f);
    EXPECT_FALSE(source.isPlaying());

    source.loop = true;
    source.Play();
    // Twelve frames are 0.24 seconds: two full rounds of 0.1 and 0.04 into the third. The
    // tolerance allows for float rounding.
    for (int i = 0; i < 12; ++i) world.frame(0.02f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time, 0.04f, 1e-4);
    // Muting sets the channel's volume to 0 and does not stop it, as the journal shows.
    source.setMute(true);
    world.find("Speaker")->SetActive(false);  // a source that goes out of the scene stops
    EXPECT_FALSE(source.isPlaying());
    // The master volume is held to at most 1, and the device is given the limited value.
    world.audio().setMasterVolume(7);
    EXPECT_EQ(world.audio().masterVolume(), 1);
    EXPECT_EQ(device->log,
              (std::vector<std::string>{"master 1.000000", "play Beep 1.000000", "stop 4",
                                        "play Beep 1.000000 loop", "volume 4 0.000000", "stop 4",
                                        "master 1.000000"}));
}

TEST(AudioSourceTest, AClipThatCanNotPlayIsReportedAndTheGameGoesOnAsIfItPlayed) {
    World world;
    std::vector<std::string> errors;
    world.log().addSink([&](const LogLine& line) { errors.push_back(line.text); });
    auto device = std::make_shared<JournalDevice>();
    device->fail = true;
    world.audio().setDevice(device);
    AudioSource& source = world.createObject("Speaker").AddComponent<AudioSource>();
    source.Play();  // no clip: nothing at all
    EXPECT_FALSE(source.isPlaying());
    source.clip = &world.resources().addClip("Gone", "gone.ogg", 1);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // The whole list is compared, so Play without a clip must have logged nothing, and the failed
    // one exactly one line.
    EXPECT_EQ(
        errors,
        (std::vector<std::string>{"AudioSource on 'Speaker': the clip 'Gone' can not be played."}));
}

}  // namespace
}  // namespace corvel

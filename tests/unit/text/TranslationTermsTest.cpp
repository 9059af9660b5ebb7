/*
 * Checks how terms are gathered from translatable contents, trimmed, freed of duplicates and
 * written to a list on disk. A content registers with the live manager when it starts, so most
 * cases build a world, run a frame and only then ask for terms. Collecting drops repeated terms,
 * while saving writes the rows it is handed. The result is judged by the bytes of the file, the
 * report in saveState and the captured log. The fixture cases work in a temporary folder of their
 * process; the last two groups test plain string functions without a world.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "corvel/content/GameFolder.hpp"
#include "corvel/content/TypeBuilder.hpp"
#include "corvel/text/TranslatableContent.hpp"
#include "corvel/text/TranslationManager.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Length of a simulated frame in seconds. The cases count frames, not time, so the amount itself
// decides nothing here.
constexpr float kDt = 0.02f;

// Reports its lines as authored.
class Plaque : public TranslatableContent {
public:
    // Described below under the same name as the JSON key "lines" in the scene of the first test;
    // a rename has to change both.
    std::vector<std::string> lines;
    std::vector<std::string> getTranslatableTerms() override { return lines; }
    BOOST_DESCRIBE_CLASS(Plaque, (TranslatableContent), (lines), (), ())
};

// Has a start of its own, which registers through the base.
class Banner : public TranslatableContent {
public:
    std::string title;
    // Left out of the description below because it is a count kept for the tests and not authored
    // data.
    int starts = 0;
    std::vector<std::string> getTranslatableTerms() override { return {title}; }
    // Hides the base start, so the call to it is what puts the banner in the manager's list.
    // Without that call its title would be missing from the terms and no warning would come when
    // the scene has no manager.
    void start() override {
        ++starts;
        TranslatableContent::start();
    }
    BOOST_DESCRIBE_CLASS(Banner, (TranslatableContent), (title), (), ())
};

// The names must match the "type" strings in the scene JSON of the first test. The other tests add
// their components directly and need no registry.
Registry termsRegistry() {
    Registry r;
    addType<TranslationManager>(r, "TranslationManager");
    addType<Plaque>(r, "Plaque");
    addType<Banner>(r, "Banner");
    return r;
}

// Reads in binary so that line breaks are compared byte for byte. A file that can't be opened
// gives an empty string, which equals no expected list, since even a list without terms holds one
// line break.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives the local time as hours and minutes, such as "09:05". strftime returns the number of
// characters it wrote without the closing null, here 5, and that count becomes the length of the
// string.
std::string localHourMinute() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    return std::string(text, std::strftime(text, sizeof text, "%H:%M", &local));
}

// Gives each test an empty folder and paths below it. The tests of one process share the same path
// one after another, which works because both the constructor and the destructor clear it.
class TranslationTerms : public testing::Test {
protected:
    // The process id keeps test processes that run side by side apart. Clearing first removes what
    // an earlier process with the same id may have left. Only dir_ is made here: the data folder
    // below it stays absent, so that the tests can see it being created.
    TranslationTerms()
        : dir_(fs::temp_directory_path() / ("corvel-terms-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Worlds are locals of the test bodies and so are gone before their data folder is removed.
    ~TranslationTerms() override { fs::remove_all(dir_); }

    // A world gets its data folder only through these options; the test without a data folder
    // leaves them out on purpose.
    WorldOptions options() const {
        WorldOptions o;
        o.dataDir = dataDir();
        return o;
    }
    fs::path dataDir() const { return dir_ / "data"; }
    fs::path termList() const { return dataDir() / "Corvel" / "TermList.txt"; }

    // Writes the list and checks the report, whose time is the minute of the write.
    void writeAndCheckReport(TranslationManager& manager, std::size_t rows) {
        // The clock is read on both sides of the write because the minute may turn in between.
        // With 10:59 before and 11:00 after, a report with either time is right.
        const std::string before = localHourMinute();
        manager.generateTermList();
        const std::string after = localHourMinute();
        const std::string head =
            std::to_string(rows) + " entries saved to 'Corvel/TermList.txt' at ";
        EXPECT_TRUE(manager.saveState == head + before + "." ||
                    manager.saveState == head + after + ".")
            << manager.saveState;
    }

    fs::path dir_;
};

// Runs the whole path from scene file to term list. Thirteen terms are reported by three started
// contents and nine remain after trimming and dropping repeats, which compare by exact case: "Tax"
// and "tax" both stay.
TEST_F(TranslationTerms, TheListHoldsEachTrimmedTermOnceInOrderOfFirstAppearance) {
    const fs::path game = dir_ / "game";
    fs::create_directories(game / "scenes");
    std::ofstream(game / "game.json") << R"({ "name": "t", "firstScene": "Main" })";
    // Start order is scene order; the inactive cellar never starts and never registers.
    std::ofstream(game / "scenes" / "Main.json") << R"({ "objects": [
        { "name": "Translation", "components": [ { "type": "TranslationManager" } ] },
        { "name": "Hall", "components": [ { "type": "Plaque", "lines":
            [ "Tax  ", "Harbour", "tax", "   ", "Mayor\u00a0", "  Lead", "voil\u00e0" ] } ] },
        { "name": "Gate", "components": [ { "type": "Banner", "title": "Tax\t" } ] },
        { "name": "Cellar", "active": false, "components": [
            { "type": "Plaque", "lines": [ "Hidden" ] } ] },
        { "name": "Tower", "components": [ { "type": "Plaque", "lines":
            [ "Harbour \r\n", "Mayor\u3000", "", "Zero\u200b", "Lead" ] } ] } ] })";
    const Registry registry = termsRegistry();
    const GameFolder folder = GameFolder::load(game);
    World world(options());
    // Captured before the install, so that the final check for an empty log covers loading,
    // starting and writing alike.
    const auto& log = world.log().capture();
    ASSERT_EQ(folder.install(world, registry), 0);
    ASSERT_TRUE(world.loadSceneNow("Main"));
    // Two frames rather than one, so that the count of starts below also shows that a start is not
    // repeated.
    world.frame(kDt);
    world.frame(kDt);

    TranslationManager* manager = TranslationManager::instance;
    ASSERT_NE(manager, nullptr);
    // Hall, Gate and Tower in that order. The size is asserted first because the next line reads
    // index 1.
    ASSERT_EQ(manager->translateableContents.size(), 3u);
    EXPECT_EQ(manager->translateableContents[1].get(), world.find("Gate")->GetComponent<Banner>());
    EXPECT_EQ(world.find("Gate")->GetComponent<Banner>()->starts, 1);

    // Hall gives seven different terms, one of them empty. The title of Gate trims to "Tax" and is
    // dropped; Tower adds only "Zero" with its zero width space and "Lead", which differs from "
    // Lead" because leading blanks are kept. That makes 7 + 0 + 2 = 9.
    writeAndCheckReport(*manager, 9);
    // A blank term trims to the empty one: a term like the others, written once as an empty
    // line.
    EXPECT_EQ(readText(termList()),
              "Tax\nHarbour\ntax\n\nMayor\n  Lead\nvoil\u00e0\nZero\u200b\nLead\n\n");
    EXPECT_TRUE(log.empty()) << log.front().text;
}

// Each row ends in a line break and one more closes the file, so zero rows leave just that last
// break. The manager writes here without a frame having run.
TEST_F(TranslationTerms, NoContentsGiveASingleLineBreakInAFolderMadeForIt) {
    World world(options());
    auto& manager = world.createObject("Translation").AddComponent<TranslationManager>();
    // Shows that neither the world nor the manager makes the folder when created, so the write
    // that follows must do it.
    ASSERT_FALSE(fs::exists(dataDir()));
    writeAndCheckReport(manager, 0);
    EXPECT_EQ(readText(termList()), "\n");
}

// The old file has 23 bytes and the new one 5. Writing over the start without truncating would
// leave a tail of old terms, and appending would keep them all.
TEST_F(TranslationTerms, AnOlderLongerListIsReplacedWhole) {
    fs::create_directories(termList().parent_path());
    std::ofstream(termList()) << "Old\nterms\nfrom\nbefore\n\n";
    World world(options());
    auto& manager = world.createObject("Translation").AddComponent<TranslationManager>();
    auto& plaque = world.createObject("Hall").AddComponent<Plaque>();
    plaque.lines = {"New"};
    // Lets the plaque start and thereby register; without this frame the list would have no rows.
    world.frame(kDt);
    writeAndCheckReport(manager, 1);
    EXPECT_EQ(readText(termList()), "New\n\n");
    // Rows handed in directly are trimmed too, and counted as handed in.
    manager.saveListToFile({"a ", "a", "b\t"});
    EXPECT_EQ(readText(termList()), "a\na\nb\n\n");
    // Compares only the first ten characters, which leaves out the time of the write.
    EXPECT_EQ(manager.saveState.substr(0, 10), "3 entries ");
}

// Follows the list of contents through its life: empty before the first frame, filled by starts,
// grown by a repeated registration, kept after a destruction and emptied by the clear.
TEST_F(TranslationTerms, RegistrationFollowsStartsAndOnlyLiveContentsReport) {
    World world(options());
    const auto& log = world.log().capture();
    auto& manager = world.createObject("Translation").AddComponent<TranslationManager>();
    auto& first = world.createObject("First").AddComponent<Plaque>();
    first.lines = {"One", "Two"};
    SceneObject& secondObject = world.createObject("Second");
    auto& second = secondObject.AddComponent<Banner>();
    second.title = "Three";
    EXPECT_TRUE(manager.translateableContents.empty());  // not before they start
    world.frame(kDt);
    ASSERT_EQ(manager.translateableContents.size(), 2u);

    // A second registration is kept; its terms still appear once.
    manager.registerTranslateableContentScript(&first);
    EXPECT_EQ(manager.translateableContents.size(), 3u);
    EXPECT_EQ(manager.collectTerms(), (std::vector<std::string>{"One", "Two", "Three"}));

    // A destroyed content stays listed and reports nothing.
    world.destroy(secondObject);
    // The frame lets the destruction take effect. The list then still has three entries, two for
    // the first plaque and one whose object is gone, so its size is no count of live contents.
    world.frame(kDt);
    EXPECT_EQ(manager.translateableContents.size(), 3u);
    EXPECT_EQ(manager.collectTerms(), (std::vector<std::string>{"One", "Two"}));

    // The first plaque is still alive here, so the empty result comes from the cleared list and
    // not from missing contents.
    manager.clearTranslatableContentScripts();
    EXPECT_TRUE(manager.collectTerms().empty());
    EXPECT_TRUE(log.empty()) << log.front().text;
}

// The instance changes as soon as a component is added, without a frame. The second manager logs
// an error but still replaces the first.
TEST_F(TranslationTerms, ASecondManagerIsReportedAndTakesOver) {
    World world(options());
    const auto& log = world.log().capture();
    auto& first = world.createObject("A").AddComponent<TranslationManager>();
    EXPECT_EQ(TranslationManager::instance, &first);
    EXPECT_TRUE(log.empty());
    SceneObject& secondObject = world.createObject("B");
    auto& second = secondObject.AddComponent<TranslationManager>();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              (LogLine{LogLevel::Error, "Only one 'TranslationManager' per scene allowed."}));
    EXPECT_EQ(TranslationManager::instance, &second);

    // Contents go to the live instance; once it is gone there is none.
    auto& plaque = world.createObject("Hall").AddComponent<Plaque>();
    // The plaque looks up the instance when it starts, so it lands in the second manager although
    // the first is still there.
    world.frame(kDt);
    EXPECT_TRUE(first.translateableContents.empty());
    EXPECT_EQ(second.translateableContents.size(), 1u);
    EXPECT_EQ(second.translateableContents[0].get(), &plaque);
    // The first manager outlives the second but does not become the instance again. Code that
    // reads the instance must therefore expect null even while a manager exists in the world.
    world.destroy(secondObject);
    world.frame(kDt);
    EXPECT_EQ(TranslationManager::instance, nullptr);
}

// The warning belongs to the start, so a second frame adds no second line. The banner's own start
// has run as well, which the count shows.
TEST_F(TranslationTerms, AContentWithoutAManagerWarnsAndGoesOn) {
    World world(options());
    const auto& log = world.log().capture();
    auto& banner = world.createObject("Gate").AddComponent<Banner>();
    world.frame(kDt);
    world.frame(kDt);
    EXPECT_EQ(banner.starts, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, LogLevel::Warning);
    EXPECT_EQ(log[0].text,
              "Corvel warning (TranslatableContent): 'Gate' finds no translation manager in the "
              "scene; its texts are not registered for translation.");
}

// The two ways of saving differ in how they fail: saveListToFile throws, while generateTermList
// turns the failure into one logged error. Neither touches saveState, so the report of an earlier
// success stays.
TEST_F(TranslationTerms, AListThatCanNotBeWrittenLeavesTheReportAndTheGameAlone) {
    // The folder can not be made where a file is; the file can not be opened where a folder is.
    const std::vector<std::function<void()>> obstacles = {
        [this] { std::ofstream(dataDir()) << "not a folder"; },
        [this] { fs::create_directories(termList()); },
    };
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        SCOPED_TRACE(i);
        // Removes the obstacle of the round before, be it a file or a folder, so that each round
        // meets only its own.
        fs::remove_all(dataDir());
        obstacles[i]();
        World world(options());
        const auto& log = world.log().capture();
        auto& manager = world.createObject("Translation").AddComponent<TranslationManager>();
        manager.saveState = "earlier";
        EXPECT_THROW(manager.saveListToFile({"a"}), fs::filesystem_error);
        manager.generateTermList();
        EXPECT_EQ(manager.saveState, "earlier");
        // One line for two failed attempts: the call that throws logs nothing itself.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].level, LogLevel::Error);
        const std::string head =
            "Corvel error (TranslationManager): the term list could not be written: ";
        // Only the fixed beginning is compared, because the reason after it depends on the system.
        EXPECT_EQ(log[0].text.substr(0, head.size()), head) << log[0].text;
    }
    EXPECT_TRUE(fs::is_directory(termList()));
}

// The default options name no data folder. Even a list without rows must fail then, instead of
// falling back to a relative path.
TEST_F(TranslationTerms, WithoutADataFolderNothingIsWrittenAnywhere) {
    // Not into the working folder either.
    const bool hadOne = fs::exists("Corvel/TermList.txt");
    World bare;
    auto& lost = bare.createObject("Translation").AddComponent<TranslationManager>();
    EXPECT_THROW(lost.saveListToFile({}), fs::filesystem_error);
    EXPECT_EQ(fs::exists("Corvel/TermList.txt"), hadOne);
}

// Called on the class without any world or manager, so the function must not need an instance. The
// last text is built with its length, as it would otherwise end at the null inside it.
TEST(TranslateIfAvail, ReturnsEveryTextUnchanged) {
    const std::vector<std::string> texts = {"",
                                            " ",
                                            "Tax ",
                                            "{value=money}",
                                            "line\nbreak",
                                            "voil\u00e0 \u00a0",
                                            std::string("a\0b", 3)};
    for (const std::string& text : texts)
        EXPECT_EQ(TranslationManager::translateIfAvail(text), text);
}

TEST(TrailingWhiteSpace, OnlyWholeWhiteSpaceCharactersAtTheEndGo) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"a \t\r\n\v\f", "a"},
        {"  a b  ", "  a b"},
        {"a\u00a0", "a"},                    // no-break space
        {"a\u0085\u1680", "a"},              // next line, ogham space mark
        {"a\u2000\u200a\u2028\u2029", "a"},  // the spaces block and the separators
        {"a\u202f\u205f\u3000 ", "a"},       // narrow, mathematical and ideographic spaces
        {"a\u200b", "a\u200b"},              // zero width space is not white space
        {"\u00e0", "\u00e0"},                // ends in byte A0 like the no-break space
        {"a\u2010", "a\u2010"},              // shares E2 80 with the spaces
        {"a\xC2", "a\xC2"},                  // a broken sequence is left as it is
        {"\u3000", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(trimTrailingWhiteSpace(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace corvel

// The demo game as a player sees it at 540×960 (half its reference size): the card, its
// picture and texts, the value bars, a drag and its previews, checked on the frame's pixels;
// and a small golden frame per layout, drawn by the app itself.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DesktopTestSupport.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/CardStyle.hpp"
#include "corvel/cards/CorvelTypewriter.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/progress/CorvelLevelUp.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using desktop_test::Offscreen;
using desktop_test::pixel;
using desktop_test::Rgba;

const fs::path kDemo = fs::path(CORVEL_GAMES_DIR) / "demo";
constexpr int kWidth = 540, kHeight = 960;

// A box's rectangle on screen, rows counted from the top like the surface's.
struct ScreenRect {
    int left, top, right, bottom;  // right and bottom excluded
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool inside(const ScreenRect& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right &&
               bottom <= outer.bottom;
    }
};

ScreenRect onScreen(const LayoutBox& box) {
    const Vector2 lower = box.corner(0, 0), upper = box.corner(1, 1);
    return {
        static_cast<int>(std::lround(lower.x)), static_cast<int>(std::lround(kHeight - upper.y)),
        static_cast<int>(std::lround(upper.x)), static_cast<int>(std::lround(kHeight - lower.y))};
}

// The card's paper and the ink of its texts.
bool isPaper(Rgba p) {
    return std::abs(p.r - 252) < 8 && std::abs(p.g - 247) < 8 && std::abs(p.b - 235) < 8;
}
// The paper of a card's front picture, in the tint of the card's style.
bool isCardPaper(Rgba p, Color tint) {
    return std::abs(p.r - 252 * tint.r) < 8 && std::abs(p.g - 247 * tint.g) < 8 &&
           std::abs(p.b - 235 * tint.b) < 8;
}
bool isInk(Rgba p) {
    return p.r + p.g + p.b < 330;
}
// The filled part of a value bar, and the white of a preview dot.
bool isBarFill(Rgba p) {
    return std::abs(p.r - 77) < 20 && std::abs(p.g - 77) < 20 && std::abs(p.b - 82) < 20;
}
bool isWhite(Rgba p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}

class DemoLook : public desktop_test::OffscreenSuite {
protected:
    DemoLook() : game_(GameFolder::load(kDemo)), screen_(kWidth, kHeight, kDemo) {
        SessionOptions options;
        options.store = ":memory:";
        options.seed = 3;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        options.output = [](const std::string&) {};
        session_.emplace(game_, options);
    }

    World& world() { return session_->world(); }
    // Frames with the pointer held at `at` (screen pixels from the lower-left corner), or
    // released when there is none.
    void frames(int count, std::optional<Vector2> at = std::nullopt) {
        world().input().setPointer(at.has_value(), at.value_or(world().input().pointerPosition()));
        session_->frames(count);
    }
    SDL_Surface* draw() {
        screen_.draw(world(), game_.info().referenceResolution);
        return screen_.surface.get();
    }
    const LayoutBox& box(const std::string& path) {
        for (const LayoutBox& b : screen_.boxes)
            if (b.object->path() == path) return b;
        ADD_FAILURE() << "no box for " << path;
        return screen_.boxes.front();
    }
    SceneObject& card() {
        SceneObject* shown = CardStack::instance ? CardStack::instance->spawnedCard.get() : nullptr;
        if (!shown) throw std::runtime_error("no card on show");
        return *shown;
    }
    std::string cardPath(const std::string& child) { return card().path() + "/" + child; }

    // Pixels of a rectangle for which `test` holds.
    template <class Test>
    int count(SDL_Surface* s, const ScreenRect& r, Test test) {
        int n = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, s->h); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, s->w); ++x)
                n += test(pixel(s, x, y));
        return n;
    }

    // The card's picture is drawn (little paper shows through it), and the title and the
    // question put ink inside their rectangles, all within the card's rectangle.
    void expectTheCardDrawn(SDL_Surface* shot) {
        const Color tint = card().GetComponent<CardStyle>()->cardImages.color;
        const auto isPaper = [tint](Rgba p) { return isCardPaper(p, tint); };
        const ScreenRect cardRect = onScreen(box(card().path()));
        const ScreenRect picture = onScreen(box(cardPath("Picture")));
        EXPECT_TRUE(picture.inside(cardRect));
        EXPECT_LT(count(shot, picture, isPaper), picture.width() * picture.height() / 20);
        for (const char* text : {"Title", "Question"}) {
            const ScreenRect r = onScreen(box(cardPath(text)));
            EXPECT_TRUE(r.inside(cardRect)) << text;
            EXPECT_GT(count(shot, r, isInk), 150) << text;
        }
        // Paper around them: the card's own colour shows in its margin, inside the frame of its
        // front picture and below its style's icon.
        const ScreenRect margin{cardRect.left + 11, cardRect.top + 80, cardRect.left + 30,
                                cardRect.bottom - 40};
        EXPECT_EQ(count(shot, margin, isPaper), margin.width() * margin.height());
    }

    GameFolder game_;
    Offscreen screen_;
    std::optional<GameSession> session_;
};

TEST_F(DemoLook, TheFirstCardShowsItsPictureAndTextsAndTheBarsAreFilledInProportion) {
    frames(120);  // the card is in and the bars have glided to their amounts
    expectTheCardDrawn(draw());
    // Amounts as the game drew them, then moved towards either end.
    for (const float push : {0.0f, 40.0f, -35.0f}) {
        for (const char* name : {"Money", "People", "Party", "Police"}) {
            auto* value = world().find(std::string("Values/") + name)->GetComponent<ValueScript>();
            if (push != 0) value->setValue(50 + push);
        }
        frames(120);
        SDL_Surface* shot = draw();
        for (const char* name : {"Money", "People", "Party", "Police"}) {
            const std::string path = std::string("Values/") + name;
            const auto* value = world().find(path)->GetComponent<ValueScript>();
            const ScreenRect bar = onScreen(box(path + "/Bar"));
            const int row = (bar.top + bar.bottom) / 2;
            int filled = 0;
            for (int x = bar.left; x < bar.right; ++x) filled += isBarFill(pixel(shot, x, row));
            EXPECT_NEAR(filled, value->value / value->limits.max * bar.width(), 2.5)
                << name << " at " << value->value;
        }
    }
}

TEST_F(DemoLook, ADragMovesTheCardWithThePointerShowsThePreviewsAndTheAnswerBringsTheNext) {
    frames(120);
    const std::string firstTitle =
        card().GetComponent<EventScript>()->textFields.titleText.textContent;
    SDL_Surface* before = draw();
    const ScreenRect start = onScreen(box(card().path()));
    // A patch of the picture around the card's centre, the point it turns about.
    const int cx = (start.left + start.right) / 2, cy = (start.top + start.bottom) / 2;
    std::vector<Rgba> patch;
    for (int y = cy - 20; y < cy + 20; ++y)
        for (int x = cx - 20; x < cx + 20; ++x) patch.push_back(pixel(before, x, y));

    // 60 pixels to the right: the card's animator moves it 0.6 of the way (650 reference
    // pixels for a drag of the whole screen), 36 pixels.
    const Vector2 grab{static_cast<float>(cx), static_cast<float>(kHeight - cy)};
    frames(1, grab);
    frames(5, Vector2{grab.x + 60, grab.y});
    SDL_Surface* dragged = draw();
    int best = 0;
    long bestOff = LONG_MAX;
    for (int dx = -30; dx <= 150; ++dx) {
        long off = 0;
        std::size_t i = 0;
        for (int y = cy - 20; y < cy + 20; ++y)
            for (int x = cx - 20; x < cx + 20; ++x, ++i) {
                const Rgba a = patch[i], b = pixel(dragged, x + dx, y);
                off += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        if (off < bestOff) bestOff = off, best = dx;
    }
    EXPECT_NEAR(best, 36, 2);

    // Past the answer's threshold: its label shows over the card and the values it changes
    // have their preview dots; the others have none.
    frames(5, Vector2{grab.x + 200, grab.y});
    SDL_Surface* previewed = draw();
    const ScreenRect label = onScreen(box(cardPath("AnswerRight")));
    EXPECT_GT(count(previewed, label, [](Rgba p) { return p.r + p.g + p.b < 200; }),
              label.width() * label.height() / 3);
    int previews = 0;
    for (const char* name : {"Money", "People", "Party", "Police"}) {
        const std::string path = std::string("Values/") + name;
        const bool changes =
            world().find(path)->GetComponent<ValueScript>()->nextValueChange.valueWasSetForChange;
        previews += changes;
        const int dots = count(previewed, onScreen(box(path + "/Icon")), isWhite) +
                         count(previewed, onScreen(box(path + "/Preview")), isWhite);
        const int bare = count(before, onScreen(box(path + "/Icon")), isWhite);
        if (changes)
            EXPECT_GT(dots, bare + 100) << name;
        else
            EXPECT_EQ(dots, bare) << name;
    }
    EXPECT_GT(previews, 0);

    // Let go: the answer is given and the next card is on show, drawn in full.
    frames(120);
    EXPECT_NE(card().GetComponent<EventScript>()->textFields.titleText.textContent, firstTitle);
    expectTheCardDrawn(draw());
}

TEST_F(DemoLook, TheQuestionIsTypedOutAndATapOnItShowsItWhole) {
    frames(40);
    const Text& question = *world().find(cardPath("Question"))->GetComponent<Text>();
    const std::string whole =
        world().find(cardPath("Typewriter"))->GetComponent<CorvelTypewriter>()->text;
    ASSERT_FALSE(question.text.empty());
    EXPECT_LT(question.text.size(), whole.size());
    EXPECT_EQ(whole.rfind(question.text, 0), 0u) << question.text;
    SDL_Surface* typing = draw();
    const ScreenRect rect = onScreen(box(cardPath("Question")));
    const int partInk = count(typing, rect, isInk);

    SceneObject& tap = *world().find(cardPath("TapToFinish"));
    tap.GetComponent<Button>()->Press();
    EXPECT_EQ(question.text, whole);
    frames(1);
    // Typed out, the card drags from anywhere again.
    EXPECT_FALSE(tap.activeSelf());
    EXPECT_GT(count(draw(), rect, isInk), partInk + 100);
}

// Each reign has its mayor, named and pictured under the bars beside the level bar; the table
// under the card lists the best reigns by years in office, best first, each with its mayor.
TEST_F(DemoLook, EachReignShowsItsMayorAndTheTableListsTheBestReignsInOrder) {
    const auto shownText = [this](const std::string& path) {
        return world().find(path)->GetComponent<Text>()->text;
    };
    const auto paint = [](Rgba p) { return p.r + p.g + p.b > 60 && p.r + p.g + p.b < 700; };
    frames(10);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(shownText("BestReigns/Row" + std::to_string(row) + "/Name"), "no entry yet");

    std::vector<std::pair<int, std::string>> reigns;
    for (const float years : {2.0f, 5.0f, 3.0f, 1.0f}) {
        SDL_Surface* shot = draw();
        const std::string title = shownText("Mayor/Title");
        ASSERT_TRUE(title.starts_with("Mayor ") && title.find(" of ") != std::string::npos)
            << title;
        EXPECT_GT(count(shot, onScreen(box("Mayor/Title")), isWhite), 200) << title;
        const ScreenRect picture = onScreen(box("Mayor/Picture"));
        EXPECT_GT(count(shot, picture, paint), picture.width() * picture.height() / 2);
        // "Mayor Anna Berg of Port Haven" is recorded as "Anna Berg, Port Haven".
        const std::size_t of = title.find(" of ");
        reigns.emplace_back(static_cast<int>(years),
                            title.substr(6, of - 6) + ", " + title.substr(of + 4));
        world().find("Values/Year")->GetComponent<ValueScript>()->setValue(years);
        GameStateManager::instance->executeGameover();
        frames(10);
    }
    std::stable_sort(reigns.begin(), reigns.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    SDL_Surface* shot = draw();
    for (int row = 0; row < 3; ++row) {
        const std::string path = "BestReigns/Row" + std::to_string(row);
        EXPECT_EQ(shownText(path + "/Name"), reigns[row].second) << row;
        EXPECT_EQ(shownText(path + "/Years"), std::to_string(reigns[row].first)) << row;
        EXPECT_GT(count(shot, onScreen(box(path + "/Name")), isInk), 100) << row;
        EXPECT_GT(count(shot, onScreen(box(path + "/Years")), isInk), 20) << row;
    }

    // The reigns' scores are experience: the level bar has filled to the share reached.
    frames(300);
    const CorvelLevelUp& level = *CorvelLevelUp::instance;
    const float share = level.stats.XpActual / level.stats.XpNextLevel;
    ASSERT_TRUE(level.stats.actualLevel > 1 || share > 0);
    shot = draw();
    const ScreenRect track = onScreen(box("Mayor/Level/Track"));
    const auto gold = [](Rgba p) { return p.r > 200 && p.g > 150 && p.g < 215 && p.b < 110; };
    EXPECT_NEAR(count(shot, track, gold), share * track.width() * track.height(),
                0.05 * track.width() * track.height());
    EXPECT_EQ(shownText("Mayor/Level/Number"), std::to_string(level.stats.actualLevel));
}

// Answered cards count towards years in office and answered crises towards their own
// achievement; a stage reached pops up with its title and shows its badge.
TEST_F(DemoLook, AnAchievementReachedPopsUpWithItsTitleAndShowsItsBadge) {
    frames(120);
    const SceneObject& popup = *world().find("Achievement");
    EXPECT_EQ(popup.transform.localScale.x, 0);
    EXPECT_FALSE(world().find("BestReigns/Heading/Years1")->activeSelf());
    for (int answer = 0; answer < 5; ++answer) {
        CardStack::instance->leftSwipe();
        frames(answer < 4 ? 90 : 30);
    }
    SDL_Surface* shot = draw();
    EXPECT_NEAR(popup.transform.localScale.x, 1, 0.01);
    const Text& title = *world().find("Achievement/Title")->GetComponent<Text>();
    EXPECT_EQ(title.text, "First year");
    EXPECT_GT(count(shot, onScreen(box("Achievement/Title")), isInk), 300);
    EXPECT_GT(count(shot, onScreen(box("Achievement")), isPaper), 20000);
    EXPECT_TRUE(world().find("BestReigns/Heading/Years1")->activeSelf());
    // It leaves again; the badge stays.
    frames(200);
    EXPECT_EQ(popup.transform.localScale.x, 0);
    EXPECT_TRUE(world().find("BestReigns/Heading/Years1")->activeSelf());
}

// The people's icon shows their mood, and a warning under the mayor's name says when they
// are close to either end.
TEST_F(DemoLook, ThePeoplesIconShowsTheirMoodAndAWarningNearEitherEnd) {
    struct Case {
        float people;
        const char* icon;
        const char* warning;  // the start of it; empty for none
    };
    frames(60);
    Image& icon = *world().find("Values/People/Icon")->GetComponent<Image>();
    const Text& warning = *world().find("Mayor/Warning")->GetComponent<Text>();
    const auto salmon = [](Rgba p) { return p.r > 200 && p.g > 120 && p.g < 190 && p.b < 170; };
    for (const Case& c :
         {Case{10, "people_sad", "The people are close to revolt (10)"},
          Case{50, "icon_people", ""}, Case{90, "people_happy", "The people adore you"}}) {
        world().find("Values/People")->GetComponent<ValueScript>()->setValue(c.people);
        frames(120);  // the presenters look once a second
        ASSERT_NE(icon.overrideSprite.get(), nullptr) << c.people;
        EXPECT_EQ(icon.overrideSprite->name, c.icon) << c.people;
        EXPECT_TRUE(warning.text.starts_with(c.warning)) << warning.text;
        EXPECT_EQ(warning.text.empty(), std::string(c.warning).empty()) << warning.text;
        SDL_Surface* shot = draw();
        const int red = count(shot, onScreen(box("Mayor/Warning")), salmon);
        if (warning.text.empty())
            EXPECT_EQ(red, 0) << c.people;
        else
            EXPECT_GT(red, 150) << c.people;
    }
}

// Turned to landscape, the values, the mayor and the records stand left of the card and the
// buttons right of it, all on the screen; turned back, every element is where the scene put it.
TEST_F(DemoLook, TurnedTheScreenPutsThePanelsBesideTheCardAndTurnedBackWhereTheyWere) {
    const std::vector<std::string> left = {"Values", "Mayor", "BestReigns"};
    const std::vector<std::string> right = {"Nav/Menu", "Nav/History", "Crest", "Leaderboard/Open"};
    frames(3);
    SceneObject* settings = world().find("Settings")->children().front()->findChild("Open");
    ASSERT_NE(settings, nullptr);
    std::vector<SceneObject*> placed = {settings, world().find("Table"), world().find("Nav"),
                                        world().find("Crest"), world().find("Backdrop")};
    for (const auto& path : left) placed.push_back(world().find(path));
    placed.push_back(world().find("Leaderboard/Open"));
    std::vector<Transform> portrait;
    for (const SceneObject* object : placed) portrait.push_back(object->transform);

    for (const Vector2 screen : {Vector2{960, 540}, Vector2{800, 600}}) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        world().input().setScreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
        frames(2);
        std::vector<LayoutBox> boxes;
        layoutScene(world(), game_.info().referenceResolution, screen, boxes);
        auto span = [&](const SceneObject& object) {
            for (const LayoutBox& b : boxes)
                if (b.object == &object) return std::pair{b.corner(0, 0), b.corner(1, 1)};
            ADD_FAILURE() << "no box for " << object.path();
            return std::pair{Vector2{}, Vector2{}};
        };
        const auto onScreen = [&](std::pair<Vector2, Vector2> s) {
            return s.first.x >= 0 && s.first.y >= 0 && s.second.x <= screen.x &&
                   s.second.y <= screen.y;
        };
        const auto cardSpan = span(card());
        EXPECT_TRUE(onScreen(cardSpan));
        for (const auto& path : left) {
            const auto s = span(*world().find(path));
            EXPECT_LT(s.second.x, cardSpan.first.x) << path;
            EXPECT_TRUE(onScreen(s)) << path;
        }
        std::vector<const SceneObject*> rightOfCard = {settings};
        for (const auto& path : right) rightOfCard.push_back(world().find(path));
        for (const SceneObject* object : rightOfCard) {
            const auto s = span(*object);
            EXPECT_GT(s.first.x, cardSpan.second.x) << object->path();
            EXPECT_TRUE(onScreen(s)) << object->path();
        }
    }

    world().input().setScreen(kWidth, kHeight);
    frames(2);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i]->transform.anchoredPosition, portrait[i].anchoredPosition)
            << placed[i]->path();
        EXPECT_EQ(placed[i]->transform.localScale, portrait[i].localScale) << placed[i]->path();
    }
}

TEST_F(DemoLook, TheSideButtonsStandClearOfTheCardAndShowTheirNamesOnOneReadableLine) {
    frames(120);
    SDL_Surface* shot = draw();
    const ScreenRect cardRect = onScreen(box(card().path()));
    const ScreenRect screen{0, 0, kWidth, kHeight};
    const float referenceHeight = game_.info().referenceResolution.y;
    for (const char* name : {"Menu", "Items", "Quests", "History"}) {
        const std::string path = std::string("Nav/") + name;
        const ScreenRect button = onScreen(box(path));
        EXPECT_TRUE(button.inside(screen)) << name;
        EXPECT_GE(button.left, cardRect.right) << name;
        const int fontSize = world().find(path + "/Label")->GetComponent<Text>()->fontSize;
        // At least 8 pixels high in the smallest window the demo is shown in, 270×480.
        EXPECT_GE(fontSize * 480 / referenceHeight, 8) << name;
        // The name's white ink spans one line, not a word broken over two.
        int top = INT_MAX, bottom = -1, ink = 0;
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x)
                if (isWhite(pixel(shot, x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    ++ink;
                }
        EXPECT_GT(ink, 40) << name;
        EXPECT_LT(bottom - top + 1, 1.4f * fontSize * kHeight / referenceHeight) << name;
    }
    // The settings sheet, drawn over them, dims them: no name shows through it.
    world().find("Settings/SettingsPanel/Open")->GetComponent<Button>()->Press();
    frames(2);
    shot = draw();
    for (const char* name : {"Menu", "Items", "Quests", "History"})
        EXPECT_EQ(count(shot, onScreen(box(std::string("Nav/") + name)), isWhite), 0) << name;
}

// ---- golden frames, drawn by the app with its overlays ----

// Channels may differ this much, and this share of the pixels more: font hinting and filter
// rounding move a few text edges, a moved or missing element moves far more.
constexpr int kChannelTolerance = 40;
constexpr double kPixelsOffShare = 0.004;

// The window's frame after `script` (tests/desktop/demo/<name>.json) against <name>.png;
// CORVEL_UPDATE_GOLDEN=1 writes the golden instead.
void expectGoldenFrame(const std::string& name, const std::string& options) {
    const fs::path dir = fs::path(CORVEL_TEST_DIR) / "desktop" / "demo";
    const fs::path shot =
        fs::temp_directory_path() / ("corvel-demo-" + name + std::to_string(::getpid()) + ".png");
    const std::string command = std::string(CORVEL_DESKTOP_BINARY) + " " + kDemo.string() + " " +
                                options + " --script " + (dir / (name + ".json")).string() +
                                " --screenshot " + shot.string() + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const fs::path goldenFile = dir / (name + ".png");
    const char* update = std::getenv("CORVEL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1")
        fs::copy_file(shot, goldenFile, fs::copy_options::overwrite_existing);
    sdl::Surface image(IMG_Load(shot.c_str()));
    sdl::Surface golden(IMG_Load(goldenFile.c_str()));
    fs::remove(shot);
    ASSERT_TRUE(image && golden);
    ASSERT_EQ(image->w, golden->w);
    ASSERT_EQ(image->h, golden->h);
    long off = 0;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x) {
            const Rgba a = pixel(image.get(), x, y), b = pixel(golden.get(), x, y);
            off += std::abs(a.r - b.r) > kChannelTolerance ||
                   std::abs(a.g - b.g) > kChannelTolerance ||
                   std::abs(a.b - b.b) > kChannelTolerance;
        }
    EXPECT_LE(off, static_cast<long>(kPixelsOffShare * image->w * image->h)) << name;
}

class DemoGolden : public testing::TestWithParam<std::string> {};

// The game's own screen, which a player reaches from the menu's Start.
TEST_P(DemoGolden, TheDemoLooksAsItsGoldenFrame) {
    expectGoldenFrame(GetParam(), "--scene Main --store :memory:");
}

// The window opens at the main menu; the welcome shows on the first launch only, so later
// launches on the same store show the bare menu.
TEST(DemoMenu, TheWindowOpensAtTheMenuAndWelcomesOnlyAFirstLaunch) {
    const fs::path data =
        fs::temp_directory_path() / ("corvel-demo-menu" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string options =
        "--store " + (data / "prefs.sqlite").string() + " --data-dir " + data.string();
    expectGoldenFrame("menu", options);
    expectGoldenFrame("menuagain", options);
    // Its Settings button opens the same settings panel as the one beside the card.
    expectGoldenFrame("settingsscene", options);
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DemoGolden,
                         testing::Values("portrait", "landscape", "ended", "dismissed", "settings",
                                         "secondchance", "rewardedvideo", "styled", "typing",
                                         "intro"));

}  // namespace
}  // namespace corvel

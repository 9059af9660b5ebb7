/*
 * Simulates a social service inside the game: score reports wait in a queue, and update()
 * completes them against the store once they are due. The leaderboards member is a copy of what
 * the store holds, read again after each successful report. The screen is a separate root object
 * held through screen_, and refreshScreen() rewrites its texts from the current state whenever the
 * sign-in state or the scores change through these methods. An instance marked as a duplicate in
 * awake() takes no part in updates or in the cleanup of the shared instance.
 */
#include "corvel/platform/SocialServiceStandIn.hpp"

#include "corvel/platform/SurvivingInstance.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

thread_local SocialServiceStandIn* SocialServiceStandIn::instance = nullptr;

namespace {

constexpr Color kPanel{0.1f, 0.12f, 0.18f, 0.97f};
constexpr Color kLabel{1, 1, 1, 1};
constexpr Color kButton{0.85f, 0.85f, 0.85f, 1};
constexpr Color kButtonLabel{0.1f, 0.1f, 0.1f, 1};

SceneObject& spanning(World& world, SceneObject& parent, const char* name, Vector2 from,
                      Vector2 to) {
    SceneObject& object = world.createObject(name, &parent);
    object.transform.anchorMin = from;
    object.transform.anchorMax = to;
    object.transform.sizeDelta = {0, 0};
    return object;
}

Text& label(SceneObject& object, const std::string& text, int fontSize, Color color,
            TextAnchor alignment) {
    Text& t = object.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    return t;
}

}  // namespace

void SocialServiceStandIn::awake() {
    // The service of the scene before lives on when this one came with a reload.
    duplicate_ = !takeSurvivingInstance(instance, *this);
    if (duplicate_) return;
    readLeaderboards();
}

// Rebuilds the whole list, so repeated calls add no duplicates.
void SocialServiceStandIn::readLeaderboards() {
    leaderboards.clear();
    for (const auto& [board, best] : world().store().leaderboards())
        leaderboards.push_back({board, best});
}

void SocialServiceStandIn::onDestroy() {
    // Only the instance that holds the static pointer clears it, so a duplicate going away leaves
    // the survivor and its screen alone.
    if (duplicate_ || instance != this) return;
    instance = nullptr;
    closeScreen();
}

void SocialServiceStandIn::signIn() {
    signedIn = true;
    refreshScreen();
}

// Reports still waiting stay in the queue; they fail only if the player is still signed out when
// they come due.
void SocialServiceStandIn::signOut() {
    signedIn = false;
    refreshScreen();
}

void SocialServiceStandIn::reportScore(std::int64_t score, const std::string& leaderboardID,
                                       std::function<void(bool)> done) {
    const Time& time = world().time();
    reports.push_back({leaderboardID, score, time.frameCount});
    // At time 10 with a delay of 0.2 the report is due at 10.2. A negative delay counts as zero,
    // and the stored frame still keeps the completion out of the current one.
    pending_.push_back({{leaderboardID, score},
                        std::move(done),
                        time.frameCount,
                        time.unscaledTime + std::max(0.0f, reportDelay)});
}

void SocialServiceStandIn::update() {
    if (duplicate_) return;
    const Time& time = world().time();
    // Due reports leave the queue before any completes: a completion may report again.
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
        // Both conditions must hold: a report made in frame 50 waits until frame 51 at the
        // earliest, even with no delay.
        if (p.frame >= time.frameCount || p.due > time.unscaledTime) return false;
        due.push_back(std::move(p));
        return true;
    });
    // Success is worked out anew for each report, so a completion that signs the player out makes
    // the later ones in this batch fail.
    for (Pending& p : due) {
        // A player who signed out meanwhile is not reported for.
        const bool success = !failReports && signedIn;
        if (success) {
            world().store().addLeaderboardScore(p.score.board, p.score.score);
            readLeaderboards();
            refreshScreen();
        }
        // Runs last, so the callback finds the store, the leaderboards and an open screen already
        // up to date. Failed reports are answered too, with false.
        if (p.done) p.done(success);
    }
}

void SocialServiceStandIn::showLeaderboardUI() {
    ++leaderboardScreenOpened;
    // An earlier screen goes first, so screen_ never loses track of one that is still open.
    closeScreen();
    World& w = world();
    SceneObject& root = w.createObject("LeaderboardScreen");
    root.dontDestroyOnLoad = true;
    root.transform.anchorMin = {0, 0};
    root.transform.anchorMax = {1, 1};
    root.transform.sizeDelta = {0, 0};
    root.AddComponent<Image>().color = kPanel;
    screen_ = &root;
    // Integer arithmetic: a font size of 36 gives a title of 54, and 35 gives 52.
    label(spanning(w, root, "Title", {0.05f, 0.88f}, {0.95f, 0.97f}), "Leaderboards",
          fontSize * 3 / 2, kLabel, TextAnchor::MiddleCenter);
    // Starts empty; refreshScreen() finds this text by its object's name and fills it, so the
    // names here and the paths there must change together.
    label(spanning(w, root, "Player", {0.05f, 0.8f}, {0.95f, 0.88f}), "", fontSize, kLabel,
          TextAnchor::MiddleCenter);
    label(spanning(w, root, "Scores", {0.1f, 0.2f}, {0.9f, 0.78f}), "", fontSize, kLabel,
          TextAnchor::UpperLeft);
    // The buttons hold a Ref instead of a bare this, and each press checks it before use.
    const Ref<SocialServiceStandIn> self = this;
    auto button = [&](const char* name, Vector2 from, Vector2 to, std::function<void()> press) {
        SceneObject& object = spanning(w, root, name, from, to);
        object.AddComponent<Image>().color = kButton;
        object.AddComponent<Button>().onClick.AddListener(std::move(press));
        label(spanning(w, object, "Label", {0, 0}, {1, 1}), "", fontSize, kButtonLabel,
              TextAnchor::MiddleCenter);
    };
    button("SignInOut", {0.1f, 0.05f}, {0.45f, 0.13f}, [self] {
        if (SocialServiceStandIn* s = self.get()) s->signedIn ? s->signOut() : s->signIn();
    });
    button("Close", {0.55f, 0.05f}, {0.9f, 0.13f}, [self] {
        if (SocialServiceStandIn* s = self.get()) s->closeScreen();
    });
    refreshScreen();
}

// Counts the request but builds no screen, so screenShown() is unaffected.
void SocialServiceStandIn::showAchievementsUI() {
    ++achievementsScreenOpened;
}

void SocialServiceStandIn::closeScreen() {
    if (SceneObject* screen = screen_.get())
        if (World* w = World::currentOrNull()) w->destroy(*screen);
    // Cleared at once, so screenShown() is false as soon as this returns. With no screen open the
    // call changes nothing.
    screen_ = nullptr;
}

void SocialServiceStandIn::refreshScreen() {
    SceneObject* screen = screen_.get();
    if (!screen) return;
    auto textOf = [screen](std::string_view path) -> Text* {
        SceneObject* object = screen->find(path);
        return object ? object->GetComponent<Text>() : nullptr;
    };
    if (Text* player = textOf("Player"))
        player->text = signedIn ? "Signed in as " + playerName : "Not signed in";
    if (Text* button = textOf("SignInOut/Label")) button->text = signedIn ? "Sign out" : "Sign in";
    if (Text* close = textOf("Close/Label")) close->text = "Close";
    if (Text* scores = textOf("Scores")) {
        std::string lines;
        // A board with scores 300 and 120 gives its ID, then "  1.  300" and "  2.  120" on lines
        // of their own.
        for (const C_LocalLeaderboard& board : leaderboards) {
            lines += board.leaderboardID + "\n";
            for (std::size_t i = 0; i < board.scores.size(); ++i)
                lines +=
                    "  " + std::to_string(i + 1) + ".  " + std::to_string(board.scores[i]) + "\n";
        }
        // A board without scores still adds its ID line, so this fallback shows only when there
        // are no boards at all.
        scores->text = lines.empty() ? "No scores yet" : lines;
    }
}

}  // namespace corvel

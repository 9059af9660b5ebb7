/*
 * Keeps a record of a finished reign and shows it on a sheet above the scene until it is
 * dismissed. The widget tree is built once; watch, called before each frame, hooks the current
 * manager, whose game over runs noteGameOver to copy the figures and fill to write them into the
 * texts. The record in ended_ is the only switch: while it is set, layout adds the panel's boxes,
 * and dismiss clears it.
 */
#include "EndPanel.hpp"

#include "OverlayTree.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/ReignSummary.hpp"
#include "corvel/values/scoreCalculator.hpp"

namespace corvel {

namespace {

// The look of the demo's cards: cream paper, dark ink, over a dimmed scene.
constexpr Color kDim{0.04f, 0.06f, 0.12f, 0.78f};
constexpr Color kPaper{0.99f, 0.97f, 0.92f, 1};
constexpr Color kBand{0.13f, 0.16f, 0.26f, 1};
constexpr Color kInk{0.13f, 0.15f, 0.22f, 1};
constexpr Color kCause{0.62f, 0.16f, 0.16f, 1};
constexpr Color kHint{0.42f, 0.44f, 0.5f, 1};
constexpr Color kWhite{1, 1, 1, 1};

}  // namespace

EndPanel::EndPanel() : root_("EndPanel") {
    using overlay::child, overlay::placed, overlay::text;
    root_.transform = placed({0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay::image(root_, kDim);
    SceneObject& sheet =
        child(root_, "Sheet", placed({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {880, 860}));
    overlay::image(sheet, kPaper);
    SceneObject& band = child(sheet, "Band", placed({0, 1}, {1, 1}, {0, 0}, {0, 150}, {0.5f, 1}));
    overlay::image(band, kBand);
    text(child(band, "Heading", placed({0, 0}, {1, 1}, {0, 0}, {-60, 0})), 64,
         TextAnchor::MiddleCenter, kWhite)
        .text = "The reign is over";
    // `top` counts down from the sheet's upper edge: Answers takes 170 to 230, Causes 250 to 420,
    // and Hint ends at 810 of the sheet's 860.
    const auto line = [&](const char* name, float top, float height) -> SceneObject& {
        return child(sheet, name, placed({0, 1}, {1, 1}, {0, -top}, {-100, height}, {0.5f, 1}));
    };
    answers_ = &text(line("Answers", 170, 60), 40, TextAnchor::MiddleCenter, kHint);
    causes_ = &text(line("Causes", 250, 170), 44, TextAnchor::UpperCenter, kCause);
    score_ = &text(line("Score", 440, 120), 88, TextAnchor::MiddleCenter, kInk);
    best_ = &text(line("Best", 560, 70), 50, TextAnchor::MiddleCenter, kInk);
    text(line("Hint", 700, 110), 38, TextAnchor::MiddleCenter, kHint).text =
        "Click or press a key to begin the next reign.";
}

void EndPanel::watch() {
    GameStateManager* manager = GameStateManager::instance;
    // One listener per manager: without this check every frame would add another. The listener
    // keeps this panel's address, so the panel must not move and must outlive the manager's calls.
    if (!manager || watched_.get() == manager) return;
    watched_ = manager;
    manager->OnGameOver.AddListener([this, manager] { noteGameOver(*manager); });
}

// Runs after the scene's own OnGameOver calls, so the score calculated there is in; a second
// game over in the same frame (two values past their limits) adds its cause to the first.
void EndPanel::noteGameOver(const GameStateManager& manager) {
    if (!ended_) {
        ended_.emplace();
        ended_->answers = manager.swipeCounter + 1;
    }
    // The manager's list is read afresh in full, so a second call does not repeat the first cause.
    ended_->causes.clear();
    for (const C_LimitReached& cause : manager.gameOverCauses)
        ended_->causes.push_back(limitReachedText(cause));
    if (const scoreCalculator* calculator = scoreCalculator::instance) {
        // A highScore object takes precedence over the calculator's own score, which is rounded to
        // an int.
        ended_->score = calculator->highScore ? calculator->highScore->score
                                              : static_cast<int>(roundToEven(calculator->score));
        if (calculator->maxHighScore) ended_->best = calculator->maxHighScore->score;
    }
    fill();
}

void EndPanel::fill() {
    const EndedReign& end = *ended_;
    answers_->text =
        "after " + std::to_string(end.answers) + (end.answers == 1 ? " answer" : " answers");
    causes_->text.clear();
    for (const std::string& cause : end.causes)
        causes_->text += (causes_->text.empty() ? "" : "\n") + cause;
    // The test is for presence, not value: a score of 0 still reads "Score 0", and only a missing
    // one leaves the line blank.
    score_->text = end.score ? "Score " + std::to_string(*end.score) : "";
    best_->text = end.best ? "Best " + std::to_string(*end.best) : "";
}

void EndPanel::dismissOnPress(World& world) {
    const bool held = world.input().rawPointerHeld();
    // Only the change from up to down counts. The held state is tracked while the panel is hidden
    // too, so a press that began before it appeared does not dismiss it.
    if (held && !pointerWasHeld_) dismiss();
    pointerWasHeld_ = held;
}

void EndPanel::layout(Vector2 reference, Vector2 screen, std::vector<LayoutBox>& out) {
    if (shown()) layoutRoot(root_, reference, screen, out);
}

}  // namespace corvel

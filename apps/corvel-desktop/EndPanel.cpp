#include "EndPanel.hpp"

#include "OverlayTree.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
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

std::string limitText(const C_LimitReached& cause) {
    const std::string limit = formatNumber(cause.limit, "0.##");
    return cause.valueName + (cause.atMax ? " rose to its upper limit, " + limit + "."
                                          : " fell to its lower limit, " + limit + ".");
}

}  // namespace

EndPanel::EndPanel() : root_("EndPanel") {
    using overlay::child, overlay::placed;
    root_.transform = placed({0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay::image(root_, kDim);
    SceneObject& sheet =
        child(root_, "Sheet", placed({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {880, 1040}));
    overlay::image(sheet, kPaper);
    SceneObject& band = child(sheet, "Band", placed({0, 1}, {1, 1}, {0, 0}, {0, 190}, {0.5f, 1}));
    overlay::image(band, kBand);
    heading_ = &overlay::text(child(band, "Heading", placed({0, 0}, {1, 1}, {0, 0}, {-60, -30})),
                              60, TextAnchor::MiddleCenter, kWhite);
    causes_ = &overlay::text(
        child(sheet, "Causes", placed({0, 1}, {1, 1}, {0, -240}, {-100, 300}, {0.5f, 1})), 44,
        TextAnchor::UpperCenter, kCause);
    score_ = &overlay::text(
        child(sheet, "Score", placed({0, 0}, {1, 0}, {0, 330}, {-100, 120}, {0.5f, 0})), 84,
        TextAnchor::MiddleCenter, kInk);
    best_ = &overlay::text(
        child(sheet, "Best", placed({0, 0}, {1, 0}, {0, 240}, {-100, 80}, {0.5f, 0})), 48,
        TextAnchor::MiddleCenter, kInk);
    overlay::text(child(sheet, "Hint", placed({0, 0}, {1, 0}, {0, 60}, {-100, 110}, {0.5f, 0})), 38,
                  TextAnchor::MiddleCenter, kHint)
        .text = "Click or press a key to begin the next reign.";
}

void EndPanel::watch() {
    GameStateManager* manager = GameStateManager::instance;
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
    ended_->causes.clear();
    for (const C_LimitReached& cause : manager.gameOverCauses)
        ended_->causes.push_back(limitText(cause));
    if (const scoreCalculator* calculator = scoreCalculator::instance) {
        ended_->score = calculator->highScore ? calculator->highScore->score
                                              : static_cast<int>(roundToEven(calculator->score));
        if (calculator->maxHighScore) ended_->best = calculator->maxHighScore->score;
    }
    fill();
}

void EndPanel::fill() {
    const Ended& end = *ended_;
    heading_->text = "The reign is over after " + std::to_string(end.answers) +
                     (end.answers == 1 ? " answer" : " answers");
    causes_->text.clear();
    for (const std::string& cause : end.causes)
        causes_->text += (causes_->text.empty() ? "" : "\n") + cause;
    if (causes_->text.empty()) causes_->text = "The reign is over.";
    score_->text = end.score ? "Score " + std::to_string(*end.score) : "";
    best_->text = end.best ? "Best " + std::to_string(*end.best) : "";
}

void EndPanel::dismissOnPress(World& world) {
    const bool held = world.input().rawPointerHeld();
    if (held && !pointerWasHeld_) dismiss();
    pointerWasHeld_ = held;
}

void EndPanel::layout(Vector2 reference, Vector2 screen, std::vector<LayoutBox>& out) {
    if (shown()) overlay::layout(root_, reference, screen, out);
}

}  // namespace corvel

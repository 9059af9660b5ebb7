#include "TerminalGame.hpp"

#include "TerminalText.hpp"

// Sections: text helpers; values and their bars; the game; the screens.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/cards/Swipe.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/presentation/ReignSummary.hpp"
#include "corvel/progress/AchievementsScript.hpp"
#include "corvel/progress/CorvelLevelUp.hpp"
#include "corvel/progress/HighScoreNameLinker.hpp"
#include "corvel/text/CountryNameGenerator.hpp"
#include "corvel/text/GenderGenerator.hpp"
#include "corvel/text/TextReplacement.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/scoreCalculator.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

// A standard terminal is 80 by 24; rows stay short of the last column, where a terminal
// would wrap.
constexpr std::size_t kColumns = 78;
constexpr std::size_t kRows = 24;
constexpr std::size_t kIndent = 2;
constexpr std::size_t kText = kColumns - kIndent;
constexpr int kBarCells = 20;
// Long enough for any fly-out and the next card's arrival, short of the detector's return
// of a key-set pointer to the centre (3 s), which would drop the preview.
constexpr float kSettleLimit = 2.5f;
// A bar this close to an end that ends the reign (as a share of its span) is marked.
constexpr float kNearShare = 0.15f;
// Keys typed ahead of the game wait for the card; beyond these they are dropped.
constexpr std::size_t kKeysAhead = 8;
// The question keeps this many rows however little room the screen has.
constexpr std::size_t kQuestionRows = 2;
// Seconds of a new reign after which the screen shows even without a card on the table.
constexpr float kShowAnyway = 1;
// Seconds the end of a reign is on show before a key goes on to the next reign.
constexpr float kEndGuard = 0.4f;

// ---- text helpers ----

const char* keyName(TerminalKey key) {
    switch (key) {
        case TerminalKey::Left:
            return "LeftArrow";
        case TerminalKey::Right:
            return "RightArrow";
        case TerminalKey::Up:
            return "UpArrow";
        case TerminalKey::Down:
            return "DownArrow";
        case TerminalKey::Space:
            return "Space";
        case TerminalKey::Quit:
            break;
    }
    return "";
}

std::string indented(const std::string& text) {
    return std::string(kIndent, ' ') + text;
}

std::string shown(const std::string& authored) {
    return TextReplacement::TranslateAndReplace(authored);
}

// ---- values and their bars ----

std::string bar(float amount, float min, float max) {
    const float span = max - min;
    const float share = span > 0 ? std::clamp((amount - min) / span, 0.0f, 1.0f) : 0.0f;
    const int filled = static_cast<int>(std::lround(share * kBarCells));
    return "[" + std::string(filled, '#') + std::string(kBarCells - filled, '-') + "]";
}

std::string previewText(const ValueScript& value) {
    const c_nextValueChage& next = value.nextValueChange;
    if (!next.valueWasSetForChange) return "";
    if (!next.randomIndependant) return "  ?";
    const std::string amount = formatNumber(next.valueChange, "0.##");
    return "  " + (next.valueChange > 0 ? "+" + amount : amount);
}

// A limit's hook that ends the game as content wires it; a second chance offered there ends
// it too, as the terminal takes none.
bool endsTheReign(const mEvent& hook) {
    return std::any_of(hook.calls.begin(), hook.calls.end(), [](const HookCall& call) {
        return call.method == "executeGameover" || call.method == "offerSecondChance";
    });
}

// Close to an end that ends the reign. An end that a new reign may start at (a counter of
// years starting at 0) is where the value belongs, not a danger.
bool closeToTheEnd(const ValueScript& v) {
    const valueLimits& l = v.limits;
    const float near = (l.max - l.min) * kNearShare;
    if (near <= 0) return false;
    const bool low = endsTheReign(v.events.OnMin) && l.randomMin > l.min && v.value - l.min <= near;
    const bool high =
        endsTheReign(v.events.OnMax) && l.randomMax < l.max && l.max - v.value <= near;
    return low || high;
}

// The values that draw the ruler's name are shown as that name, not as bars.
bool namesTheRuler(const ValueScript* value) {
    const CountryNameGenerator* names = CountryNameGenerator::instance;
    if (!names) return false;
    for (const Ref<ValueScript>* ref :
         {&names->vs_country, &names->vs_name, &names->vs_surname, &names->vs_gender})
        if (ref->get() == value) return true;
    return false;
}

std::vector<const ValueScript*> registeredValues() {
    std::vector<const ValueScript*> out;
    if (const valueManager* manager = valueManager::instance)
        for (const Ref<ValueScript>& ref : manager->values)
            if (const ValueScript* value = ref.get(); value && !namesTheRuler(value))
                out.push_back(value);
    return out;
}

// The ruler as the scene writes it, with the gender's label and the level reached; empty
// without a drawn name.
std::string rulerText() {
    const CountryNameGenerator* names = CountryNameGenerator::instance;
    if (!names || names->GetNameString().empty()) return "";
    std::string out = names->GetCountryNameString();
    if (const GenderGenerator* genders = GenderGenerator::instance)
        if (const std::string gender = genders->getGenderText(); !gender.empty())
            out += " (" + gender + ")";
    if (const CorvelLevelUp* level = CorvelLevelUp::instance)
        out += "  -  level " + std::to_string(level->stats.actualLevel) + ", " +
               formatNumber(level->stats.XpActual, "0") + " of " +
               formatNumber(level->stats.XpNextLevel, "0") + " to the next";
    return out;
}

// The first table of the best results with an entry, its first `count` entries ranked.
std::vector<std::string> bestResults(std::size_t count) {
    std::vector<std::string> out;
    const HighScoreNameLinkerGroup* group = HighScoreNameLinkerGroup::instance;
    if (!group) return out;
    for (const Ref<HighScoreNameLinker>& ref : group->hsnl) {
        const HighScoreNameLinker* table = ref.get();
        if (!table || table->hsnPairs.list.empty()) continue;
        for (const highScoreNamePair& entry : table->hsnPairs.list) {
            if (out.size() == count) break;
            const std::string name = entry.countryName.empty() ? "-" : entry.countryName;
            out.push_back(std::to_string(out.size() + 1) + ". " + name + "  " +
                          std::to_string(entry.highScore));
        }
        break;
    }
    return out;
}

// Which ends of the bars end the reign, as content wires them.
struct ReignEnds {
    bool some = false;  // an end of some bar
    bool both = true;   // both ends of every bar that has one
};

ReignEnds reignEnds() {
    ReignEnds ends;
    for (const ValueScript* v : registeredValues()) {
        const bool low = endsTheReign(v->events.OnMin);
        const bool high = endsTheReign(v->events.OnMax);
        ends.some = ends.some || low || high;
        if (low != high) ends.both = false;
    }
    return ends;
}

// What the marks mean, or nothing when no end of a bar ends the reign.
std::string legend() {
    const ReignEnds ends = reignEnds();
    if (!ends.some) return "";
    return ends.both ? "Either end of a bar ends the reign; ! marks a bar close to one."
                     : "! marks a bar close to an end that ends the reign.";
}

// A value's amount as its pattern writes it. A pattern made for a text on its own may name the
// value ("Approval 0%"); beside the name on the row that would say it twice.
std::string amountText(const ValueScript& v) {
    std::string text = formatNumber(v.value, v.UserInterface.formatter);
    const std::string named = v.gameObject().name + " ";
    if (text.size() > named.size() && text.starts_with(named)) text.erase(0, named.size());
    return text;
}

// A row for each value: a mark when it is close to an end, its bar, its amount and, with
// `previews`, what the chosen answer would change.
std::vector<TerminalRow> valueRows(bool previews) {
    std::vector<TerminalRow> rows;
    const std::vector<const ValueScript*> values = registeredValues();
    std::size_t nameWidth = 0;
    for (const ValueScript* v : values)
        nameWidth = std::max(nameWidth, columns(v->gameObject().name));
    for (const ValueScript* v : values) {
        std::string name = v->gameObject().name;
        name += std::string(nameWidth - columns(name), ' ');
        const bool alert = closeToTheEnd(*v);
        rows.push_back({clipped(std::string(alert ? "! " : "  ") + name + "  " +
                                    bar(v->value, v->limits.min, v->limits.max) + "  " +
                                    amountText(*v) + (previews ? previewText(*v) : ""),
                                kColumns),
                        alert});
    }
    return rows;
}

SwipeDirections selectedDirection() {
    const CardStack* deck = CardStack::instance;
    const Swipe* swipe = deck ? deck->swipe.get() : nullptr;
    return swipe ? swipe->screenPositions.lastSetDirection : SwipeDirections::none;
}

const EventScript* cardOnShow() {
    const CardStack* deck = CardStack::instance;
    const SceneObject* card = deck ? deck->spawnedCard.get() : nullptr;
    return card ? card->GetComponent<EventScript>() : nullptr;
}

bool fourAnswers(const EventScript* card) {
    return card && card->swipeType == EventScript::E_SwipeType::FourDirection;
}

std::string answer(const std::string& arrow, const EventScript::eventText& text, bool selected) {
    const std::string label = clipped(arrow + " " + shown(text.textContent), kText - 6);
    return selected ? ">> " + label + " <<" : "   " + label;
}

// A row while changes do not reach the disk (the store keeps them and retries meanwhile).
std::optional<TerminalRow> storeStatusRow(const PrefsStore& store) {
    const StoreStatus status = store.status();
    if (status.saving) return std::nullopt;
    return TerminalRow{clipped("  progress is not being saved: " + status.reason, kColumns), true};
}

// The card on show as rows of text: its title, its question wrapped, one row per answer.
struct CardRows {
    std::string title;
    std::vector<std::string> question;
    std::vector<std::string> answers;
};

std::optional<CardRows> cardRows() {
    const EventScript* card = cardOnShow();
    if (!card) return std::nullopt;
    const EventScript::eventTexts& texts = card->textFields;
    const SwipeDirections selected = selectedDirection();
    CardRows rows{clipped(shown(texts.titleText.textContent), kText),
                  wrapped(shown(texts.questionText.textContent), kText),
                  {answer("<-", texts.answerLeft, selected == SwipeDirections::left),
                   answer("->", texts.answerRight, selected == SwipeDirections::right)}};
    if (fourAnswers(card)) {
        rows.answers.push_back(answer("^ ", texts.answerUp, selected == SwipeDirections::up));
        rows.answers.push_back(answer("v ", texts.answerDown, selected == SwipeDirections::down));
    }
    return rows;
}

// The story lines, each cut to a row, and the stages of achievements reached.
std::vector<std::string> storyRows() {
    std::vector<std::string> out;
    for (const std::string& line : storyLines()) out.push_back(clipped(line, kText));
    if (const AchievementsScript* achievements = AchievementsScript::instance) {
        std::string reached;
        for (const AchievementsScript::achievementConfig& ac : achievements->achievements)
            if (const int stage = AchievementsScript::getAchievementStageReached(ac); stage >= 0)
                reached += (reached.empty() ? "" : ", ") +
                           shown(ac.achievementStages[static_cast<std::size_t>(stage)].title);
        out.push_back(clipped("Achievements: " + (reached.empty() ? "none yet" : reached), kText));
    }
    return out;
}

}  // namespace

// ---- the game ----

TerminalGame::TerminalGame(const GameFolder& game, SessionOptions options, bool colour)
    : game_(game), colour_(colour), untilShown_(kShowAnyway) {
    session_ = std::make_unique<GameSession>(game, std::move(options));
    const GameStateManager* manager = GameStateManager::instance;
    resumed_ = manager && manager->gamestate == GameStateManager::gameActive;
    watchGameOver();
}

void TerminalGame::press(TerminalKey key) {
    if (key == TerminalKey::Quit) return;
    if (ended_) {
        // A key typed on with the answer that ended the reign must not skip its end.
        if (ended_->shownFor >= kEndGuard) {
            ended_.reset();
            untilShown_ = kShowAnyway;
        }
        return;
    }
    if (keys_.size() < kKeysAhead) keys_.push_back(key);
}

void TerminalGame::frame(float dt) {
    if (quitRequested()) return;
    if (ended_) {
        ended_->shownFor += dt;
        return;
    }
    playQueuedKey();
    untilShown_ -= dt;
    session_->world().frame(dt);
    watchGameOver();
}

// One key a frame, with a frame without keys between two: a key pressed in the frame right
// after its last press would not be seen as pressed again.
void TerminalGame::playQueuedKey() {
    if (pressedLastFrame_ || keys_.empty() || !takesKeys()) {
        pressedLastFrame_ = false;
        return;
    }
    const TerminalKey key = keys_.front();
    keys_.pop_front();
    // Up and down mean nothing on a card with two answers.
    const bool vertical = key == TerminalKey::Up || key == TerminalKey::Down;
    if (vertical && !fourAnswers(cardOnShow())) return;
    session_->world().input().pressKey(keyName(key));
    pressedLastFrame_ = true;
}

// A game without a deck takes keys at any time.
bool TerminalGame::takesKeys() const {
    const CardStack* deck = CardStack::instance;
    return !deck || (deck->spawnedCard && !deck->isFlyingOut());
}

std::string TerminalGame::quit() {
    return session_->quit();
}

void TerminalGame::run(float seconds) {
    for (float t = 0; t < seconds; t += session_->dt()) frame(session_->dt());
}

void TerminalGame::settle(float minimum) {
    run(minimum);
    for (float t = minimum; t < kSettleLimit && !ended_; t += session_->dt()) {
        if (keys_.empty() && takesKeys() && showable()) return;
        frame(session_->dt());
    }
    // The end of a reign waits for the next key.
    while (ended_ && ended_->shownFor < kEndGuard) frame(session_->dt());
}

bool TerminalGame::showable() const {
    // A game that never puts a card on the table is shown as it is.
    if (ended_ || untilShown_ <= 0) return true;
    const GameStateManager* manager = GameStateManager::instance;
    if (manager && manager->gamestate != GameStateManager::gameActive) return false;
    const CardStack* deck = CardStack::instance;
    return !deck || deck->spawnedCard;
}

// A game over reloads the scene within its frame, so it is seen through the manager's hook;
// each scene brings a new manager to listen to.
void TerminalGame::watchGameOver() {
    GameStateManager* manager = GameStateManager::instance;
    if (!manager || watched_.get() == manager) return;
    watched_ = manager;
    manager->OnGameOver.AddListener([this, manager] { noteGameOver(*manager); });
}

// Runs after the scene's own OnGameOver calls, so a score calculated there is in. A second
// game over in the same frame (two values past their limits) adds its cause to the first.
void TerminalGame::noteGameOver(const GameStateManager& manager) {
    const scoreCounter* played = manager.gamesPlayedCounter.get();
    if (!ended_) {
        ended_.emplace();
        ++endedSinceLaunch_;
        ended_->reign = reign();
        // The answer that ended the reign is counted after its results.
        ended_->answers = manager.swipeCounter + 1;
        ended_->sinceLaunch = std::exchange(resumed_, false);
        ended_->ruler = rulerText();
    }
    // The tables have taken this reign's result before the game over calls.
    ended_->best3 = bestResults(3);
    ended_->causes.clear();
    for (const C_LimitReached& cause : manager.gameOverCauses)
        ended_->causes.push_back(limitReachedText(cause));
    // The answer is given: what it would change is past.
    ended_->values = valueRows(false);
    const ReignEnds ends = reignEnds();
    ended_->eitherEndEnds = ends.some && ends.both;
    if (played) ended_->played = played->score;
    if (const scoreCalculator* calculator = scoreCalculator::instance) {
        ended_->score = calculator->highScore ? calculator->highScore->score
                                              : static_cast<int>(roundToEven(calculator->score));
        if (calculator->maxHighScore) ended_->best = calculator->maxHighScore->score;
    }
    keys_.clear();
}

// From the stored count of games played, so it goes on across launches; the count has been
// raised already once a reign has ended.
int TerminalGame::reign() const {
    const GameStateManager* manager = GameStateManager::instance;
    const scoreCounter* played = manager ? manager->gamesPlayedCounter.get() : nullptr;
    if (!played) return endedSinceLaunch_ + (ended_ ? 0 : 1);
    return played->score + (manager->gamestate == GameStateManager::gameOver ? 0 : 1);
}

// ---- the screens ----

std::string TerminalGame::header() const {
    std::string left = game_.info().name + "  -  reign " + std::to_string(reign());
    if (const GameStateManager* manager = GameStateManager::instance)
        left += ", answers " + std::to_string(manager->swipeCounter) +
                (resumed_ ? " since the launch" : "");
    const scoreCalculator* calculator = scoreCalculator::instance;
    if (!calculator || !calculator->maxHighScore) return left;
    const std::string right = "best " + std::to_string(calculator->maxHighScore->score);
    const std::size_t used = columns(left) + columns(right);
    const std::size_t gap = kColumns > used + 2 ? kColumns - used : 2;
    return clipped(left + std::string(gap, ' ') + right, kColumns);
}

std::vector<TerminalRow> TerminalGame::playRows() const {
    std::vector<TerminalRow> rows{{header()}};
    if (const std::string ruler = rulerText(); !ruler.empty())
        rows.push_back({indented(clipped(ruler, kText))});
    rows.push_back({std::string(kColumns, '-')});
    for (TerminalRow& row : valueRows(true)) rows.push_back(std::move(row));
    if (const std::string note = legend(); !note.empty()) rows.push_back({indented(note)});
    rows.push_back({std::string(kColumns, '-')});

    const std::optional<CardRows> card = cardRows();
    std::vector<std::string> story = storyRows();
    const std::optional<TerminalRow> status = storeStatusRow(session_->world().store());

    // The question and the story share the rows left; the question keeps its first rows.
    const std::size_t answers = card ? card->answers.size() : 0;
    const std::size_t fixed =
        rows.size() + 1 + 1 + answers + 1 + 1 + (status ? 1 : 0);  // title .. help, status
    const std::size_t room = kRows - std::min(kRows, fixed);
    const std::size_t storyNeed = story.empty() ? 0 : story.size() + 1;  // with its rule
    const std::size_t questionRows =
        card ? std::min(card->question.size(),
                        std::max(kQuestionRows, room - std::min(room, storyNeed)))
             : 0;
    const std::size_t storyRoom = room - std::min(room, questionRows);
    story.resize(storyRoom > 1 ? std::min(story.size(), storyRoom - 1) : 0);

    if (card) {
        rows.push_back({indented(card->title)});
        for (const std::string& line : firstRows(card->question, questionRows, kText))
            rows.push_back({indented(line)});
        rows.push_back({""});
        for (const std::string& a : card->answers) rows.push_back({a});
    } else {
        rows.push_back({indented("(no card on the table)")});
    }
    rows.push_back({std::string(kColumns, '-')});
    if (!story.empty()) {
        for (const std::string& line : story) rows.push_back({indented(line)});
        rows.push_back({std::string(kColumns, '-')});
    }
    rows.push_back({helpRow()});
    if (status) rows.push_back(*status);
    return rows;
}

std::string TerminalGame::helpRow() const {
    const EventScript* card = cardOnShow();
    if (!card) return indented("q quits.");
    if (selectedDirection() == SwipeDirections::none)
        return indented(fourAnswers(card) ? "Arrow keys choose an answer; q quits."
                                          : "Left or right chooses an answer; q quits.");
    const CardStack* deck = CardStack::instance;
    const Swipe* swipe = deck ? deck->swipe.get() : nullptr;
    const float back = swipe ? swipe->screenPositions.timeToMoveToCenter : 0;
    return indented("The same arrow again answers; Space cancels; it glides back in " +
                    formatNumber(back, "0.#") + " s.");
}

std::vector<TerminalRow> TerminalGame::endRows() const {
    const ReignEnd& end = *ended_;
    std::vector<TerminalRow> rows{
        {game_.info().name + "  -  reign " + std::to_string(end.reign) + " is over after " +
         std::to_string(end.answers) + (end.answers == 1 ? " answer" : " answers") +
         (end.sinceLaunch ? " since the launch" : "")},
    };
    if (!end.ruler.empty()) rows.push_back({indented(clipped(end.ruler, kText))});
    rows.push_back({std::string(kColumns, '-')});
    rows.insert(rows.end(), end.values.begin(), end.values.end());
    rows.push_back({std::string(kColumns, '-')});
    if (end.causes.empty()) rows.push_back({indented("The reign is over.")});
    for (const std::string& cause : end.causes) rows.push_back({indented(clipped(cause, kText))});
    if (end.eitherEndEnds && !end.causes.empty())
        rows.push_back({indented("Either end of a bar ends the reign.")});
    std::string figures;
    const auto figure = [&figures](const std::string& label, const std::optional<int>& n) {
        if (n) figures += (figures.empty() ? "" : "    ") + label + " " + std::to_string(*n);
    };
    figure("Score", end.score);
    figure("Best", end.best);
    figure("Reigns played", end.played);
    if (!figures.empty()) {
        rows.push_back({""});
        rows.push_back({indented(figures)});
    }
    if (!end.best3.empty()) {
        rows.push_back({indented("Best reigns:")});
        for (const std::string& entry : end.best3)
            rows.push_back({indented(clipped(entry, kText))});
    }
    rows.push_back({std::string(kColumns, '-')});
    rows.push_back({indented("Any key starts the next reign; q quits.")});
    if (auto status = storeStatusRow(session_->world().store())) rows.push_back(*status);
    return rows;
}

std::string TerminalGame::rendered(const std::vector<TerminalRow>& rows) const {
    std::string out;
    for (std::size_t i = 0; i < rows.size() && i < kRows; ++i) {
        if (i > 0) out += '\n';
        out += colour_ && rows[i].alert ? "\x1b[1;31m" + rows[i].text + "\x1b[0m" : rows[i].text;
    }
    return out;
}

std::string TerminalGame::screen() const {
    return rendered(ended_ ? endRows() : playRows());
}

}  // namespace corvel

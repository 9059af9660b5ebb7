#pragma once

#include <functional>
#include <string>
#include <vector>

#include "corvel/content/GameFolder.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

// The warning and error lines of one check; information lines are not findings.
struct Findings {
    int contentErrors = 0;  // errors of the content files, counted among `errors`
    int errors = 0;
    int warnings = 0;  // notes left out
    int notes = 0;

    Findings& operator+=(const Findings& other);
};

using LineSink = std::function<void(const LogLine&)>;

// What the value report's warnings about value types that no value has are to an author. A
// game uses the few types it needs: a built-in type that its content never names is left
// out, as is the report's count; one that its content names, or one the game declares, is a
// note, not a problem. Asked while the world whose content was read is current.
enum class ValueTypeLine { other, note, leftOut };
ValueTypeLine valueTypeLineKind(const LogLine& line);

// The scenes of the game folder, in name order.
std::vector<std::string> sceneNames(const GameFolder& game);

// Installs the game's templates and data assets into a fresh world; every line goes to `out`.
Findings checkResources(const GameFolder& game, const Registry& registry, const LineSink& out);

// Builds one scene into a fresh world on an in-memory store, runs `frames` frames so that its
// components start, then `check` on the started scene. Every line logged while the scene
// loads, runs, is checked and is destroyed goes to `out`, except those left out above. The
// templates and assets are installed silently (checkResources reports them once for all scenes),
// and the world has no data folder, so nothing is written to disk.
Findings checkScene(const GameFolder& game, const Registry& registry, const std::string& scene,
                    int frames, const std::function<void(World&)>& check, const LineSink& out);

// A warning for each four-answer card of a deck whose swipe input has no up or down answer
// hook: the player could never give those answers.
void checkFourDirectionAnswers(World& world);

// A warning for each card, deck group, quest and item with a condition that names a value
// type the scene has no value of. Every condition is decided by its value, whatever its
// type, so such a condition never holds; an item or dictionary condition whose "value" was
// left out is the usual case.
void checkConditionValues(World& world);

// A warning for each follow-up card (of a deck's cards, its follow-ups and the quests) and each
// fallback card that is in none of the deck's groups. The deck keeps its cards by their place
// in the groups: such a card's draws are not counted, and a follow-up queued with a delay is
// never shown.
void checkCardsOutsideTheGroups(World& world);

// A warning for each line of each card style list's definition report: entries without a
// style, and styles without a blueprint or an icon.
void checkCardStyleLists(World& world);

}  // namespace corvel

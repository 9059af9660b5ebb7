/*
 * Joins six notifications of a video player to scene hooks when the component awakes. Five go
 * straight to their hook, and the clock's argument is dropped on the way. An error takes a detour
 * that logs and shows its message first.
 */
#include "corvel/services/VideoPlayerEvents.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void VideoPlayerEvents::awake() {
    VideoPlayer* player = gameObject().GetComponent<VideoPlayer>();
    if (!player) {
        logWarning("Corvel warning (VideoPlayerEvents): there is no VideoPlayer on '" +
                   gameObject().path() + "'; no video event is passed on.");
        // Without a player the subscriptions stay empty and none of the hooks is invoked from
        // here.
        return;
    }
    // The subscriptions go with this component, so the player never calls into a freed one.
    playerSubscriptions_ = {
        player->clockResyncOccurred.subscribe(
            [this](float) { events.OnClockResyncOccured.Invoke(); }),
        player->errorReceived.subscribe(
            [this](const std::string& message) { errorReceived(message); }),
        player->loopPointReached.subscribe([this] { events.OnEndReached.Invoke(); }),
        player->prepareCompleted.subscribe([this] { events.OnPrepareCompleted.Invoke(); }),
        player->seekCompleted.subscribe([this] { events.OnSeekCompleted.Invoke(); }),
        player->started.subscribe([this] { events.OnStarted.Invoke(); }),
    };
}

void VideoPlayerEvents::errorReceived(const std::string& message) {
    logError("VideoPlayer error: " + message);
    // Set before the hook is invoked, so its listeners can already read the message; the text
    // stays until the next error replaces it.
    if (ErrorMessage) ErrorMessage->text = message;
    events.OnErrorReceived.Invoke();
}

}  // namespace corvel

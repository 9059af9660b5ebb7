#include "corvel/services/VideoPlayerEvents.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void VideoPlayerEvents::awake() {
    player_ = gameObject().GetComponent<VideoPlayer>();
    if (!player_) {
        logWarning("Corvel warning (VideoPlayerEvents): there is no VideoPlayer on '" +
                   gameObject().path() + "'; no video event is passed on.");
        return;
    }
    // The player is on the same object: it is destroyed no earlier than this component's
    // frame ends, and the lists are left in onDestroy; Ref guards the calls all the same.
    const Ref<VideoPlayerEvents> self = this;
    const std::string name = "VideoPlayerEvents on '" + gameObject().path() + "'";
    player_->clockResyncOccurred.add(this, name, [self](float) {
        if (self) self->events.OnClockResyncOccured.Invoke();
    });
    player_->errorReceived.add(this, name, [self](const std::string& message) {
        if (self) self->errorReceived(message);
    });
    player_->loopPointReached.add(this, name, [self] {
        if (self) self->events.OnEndReached.Invoke();
    });
    player_->prepareCompleted.add(this, name, [self] {
        if (self) self->events.OnPrepareCompleted.Invoke();
    });
    player_->seekCompleted.add(this, name, [self] {
        if (self) self->events.OnSeekCompleted.Invoke();
    });
    player_->started.add(this, name, [self] {
        if (self) self->events.OnStarted.Invoke();
    });
}

void VideoPlayerEvents::errorReceived(const std::string& message) {
    logError("VideoPlayer error: " + message);
    if (ErrorMessage) ErrorMessage->text = message;
    events.OnErrorReceived.Invoke();
}

void VideoPlayerEvents::onDestroy() {
    VideoPlayer* player = player_.get();
    if (!player) return;
    player->clockResyncOccurred.remove(this);
    player->errorReceived.remove(this);
    player->loopPointReached.remove(this);
    player->prepareCompleted.remove(this);
    player->seekCompleted.remove(this);
    player->started.remove(this);
}

}  // namespace corvel

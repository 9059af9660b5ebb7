#pragma once

#include <array>
#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/VideoPlayer.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/services/DescribedEvent.hpp"

namespace corvel {

struct C_videoEvents {
    mDescribedEvent OnClockResyncOccured, OnErrorReceived, OnEndReached, OnPrepareCompleted,
        OnSeekCompleted, OnStarted;
    BOOST_DESCRIBE_CLASS(C_videoEvents, (),
                         (OnClockResyncOccured, OnErrorReceived, OnEndReached, OnPrepareCompleted,
                          OnSeekCompleted, OnStarted),
                         (), ())
};

// Turns the notifications of the video player on its own object into hooks, from its creation
// until it is destroyed. Errors are logged, and shown in ErrorMessage when one is set.
class VideoPlayerEvents : public Component {
public:
    C_videoEvents events;
    Ref<Text> ErrorMessage;

    void awake() override;

    BOOST_DESCRIBE_CLASS(VideoPlayerEvents, (), (events, ErrorMessage), (), ())

private:
    void errorReceived(const std::string& message);

    // On the lists of the player joined at creation, one per notification.
    std::array<Subscription, 6> playerSubscriptions_;
};

}  // namespace corvel

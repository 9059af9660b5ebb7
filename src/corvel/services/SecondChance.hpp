#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

// A reign about to end at a value's limit may go on once, for a rewarded video: the limit's
// hook calls offerSecondChance in place of the game over. With a video loaded and the reign's
// chance not yet taken, the offer panel comes up (OnOffer: the scene stops the cards); a
// video watched to its reward brings each value that reached its limit `boost` back into its
// range, and declining, or closing the video before its reward, ends the game with those
// limits as its causes. Otherwise the game ends at once, inside the limit's hook. The scene
// wires the ad component's video events to videoLoaded, restoreReign and videoClosed.
class SecondChance : public Component {
public:
    static thread_local SecondChance* instance;

    // Held by a host that shows no panels (the terminal, autoplay): while one lives on this
    // thread, every limit ends the game at once, as without this component.
    class HostWithoutPanels {
    public:
        HostWithoutPanels() : was_(offersShown_) { offersShown_ = false; }
        ~HostWithoutPanels() { offersShown_ = was_; }
        HostWithoutPanels(const HostWithoutPanels&) = delete;
        HostWithoutPanels& operator=(const HostWithoutPanels&) = delete;

    private:
        bool was_;
    };

    Ref<SceneObject> offerPanel;
    Ref<Text> causeText;  // optional: what is ending the reign
    float boost = 25;
    // Plain int, 1 once the current reign's chance is taken; kept so a relaunch gives none.
    std::string usedKey = "secondChanceUsed";
    mEvent OnOffer;
    mEvent OnWatch;  // the player chose the video: the scene shows it
    mEvent OnRestored;
    mEvent OnDeclined;  // just before the game over

    // Run-time state, printable.
    bool videoReady = false;
    bool offered = false;
    bool watching = false;
    bool used = false;

    // Limit hook target.
    void offerSecondChance();
    // Button targets.
    void watchVideo();
    void declineSecondChance();
    // Video event targets.
    void videoLoaded();
    void restoreReign();
    void videoClosed();
    // New-game hook target: the next reign has a chance of its own.
    void newReign();

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(SecondChance, (),
                         (offerPanel, causeText, boost, usedKey, OnOffer, OnWatch, OnRestored,
                          OnDeclined, videoReady, offered, watching, used, offerSecondChance,
                          watchVideo, declineSecondChance, videoLoaded, restoreReign, videoClosed,
                          newReign),
                         (), ())

private:
    struct Reached {
        Ref<ValueScript> value;
        C_LimitReached limit;
    };
    void endGame();
    void closeOffer();
    void showCauses();

    static thread_local bool offersShown_;
    std::vector<Reached> reached_;
};

}  // namespace corvel

#include "corvel/content/TypeBuilder.hpp"
#include "corvel/platform/AdServiceStandIn.hpp"
#include "corvel/platform/SocialServiceStandIn.hpp"
#include "corvel/services/AfterGameOver.hpp"
#include "corvel/services/AudioVolume.hpp"
#include "corvel/services/Mobile_Leaderboard.hpp"
#include "corvel/services/MusicPlayer.hpp"
#include "corvel/services/PlayAdMob.hpp"
#include "corvel/services/PlayLumenAd.hpp"
#include "corvel/services/SecondChance.hpp"
#include "corvel/services/UniToggle.hpp"
#include "corvel/services/VideoPlayerEvents.hpp"
#include "corvel/services/sliderToVolume.hpp"

namespace corvel {

void registerServicesTypes(Registry& registry) {
    // Ads and leaderboards, with the stand-ins of their services.
    addType<AdServiceStandIn>(registry, "AdServiceStandIn");
    addType<PlayAdMob>(registry, "PlayAdMob");
    addType<SocialServiceStandIn>(registry, "SocialServiceStandIn");
    addType<Mobile_Leaderboard>(registry, "Mobile_Leaderboard");

    // Music and sound settings.
    addType<AudioVolume>(registry, "AudioVolume");
    addType<MusicPlayer>(registry, "MusicPlayer");
    addType<sliderToVolume>(registry, "sliderToVolume");
    addType<UniToggle>(registry, "UniToggle");

    // A rewarded second chance at the end of a reign, and what follows a game over.
    addType<SecondChance>(registry, "SecondChance");
    addType<AfterGameOver>(registry, "AfterGameOver");

    // The second ad network.
    addType<PlayLumenAd>(registry, "PlayLumenAd");

    // Hooks for a video player's notifications.
    addType<VideoPlayerEvents>(registry, "VideoPlayerEvents");
}

}  // namespace corvel

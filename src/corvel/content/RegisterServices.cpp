#include "corvel/content/TypeBuilder.hpp"
#include "corvel/services/AudioVolume.hpp"
#include "corvel/services/MusicPlayer.hpp"
#include "corvel/services/UniToggle.hpp"
#include "corvel/services/sliderToVolume.hpp"

namespace corvel {

void registerServicesTypes(Registry& registry) {
    // Music and sound settings.
    addType<AudioVolume>(registry, "AudioVolume");
    addType<MusicPlayer>(registry, "MusicPlayer");
    addType<sliderToVolume>(registry, "sliderToVolume");
    addType<UniToggle>(registry, "UniToggle");
}

}  // namespace corvel

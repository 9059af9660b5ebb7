#pragma once

#include <functional>

#include "corvel/presentation/GlobalMessageEventReceiver.hpp"

namespace corvel {

// A sender's delivery: through the manager when there is one; otherwise, after the missing
// manager's warning, to every active receiver of the scene, root by root.
void publishOnBus(const std::function<void()>& throughManager,
                  const std::function<void(GlobalMessageEventReceiver&)>& direct);

}  // namespace corvel

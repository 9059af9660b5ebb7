#pragma once

namespace corvel {

// A component on an interface element told when the primary pointer is pressed on the
// element (the topmost one under it) and when that press is released, wherever the pointer is
// by then.
class PointerPressReceiver {
public:
    virtual ~PointerPressReceiver() = default;
    virtual void onPointerDown() = 0;
    virtual void onPointerUp() = 0;
};

}  // namespace corvel

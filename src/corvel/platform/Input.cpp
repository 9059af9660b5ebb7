/*
 * Turns key changes that arrive between frames into down and up edges, found by comparing the held
 * keys with those of the previous frame. The edge sets change only in beginFrame, while endFrame
 * lets go of the one-frame keys.
 */
#include "corvel/platform/Input.hpp"

namespace corvel {

bool Input::GetKey(std::string_view name) const {
    return contains(held_, name);
}
bool Input::GetKeyDown(std::string_view name) const {
    return contains(down_, name);
}
bool Input::GetKeyUp(std::string_view name) const {
    return contains(up_, name);
}

void Input::setKey(std::string_view name, bool held) {
    if (held)
        held_.emplace(name);
    else if (held_.erase(std::string(name)) > 0 && !heldLastFrame_.count(std::string(name)))
        // Pressed and released before a frame saw it: the next frame sees both edges.
        tapped_.emplace(name);
}

void Input::pressKey(std::string_view name) {
    held_.emplace(name);
    oneFrame_.emplace(name);
}

void Input::beginFrame() {
    down_.clear();
    up_.clear();
    for (const auto& key : held_)
        if (!heldLastFrame_.count(key)) down_.insert(key);
    for (const auto& key : heldLastFrame_)
        if (!held_.count(key)) up_.insert(key);
    for (const auto& key : tapped_) {
        down_.insert(key);
        up_.insert(key);
    }
    tapped_.clear();
    // Copied only after both loops above, which still need the previous frame's keys.
    heldLastFrame_ = held_;
    inputString_ = std::move(typed_);
    typed_.clear();
}

void Input::endFrame() {
    // heldLastFrame_ keeps these keys, so the next beginFrame reports them as up unless they are
    // pressed again.
    for (const auto& key : oneFrame_) held_.erase(key);
    oneFrame_.clear();
}

}  // namespace corvel

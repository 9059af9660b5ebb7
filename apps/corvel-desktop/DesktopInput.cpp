/*
 * Turns SDL events into the pointer, key, text and screen state that a world's Input holds. The
 * window loop passes polled events to handle before a frame, and an accepted press is written to
 * the Input at once. A release that follows within the same frame is held back, so afterFrame must
 * run after each frame to apply it and to forget which presses were new. Positions change from
 * SDL's downward y to the input layer's upward y on the way in.
 */
#include "DesktopInput.hpp"

#include <cctype>

namespace corvel {

std::string inputKeyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return "LeftArrow";
        case SDLK_RIGHT:
            return "RightArrow";
        case SDLK_UP:
            return "UpArrow";
        case SDLK_DOWN:
            return "DownArrow";
        case SDLK_AC_BACK:
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        default:
            break;
    }
    std::string name = SDL_GetKeyName(key);
    // Only a one-byte name is raised; "Space" or a multi-byte letter passes through unchanged. The
    // cast keeps toupper from getting a negative char, which is undefined.
    if (name.size() == 1)
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

DeviceOrientation orientationOfShape(int width, int height) {
    // A square window, say 600 by 600, counts as landscape.
    return height > width ? DeviceOrientation::Portrait : DeviceOrientation::LandscapeLeft;
}

bool turnsWindow(const SDL_Event& event, SDL_Window* window) {
    if (event.type != SDL_KEYDOWN || event.key.keysym.sym != SDLK_F2) return false;
    // A held F2 is swallowed without turning again, or the window would flip back and forth for as
    // long as the key repeats.
    if (!event.key.repeat) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        SDL_SetWindowSize(window, height, width);
    }
    return true;
}

void DesktopInput::setScreen(World& world, int width, int height) {
    world.input().setScreen(width, height);
    world.input().setOrientation(orientationOfShape(width, height));
}

namespace {

// SDL counts from the top, the input layer from the bottom.
Vector2 toInput(float screenHeight, float x, float y) {
    // With a height of 600, an SDL y of 150 becomes 450.
    return {x, screenHeight - y};
}

}  // namespace

void DesktopInput::press(World& world, Vector2 at) {
    world.input().setPointer(true, at);
    pressedThisFrame_ = true;
    // Press, release and press again within one frame ends with the button down, so the release
    // held back from the first click must not fire after the frame.
    releaseAfterFrame_.reset();
}

void DesktopInput::release(World& world, Vector2 at) {
    // A click shorter than a frame: the game still sees it held for one frame.
    if (pressedThisFrame_) {
        releaseAfterFrame_ = at;
        return;
    }
    world.input().setPointer(false, at);
}

void DesktopInput::key(World& world, const std::string& name, bool down, bool editing) {
    // While a field is edited, only its own keys and the back key reach the input layer.
    if (editing && name != "Backspace" && name != "Return" && name != "Escape") return;
    if (down) {
        world.input().setKey(name, true);
        downThisFrame_.insert(name);
    } else if (downThisFrame_.count(name)) {
        // afterFrame empties downThisFrame_, so only a key pressed since then gets here; one held
        // from an earlier frame is let go at once.
        upAfterFrame_.insert(name);
    } else {
        world.input().setKey(name, false);
    }
}

bool DesktopInput::handle(const SDL_Event& e, World& world, WidgetInput& widgets,
                          const std::vector<LayoutBox>& boxes) {
    Input& input = world.input();
    const float width = static_cast<float>(input.screenWidth());
    const float height = static_cast<float>(input.screenHeight());
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                setScreen(world, e.window.data1, e.window.data2);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes out of touches are skipped, since the finger cases
            // handle those, and a real mouse is ignored while a finger holds the pointer.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !finger_)
                press(world, toInput(height, static_cast<float>(e.button.x),
                                     static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                !finger_)
                release(world, toInput(height, static_cast<float>(e.button.x),
                                       static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_)
                input.setPointerPosition(toInput(height, static_cast<float>(e.motion.x),
                                                 static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            widgets.scroll(world, boxes, input.pointerPosition(), e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
            if (!finger_) {
                finger_ = e.tfinger.fingerId;
                // Finger coordinates run from 0 to 1 across the window, so x 0.5 in a width of 400
                // is pixel 200.
                press(world, toInput(height, e.tfinger.x * width, e.tfinger.y * height));
            }
            break;
        case SDL_FINGERMOTION:
            // An empty finger_ equals no id, so a finger that touched down while another was
            // tracked moves nothing, even after the first one lifts.
            if (finger_ == e.tfinger.fingerId)
                input.setPointerPosition(
                    toInput(height, e.tfinger.x * width, e.tfinger.y * height));
            break;
        case SDL_FINGERUP:
            if (finger_ == e.tfinger.fingerId) {
                finger_.reset();
                release(world, toInput(height, e.tfinger.x * width, e.tfinger.y * height));
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) key(world, inputKeyName(e.key.keysym.sym), true, widgets.focused());
            break;
        case SDL_KEYUP:
            key(world, inputKeyName(e.key.keysym.sym), false, widgets.focused());
            break;
        case SDL_TEXTINPUT:
            if (widgets.focused()) input.typeText(e.text.text);
            break;
        default:
            break;
    }
    return true;
}

void DesktopInput::afterFrame(World& world) {
    // The release lands where the button went up, even if the pointer has moved since.
    if (releaseAfterFrame_) world.input().setPointer(false, *releaseAfterFrame_);
    releaseAfterFrame_.reset();
    pressedThisFrame_ = false;
    for (const auto& name : upAfterFrame_) world.input().setKey(name, false);
    upAfterFrame_.clear();
    downThisFrame_.clear();
}

}  // namespace corvel

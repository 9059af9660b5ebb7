#include "DesktopApp.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "DesktopInput.hpp"
#include "DeveloperOverlay.hpp"
#include "EndPanel.hpp"
#include "SceneRenderer.hpp"
#include "Sdl.hpp"
#include "SdlAudioDevice.hpp"
#include "StoryLines.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/content/Script.hpp"

namespace corvel {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// A frame of the window never counts as longer than this, so a stall does not fling cards.
constexpr float kMaxFrameTime = 0.1f;

void printFailure(const std::string& message) {
    std::cerr << "error: " << message << '\n';
}

// The layout, the widgets and the picture of one screen, around every frame of a session.
class Presenter {
public:
    explicit Presenter(const GameFolder& game)
        : gameDir_(game.dir()), reference_(game.info().referenceResolution) {}

    // Draws with this renderer from now on; the pictures made for the one before are let go,
    // so that one may go after this call (nullptr only lets them go).
    void setRenderer(SDL_Renderer* renderer) {
        if (renderer == target_) return;
        target_ = renderer;
        renderer_.reset();
        overlay_.setRenderer(renderer);
        if (renderer) renderer_ = std::make_unique<SceneRenderer>(renderer, gameDir_);
    }

    void beforeFrame(World& world) {
        end_.watch();
        layout(world);
        widgets_.beforeFrame(world, boxes_);
    }
    void afterFrame(World& world) {
        widgets_.afterFrame(world);
        overlay_.afterFrame(world);
        draw(world);
    }
    void draw(World& world) {
        layout(world);
        over_.clear();
        story_.layout(reference_, screen(world), over_);
        end_.layout(reference_, screen(world), over_);
        renderer_->draw(world, boxes_, widgets_, reference_, screen(world), over_);
        overlay_.draw(screen(world));
    }
    WidgetInput& widgets() { return widgets_; }
    EndPanel& endPanel() { return end_; }
    const std::vector<LayoutBox>& boxes() const { return boxes_; }

private:
    static Vector2 screen(World& world) {
        return {static_cast<float>(world.input().screenWidth()),
                static_cast<float>(world.input().screenHeight())};
    }
    void layout(World& world) { layoutScene(world, reference_, screen(world), boxes_); }

    std::filesystem::path gameDir_;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<SceneRenderer> renderer_;
    Vector2 reference_;
    WidgetInput widgets_;
    std::vector<LayoutBox> boxes_;
    StoryLines story_;
    EndPanel end_;
    std::vector<LayoutBox> over_;
    DeveloperOverlay overlay_;
};

// While the end of a reign is shown, a click or key dismisses it and goes no further.
bool dismissesEndPanel(const SDL_Event& event, EndPanel& panel) {
    if (!panel.shown()) return false;
    const bool press = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN ||
                       (event.type == SDL_KEYDOWN && !event.key.repeat);
    if (press) panel.dismiss();
    return press;
}

SessionOptions sessionOptions(const DesktopArgs& args, const GameFolder& game,
                              const Script& script) {
    SessionOptions options;
    // A player opens the game at its main menu; offscreen runs show the same window.
    options.scene = args.scene.empty() ? game.info().menuScene : args.scene;
    options.store = args.store;
    options.dataDir = args.dataDir;
    // The command line wins over the script's own settings, as in corvel run.
    options.seed = args.seedGiven ? args.seed : script.seed.value_or(0);
    options.dt = args.dtGiven ? args.dt : script.dt.value_or(args.dt);
    if (script.screen) {
        options.screenWidth = script.screen->first;
        options.screenHeight = script.screen->second;
    }
    // As the window: a device held in the screen's shape, until a step turns it.
    options.orientation = orientationOfShape(options.screenWidth, options.screenHeight);
    return options;
}

// A frame in memory of the screen's size, drawn by the software renderer; made again when the
// screen changes size.
class OffscreenFrame {
public:
    bool fits(const Input& input) const {
        return surface_ && surface_->w == input.screenWidth() &&
               surface_->h == input.screenHeight();
    }
    // A new frame of the screen's size; the renderer of the old one goes. Throws
    // std::runtime_error when SDL can not make it.
    void remake(const Input& input) {
        const int width = input.screenWidth(), height = input.screenHeight();
        renderer_.reset();
        surface_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surface_) throw std::runtime_error("no frame of that size: " + sdl::lastError());
        renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
        if (!renderer_) throw std::runtime_error("no software renderer: " + sdl::lastError());
    }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    SDL_Surface* surface() const { return surface_.get(); }

private:
    sdl::Surface surface_;
    sdl::Renderer renderer_;  // declared after surface_: it goes before what it draws into
};

int screenshot(const DesktopArgs& args, const GameFolder& game, const Script& script) {
    // No display is needed: the frame is drawn by the software renderer into memory.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl::Libraries libraries;
    SessionOptions options = sessionOptions(args, game, script);
    OffscreenFrame frame;
    Presenter presenter(game);  // declared after frame: its pictures go before their renderer
    auto target = [&](World& world) {
        if (!frame.fits(world.input())) {
            presenter.setRenderer(nullptr);
            frame.remake(world.input());
        }
        presenter.setRenderer(frame.renderer());
    };
    options.beforeFrame = [&](World& world) {
        // A scripted run has no events: a press of its pointer dismisses the end panel.
        presenter.endPanel().dismissOnPress(world);
        presenter.beforeFrame(world);
    };
    options.afterFrame = [&](World& world) {
        target(world);
        presenter.afterFrame(world);
    };
    GameSession session(game, options);
    const int failedSteps = runScript(session, script);
    // As corvel run: without a script the game runs a while on its own.
    session.frames(args.frames >= 0 ? args.frames : (args.script.empty() ? 300 : 0));
    // The scene as it stands now, also when no frame ran after the last step.
    target(session.world());
    presenter.draw(session.world());
    if (IMG_SavePNG(frame.surface(), args.screenshot.c_str()) != 0) {
        printFailure("the screenshot can not be written to " + args.screenshot + ": " +
                     IMG_GetError());
        return kExitFailure;
    }
    // The frame is written all the same: it shows where the script went wrong.
    if (failedSteps > 0) {
        printFailure(failedStepsMessage(failedSteps));
        return kExitFailure;
    }
    return kExitOk;
}

// A window of the reference shape that fits the display.
SDL_Point windowSize(Vector2 reference) {
    SDL_Rect usable{0, 0, 1280, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    const float scale = std::min(0.9f * usable.w / reference.x, 0.9f * usable.h / reference.y);
    return {std::max(1, static_cast<int>(reference.x * scale)),
            std::max(1, static_cast<int>(reference.y * scale))};
}

int window(const DesktopArgs& args, const GameFolder& game) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    sdl::Libraries libraries;
    const SDL_Point size = windowSize(game.info().referenceResolution);
    sdl::Window win(SDL_CreateWindow(game.info().name.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, size.x, size.y, SDL_WINDOW_RESIZABLE));
    if (!win) throw std::runtime_error("no window: " + sdl::lastError());
    sdl::Renderer renderer(
        SDL_CreateRenderer(win.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer) renderer.reset(SDL_CreateRenderer(win.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) throw std::runtime_error("no renderer: " + sdl::lastError());

    Presenter presenter(game);
    presenter.setRenderer(renderer.get());
    DesktopInput input;
    std::shared_ptr<SdlAudioDevice> audio;
    SessionOptions options = sessionOptions(args, game, Script{});
    options.screenWidth = size.x;
    options.screenHeight = size.y;
    // SDL hands the link to the desktop's own opener as one argument, without a shell.
    options.openLink = [](const std::string& link) {
        if (SDL_OpenURL(link.c_str()) != 0)
            logWarning("The link could not be opened: " + sdl::lastError());
    };
    std::uint64_t audioWorld = 0;
    options.beforeFrame = [&](World& world) {
        // Each launch of the game is a new world; it plays on the window's device.
        if (audioWorld != world.id()) {
            audioWorld = world.id();
            world.audio().setDevice(audio);
        }
        presenter.beforeFrame(world);
    };
    options.afterFrame = [&](World& world) {
        presenter.afterFrame(world);
        input.afterFrame(world);
    };
    GameSession session(game, options);
    audio = SdlAudioDevice::open();
    DesktopInput::setScreen(session.world(), size.x, size.y);
    Uint64 last = SDL_GetPerformanceCounter();
    bool textInput = false;
    for (int frame = 0; args.frames < 0 || frame < args.frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (!turnsWindow(event, win.get()) && !dismissesEndPanel(event, presenter.endPanel()) &&
                !input.handle(event, session.world(), presenter.widgets(), presenter.boxes()))
                return kExitOk;
        const Uint64 now = SDL_GetPerformanceCounter();
        const float elapsed = static_cast<float>(now - last) / SDL_GetPerformanceFrequency();
        last = now;
        session.setDt(std::clamp(elapsed, 1e-4f, kMaxFrameTime));
        session.frames(1);
        if (session.quitRequested()) return kExitOk;
        const bool editing = presenter.widgets().focused() != nullptr;
        if (editing != textInput) {
            textInput = editing;
            editing ? SDL_StartTextInput() : SDL_StopTextInput();
        }
        SDL_RenderPresent(renderer.get());
    }
    return kExitOk;
}

}  // namespace

int runDesktop(const DesktopArgs& args) {
    std::optional<GameFolder> game;
    Script script;
    try {
        game.emplace(GameFolder::load(args.game));
        // Bad usage is reported before a fault of the script.
        if (!args.scene.empty() && !game->hasScene(args.scene)) {
            printFailure("the game has no scene '" + args.scene + "'");
            return kExitUsage;
        }
        if (!args.script.empty()) script = readScript(args.script);
    } catch (const ContentError& e) {
        printFailure(e.what());
        return kExitUsage;
    } catch (const ScriptError& e) {
        printFailure(e.what());
        return kExitFailure;
    }
    try {
        if (!args.screenshot.empty()) return screenshot(args, *game, script);
        return window(args, *game);
    } catch (const StoreError& e) {
        printFailure(e.what());
    } catch (const std::exception& e) {
        printFailure(e.what());
    }
    return kExitFailure;
}

}  // namespace corvel

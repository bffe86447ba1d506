#pragma once

#include "engine/render/Image.h"

#include <memory>
#include <string>

// The application's window: an SDL2 window with an OpenGL 3.3 core context (resizable down to a minimum
// size, HiDPI-aware, vsync), titled and classed after the registered application (engine/platform/Application.h).
// It turns the system's events into quit requests, focus changes and input, toggles fullscreen on F11 and
// Alt+Enter, and presents each drawn frame. Owned by the application; the render device of an attached
// world draws into it until it closes.
//
// Each frame: window->PumpEvents(world); world.Frame(); window->Present();
// Without a display Open gives null and says why; running without a window is the caller's choice.
struct SDL_Window;

namespace engine {

class World;
namespace render {
class GlRenderer;
}

struct WindowSettings {
    std::string title;  // empty: the application's name
    int width = 960;    // windowed size in screen points (drawable pixels may be more on HiDPI screens)
    int height = 640;
    bool vsync = true;
    bool fullscreen = false;  // on the whole desktop, at its own resolution
    Image icon{};             // none when empty
    // The 3D view's resolution as a part of the window's, scaled up onto it (the screens are always drawn
    // at full resolution); 0: automatic, lower only on a software renderer.
    float sceneScale = 0.0f;
};

/// What the window was last: its windowed size (kept while fullscreen) and whether it was fullscreen.
struct WindowState {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

class Window {
public:
    /// True when DISPLAY or WAYLAND_DISPLAY is set: a window may be opened.
    static bool DisplayAvailable();
    static constexpr int kMinimumWidth = 480;
    static constexpr int kMinimumHeight = 320;

    /// Null when there is no display or the system refuses a window or context; why goes to failure
    /// (when given) and to the log.
    static std::unique_ptr<Window> Open(const WindowSettings& settings = {}, std::string* failure = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The world's render device draws into this window from now on (it goes headless when the window closes).
    void Attach(World& world);
    /// Handles every pending system event, and gives the world's device the current drawable size.
    void PumpEvents(World& world);
    /// Shows the frame drawn since the last call.
    void Present();

    // Fullscreen and size.
    void SetFullscreen(bool fullscreen);
    [[nodiscard]] bool IsFullscreen() const;
    [[nodiscard]] WindowState State() const;
    /// True when presenting waits for the display (vsync was granted).
    [[nodiscard]] bool VsyncActive() const;
    /// The display's refresh rate in frames per second; 0 when the system does not say.
    [[nodiscard]] int DisplayRefreshRate() const;

    /// Drawable pixels, the unit of screen points.
    [[nodiscard]] int DrawableWidth() const;
    [[nodiscard]] int DrawableHeight() const;
    /// Screen points of the window system (mouse coordinates come in these).
    [[nodiscard]] int WindowWidth() const;
    [[nodiscard]] int WindowHeight() const;

private:
    Window() = default;
    void ReleaseKeys(World& world);
    void RememberWindowedSize();

    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    std::shared_ptr<render::GlRenderer> renderer;
    bool focused = true;
    bool videoStarted = false;
    int windowedWidth = 0;   // the size to come back to from fullscreen
    int windowedHeight = 0;
};

}  // namespace engine

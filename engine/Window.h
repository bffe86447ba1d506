#pragma once

#include <memory>
#include <string>

// The game's window: an SDL2 window with an OpenGL 3.3 core context (resizable, HiDPI-aware, vsync),
// which turns the system's events into quit requests, focus changes and input, and presents each drawn
// frame. Owned by the application; the render device of an attached world draws into it until it closes.
//
// Each frame: window->PumpEvents(world); world.Frame(); window->Present();
// Without a display Open gives null, and the game runs headless (the device then keeps state only).
struct SDL_Window;

namespace engine {

class World;
namespace render {
class GlRenderer;
}

struct WindowSettings {
    std::string title = "Korvane";
    int width = 960;   // window size in screen points (drawable pixels may be more on HiDPI screens)
    int height = 640;
    bool vsync = true;
};

class Window {
public:
    /// True when DISPLAY or WAYLAND_DISPLAY is set: a window may be opened.
    static bool DisplayAvailable();
    /// Null, with one log line, when there is no display or the system refuses a window or context.
    static std::unique_ptr<Window> Open(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The world's render device draws into this window from now on (it goes headless when the window closes).
    void Attach(World& world);
    /// Handles every pending system event, and gives the world's device the current drawable size.
    void PumpEvents(World& world);
    /// Shows the frame drawn since the last call.
    void Present();

    /// Drawable pixels, the unit of screen points.
    [[nodiscard]] int DrawableWidth() const;
    [[nodiscard]] int DrawableHeight() const;
    /// Screen points of the window system (mouse coordinates come in these).
    [[nodiscard]] int WindowWidth() const;
    [[nodiscard]] int WindowHeight() const;

private:
    Window() = default;
    void ReleaseKeys(World& world);

    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    std::shared_ptr<render::GlRenderer> renderer;
    bool focused = true;
    bool videoStarted = false;
};

}  // namespace engine

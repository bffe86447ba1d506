/*
 * Opens an SDL window with an OpenGL context and links it to a world. Open builds in a fixed order
 * (environment and hints, video, context attributes, window, context, renderer), and a failure on
 * the way destroys the half-built object, whose destructor undoes just the stages reached. After
 * Attach, PumpEvents passes input and focus on and refreshes the device's screen size, and Present
 * swaps the buffers. Two units run through the code: window sizes and mouse events are in screen
 * points, drawing in drawable pixels. The windowed size is tracked apart from the current one so
 * that fullscreen can be left again.
 */
#include "engine/platform/Window.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/platform/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/math/Vector2.h"
#include "engine/scene/World.h"
#include "engine/render/GlRenderer.h"

namespace engine {
namespace {

constexpr int kMinimumGlVersion = 33;

// A variable that is set but empty counts as unset, so DISPLAY="" is no display.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Keys that share a code cannot be told apart by the game: the system's back key acts as Escape
// and the keypad's Enter as Return. A key missing here gives None, which PumpEvents drops, so a
// new KeyCode needs a line here to be heard.
KeyCode KeyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_a: return KeyCode::A;
        case SDLK_d: return KeyCode::D;
        case SDLK_w: return KeyCode::W;
        case SDLK_s: return KeyCode::S;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_p: return KeyCode::P;
        case SDLK_r: return KeyCode::R;
        case SDLK_F1: return KeyCode::F1;
        case SDLK_F12: return KeyCode::F12;
        default: return KeyCode::None;
    }
}

// For other buttons it returns false and leaves out untouched, so out may be used only after true.
bool MouseButtonFor(Uint8 sdlButton, MouseButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
        default: return false;
    }
}

// SDL copies the icon's pixels when it sets it, so the surface only borrows them for the call.
void SetIcon(SDL_Window* window, const Image& icon) {
    if (icon.IsEmpty()) {
        return;
    }
    auto pixels = icon.Pixels();
    // The pitch of width * 4 means rows of four-byte RGBA pixels with no padding between them. The
    // const_cast is there because SDL takes a non-const pointer, and freeing the surface does not
    // free pixels that were handed in this way.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), icon.Width(),
                                                              icon.Height(), 32, icon.Width() * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

// Caps a window size at a bound (never below the smallest window), with a line naming both; true when it
// changed.
bool CapSize(int& width, int& height, int maxWidth, int maxHeight, const char* bound) {
    // The smallest size wins over the bound: with a bound of 1920x300, a window of 2560x900
    // becomes 1920x320. Width and height are capped separately, so the proportions may change.
    const int cappedWidth = std::max(std::min(width, maxWidth), Window::kMinimumWidth);
    const int cappedHeight = std::max(std::min(height, maxHeight), Window::kMinimumHeight);
    if (cappedWidth == width && cappedHeight == height) {
        return false;
    }
    Log::Info("Window", "the window size " + std::to_string(width) + "x" + std::to_string(height) +
                            " is capped at " + std::to_string(cappedWidth) + "x" + std::to_string(cappedHeight) +
                            ", " + bound);
    width = cappedWidth;
    height = cappedHeight;
    return true;
}

}  // namespace

bool Window::DisplayAvailable() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* failure) {
    // Logs the reason and copies it out. The null it returns lets the caller's local window object
    // go, and with it whatever had been started.
    const auto fail = [failure](const std::string& why) -> std::unique_ptr<Window> {
        Log::Error("Window", "cannot open a window: " + why);
        if (failure != nullptr) {
            *failure = why;
        }
        return nullptr;
    };
    if (!DisplayAvailable()) {
        return fail("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
    }
    // The window system's class is what desktop files and docks match the window by; the environment is
    // where this SDL reads it, before its video starts.
    const ApplicationInfo& app = Application::Info();
    // Only X11 can reach a display named by DISPLAY alone; left to choose, SDL would go on to Wayland (which
    // complains on the terminal) and to drivers that show nothing.
    if (!EnvSet("WAYLAND_DISPLAY") && !EnvSet("SDL_VIDEODRIVER")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // The last argument 0 keeps a value that is already in the environment, so a user's own class
    // name wins over the application's.
    setenv("SDL_VIDEO_X11_WMCLASS", app.windowClass.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", app.windowClass.c_str(), 0);
    SDL_SetHint(SDL_HINT_APP_NAME, app.name.c_str());
    // Made before anything is started so that each later failure is cleaned up by the destructor.
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The reason is put together before SDL_Quit, while SDL's error text still belongs to this
        // failure. With only DISPLAY set the display itself is named, as that says more than SDL's
        // text.
        const char* display = std::getenv("DISPLAY");
        const std::string why = !EnvSet("WAYLAND_DISPLAY") && display != nullptr
                                    ? "the display \"" + std::string(display) + "\" cannot be reached"
                                    : std::string("no video: ") + SDL_GetError();
        // SDL_WasInit(0) gives the set of running subsystems. SDL is shut down only when that is
        // empty, because SDL_Quit would also stop subsystems that other code had started, such as
        // audio.
        if (SDL_WasInit(0) == 0) {
            SDL_Quit();
        }
        return fail(why);
    }
    // Set only after the subsystem has started, since the destructor pairs it with one
    // SDL_QuitSubSystem.
    w->videoStarted = true;
    // When the display named cannot be reached SDL falls back to drivers that show nothing; that is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy" || driver.empty()) {
        return fail("the display cannot be reached (video driver \"" + driver + "\")");
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Zero or a negative size means the default, and a small one is raised to the minimum: a width
    // of 0 gives 960, 300 gives 480.
    int width = std::max(settings.width > 0 ? settings.width : WindowSettings{}.width, kMinimumWidth);
    int height = std::max(settings.height > 0 ? settings.height : WindowSettings{}.height, kMinimumHeight);
    // A window larger than the display (asked for, or remembered from another screen) runs at a crawl on
    // gigabytes of buffers: it is capped at the display's usable area.
    if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        CapSize(width, height, usable.w, usable.h, "the display's usable area");
    }
    const std::string title = settings.title.empty() ? app.name : settings.title;
    w->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w->window == nullptr) {
        return fail(std::string("the system refused the window: ") + SDL_GetError());
    }
    // Recorded at once, so State() and a later return from fullscreen have a size even if no
    // resize event ever comes.
    w->windowedWidth = width;
    w->windowedHeight = height;
    SDL_SetWindowMinimumSize(w->window, kMinimumWidth, kMinimumHeight);
    SetIcon(w->window, settings.icon);
    w->context = SDL_GL_CreateContext(w->window);
    if (w->context == nullptr) {
        return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    }
    // The version is read from the current context, which SDL_GL_CreateContext has just made
    // current. epoxy gives ten times the major version plus the minor, so 3.3 is 33; an OpenGL ES
    // context is refused whatever its number.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < kMinimumGlVersion) {
        return fail("OpenGL " + std::to_string(epoxy_gl_version()) + " is too old (3.3 needed)");
    }
    // The drawing buffers cannot pass the driver's largest viewport either.
    GLint viewportMax[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportMax);
    if (viewportMax[0] > 0 && viewportMax[1] > 0) {
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GL_GetDrawableSize(w->window, &drawableWidth, &drawableHeight);
        // Drawable pixels per screen point (more than one on HiDPI screens).
        const double scaleX = width > 0 && drawableWidth > width ? static_cast<double>(drawableWidth) / width : 1.0;
        const double scaleY = height > 0 && drawableHeight > height ? static_cast<double>(drawableHeight) / height : 1.0;
        // The driver's limit is in pixels and the window's size in points, so the limit is divided
        // by the scale. With 960 points drawn as 1920 pixels the scale is 2, and a limit of 16384
        // pixels allows 8192 points.
        if (CapSize(width, height, static_cast<int>(viewportMax[0] / scaleX), static_cast<int>(viewportMax[1] / scaleY),
                    "the OpenGL maximum")) {
            SDL_SetWindowSize(w->window, width, height);
            w->windowedWidth = width;
            w->windowedHeight = height;
        }
    }
    // The swap interval belongs to the current context, so this has to follow its creation. A
    // refusal is only logged and the window still opens; VsyncActive tells what was granted.
    if (settings.vsync && SDL_GL_SetSwapInterval(1) != 0) {
        Log::Info("Window", "vsync is not available; frames are not synchronised to the display");
    } else if (!settings.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    std::unique_ptr<render::GlRenderer> gl = render::GlRenderer::Create();
    if (gl == nullptr) {
        return fail("the OpenGL renderer could not start");
    }
    // Done after the windowed size is final, so that leaving fullscreen later comes back to the
    // capped size.
    if (settings.fullscreen) {
        w->SetFullscreen(true);
    }
    gl->SetSceneScale(settings.sceneScale);
    // Read back from the renderer because the setting may be 0 (automatic); the log line below
    // reports the scale in use.
    const float sceneScale = gl->SceneScale();
    w->renderer = std::move(gl);
    const char* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const int version = epoxy_gl_version();
    Log::Info("Window", "OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) + " on " +
                            (glRenderer != nullptr ? glRenderer : "an unknown renderer") + " (" + driver + ")");
    if (sceneScale < 1.0f) {
        Log::Info("Window", "the 3D view is drawn at " + std::to_string(static_cast<int>(std::lround(sceneScale * 100.0f))) +
                                " % of the window's resolution and scaled up");
    }
    return w;
}

// Takes things down in the reverse order of Open: renderer, context, window, video. The null
// checks and videoStarted make it work for an object that Open gave up on half way.
Window::~Window() {
    if (context != nullptr) {
        // OpenGL calls act on the current context, so this one is made current before the renderer
        // deletes its objects.
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
        renderer.reset();  // its GL objects go while the context still exists
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last subsystem gone: SDL's own connections (D-Bus) go too, instead of staying until exit.
        if (SDL_WasInit(0) == 0) {
            SDL_Quit();
        }
    }
}

void Window::Attach(World& world) {
    RenderDevice& device = world.Service<RenderDevice>();
    device.SetBackend(renderer);
    // Sets the size right away, so a frame drawn before the first PumpEvents already has it.
    device.SetScreenSize(DrawableWidth(), DrawableHeight());
}

void Window::ReleaseKeys(World& world) {
    // Keys let go while another window had focus never send their release here; they must not stay held.
    Input& input = world.GetInput();
    // Starts at 1 and goes up to Count, so it relies on the key codes having no values outside
    // that range. The mouse buttons are counted from 0.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        input.SetKey(static_cast<KeyCode>(k), false);
    }
    for (int b = 0; b < static_cast<int>(MouseButton::Count); ++b) {
        input.SetMouseButton(static_cast<MouseButton>(b), false);
    }
}

void Window::PumpEvents(World& world) {
    Input& input = world.GetInput();
    const int drawableW = DrawableWidth();
    const int drawableH = DrawableHeight();
    const int windowW = WindowWidth();
    const int windowH = WindowHeight();
    // Mouse coordinates are window points, y down; screen positions are drawable pixels, y up.
    const float scaleX = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    const float scaleY = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    // With a 960x640 window drawn at 1920x1280, the mouse at (100, 40) becomes pixel (200, 80),
    // and WindowToScreen then turns y around using the height 1280. The scales are taken once,
    // before the queue is drained.
    const auto toScreen = [&](int x, int y) {
        return Input::WindowToScreen({static_cast<float>(x) * scaleX, static_cast<float>(y) * scaleY},
                                     static_cast<float>(drawableH));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                Application::RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    RememberWindowedSize();
                }
                // The focused flag passes on changes only. It starts as true, so a first focus
                // event after opening is not reported to the world.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused) {
                    focused = true;
                    world.SetApplicationFocus(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused) {
                    focused = false;
                    // Keys go up before the world hears of the lost focus, so its reaction to that
                    // already finds them released.
                    ReleaseKeys(world);
                    world.SetApplicationFocus(false);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // F11 and Alt+Enter belong to the window, not to the game.
                const SDL_Keycode sym = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                // A matching event stops here even when it is a repeat or a release, so the game
                // does not see it. Only the first press toggles; acting on repeats would flip the
                // mode back and forth while the key is held.
                if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
                    if (e.type == SDL_KEYDOWN && e.key.repeat == 0) {
                        SetFullscreen(!IsFullscreen());
                    }
                    break;
                }
                if (e.key.repeat == 0) {
                    const KeyCode key = KeyFor(e.key.keysym.sym);
                    if (key != KeyCode::None) {
                        input.SetKey(key, e.type == SDL_KEYDOWN);
                    }
                }
                break;
            }
            case SDL_MOUSEMOTION:
                input.SetMousePosition(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MouseButton button = MouseButton::Left;
                if (MouseButtonFor(e.button.button, button)) {
                    // The position is set before the button, so the click counts where it happened
                    // even if no motion event came first.
                    input.SetMousePosition(toScreen(e.button.x, e.button.y));
                    input.SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            }
            default:
                break;
        }
    }
    // Measured again, because the events just handled may have resized the window or switched
    // fullscreen.
    world.Service<RenderDevice>().SetScreenSize(DrawableWidth(), DrawableHeight());
}

void Window::Present() {
    if (window != nullptr) {
        SDL_GL_SwapWindow(window);
    }
}

void Window::SetFullscreen(bool fullscreen) {
    if (window == nullptr || fullscreen == IsFullscreen()) {
        return;
    }
    // Has to come before the switch, since nothing is remembered while fullscreen. On the way back
    // it does nothing, and the stored size is the one from before: a 1280x720 window returns to
    // 1280x720.
    RememberWindowedSize();
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Window", std::string("cannot change fullscreen: ") + SDL_GetError());
        return;
    }
    if (!fullscreen && windowedWidth > 0 && windowedHeight > 0) {
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    }
}

bool Window::IsFullscreen() const {
    // SDL's desktop-fullscreen value contains the plain fullscreen bit, so this test is true for
    // either mode.
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::RememberWindowedSize() {
    // While fullscreen, the size would be that of the whole desktop; skipping it keeps the last
    // windowed size for State and SetFullscreen.
    if (window != nullptr && !IsFullscreen()) {
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    }
}

WindowState Window::State() const { return {windowedWidth, windowedHeight, IsFullscreen()}; }

// SDL answers for the current context, so without one the result is false. Any interval other than
// 0 counts.
bool Window::VsyncActive() const { return context != nullptr && SDL_GL_GetSwapInterval() != 0; }

int Window::DisplayRefreshRate() const {
    SDL_DisplayMode mode{};
    if (window == nullptr || SDL_GetWindowDisplayMode(window, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

int Window::DrawableWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

int Window::WindowWidth() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return w;
}

int Window::WindowHeight() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return h;
}

}  // namespace engine

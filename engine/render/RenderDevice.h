#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/math/Color.h"
#include "engine/text/Font.h"
#include "engine/scene/Handle.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

// The world's drawing device (world.Service<RenderDevice>()). Each frame, in the drawing step, it takes the
// enabled cameras by depth and, per camera, the renderers on its layers that fall inside its view: opaque
// meshes first, then the blended ones sorted by sorting layer, order in layer and distance (farthest
// first). It keeps what it drew (per camera, the objects with their screen rectangles and colours) for
// tests and headless runs, and hands the draw list to a backend when a window gave it one. Without one it
// draws nothing: headless.
namespace engine {

namespace render {
class RenderBackend;
struct CameraPass;
struct FrameDrawList;
}  // namespace render

class DrawInterpolation;

class RenderDevice final : public WorldSystem {
public:
    /// What one renderer put on screen for one camera.
    struct DrawRecord {
        Handle<Object> object;
        RendererKind kind = RendererKind::Mesh;
        Rect screenRect;  // the projection of its bounds, in screen pixels (bottom-left origin)
        Color color;      // its tint: material colour times the renderer's own
        bool blended = false;
        int sortingLayerID = 0;
        int sortingOrder = 0;
        std::optional<Rect> clipRect;  // the pixels it may cover (its clip rectangle within the camera's)

        /// The object's name, read now (empty once the object is gone).
        [[nodiscard]] std::string_view ObjectName() const;
    };
    /// One camera's share of a frame, renderers in drawing order.
    struct CameraRecord {
        Handle<Camera> camera;
        float depth = 0.0f;
        Rect pixelRect;
        CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
        Color background;
        std::vector<DrawRecord> items;

        /// The camera's object's name, read now (empty once it is gone).
        [[nodiscard]] std::string_view CameraName() const;
    };
    using ScreenshotCallback = std::function<void(const Image&)>;

    static constexpr int kDefaultScreenWidth = 960;  // headless screens pretend to be this size
    static constexpr int kDefaultScreenHeight = 640;

    /// Made by world.Service<RenderDevice>(); it needs nothing of the world but its lifetime.
    explicit RenderDevice(World& world);
    ~RenderDevice() override;
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // The screen.
    [[nodiscard]] int ScreenWidth() const { return screenWidth; }
    [[nodiscard]] int ScreenHeight() const { return screenHeight; }
    /// Drawable pixels; the window sets it every frame. Sizes below 0 are stored as 0.
    void SetScreenSize(int width, int height);
    /// The backend stays its owner's (the window's); once it is gone the device is headless again.
    void SetBackend(std::weak_ptr<render::RenderBackend> backend);
    [[nodiscard]] bool IsHeadless() const { return backend.expired(); }

    // Lighting.
    [[nodiscard]] Color AmbientColor() const { return ambient; }
    void SetAmbientColor(Color value) { ambient = value; }

    // Screenshots: taken after this frame's drawing, from what the backend drew. Headless, none is taken
    // (logged): the callback then gets an empty image.
    /// Writes the frame to a PNG file.
    void RequestScreenshot(std::filesystem::path path);
    void RequestScreenshot(ScreenshotCallback callback);

    // What the last frame drew, by camera in drawing order. Headless, nobody draws the frame: each camera's
    // view is taken as the frame is drawn and its items are culled from it when first asked for.
    [[nodiscard]] const std::vector<CameraRecord>& LastFrame() const;
    /// The draw list handed to the backend last frame (kept headless too): per camera, its matrices, fog
    /// and commands.
    [[nodiscard]] const render::FrameDrawList& LastDrawList() const;
    /// The record of the named object under the named camera (or any camera when empty), or null.
    [[nodiscard]] const DrawRecord* FindDrawn(std::string_view objectName, std::string_view cameraName = {}) const;

    /// Screen pixels one world unit covers at `point`, as the camera drawn last among those that draw
    /// `layer` and see the point shows it (at the point's distance for perspective cameras); 0 when no
    /// camera sees it.
    [[nodiscard]] float ScreenPixelsPerUnit(Vector3 point, int layer) const;

    // Assets shared by texts.
    /// DejaVu Sans, loaded on first use; null (logged once) when it is not installed.
    std::shared_ptr<Font> DefaultFont();
    /// The font's atlas as a texture (white, coverage in alpha), brought up to date; null for a null font.
    const Texture* FontAtlas(const std::shared_ptr<Font>& font);

    // Registration by the components themselves, while they are active and enabled.
    void Add(Camera& camera);
    void Remove(const Camera& camera);
    void Add(Renderer& renderer);
    void Remove(const Renderer& renderer);
    void Add(Light& light);
    void Remove(const Light& light);

    void OnDraw() override;

private:
    struct Candidate;
    struct CullBox;
    struct Visible;
    struct CameraView;
    struct Deferred {
        Renderer* renderer;
        std::size_t slot;  // its place among the frame's candidates
    };
    struct AtlasTexture {
        std::weak_ptr<Font> font;
        const Font* key = nullptr;
        std::uint64_t revision = 0;
        std::unique_ptr<Texture> texture;
    };
    struct Screenshot {
        std::filesystem::path path;
        ScreenshotCallback callback;
    };

    void Purge();
    void CompactRenderers();
    /// Fills the candidate `slot` with the renderer's command and what its records copy; false when it
    /// draws nothing this frame.
    bool BuildCandidate(Renderer& renderer, std::size_t slot, const DrawInterpolation* corrections);
    /// Takes the camera's drawn view into the pass, for DrawCamera.
    void TakeView(const Camera& camera, render::CameraPass& pass, std::size_t passIndex, std::size_t recordIndex);
    /// Culls the frame's candidates into the pass's commands and the camera's record.
    void DrawCamera(const CameraView& view);
    /// Culls every camera whose view was taken and not culled yet.
    void CullTakenViews();
    void TakeScreenshots(render::RenderBackend* drawer);

    std::weak_ptr<render::RenderBackend> backend;
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;
    Color ambient{0.45f, 0.45f, 0.5f, 1.0f};
    World& world;
    std::vector<Handle<Camera>> cameras;
    // Registered renderers; a removed one leaves a hole (constant time) that the next frame closes.
    std::vector<Renderer*> renderers;
    bool renderersHaveHoles = false;
    std::vector<Handle<Light>> lights;
    std::vector<CameraRecord> lastFrame;
    std::vector<Screenshot> screenshots;
    std::vector<AtlasTexture> atlases;
    std::shared_ptr<Font> defaultFont;
    bool defaultFontTried = false;
    // Storage every frame reuses, so a steady frame allocates nothing.
    std::unique_ptr<render::FrameDrawList> frame;
    std::vector<Deferred> preparing;  // the live ones that bring geometry up to date before drawing
    std::vector<Candidate> candidates;
    std::vector<CullBox> boxes;  // one per candidate, what the cameras' loops read
    std::size_t candidateCount = 0;
    std::vector<Camera*> order;
    std::vector<Visible> blended;
    std::vector<CameraView> views;  // taken this frame
    bool viewsCulled = true;
};

}  // namespace engine

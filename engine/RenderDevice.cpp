#include "engine/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <utility>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

struct RenderDevice::Candidate {
    Renderer* renderer = nullptr;
    render::DrawCommand command;
    Bounds bounds;
    int layer = 0;
};

namespace {

// A camera's view reduced to what projecting many boxes needs, read once per camera and frame.
struct Projector {
    Vector3 position;
    Vector3 forward;
    Quaternion toLocal;
    Rect pixelRect;
    bool orthographic = false;
    float halfWidth = 0.0f;   // orthographic: half extents; perspective: per unit of distance
    float halfHeight = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;

    explicit Projector(const Camera& camera) {
        const Transform& t = camera.GetObject().GetTransform();
        position = t.Position();
        forward = t.Forward().Normalized();
        toLocal = Quaternion::Inverse(t.Rotation());
        pixelRect = camera.PixelRect();
        orthographic = camera.Orthographic();
        const float aspect = camera.Aspect();
        halfHeight = orthographic ? camera.OrthographicSize()
                                  : std::tan(camera.FieldOfView() * std::numbers::pi_v<float> / 360.0f);
        halfWidth = halfHeight * aspect;
        nearPlane = camera.NearClipPlane();
        farPlane = camera.FarClipPlane();
    }

    // Screen rectangle of a box; false when the box lies wholly outside the view.
    bool Project(const Bounds& b, Rect& out) const {
        const Vector3 lo = b.Min();
        const Vector3 hi = b.Max();
        float x0 = std::numeric_limits<float>::max();
        float y0 = x0;
        float x1 = -x0;
        float y1 = -x0;
        int beforeNear = 0;
        int beyondFar = 0;
        bool behind = false;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z};
            const Vector3 p = toLocal.Rotate(corner - position);
            beforeNear += p.z < nearPlane ? 1 : 0;
            beyondFar += p.z > farPlane ? 1 : 0;
            if (!orthographic && p.z <= 1e-6f) {
                behind = true;
                continue;
            }
            const float scale = orthographic ? 1.0f : p.z;
            const float vx = 0.5f + p.x / (2.0f * halfWidth * scale);
            const float vy = 0.5f + p.y / (2.0f * halfHeight * scale);
            const float sx = pixelRect.x + vx * pixelRect.width;
            const float sy = pixelRect.y + vy * pixelRect.height;
            x0 = std::min(x0, sx);
            y0 = std::min(y0, sy);
            x1 = std::max(x1, sx);
            y1 = std::max(y1, sy);
        }
        if (beforeNear == 8 || beyondFar == 8) {
            return false;
        }
        if (behind) {
            // Part of it lies behind the eye, where projecting flips: count it as covering the view.
            out = pixelRect;
            return true;
        }
        out = Rect::MinMax(x0, y0, x1, y1);
        return out.XMax() >= pixelRect.x && out.x <= pixelRect.XMax() && out.YMax() >= pixelRect.y &&
               out.y <= pixelRect.YMax();
    }

    [[nodiscard]] float SortDistance(Vector3 p) const {
        return orthographic ? Vector3::Dot(p - position, forward) : Vector3::Distance(p, position);
    }
};

// The part of a clip rectangle inside the camera's; empty (zero size) when they do not meet.
Rect ClipIntersection(const Rect& clip, const Rect& camera) {
    const float x0 = std::max(clip.x, camera.x);
    const float y0 = std::max(clip.y, camera.y);
    const float x1 = std::min(clip.XMax(), camera.XMax());
    const float y1 = std::min(clip.YMax(), camera.YMax());
    return x1 > x0 && y1 > y0 ? Rect::MinMax(x0, y0, x1, y1) : Rect{x0, y0, 0.0f, 0.0f};
}

bool MeetsClip(const Rect& clip, const Rect& screenRect) {
    return clip.width > 0.0f && clip.height > 0.0f && clip.Overlaps(screenRect);
}

render::ClearMode ToClearMode(CameraClearFlags flags) {
    switch (flags) {
        case CameraClearFlags::SolidColor: return render::ClearMode::Color;
        case CameraClearFlags::DepthOnly: return render::ClearMode::Depth;
        case CameraClearFlags::Nothing: return render::ClearMode::None;
    }
    return render::ClearMode::Color;
}

template <class T>
void EraseTarget(std::vector<Handle<T>>& list, const T* target) {
    std::erase_if(list, [target](const Handle<T>& h) { return h.Get() == nullptr || h.Get() == target; });
}

template <class T>
void EraseDead(std::vector<Handle<T>>& list) {
    std::erase_if(list, [](const Handle<T>& h) { return h.Get() == nullptr; });
}

}  // namespace

RenderDevice::RenderDevice(World& /*world*/) {}

RenderDevice::~RenderDevice() = default;

void RenderDevice::SetScreenSize(int width, int height) {
    screenWidth = std::max(width, 0);
    screenHeight = std::max(height, 0);
}

void RenderDevice::SetBackend(std::weak_ptr<render::RenderBackend> value) { backend = std::move(value); }

void RenderDevice::RequestScreenshot(std::filesystem::path path) { screenshots.push_back({std::move(path), {}}); }

void RenderDevice::RequestScreenshot(ScreenshotCallback callback) {
    screenshots.push_back({{}, std::move(callback)});
}

const RenderDevice::DrawRecord* RenderDevice::FindDrawn(std::string_view objectName,
                                                        std::string_view cameraName) const {
    for (const CameraRecord& camera : lastFrame) {
        if (!cameraName.empty() && camera.cameraName != cameraName) {
            continue;
        }
        for (const DrawRecord& item : camera.items) {
            if (item.objectName == objectName) {
                return &item;
            }
        }
    }
    return nullptr;
}

float RenderDevice::ScreenPixelsPerUnit(Vector3 point, int layer) const {
    // The camera drawn last among those that draw the point's layer and see the point: what is on screen.
    const Camera* seenBy = nullptr;
    float perUnit = 0.0f;
    for (const Handle<Camera>& h : cameras) {
        const Camera* camera = h.Get();
        if (camera == nullptr || !camera->IsActiveAndEnabled() || !camera->DrawsLayer(layer) ||
            (seenBy != nullptr && camera->Depth() < seenBy->Depth())) {
            continue;
        }
        const Vector3 v = camera->WorldToViewportPoint(point);
        if (!(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f && v.z >= camera->NearClipPlane() &&
              v.z <= camera->FarClipPlane())) {
            continue;
        }
        // World units across the view's height at the point.
        const float viewHeight =
            camera->Orthographic()
                ? 2.0f * camera->OrthographicSize()
                : 2.0f * v.z * std::tan(camera->FieldOfView() * std::numbers::pi_v<float> / 360.0f);
        if (viewHeight > 0.0f && std::isfinite(viewHeight)) {
            seenBy = camera;
            perUnit = camera->PixelRect().height / viewHeight;
        }
    }
    return perUnit;
}

std::shared_ptr<Font> RenderDevice::DefaultFont() {
    if (!defaultFontTried) {
        defaultFontTried = true;
        defaultFont = Font::Load(FontFiles::DejaVuSans());
    }
    return defaultFont;
}

const Texture* RenderDevice::FontAtlas(const std::shared_ptr<Font>& font) {
    if (font == nullptr) {
        return nullptr;
    }
    auto it = std::find_if(atlases.begin(), atlases.end(), [&font](const AtlasTexture& a) {
        return a.key == font.get() && a.font.lock() == font;
    });
    if (it == atlases.end()) {
        atlases.push_back({font, font.get(), 0, nullptr});
        it = atlases.end() - 1;
    }
    if (it->texture == nullptr || it->revision != font->AtlasRevision()) {
        const std::vector<std::uint8_t>& coverage = font->AtlasPixels();
        Image image(font->AtlasWidth(), font->AtlasHeight());
        auto pixels = image.Pixels();
        if (pixels.size() != coverage.size() * 4u) {
            return nullptr;
        }
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            pixels[i * 4] = 255;
            pixels[i * 4 + 1] = 255;
            pixels[i * 4 + 2] = 255;
            pixels[i * 4 + 3] = coverage[i];
        }
        if (it->texture == nullptr) {
            it->texture = std::make_unique<Texture>(std::move(image), "FontAtlas");
            it->texture->SetWrap(TextureWrapMode::Clamp);
        } else {
            it->texture->SetImage(std::move(image));
        }
        it->revision = font->AtlasRevision();
    }
    return it->texture.get();
}

void RenderDevice::Add(Camera& camera) { cameras.push_back(camera.HandleAs<Camera>()); }
void RenderDevice::Remove(const Camera& camera) { EraseTarget(cameras, &camera); }
void RenderDevice::Add(Renderer& renderer) { renderers.push_back(renderer.HandleAs<Renderer>()); }
void RenderDevice::Remove(const Renderer& renderer) { EraseTarget(renderers, &renderer); }
void RenderDevice::Add(Light& light) { lights.push_back(light.HandleAs<Light>()); }
void RenderDevice::Remove(const Light& light) { EraseTarget(lights, &light); }

void RenderDevice::Purge() {
    EraseDead(cameras);
    EraseDead(renderers);
    EraseDead(lights);
    std::erase_if(atlases, [](const AtlasTexture& a) { return a.font.expired(); });
}

void RenderDevice::DrawCamera(const Camera& camera, const std::vector<Candidate>& candidates,
                              render::CameraPass& pass, CameraRecord& record) const {
    const Projector view(camera);
    struct Visible {
        const Candidate* candidate;
        Rect screenRect;
        float distance;
    };
    std::vector<Visible> opaque;
    std::vector<Visible> blended;
    for (const Candidate& c : candidates) {
        Rect screenRect;
        if (!camera.DrawsLayer(c.layer) || !view.Project(c.bounds, screenRect)) {
            continue;
        }
        if (c.command.clipped && !MeetsClip(ClipIntersection(c.command.clip, view.pixelRect), screenRect)) {
            continue;  // wholly clipped away
        }
        const Visible v{&c, screenRect, view.SortDistance(c.bounds.center)};
        (c.command.blended ? blended : opaque).push_back(v);
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Visible& a, const Visible& b) {
        const Renderer& ra = *a.candidate->renderer;
        const Renderer& rb = *b.candidate->renderer;
        if (ra.SortingLayerID() != rb.SortingLayerID()) {
            return ra.SortingLayerID() < rb.SortingLayerID();
        }
        if (ra.SortingOrder() != rb.SortingOrder()) {
            return ra.SortingOrder() < rb.SortingOrder();
        }
        return a.distance > b.distance;
    });
    pass.commands.reserve(opaque.size() + blended.size());
    record.items.reserve(opaque.size() + blended.size());
    for (const std::vector<Visible>* list : {&opaque, &blended}) {
        for (const Visible& v : *list) {
            const Renderer& r = *v.candidate->renderer;
            render::DrawCommand& command = pass.commands.emplace_back(v.candidate->command);
            std::optional<Rect> clip;
            if (command.clipped) {
                command.clip = ClipIntersection(command.clip, view.pixelRect);
                clip = command.clip;
            }
            record.items.push_back({r.GetObject().Name(), r.GetObject().GetHandle(), r.Kind(), v.screenRect,
                                    r.TintColor(), command.blended, r.SortingLayerID(), r.SortingOrder(), clip});
        }
    }
}

void RenderDevice::OnDraw() {
    Purge();
    lastFrame.clear();

    std::vector<Renderer*> live;
    live.reserve(renderers.size());
    for (const Handle<Renderer>& h : renderers) {
        Renderer* r = h.Get();
        if (r != nullptr && r->IsActiveAndEnabled()) {
            live.push_back(r);
        }
    }
    // Twice: a text laid out later in the first pass may grow a font's atlas under one laid out earlier.
    for (int pass = 0; pass < 2; ++pass) {
        for (Renderer* r : live) {
            r->PrepareDraw(*this);
        }
    }
    std::vector<Candidate> candidates;
    candidates.reserve(live.size());
    for (Renderer* r : live) {
        Candidate c;
        c.renderer = r;
        if (r->BuildDraw(c.command, *this)) {
            if (const std::optional<Rect>& clip = r->ClipRect()) {
                c.command.clipped = true;
                c.command.clip = *clip;
            }
            c.bounds = r->GetBounds();
            c.layer = r->GetObject().Layer();
            candidates.push_back(std::move(c));
        }
    }

    std::vector<Camera*> order;
    for (const Handle<Camera>& h : cameras) {
        Camera* c = h.Get();
        if (c != nullptr && c->IsActiveAndEnabled()) {
            order.push_back(c);
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });

    render::FrameDrawList frame;
    frame.width = screenWidth;
    frame.height = screenHeight;
    frame.ambient = ambient;
    const Light* light = nullptr;
    for (const Handle<Light>& h : lights) {
        const Light* l = h.Get();
        if (l != nullptr && l->IsActiveAndEnabled()) {
            light = l;
            break;
        }
    }
    if (light != nullptr) {
        frame.lightDirection = light->Direction();
        frame.lightColor = light->GetColor() * light->Intensity();
        frame.lightColor.a = 1.0f;
    } else {
        // A fixed sun, high and a little from the front left, so the road and cars read as solid.
        frame.lightDirection = Quaternion::Euler(50.0f, 30.0f, 0.0f).Rotate(Vector3::Forward()).Normalized();
        frame.lightColor = Color::White();
    }

    for (const Camera* camera : order) {
        CameraRecord record;
        record.cameraName = camera->GetObject().Name();
        record.camera = camera->HandleAs<Camera>();
        record.depth = camera->Depth();
        record.pixelRect = camera->PixelRect();
        record.clearFlags = camera->ClearFlags();
        record.background = camera->BackgroundColor();
        render::CameraPass pass;
        pass.pixelRect = record.pixelRect;
        pass.clear = ToClearMode(camera->ClearFlags());
        pass.background = camera->BackgroundColor();
        pass.view = camera->WorldToCameraMatrix();
        pass.projection = camera->ProjectionMatrix();
        if (record.pixelRect.width >= 1.0f && record.pixelRect.height >= 1.0f) {
            DrawCamera(*camera, candidates, pass, record);
            frame.passes.push_back(std::move(pass));
        }
        lastFrame.push_back(std::move(record));
    }

    const std::shared_ptr<render::RenderBackend> drawer = backend.lock();
    if (drawer != nullptr) {
        drawer->Draw(frame);
    }
    TakeScreenshots(drawer.get());
}

void RenderDevice::TakeScreenshots(render::RenderBackend* drawer) {
    if (screenshots.empty()) {
        return;
    }
    std::vector<Screenshot> due;
    due.swap(screenshots);  // a callback may ask for the next one
    Image image;
    if (drawer != nullptr) {
        image = drawer->ReadPixels();
        if (image.IsEmpty()) {
            Log::Warning("RenderDevice", "the frame could not be read; the screenshot was not taken");
        }
    } else {
        Log::Warning("RenderDevice", "no window to read from; the screenshot was not taken");
    }
    for (Screenshot& s : due) {
        if (s.callback) {
            s.callback(image);
        } else if (!image.IsEmpty()) {
            image.SavePng(s.path);
        }
    }
}

}  // namespace engine

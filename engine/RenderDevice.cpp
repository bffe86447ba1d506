#include "engine/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/DrawInterpolation.h"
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

struct RenderDevice::Visible {
    const Candidate* candidate;
    Rect screenRect;
    float distance;
};

namespace {

// A camera's view for culling and projecting many boxes: one view-projection matrix (as drawn, so
// interpolated when the camera is) and the six planes of its frustum, read once per camera and frame.
struct Projector {
    Matrix4x4 viewProjection;
    Vector3 position;
    Vector3 forward;
    Rect pixelRect;
    bool orthographic = false;
    // Planes as (normal, offset): a point p is inside when dot(normal, p) + offset >= 0 for all six.
    Vector3 normals[6];
    float offsets[6] = {};

    Projector(const Camera& camera, const Matrix4x4& view, const Matrix4x4& projection, Vector3 eye, Vector3 ahead)
        : viewProjection(projection * view), position(eye), forward(ahead.Normalized()) {
        pixelRect = camera.PixelRect();
        orthographic = camera.Orthographic();
        const auto& m = viewProjection.m;
        // Each plane is the last row plus or minus one of the others (left, right, bottom, top, near, far).
        for (int i = 0; i < 6; ++i) {
            const int row = i / 2;
            const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
            normals[i] = {m[3][0] + sign * m[row][0], m[3][1] + sign * m[row][1], m[3][2] + sign * m[row][2]};
            offsets[i] = m[3][3] + sign * m[row][3];
        }
    }

    // False when the box lies wholly outside one of the planes (behind, beyond the far plane, aside).
    [[nodiscard]] bool MayShow(const Bounds& b) const {
        for (int i = 0; i < 6; ++i) {
            const Vector3 n = normals[i];
            const float reach = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
            if (Vector3::Dot(n, b.center) + offsets[i] + reach < 0.0f) {
                return false;
            }
        }
        return true;
    }

    // Screen rectangle of a box inside the frustum; false when it falls outside the view's rectangle.
    bool Project(const Bounds& b, Rect& out) const {
        if (!MayShow(b)) {
            return false;
        }
        const Vector3 lo = b.Min();
        const Vector3 hi = b.Max();
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        if (!CornersOnScreen(lo, hi, x0, y0, x1, y1)) {
            // Part of it lies behind the eye, where projecting flips: count it as covering the view.
            out = pixelRect;
            return true;
        }
        out = Rect::MinMax(x0, y0, x1, y1);
        return out.XMax() >= pixelRect.x && out.x <= pixelRect.XMax() && out.YMax() >= pixelRect.y &&
               out.y <= pixelRect.YMax();
    }

    // The screen extent of the box's eight corners; false when one of them is at or behind the eye. Each
    // corner's arithmetic is the plain matrix product, in the same order either way; with SSE the corners
    // go four at a time (x from lo, hi, lo, hi; y from lo, lo, hi, hi; z from lo, then from hi).
    bool CornersOnScreen(Vector3 lo, Vector3 hi, float& x0, float& y0, float& x1, float& y1) const {
        const auto& m = viewProjection.m;
#if defined(__SSE2__)
        const __m128 cx = _mm_setr_ps(lo.x, hi.x, lo.x, hi.x);
        const __m128 cy = _mm_setr_ps(lo.y, lo.y, hi.y, hi.y);
        const auto row = [&](int r, __m128& nearSide, __m128& farSide) {
            const __m128 xy = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[r][0]), cx), _mm_mul_ps(_mm_set1_ps(m[r][1]), cy));
            const __m128 t = _mm_set1_ps(m[r][3]);
            nearSide = _mm_add_ps(_mm_add_ps(xy, _mm_set1_ps(m[r][2] * lo.z)), t);
            farSide = _mm_add_ps(_mm_add_ps(xy, _mm_set1_ps(m[r][2] * hi.z)), t);
        };
        __m128 wa;
        __m128 wb;
        row(3, wa, wb);
        const __m128 limit = _mm_set1_ps(1e-6f);
        if (_mm_movemask_ps(_mm_or_ps(_mm_cmple_ps(wa, limit), _mm_cmple_ps(wb, limit))) != 0) {
            return false;
        }
        __m128 xa;
        __m128 xb;
        __m128 ya;
        __m128 yb;
        row(0, xa, xb);
        row(1, ya, yb);
        const __m128 half = _mm_set1_ps(0.5f);
        const auto screen = [&](__m128 n, float origin, float size) {
            return _mm_add_ps(_mm_set1_ps(origin), _mm_mul_ps(_mm_add_ps(half, _mm_mul_ps(half, n)), _mm_set1_ps(size)));
        };
        const __m128 sxa = screen(_mm_div_ps(xa, wa), pixelRect.x, pixelRect.width);
        const __m128 sxb = screen(_mm_div_ps(xb, wb), pixelRect.x, pixelRect.width);
        const __m128 sya = screen(_mm_div_ps(ya, wa), pixelRect.y, pixelRect.height);
        const __m128 syb = screen(_mm_div_ps(yb, wb), pixelRect.y, pixelRect.height);
        const auto lowest = [](__m128 v) {
            v = _mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
            return _mm_cvtss_f32(_mm_min_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
        };
        const auto highest = [](__m128 v) {
            v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
            return _mm_cvtss_f32(_mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1))));
        };
        x0 = lowest(_mm_min_ps(sxa, sxb));
        x1 = highest(_mm_max_ps(sxa, sxb));
        y0 = lowest(_mm_min_ps(sya, syb));
        y1 = highest(_mm_max_ps(sya, syb));
        return true;
#else
        x0 = std::numeric_limits<float>::max();
        y0 = x0;
        x1 = -x0;
        y1 = -x0;
        for (int i = 0; i < 8; ++i) {
            const Vector3 c{(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z};
            const float w = m[3][0] * c.x + m[3][1] * c.y + m[3][2] * c.z + m[3][3];
            if (w <= 1e-6f) {
                return false;
            }
            const float nx = (m[0][0] * c.x + m[0][1] * c.y + m[0][2] * c.z + m[0][3]) / w;
            const float ny = (m[1][0] * c.x + m[1][1] * c.y + m[1][2] * c.z + m[1][3]) / w;
            const float sx = pixelRect.x + (0.5f + 0.5f * nx) * pixelRect.width;
            const float sy = pixelRect.y + (0.5f + 0.5f * ny) * pixelRect.height;
            x0 = std::min(x0, sx);
            y0 = std::min(y0, sy);
            x1 = std::max(x1, sx);
            y1 = std::max(y1, sy);
        }
        return true;
#endif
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

// The box `b` moved by `m` (an interpolation correction: a rotation and a translation).
Bounds Moved(const Bounds& b, const Matrix4x4& m) {
    Vector3 extents;
    for (int r = 0; r < 3; ++r) {
        (&extents.x)[r] = std::abs(m.m[r][0]) * b.extents.x + std::abs(m.m[r][1]) * b.extents.y +
                          std::abs(m.m[r][2]) * b.extents.z;
    }
    return {m.MultiplyPoint3x4(b.center), extents};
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

std::string_view NameOf(const Object* object) { return object != nullptr ? std::string_view(object->Name()) : std::string_view(); }

}  // namespace

std::string_view RenderDevice::DrawRecord::ObjectName() const { return NameOf(object.Get()); }

std::string_view RenderDevice::CameraRecord::CameraName() const {
    const Camera* c = camera.Get();
    return NameOf(c != nullptr ? &c->GetObject() : nullptr);
}

RenderDevice::RenderDevice(World& w) : world(w), frame(std::make_unique<render::FrameDrawList>()) {}

RenderDevice::~RenderDevice() {
    for (Renderer* r : renderers) {
        if (r != nullptr) {
            r->device = nullptr;
            r->deviceSlot = Renderer::kNoSlot;
        }
    }
}

const render::FrameDrawList& RenderDevice::LastDrawList() const { return *frame; }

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
        if (!cameraName.empty() && camera.CameraName() != cameraName) {
            continue;
        }
        for (const DrawRecord& item : camera.items) {
            if (item.ObjectName() == objectName) {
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
void RenderDevice::Add(Renderer& renderer) {
    if (renderer.device == this) {
        return;
    }
    if (renderer.device != nullptr) {
        renderer.device->Remove(renderer);
    }
    renderer.device = this;
    renderer.deviceSlot = static_cast<std::uint32_t>(renderers.size());
    renderers.push_back(&renderer);
}

void RenderDevice::Remove(const Renderer& renderer) {
    if (renderer.device != this || renderer.deviceSlot >= renderers.size() ||
        renderers[renderer.deviceSlot] != &renderer) {
        return;
    }
    // A hole, closed by the next frame: constant time, and the others keep their drawing order.
    renderers[renderer.deviceSlot] = nullptr;
    renderersHaveHoles = true;
    Renderer& r = const_cast<Renderer&>(renderer);
    r.device = nullptr;
    r.deviceSlot = Renderer::kNoSlot;
}

void RenderDevice::CompactRenderers() {
    if (!renderersHaveHoles) {
        return;
    }
    std::size_t kept = 0;
    for (Renderer* r : renderers) {
        if (r != nullptr) {
            r->deviceSlot = static_cast<std::uint32_t>(kept);
            renderers[kept++] = r;
        }
    }
    renderers.resize(kept);
    renderersHaveHoles = false;
}
void RenderDevice::Add(Light& light) { lights.push_back(light.HandleAs<Light>()); }
void RenderDevice::Remove(const Light& light) { EraseTarget(lights, &light); }

void RenderDevice::Purge() {
    EraseDead(cameras);
    CompactRenderers();
    EraseDead(lights);
    std::erase_if(atlases, [](const AtlasTexture& a) { return a.font.expired(); });
}

void RenderDevice::DrawCamera(const Camera& camera, render::CameraPass& pass, CameraRecord& record) {
    // A camera moved on the physics step looks from its drawn pose: the view undoes the correction.
    const Transform& t = camera.GetObject().GetTransform();
    const DrawInterpolation* interpolation = world.FindService<DrawInterpolation>();
    const Matrix4x4* correction = interpolation != nullptr ? interpolation->CorrectionFor(t) : nullptr;
    const Matrix4x4 drawnPose = correction != nullptr ? *correction : Matrix4x4::Identity();
    pass.view = camera.WorldToCameraMatrix();
    if (correction != nullptr) {
        pass.view = pass.view * correction->Inverse();
    }
    pass.projection = camera.ProjectionMatrix();
    const Projector view(camera, pass.view, pass.projection, drawnPose.MultiplyPoint3x4(t.Position()),
                         drawnPose.MultiplyVector(t.Forward()));
    opaque.clear();
    blended.clear();
    for (std::size_t i = 0; i < candidateCount; ++i) {
        const Candidate& c = candidates[i];
        Rect screenRect;
        if (!camera.DrawsLayer(c.layer) || !view.Project(c.bounds, screenRect)) {
            continue;
        }
        if (c.command.clipped && !MeetsClip(ClipIntersection(c.command.clip, view.pixelRect), screenRect)) {
            continue;  // wholly clipped away
        }
        if (!c.command.blended) {
            opaque.push_back({&c, screenRect, 0.0f});  // drawn in registration order: no distance needed
            continue;
        }
        const float distance = view.SortDistance(c.bounds.center);
        // A NaN would break the sort's ordering (a plain sort must never see one).
        blended.push_back({&c, screenRect, std::isnan(distance) ? 0.0f : distance});
    }
    // A plain sort with the candidates' order as the last key: as stable as a stable sort, without the
    // buffer a stable sort takes from the heap every frame.
    std::sort(blended.begin(), blended.end(), [](const Visible& a, const Visible& b) {
        const Renderer& ra = *a.candidate->renderer;
        const Renderer& rb = *b.candidate->renderer;
        if (ra.SortingLayerID() != rb.SortingLayerID()) {
            return ra.SortingLayerID() < rb.SortingLayerID();
        }
        if (ra.SortingOrder() != rb.SortingOrder()) {
            return ra.SortingOrder() < rb.SortingOrder();
        }
        if (a.distance != b.distance) {
            return a.distance > b.distance;
        }
        return a.candidate < b.candidate;  // the same vector: its order is the registration order
    });
    // Grown by doubling, not to the exact count: a view that sees a few more items each frame settles on
    // its storage at once instead of growing it frame after frame.
    const auto grow = [](auto& list, std::size_t needed) {
        if (needed > list.capacity()) {
            list.reserve(std::max(needed, 2 * list.capacity()));
        }
    };
    grow(pass.commands, opaque.size() + blended.size());
    grow(record.items, opaque.size() + blended.size());
    for (const std::vector<Visible>* list : {&opaque, &blended}) {
        for (const Visible& v : *list) {
            const Renderer& r = *v.candidate->renderer;
            const render::DrawCommand& command = v.candidate->command;
            pass.commands.push_back(&command);
            DrawRecord& item = record.items.emplace_back();
            item.object = r.GetObject().GetHandle();
            item.kind = r.Kind();
            item.screenRect = v.screenRect;
            item.color = r.TintColor();
            item.blended = command.blended;
            item.sortingLayerID = r.SortingLayerID();
            item.sortingOrder = r.SortingOrder();
            if (command.clipped) {
                item.clipRect = ClipIntersection(command.clip, view.pixelRect);
            }
        }
    }
}

void RenderDevice::OnDraw() {
    Purge();
    DrawInterpolation* interpolation = world.FindService<DrawInterpolation>();
    if (interpolation != nullptr) {
        interpolation->Prepare();
    }

    live.clear();
    for (Renderer* r : renderers) {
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
    // The slots are kept from frame to frame and overwritten (no clearing and value-initialising of every
    // one each frame); only the first candidateCount of them are this frame's.
    if (candidates.size() < live.size()) {
        candidates.resize(std::max(live.size(), 2 * candidates.size()));
    }
    candidateCount = 0;
    static const render::DrawCommand kBlank{};
    for (Renderer* r : live) {
        Candidate& c = candidates[candidateCount];
        c.renderer = r;
        c.command = kBlank;
        if (!r->BuildDraw(c.command, *this)) {
            continue;
        }
        ++candidateCount;
        if (const std::optional<Rect>& clip = r->ClipRect()) {
            c.command.clipped = true;
            c.command.clip = *clip;
        }
        c.bounds = r->WorldBounds();
        c.layer = r->GetObject().Layer();
        // Drawn between the last two physics steps when it moves with a body.
        if (const Matrix4x4* correction =
                interpolation != nullptr ? interpolation->CorrectionFor(r->GetObject().GetTransform()) : nullptr) {
            c.command.model = *correction * c.command.model;
            c.bounds = Moved(c.bounds, *correction);
        }
    }

    order.clear();
    for (const Handle<Camera>& h : cameras) {
        Camera* c = h.Get();
        if (c != nullptr && c->IsActiveAndEnabled()) {
            order.push_back(c);
        }
    }
    // By depth, keeping registration order among equals: an insertion sort of the few cameras (a stable
    // sort would take a buffer from the heap every frame).
    for (std::size_t i = 1; i < order.size(); ++i) {
        Camera* c = order[i];
        std::size_t j = i;
        for (; j > 0 && c->Depth() < order[j - 1]->Depth(); --j) {
            order[j] = order[j - 1];
        }
        order[j] = c;
    }

    render::FrameDrawList& f = *frame;
    f.width = screenWidth;
    f.height = screenHeight;
    f.ambient = ambient;
    const Light* light = nullptr;
    for (const Handle<Light>& h : lights) {
        const Light* l = h.Get();
        if (l != nullptr && l->IsActiveAndEnabled()) {
            light = l;
            break;
        }
    }
    if (light != nullptr) {
        f.lightDirection = light->Direction();
        f.lightColor = light->GetColor() * light->Intensity();
        f.lightColor.a = 1.0f;
    } else {
        // A fixed sun, high and a little from the front left, so the road and cars read as solid.
        f.lightDirection = Quaternion::Euler(50.0f, 30.0f, 0.0f).Rotate(Vector3::Forward()).Normalized();
        f.lightColor = Color::White();
    }

    // Records and passes keep their storage from frame to frame (only the counts change).
    lastFrame.resize(order.size());
    std::size_t passCount = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Camera& camera = *order[i];
        CameraRecord& record = lastFrame[i];
        record.camera = camera.HandleAs<Camera>();
        record.depth = camera.Depth();
        record.pixelRect = camera.PixelRect();
        record.clearFlags = camera.ClearFlags();
        record.background = camera.BackgroundColor();
        record.items.clear();
        if (record.pixelRect.width < 1.0f || record.pixelRect.height < 1.0f) {
            continue;
        }
        if (f.passes.size() <= passCount) {
            f.passes.emplace_back();
        }
        render::CameraPass& pass = f.passes[passCount++];
        pass.pixelRect = record.pixelRect;
        pass.clear = ToClearMode(camera.ClearFlags());
        pass.background = camera.BackgroundColor();
        pass.fog = camera.HasFog();
        pass.fogStart = camera.FogStart();
        pass.fogEnd = camera.FogEnd();
        pass.commands.clear();
        DrawCamera(camera, pass, record);
    }
    f.passes.resize(passCount);  // shrinking keeps the kept passes' storage

    const std::shared_ptr<render::RenderBackend> drawer = backend.lock();
    if (drawer != nullptr) {
        drawer->Draw(f);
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

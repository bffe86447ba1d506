#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>

#include "engine/render/DrawInterpolation.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/detail/CullProjector.h"

namespace engine {

// What one drawable renderer gives this frame, built once whatever the number of cameras: its command and
// what its draw records copy, so a camera's loop never goes back to the renderer, its object or material.
struct RenderDevice::Candidate {
    render::DrawCommand command;
    Handle<Object> object;
    Color tint;
    Vector3 center;  // of its world box: the blended ones' sort distance
    RendererKind kind = RendererKind::Mesh;
    int sortingLayerID = 0;
    int sortingOrder = 0;
};

// The little every camera reads of every candidate, side by side in one array: its world box as corners
// and its layer as a mask bit (0 for a layer no camera can draw).
struct RenderDevice::CullBox {
    Vector3 lo;
    std::uint32_t layerBit = 0;
    Vector3 hi;
    std::uint32_t flags = 0;
};

// A blended item seen by a camera, with its sort keys at hand.
struct RenderDevice::Visible {
    int sortingLayerID;
    int sortingOrder;
    float distance;
    std::uint32_t index;  // into the candidates: registration order, the last key
    Rect screenRect;
};

// A camera's view as the frame drew it, kept until its items are culled.
struct RenderDevice::CameraView {
    render::detail::CullProjector projector;
    std::uint32_t mask = 0;
    std::size_t pass = 0;
    std::size_t record = 0;
};

namespace {

using render::detail::CullProjector;

// How many renderers ahead the frame's pass asks for the memory it is about to read.
constexpr std::size_t kPrefetchAhead = 6;

void PrefetchLines(const void* p, int lines) {
    if (p == nullptr) {
        return;
    }
    for (int i = 0; i < lines; ++i) {
        __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
    }
}

constexpr std::uint32_t kBlendedFlag = 1u;
constexpr std::uint32_t kClippedFlag = 2u;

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

// Culling fills the records and passes the accessors return: it changes what they show, not what was
// drawn, so the const accessors may finish it.
const std::vector<RenderDevice::CameraRecord>& RenderDevice::LastFrame() const {
    const_cast<RenderDevice*>(this)->CullTakenViews();
    return lastFrame;
}

const render::FrameDrawList& RenderDevice::LastDrawList() const {
    const_cast<RenderDevice*>(this)->CullTakenViews();
    return *frame;
}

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
    for (const CameraRecord& camera : LastFrame()) {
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
    // What never changes for a renderer, read once here rather than every frame.
    renderer.objectHandle = renderer.GetObject().GetHandle();
    renderer.kind = renderer.Kind();
    renderer.preparesDraw = renderer.PreparesDraw();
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

void RenderDevice::TakeView(const Camera& camera, render::CameraPass& pass, std::size_t passIndex,
                            std::size_t recordIndex) {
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
    views.push_back({CullProjector(camera, pass.view, pass.projection, drawnPose.MultiplyPoint3x4(t.Position()),
                                   drawnPose.MultiplyVector(t.Forward())),
                     camera.CullingMask(), passIndex, recordIndex});
}

void RenderDevice::CullTakenViews() {
    if (viewsCulled) {
        return;
    }
    viewsCulled = true;
    for (const CameraView& v : views) {
        DrawCamera(v);
    }
}

void RenderDevice::DrawCamera(const CameraView& taken) {
    const CullProjector& view = taken.projector;
    render::CameraPass& pass = frame->passes[taken.pass];
    CameraRecord& record = lastFrame[taken.record];
    blended.clear();
    // Grown by doubling, not to the exact count: a view that sees a few more items each frame settles on
    // its storage at once instead of growing it frame after frame.
    const auto grow = [](auto& list, std::size_t needed) {
        if (needed > list.capacity()) {
            list.reserve(std::max(needed, 2 * list.capacity()));
        }
    };
    grow(pass.commands, candidateCount);
    grow(record.items, candidateCount);
    const auto emit = [&](std::uint32_t index, const Rect& screenRect) {
        const Candidate& c = candidates[index];
        pass.commands.push_back(&c.command);
        DrawRecord& item = record.items.emplace_back();
        item.object = c.object;
        item.kind = c.kind;
        item.screenRect = screenRect;
        item.color = c.tint;
        item.blended = c.command.blended;
        item.sortingLayerID = c.sortingLayerID;
        item.sortingOrder = c.sortingOrder;
        if (c.command.clipped) {
            item.clipRect = view.ClipOnView(c.command.clip);
        }
    };
    // A box on screen: drawn unless its clip rectangle hides it, opaque ones at once (in registration
    // order), blended ones once sorted.
    const auto consider = [&](std::uint32_t i, const Rect& screenRect) {
        const std::uint32_t flags = boxes[i].flags;
        if ((flags & kClippedFlag) != 0 &&
            !CullProjector::MeetsClip(view.ClipOnView(candidates[i].command.clip), screenRect)) {
            return;  // wholly clipped away
        }
        if ((flags & kBlendedFlag) == 0) {
            emit(i, screenRect);
            return;
        }
        const Candidate& c = candidates[i];
        const float distance = view.SortDistance(c.center);
        // A NaN would break the sort's ordering (a plain sort must never see one).
        blended.push_back({c.sortingLayerID, c.sortingOrder, std::isnan(distance) ? 0.0f : distance, i, screenRect});
    };
    const std::uint32_t mask = taken.mask;
    const auto count = static_cast<std::uint32_t>(candidateCount);
#if defined(__SSE2__)
    // Four at a time (the boxes past the count are blank: on no layer).
    static_assert(sizeof(CullBox) == 8 * sizeof(float) && offsetof(CullBox, hi) == 4 * sizeof(float));
    CullProjector::Four four;
    for (std::uint32_t i = 0; i < count; i += 4) {
        view.ProjectFour(&boxes[i].lo.x, mask, four);
        for (int bits = four.shown | four.across; bits != 0; bits &= bits - 1) {
            const int lane = std::countr_zero(static_cast<unsigned>(bits));
            const CullBox& box = boxes[i + static_cast<std::uint32_t>(lane)];
            Rect screenRect;
            if ((four.across & (1 << lane)) != 0) {
                if (!view.Project(box.lo, box.hi, screenRect)) {
                    continue;  // behind a side plane
                }
            } else {
                screenRect = Rect::MinMax(four.x0[lane], four.y0[lane], four.x1[lane], four.y1[lane]);
            }
            consider(i + static_cast<std::uint32_t>(lane), screenRect);
        }
    }
#else
    for (std::uint32_t i = 0; i < count; ++i) {
        const CullBox& box = boxes[i];
        Rect screenRect;
        if ((box.layerBit & mask) != 0 && view.Project(box.lo, box.hi, screenRect)) {
            consider(i, screenRect);
        }
    }
#endif
    // A plain sort with the candidates' order as the last key: as stable as a stable sort, without the
    // buffer a stable sort takes from the heap every frame.
    std::sort(blended.begin(), blended.end(), [](const Visible& a, const Visible& b) {
        if (a.sortingLayerID != b.sortingLayerID) {
            return a.sortingLayerID < b.sortingLayerID;
        }
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder < b.sortingOrder;
        }
        if (a.distance != b.distance) {
            return a.distance > b.distance;
        }
        return a.index < b.index;
    });
    for (const Visible& v : blended) {
        emit(v.index, v.screenRect);
    }
}

bool RenderDevice::BuildCandidate(Renderer& r, std::size_t slot, const DrawInterpolation* corrections) {
    static const render::DrawCommand kBlank{};
    Candidate& c = candidates[slot];
    c.command = kBlank;
    if (!r.BuildDraw(c.command, *this)) {
        return false;
    }
    std::uint32_t flags = c.command.blended ? kBlendedFlag : 0u;
    if (const std::optional<Rect>& clip = r.ClipRect()) {
        c.command.clipped = true;
        c.command.clip = *clip;
        flags |= kClippedFlag;
    }
    Bounds bounds = r.WorldBounds();
    const Object& o = r.GetObject();
    // Drawn between the last two physics steps when it moves with a body.
    if (const Matrix4x4* correction = corrections != nullptr ? corrections->CorrectionFor(o.GetTransform()) : nullptr) {
        c.command.model = *correction * c.command.model;
        bounds = Moved(bounds, *correction);
    }
    const int layer = o.Layer();
    CullBox& box = boxes[slot];
    box.lo = bounds.Min();
    box.hi = bounds.Max();
    box.layerBit = layer >= 0 && layer < 32 ? 1u << static_cast<unsigned>(layer) : 0u;
    box.flags = flags;
    c.object = r.objectHandle;
    c.kind = r.kind;
    // Meshes, the many, keep the plain tint: read without a virtual call.
    c.tint = r.kind == RendererKind::Mesh ? static_cast<const MeshRenderer&>(r).TintColor() : r.TintColor();
    c.center = bounds.center;
    c.sortingLayerID = r.SortingLayerID();
    c.sortingOrder = r.SortingOrder();
    return true;
}

void RenderDevice::OnDraw() {
    Purge();
    DrawInterpolation* interpolation = world.FindService<DrawInterpolation>();
    if (interpolation != nullptr) {
        interpolation->Prepare();
    }

    // Bodies' renderers are drawn between the last two physics steps; without any such correction this
    // frame, no renderer needs to look for one.
    const DrawInterpolation* corrections =
        interpolation != nullptr && interpolation->AnyCorrection() ? interpolation : nullptr;
    // The slots are kept from frame to frame and overwritten (no clearing and value-initialising of every
    // one each frame); only the first candidateCount of them are this frame's. Renderers are read in one
    // pass, in registration order (the drawing order of the opaque ones); those that bring their geometry
    // up to date first (texts) keep their slot and are built once all of them are ready.
    const std::size_t registered = renderers.size();  // a renderer registered meanwhile waits for next frame
    if (candidates.size() < registered) {
        candidates.resize(std::max(registered, 2 * candidates.size()));
        boxes.resize(candidates.size() + 3);  // room for the blanks that round the count up to four
    }
    candidateCount = 0;
    preparing.clear();
    for (std::size_t i = 0; i < registered; ++i) {
        // Renderers, their objects and materials lie all over the heap: ask for them a few renderers
        // ahead, the renderer first and what it points at once it has arrived.
        if (i + 2 * kPrefetchAhead < registered) {
            PrefetchLines(renderers[i + 2 * kPrefetchAhead], 2);
        }
        if (i + kPrefetchAhead < registered) {
            if (const Renderer* next = renderers[i + kPrefetchAhead]) {
                PrefetchLines(&next->GetObject(), 1);
                PrefetchLines(&next->GetObject().GetTransform(), 2);
                PrefetchLines(next->SharedMaterial().get(), 1);
            }
        }
        Renderer* r = renderers[i];
        if (r == nullptr || !r->IsActiveAndEnabled()) {
            continue;
        }
        if (r->preparesDraw) {
            preparing.push_back({r, candidateCount});
            boxes[candidateCount++].layerBit = 0;  // drawn by no camera unless it is built below
        } else if (BuildCandidate(*r, candidateCount, corrections)) {
            ++candidateCount;
        }
    }
    // Twice: a text laid out later in the first pass may grow a font's atlas under one laid out earlier.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Deferred& d : preparing) {
            d.renderer->PrepareDraw(*this);
        }
    }
    for (const Deferred& d : preparing) {
        if (!BuildCandidate(*d.renderer, d.slot, corrections)) {
            boxes[d.slot].layerBit = 0;
        }
    }
    for (std::size_t i = candidateCount; i % 4 != 0; ++i) {
        boxes[i] = CullBox{};  // blanks: drawn by no camera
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
    views.clear();
    if (views.capacity() < order.size()) {
        views.reserve(2 * order.size());
    }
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
        TakeView(camera, pass, passCount - 1, i);
    }
    f.passes.resize(passCount);  // shrinking keeps the kept passes' storage
    viewsCulled = false;

    const std::shared_ptr<render::RenderBackend> drawer = backend.lock();
    if (drawer != nullptr) {
        CullTakenViews();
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

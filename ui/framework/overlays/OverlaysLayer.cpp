/*
 * Sets up an orthographic camera under a host camera to draw batches of screen quads, and one more
 * camera per named clip rectangle to draw separate copies of those batches. Initialize has to
 * succeed first: batches and clip rectangles hang under the object it makes, and asking for either
 * without it logs an error and makes nothing. Setters for a clip rectangle store the new value and
 * let PlaceScissorRect turn pixels into camera position, viewport and copy transforms. Batches and
 * copies are held by handles that can go dead, so they are resolved before use. LateUpdate flushes
 * batches, then copies, then drops clip rectangles without references.
 */
#include "ui/framework/overlays/OverlaysLayer.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "ui/framework/overlays/OverlaysBatch.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

const char* const kLayerObjectName = "__OverlaysLayer";

}  // namespace

bool OverlaysLayer::Initialize(bool keepAcrossLoads) {
    engine::Camera* host = GetComponent<engine::Camera>();
    if (host == nullptr) {
        engine::Log::Error("OverlaysLayer", "the overlays layer must sit on a camera; nothing is drawn");
        return false;
    }
    hostCamera = host->HandleAs<engine::Camera>();
    if (std::popcount(overlaysLayerMask) != 1) {
        engine::Log::Warning("OverlaysLayer", "the overlays layer mask must hold exactly one layer; using its lowest");
    }
    // The lowest set bit names the layer: a mask with bits 2 and 3 set gives 2. An empty mask
    // needs its own case because countr_zero would return 32, and shifting a 32-bit value by that
    // much is undefined.
    overlaysLayer = overlaysLayerMask != 0 ? std::countr_zero(overlaysLayerMask) : kDefaultOverlaysLayer;
    // The host camera must stop drawing this layer, or it would draw the quads a second time
    // through its own projection.
    host->SetCullingMask(host->CullingMask() & ~(1u << overlaysLayer));

    engine::World& world = GetObject().GetWorld();
    // A child of this name, and a camera already on it, are reused instead of doubled. The
    // settings below are written in either case.
    engine::Object* object = GetObject().Find(kLayerObjectName);
    if (object == nullptr) {
        object = &world.CreateObject(kLayerObjectName, &GetObject());
    }
    object->GetTransform().SetLocalPosition({});
    object->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    object->SetLayer(overlaysLayer);
    engine::Camera* camera = object->GetComponent<engine::Camera>();
    if (camera == nullptr) {
        camera = &object->AddComponent<engine::Camera>();
    }
    // Clearing nothing keeps the host's picture underneath, and the slightly higher depth puts the
    // overlays on top of it.
    camera->SetClearFlags(engine::CameraClearFlags::Nothing);
    camera->SetDepth(host->Depth() + 0.1f);
    camera->SetOrthographic(true);
    // The orthographic size is half the view's height, so the view is one unit high. This matches
    // the -0.5 to 0.5 range of OverlaysBatch::MapCorner, whose z of 0.01 lies between the near and
    // far planes set below.
    camera->SetOrthographicSize(0.5f);
    camera->SetNearClipPlane(0.0f);
    camera->SetFarClipPlane(1.0f);
    camera->SetCullingMask(1u << overlaysLayer);
    if (keepAcrossLoads) {
        world.KeepAcrossLoads(*object);
    }
    orthoObject = object->GetHandle();
    orthoCamera = camera->HandleAs<engine::Camera>();

    scissorRectMasks.clear();
    // Filled from 29 down to 24 because layers are taken from the back: the first clip rectangle
    // gets 24, and six can exist at once.
    for (int l = kLastScissorRectLayer; l >= kFirstScissorRectLayer; --l) {
        scissorRectMasks.push_back(l);
    }
    return true;
}

// Falls back to the render device's screen size, then to its default size, so callers get a usable
// rectangle even before Initialize has made the overlay camera.
engine::Rect OverlaysLayer::CameraPixelRect() const {
    if (const engine::Camera* camera = orthoCamera.Get()) {
        return camera->PixelRect();
    }
    if (const engine::World* world = engine::World::Current()) {
        if (const auto* device = world->FindService<engine::RenderDevice>()) {
            return {0.0f, 0.0f, static_cast<float>(device->ScreenWidth()), static_cast<float>(device->ScreenHeight())};
        }
    }
    return {0.0f, 0.0f, static_cast<float>(engine::RenderDevice::kDefaultScreenWidth),
            static_cast<float>(engine::RenderDevice::kDefaultScreenHeight)};
}

// Shared by InsertBatch and ScissorRectBatch. The new batch is not entered in any list here; the
// caller has to store its handle, or LateUpdate will not flush it.
OverlaysBatch* OverlaysLayer::MakeBatch(engine::Object& parent, const std::string& name, int objectLayer,
                                        std::shared_ptr<const engine::Texture> image,
                                        const engine::Matrix4x4& baseTransform, int capacity) {
    engine::Object& object = GetObject().GetWorld().CreateObject(name, &parent);
    object.SetLayer(objectLayer);
    OverlaysBatch& batch = object.AddComponent<OverlaysBatch>();
    batch.SetOwnerLayer(HandleAs<OverlaysLayer>());
    // The material is copied, so the batch is set up from a local value and not from the layer's
    // shared baseMaterial object.
    engine::Material material = baseMaterial != nullptr ? *baseMaterial : *engine::Material::DefaultTransparent();
    batch.Initialize(objectLayer, std::move(image), baseTransform, capacity, material);
    return &batch;
}

OverlaysBatch* OverlaysLayer::AddBatch(const std::string& name, std::shared_ptr<const engine::Texture> image,
                                       const engine::Matrix4x4& baseTransform, int capacity) {
    return InsertBatch(static_cast<int>(batches.size()), name, std::move(image), baseTransform, capacity);
}

OverlaysBatch* OverlaysLayer::InsertBatch(int position, const std::string& name,
                                          std::shared_ptr<const engine::Texture> image,
                                          const engine::Matrix4x4& baseTransform, int capacity) {
    engine::Object* parent = orthoObject.Get();
    if (parent == nullptr) {
        engine::Log::Error("OverlaysLayer", "batch " + name + " added before the layer was set up; not made");
        return nullptr;
    }
    OverlaysBatch* batch = MakeBatch(*parent, name, overlaysLayer, std::move(image), baseTransform, capacity);
    // Dead handles go before the position is clamped, so the position counts live batches only.
    // AddBatch passes the size from before this clean-up: with three handles, one of them dead, it
    // asks for 3, which is clamped to 2, still the end of the list.
    std::erase_if(batches, [](const engine::Handle<OverlaysBatch>& h) { return !h.Alive(); });
    position = std::clamp(position, 0, static_cast<int>(batches.size()));
    batches.insert(batches.begin() + position, batch->HandleAs<OverlaysBatch>());
    RenumberBatches();
    return batch;
}

// Also destroys the copy of this batch in every clip rectangle. The batch's object is destroyed
// too, so the caller must not use the reference afterwards.
void OverlaysLayer::RemoveBatch(OverlaysBatch& batch) {
    std::erase_if(batches, [&batch](const engine::Handle<OverlaysBatch>& h) { return h.Get() == &batch || !h.Alive(); });
    for (auto& [name, clip] : scissorRectLayers) {
        for (std::size_t i = 0; i < clip.sources.size(); ++i) {
            if (clip.sources[i].Get() == &batch) {
                if (OverlaysBatch* copy = clip.batches[i].Get()) {
                    GetObject().GetWorld().Destroy(copy->GetObject());
                }
                // sources and batches are parallel arrays, so both lose the same index; otherwise
                // later copies would be paired with the wrong source.
                clip.sources.erase(clip.sources.begin() + static_cast<std::ptrdiff_t>(i));
                clip.batches.erase(clip.batches.begin() + static_cast<std::ptrdiff_t>(i));
                // ScissorRectBatch makes at most one pair per source, so the search can stop here,
                // before the loop goes on with shifted indices.
                break;
            }
        }
    }
    batch.Destroy();
    GetObject().GetWorld().Destroy(batch.GetObject());
    RenumberBatches();
}

std::vector<OverlaysBatch*> OverlaysLayer::Batches() const {
    std::vector<OverlaysBatch*> out;
    for (const auto& h : batches) {
        if (OverlaysBatch* b = h.Get()) {
            out.push_back(b);
        }
    }
    return out;
}

// Dead handles take no number: live, dead, live yields depths 0 and 1. Copies then take their
// source's depth, so clipped quads keep the same drawing order as the batches they stand for.
void OverlaysLayer::RenumberBatches() {
    int depth = 0;
    for (const auto& h : batches) {
        if (OverlaysBatch* b = h.Get()) {
            b->SetBaseDepth(depth++);
        }
    }
    for (auto& [name, clip] : scissorRectLayers) {
        for (std::size_t i = 0; i < clip.batches.size(); ++i) {
            if (OverlaysBatch* copy = clip.batches[i].Get(); copy != nullptr && clip.sources[i].Alive()) {
                copy->SetBaseDepth(clip.sources[i]->BaseDepth());
            }
        }
    }
}

// Each successful call adds one reference, to be given back with ReleaseScissorRectRef. Only the
// first call for a name needs a free layer and the overlay object; later ones just count and
// possibly move the rectangle.
bool OverlaysLayer::AddScissorRectRef(const std::string& name, const engine::Rect& rect) {
    const auto found = scissorRectLayers.find(name);
    if (found != scissorRectLayers.end()) {
        ++found->second.refCount;
        if (!(found->second.rect == rect)) {
            found->second.rect = rect;  // the latest reference moves the rectangle for every user
            PlaceScissorRect(found->second);
        }
        return true;
    }
    engine::Object* parent = orthoObject.Get();
    if (parent == nullptr) {
        engine::Log::Error("OverlaysLayer", "clip rectangle " + name + " asked for before the layer was set up");
        return false;
    }
    if (scissorRectMasks.empty()) {
        engine::Log::Error("OverlaysLayer", "no free layer for clip rectangle " + name + "; drawn unclipped");
        return false;
    }
    ScissorRectLayer clip;
    clip.layer = scissorRectMasks.back();
    scissorRectMasks.pop_back();
    clip.rect = rect;
    clip.refCount = 1;
    engine::Object& object = GetObject().GetWorld().CreateObject("__SR_" + name, parent);
    object.SetLayer(clip.layer);
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.SetOrthographic(true);
    camera.SetClearFlags(engine::CameraClearFlags::Nothing);
    camera.SetNearClipPlane(0.0f);
    camera.SetFarClipPlane(1.0f);
    camera.SetCullingMask(1u << clip.layer);
    clip.object = object.GetHandle();
    clip.camera = camera.HandleAs<engine::Camera>();
    // Placed only after it has moved into the map, since the local clip is empty of its contents
    // by then and the stored entry is the one to work on.
    PlaceScissorRect(scissorRectLayers.emplace(name, std::move(clip)).first->second);
    return true;
}

// Only lowers the count. The camera, layer and copies stay until ClearScissorRects runs, so a
// rectangle released and referenced again before then keeps them. Surplus releases are ignored,
// which keeps the count from going below zero and the next reference from being swallowed.
void OverlaysLayer::ReleaseScissorRectRef(const std::string& name) {
    const auto found = scissorRectLayers.find(name);
    if (found != scissorRectLayers.end() && found->second.refCount > 0) {
        --found->second.refCount;
    }
}

// Leaves the map entry in place, so the caller must erase it. The layer number goes to the back of
// the free list and is therefore the next one handed out.
void OverlaysLayer::DestroyScissorRect(ScissorRectLayer& clip) {
    if (engine::Object* object = clip.object.Get()) {
        GetObject().GetWorld().Destroy(*object);  // takes its batch copies with it
    }
    scissorRectMasks.push_back(clip.layer);
}

void OverlaysLayer::ClearScissorRects() {
    for (auto it = scissorRectLayers.begin(); it != scissorRectLayers.end();) {
        if (it->second.refCount <= 0) {
            DestroyScissorRect(it->second);
            // Erasing invalidates the iterator, so the loop continues from the one erase returns
            // and advances by itself only when the entry is kept.
            it = scissorRectLayers.erase(it);
        } else {
            ++it;
        }
    }
}

engine::Rect OverlaysLayer::GetScissorRect(const std::string& name) const {
    const auto found = scissorRectLayers.find(name);
    return found != scissorRectLayers.end() ? found->second.rect : engine::Rect{};
}

std::uint32_t OverlaysLayer::GetScissorRectFlag(const std::string& name) const {
    const auto found = scissorRectLayers.find(name);
    return found != scissorRectLayers.end() ? 1u << found->second.layer : 0u;
}

float OverlaysLayer::GetScissorRectDepthOffset(const std::string& name) const {
    const auto found = scissorRectLayers.find(name);
    return found != scissorRectLayers.end() ? found->second.depthOffset : 0.0f;
}

void OverlaysLayer::SetScissorRectDepthOffset(const std::string& name, float depthOffset) {
    if (const auto found = scissorRectLayers.find(name); found != scissorRectLayers.end()) {
        found->second.depthOffset = depthOffset;
        PlaceScissorRect(found->second);
    }
}

void OverlaysLayer::SetScissorRectOffset(const std::string& name, engine::Vector2 offset) {
    if (const auto found = scissorRectLayers.find(name); found != scissorRectLayers.end()) {
        if (found->second.offset == offset) {
            return;
        }
        found->second.offset = offset;
        PlaceScissorRect(found->second);
    }
}

engine::Vector2 OverlaysLayer::GetScissorRectOffset(const std::string& name) const {
    const auto found = scissorRectLayers.find(name);
    return found != scissorRectLayers.end() ? found->second.offset : engine::Vector2{};
}

void OverlaysLayer::SetScissorRectScale(const std::string& name, float scale) {
    if (const auto found = scissorRectLayers.find(name); found != scissorRectLayers.end()) {
        found->second.scale = scale;
        PlaceScissorRect(found->second);
    }
}

void OverlaysLayer::SetScissorRectActive(const std::string& name, bool active) {
    if (const auto found = scissorRectLayers.find(name); found != scissorRectLayers.end()) {
        found->second.active = active;
        PlaceScissorRect(found->second);
    }
}

// Scales about the rectangle's centre, then shifts. With centre (100, 50), scale 2 and offset (0,
// -10), content point (110, 60) shows at (120, 60). PlaceScissorRect applies the same formula to
// the copies, so the two must change together.
engine::Vector2 OverlaysLayer::ScissorContentToScreen(const std::string& name, engine::Vector2 p) const {
    const auto found = scissorRectLayers.find(name);
    if (found == scissorRectLayers.end()) {
        return p;
    }
    const ScissorRectLayer& clip = found->second;
    const engine::Vector2 c = clip.rect.Center();
    return (p - c) * clip.scale + c + clip.offset;
}

// Undoes ScissorContentToScreen in reverse order: (120, 60) in its example comes back as (110,
// 60). A scale of zero has no inverse, so the point is returned as it is instead of being divided
// by zero.
engine::Vector2 OverlaysLayer::ScissorScreenToContent(const std::string& name, engine::Vector2 p) const {
    const auto found = scissorRectLayers.find(name);
    if (found == scissorRectLayers.end() || found->second.scale == 0.0f) {
        return p;
    }
    const ScissorRectLayer& clip = found->second;
    const engine::Vector2 c = clip.rect.Center();
    return (p - clip.offset - c) / clip.scale + c;
}

OverlaysBatch* OverlaysLayer::ScissorRectBatch(const std::string& name, OverlaysBatch& source) {
    const auto found = scissorRectLayers.find(name);
    if (found == scissorRectLayers.end()) {
        return nullptr;
    }
    ScissorRectLayer& clip = found->second;
    for (std::size_t i = 0; i < clip.sources.size(); ++i) {
        if (clip.sources[i].Get() == &source) {
            return clip.batches[i].Get();
        }
    }
    engine::Object* parent = clip.object.Get();
    if (parent == nullptr) {
        return nullptr;
    }
    // The copy gets the source's image and base transform but none of its quads; the caller adds
    // those itself.
    OverlaysBatch* copy = MakeBatch(*parent, source.GetObject().Name(), clip.layer, source.Image(), source.Transform(),
                                    OverlaysBatch::kDefaultCapacity);
    copy->SetBaseDepth(source.BaseDepth());
    clip.sources.push_back(source.HandleAs<OverlaysBatch>());
    clip.batches.push_back(copy->HandleAs<OverlaysBatch>());
    // A new copy needs this call to receive the clip's scale and position, which are set on its
    // transform only in PlaceScissorRect.
    PlaceScissorRect(clip);
    return copy;
}

// Recomputes everything from the stored fields, so it can follow a change to any of them. It does
// nothing while either camera is gone.
void OverlaysLayer::PlaceScissorRect(ScissorRectLayer& clip) const {
    engine::Camera* camera = clip.camera.Get();
    const engine::Camera* overlay = orthoCamera.Get();
    if (camera == nullptr || overlay == nullptr) {
        return;
    }
    // The clip camera sees exactly the rectangle's part of the overlay camera's view, so quads copied into
    // it land on the same pixels as they would unclipped; the part of the rectangle off screen is dropped
    // first, because the engine would otherwise squeeze the view into the visible part.
    const engine::Rect cam = CameraPixelRect();
    const float w = cam.width > 0.0f ? cam.width : 1.0f;
    const float h = cam.height > 0.0f ? cam.height : 1.0f;
    const float x0 = std::max(clip.rect.x, cam.x);
    const float y0 = std::max(clip.rect.y, cam.y);
    const float x1 = std::min(clip.rect.XMax(), cam.x + cam.width);
    const float y1 = std::min(clip.rect.YMax(), cam.y + cam.height);
    // A rectangle that lies off the camera or merely touches its edge has no area left, so its
    // camera is switched off and the placement below is skipped.
    const bool visible = clip.active && x1 > x0 && y1 > y0;
    camera->SetEnabled(visible);
    if (!visible) {
        return;
    }
    const engine::Vector2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    const float aspect = w / h;
    // Both axes are divided by the height because the overlay view is one unit high. For a
    // 1600x800 camera at the origin and a rectangle spanning x 400 to 800 and y 200 to 600, the
    // centre (600, 400) becomes (-0.25, 0), and the orthographic size below becomes 0.25.
    const engine::Vector3 local{(centre.x - cam.x) / h - aspect * 0.5f, 0.5f - (centre.y - cam.y) / h, 0.0f};
    engine::Object& object = camera->GetObject();
    object.GetTransform().SetLocalPosition(local);
    camera->SetOrthographicSize(0.5f * (y1 - y0) / h);
    camera->SetDepth(overlay->Depth() + clip.depthOffset);
    // Viewports count from the bottom left of the screen; our rectangles from the top left of the camera.
    const float screenW = cam.width > 0.0f ? cam.x + cam.width : 1.0f;
    const float screenH = cam.height > 0.0f ? cam.y + cam.height : 1.0f;
    // The same rectangle gives the viewport (0.25, 0.25, 0.25, 0.5); its lower edge at y 600 is
    // 200 pixels above the bottom of the 800-pixel screen.
    camera->SetViewportRect({x0 / screenW, (screenH - y1) / screenH, (x1 - x0) / screenW, (y1 - y0) / screenH});

    // Content: p -> (p - c) * scale + c + offset about the rectangle's own centre c, seen from the camera.
    const engine::Vector2 c = clip.rect.Center();
    const engine::Vector3 cLocal{(c.x - cam.x) / h - aspect * 0.5f, 0.5f - (c.y - cam.y) / h, 0.0f};
    // Pixels count downwards and camera units upwards, hence the sign change: 80 pixels down on an
    // 800-pixel height is -0.1.
    const engine::Vector3 offsetLocal{clip.offset.x / h, -clip.offset.y / h, 0.0f};
    for (const auto& handle : clip.batches) {
        if (OverlaysBatch* copy = handle.Get()) {
            engine::Transform& t = copy->GetObject().GetTransform();
            t.SetLocalScale({clip.scale, clip.scale, 1.0f});
            // A vertex v ends up at v * scale plus this position, which has to equal (v - cLocal)
            // * scale + cLocal + offsetLocal - local. Subtracting local cancels the clip camera's
            // own displacement, as the copies are its children: at scale 1 with no offset the
            // position is just -local.
            t.SetLocalPosition(cLocal - local - cLocal * clip.scale + offsetLocal);
        }
    }
}

void OverlaysLayer::LateUpdate() {
    for (const auto& h : batches) {
        if (OverlaysBatch* b = h.Get()) {
            b->Flush();
        }
    }
    for (auto& [name, clip] : scissorRectLayers) {
        for (const auto& h : clip.batches) {
            if (OverlaysBatch* b = h.Get()) {
                b->Flush();
            }
        }
    }
    // Runs after the flushes, once a frame, so a reference dropped and retaken earlier in the
    // frame does not cost the rectangle its camera and copies.
    ClearScissorRects();
}

// Clip rectangles that still have references survive the load.
void OverlaysLayer::OnLoadNewLevel() { ClearScissorRects(); }

// Drops the handles only; no batch or clip object is destroyed here.
void OverlaysLayer::OnDestroy() {
    batches.clear();
    scissorRectLayers.clear();
}

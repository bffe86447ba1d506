/*
 * Stores quads in flat buffers, four vertices each, and turns them into one mesh per depth.
 * Initialize has to run before quads are added; AddOverlay then hands out a first-vertex index
 * that the other calls take. Those calls only change the buffers and set `dirtyFlags`; nothing
 * reaches a renderer until Flush, which rebuilds the meshes. Sub-meshes are made when a depth is
 * first used, and their quad counts decide when Flush removes them.
 */
#include "ui/framework/overlays/OverlaysBatch.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ui/framework/overlays/OverlaysLayer.h"

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

void OverlaysBatch::Initialize(int objectLayer, std::shared_ptr<const engine::Texture> texture,
                               const engine::Matrix4x4& transform, int initialCapacity,
                               const engine::Material& baseMaterial) {
    layer = objectLayer;
    image = std::move(texture);
    baseTransform = transform;
    // A copy of its own, so setting the texture and flags does not alter the base material; the
    // sub-meshes share it.
    material = std::make_shared<engine::Material>(baseMaterial);
    material->mainTexture = image;
    material->transparent = true;
    material->lit = false;
    Reserve(std::max(initialCapacity, 1));
}

// Only grows, and existing quads keep their indices, so those already handed out stay valid.
void OverlaysBatch::Reserve(int newCapacity) {
    if (newCapacity <= capacity) {
        return;
    }
    const auto quads = static_cast<std::size_t>(newCapacity);
    vertexBuffer.resize(quads * 4u);
    uvBuffer.resize(quads * 4u);
    colorBuffer.resize(quads * 4u, engine::Color::White());
    visibility.resize(quads, true);
    quadDepths.resize(quads, 0);
    used.resize(quads, false);
    // Lowest index taken first: free indices are popped from the back.
    std::vector<int> added;
    for (int q = newCapacity - 1; q >= capacity; --q) {
        added.push_back(q);
    }
    // New indices go to the front, so any already free are used first. Growing from 2 to 4 with
    // none free gives {3, 2}, and quad 2 is popped next.
    freeIndices.insert(freeIndices.begin(), added.begin(), added.end());
    capacity = newCapacity;
}

OverlaysLayer* OverlaysBatch::OwnerLayer() const { return ownerLayer.Get(); }

bool OverlaysBatch::InUse(int quad) const {
    return quad >= 0 && quad < capacity && used[static_cast<std::size_t>(quad)];
}

int OverlaysBatch::AddOverlay() {
    if (freeIndices.empty()) {
        engine::Log::Info("OverlaysBatch", "capacity <<= 1 for batch " + GetObject().Name());
        Reserve(std::max(capacity * 2, 1));
    }
    const int quad = freeIndices.back();
    freeIndices.pop_back();
    const auto q = static_cast<std::size_t>(quad);
    used[q] = true;
    visibility[q] = true;
    quadDepths[q] = 0;
    // The slot may hold a removed quad's data; with its four corners equal, the quad covers no
    // area until FillVertices runs.
    for (std::size_t v = q * 4u; v < q * 4u + 4u; ++v) {
        vertexBuffer[v] = {};
        uvBuffer[v] = {};
        colorBuffer[v] = engine::Color::White();
    }
    usedIndices.push_back(quad);
    ++SubMeshFor(0).quadsCount;
    dirtyFlags |= Indices | Vertices | UVs | Colors;
    // The first vertex, not the quad number: quad 3 returns 12.
    return quad * 4;
}

void OverlaysBatch::RemoveOverlay(int index0) {
    const int quad = index0 / 4;
    // The remainder test rejects an index that is not a quad's first vertex, including −1, which
    // integer division would turn into quad 0. A second removal fails InUse, so counts and the
    // free list are not touched twice.
    if (index0 % 4 != 0 || !InUse(quad)) {
        return;
    }
    const auto q = static_cast<std::size_t>(quad);
    used[q] = false;
    --SubMeshFor(quadDepths[q]).quadsCount;
    // Keeps the order of the remaining quads, which is their drawing order within a depth.
    std::erase(usedIndices, quad);
    freeIndices.push_back(quad);
    dirtyFlags |= Indices;
}

// Hidden quads still count in `quadsCount`, so a depth whose quads are all hidden keeps its
// sub-mesh.
void OverlaysBatch::SetVisibility(int index0, bool visible) {
    const int quad = index0 / 4;
    if (!InUse(quad) || visibility[static_cast<std::size_t>(quad)] == visible) {
        return;
    }
    visibility[static_cast<std::size_t>(quad)] = visible;
    dirtyFlags |= Indices;
}

void OverlaysBatch::SetDepth(int index0, int depth) {
    const int quad = index0 / 4;
    if (!InUse(quad)) {
        return;
    }
    int& current = quadDepths[static_cast<std::size_t>(quad)];
    if (current == depth) {
        return;
    }
    // The old count has to drop before `current` is overwritten, as it names the sub-mesh the quad
    // leaves. An emptied sub-mesh stays until Flush.
    --SubMeshFor(current).quadsCount;
    current = depth;
    ++SubMeshFor(depth).quadsCount;
    dirtyFlags |= Indices | Vertices | UVs | Colors;
}

// Maps pixels to a space one unit high and `aspect` wide, centred on the origin with y up. For a
// 200 by 100 camera at the origin, (50, 25) becomes (-0.5, 0.25). A camera rectangle without size
// counts as 1 by 1, which avoids dividing by zero.
engine::Vector3 OverlaysBatch::MapCorner(engine::Vector3 p, const engine::Rect& cameraRect, bool openGL) {
    const float w = cameraRect.width > 0.0f ? cameraRect.width : 1.0f;
    const float h = cameraRect.height > 0.0f ? cameraRect.height : 1.0f;
    const float aspect = w / h;
    engine::Vector3 out{(p.x - cameraRect.x) * aspect / w - aspect * 0.5f, -(p.y - cameraRect.y) / h + 0.5f, 0.01f};
    // Shifts by half a pixel left and up, 0.005 units each for that 200 by 100 camera.
    if (!openGL) {
        out.x -= 0.5f * aspect / w;
        out.y += 0.5f / h;
    }
    return out;
}

void OverlaysBatch::FillVertices(int index0, const engine::Matrix4x4& transform, const engine::Rect& screenRect,
                                 const engine::Rect& cameraRect) {
    if (!InUse(index0 / 4)) {
        return;
    }
    // The quad's own transform applies first, then the batch's.
    const engine::Matrix4x4 m = baseTransform * transform;
    // Top left, top right, bottom right, bottom left: FillUVs and the triangles in Rebuild rely on
    // this order.
    const engine::Vector3 corners[4] = {
        {screenRect.x, screenRect.y, 0.0f},
        {screenRect.XMax(), screenRect.y, 0.0f},
        {screenRect.XMax(), screenRect.YMax(), 0.0f},
        {screenRect.x, screenRect.YMax(), 0.0f},
    };
    for (int i = 0; i < 4; ++i) {
        vertexBuffer[static_cast<std::size_t>(index0 + i)] = MapCorner(m.MultiplyPoint3x4(corners[i]), cameraRect, isOpenGL);
    }
    dirtyFlags |= Vertices;
}

void OverlaysBatch::FillUVs(int index0, const engine::Rect& imageRect) {
    if (!InUse(index0 / 4) || image == nullptr || image->Width() <= 0 || image->Height() <= 0) {
        return;
    }
    const float tu = 1.0f / static_cast<float>(image->Width());
    const float tv = 1.0f / static_cast<float>(image->Height());
    // Half a texel inside the rectangle, so bilinear sampling never reads the neighbouring sprite.
    const float uL = imageRect.x * tu + tu * 0.5f;
    const float uR = imageRect.XMax() * tu - tu * 0.5f;
    // Image rows count down from the top while v counts up, hence the subtraction from 1. In an 8
    // by 8 image, the rectangle at (2, 0) sized 4 by 2 gives u 0.3125 to 0.6875 and v 0.9375 down
    // to 0.8125.
    const float vT = 1.0f - imageRect.y * tv - tv * 0.5f;
    const float vB = 1.0f - imageRect.YMax() * tv + tv * 0.5f;
    const auto i = static_cast<std::size_t>(index0);
    uvBuffer[i] = {uL, vT};
    uvBuffer[i + 1] = {uR, vT};
    uvBuffer[i + 2] = {uR, vB};
    uvBuffer[i + 3] = {uL, vB};
    dirtyFlags |= UVs;
}

void OverlaysBatch::FillColors(int index0, engine::Color color) {
    if (!InUse(index0 / 4)) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        colorBuffer[static_cast<std::size_t>(index0 + i)] = color;
    }
    dirtyFlags |= Colors;
}

std::optional<engine::Rect> OverlaysBatch::GetSpriteRect(const std::string& name) const {
    const auto it = spriteRects.find(name);
    if (it == spriteRects.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Updates the renderers that exist; sub-meshes made later pick the value up in SubMeshFor.
void OverlaysBatch::SetBaseDepth(int value) {
    baseDepth = value;
    for (auto& [depth, subMesh] : subMeshes) {
        if (engine::MeshRenderer* r = subMesh.renderer.Get()) {
            r->SetSortingOrder(baseDepth);
        }
    }
}

// Creates the depth's child object, renderer and pair of meshes on first request, so even a lookup
// for counting can add an object to the world.
OverlaysBatch::SubMesh& OverlaysBatch::SubMeshFor(int depth) {
    const auto found = subMeshes.find(depth);
    if (found != subMeshes.end()) {
        return found->second;
    }
    SubMesh& subMesh = subMeshes[depth];
    engine::Object& object = GetObject().GetWorld().CreateObject(GetObject().Name() + "_" + std::to_string(depth),
                                                                 &GetObject());
    object.SetLayer(layer);
    subMesh.meshes[0] = std::make_shared<engine::Mesh>();
    subMesh.meshes[1] = std::make_shared<engine::Mesh>();
    engine::MeshRenderer& renderer = object.AddComponent<engine::MeshRenderer>(subMesh.meshes[0], material);
    // The overlay camera draws only this layer: depth first, then the batches in the layer's order.
    renderer.SetSortingLayerID(depth);
    renderer.SetSortingOrder(baseDepth);
    subMesh.object = object.GetHandle();
    subMesh.renderer = renderer.HandleAs<engine::MeshRenderer>();
    return subMesh;
}

void OverlaysBatch::Rebuild(int depth, SubMesh& subMesh) {
    std::vector<engine::Mesh::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Walks the quads in the order they were added, so later ones come later in the mesh and draw
    // over earlier ones of the same depth.
    for (const int quad : usedIndices) {
        const auto q = static_cast<std::size_t>(quad);
        if (quadDepths[q] != depth || !visibility[q]) {
            continue;
        }
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (std::size_t v = q * 4u; v < q * 4u + 4u; ++v) {
            vertices.push_back({vertexBuffer[v], {0.0f, 0.0f, -1.0f}, uvBuffer[v], colorBuffer[v]});
        }
        // Indices are renumbered for the packed list: the second quad kept starts at 4 and gives
        // 4, 5, 6 and 4, 6, 7, whatever its place in the buffers.
        for (const std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) {
            indices.push_back(first + k);
        }
    }
    // Alternates between two meshes, so the new data goes into the one not set by the previous
    // rebuild.
    subMesh.meshSwap = 1 - subMesh.meshSwap;
    std::shared_ptr<engine::Mesh>& spare = subMesh.meshes[subMesh.meshSwap];
    spare->Set(std::move(vertices), std::move(indices));
    if (engine::MeshRenderer* r = subMesh.renderer.Get()) {
        r->SetMesh(spare);
    }
}

// Any flag rebuilds every sub-mesh in full; the separate bits do not narrow the work.
void OverlaysBatch::Flush() {
    if (dirtyFlags == None) {
        return;
    }
    for (auto it = subMeshes.begin(); it != subMeshes.end();) {
        Rebuild(it->first, it->second);
        // Depth 0 is kept even when empty, since AddOverlay starts each quad there.
        if (it->second.quadsCount <= 0 && it->first != 0) {
            if (engine::Object* o = it->second.object.Get()) {
                GetObject().GetWorld().Destroy(*o);
            }
            it = subMeshes.erase(it);
        } else {
            ++it;
        }
    }
    dirtyFlags = None;
}

// Frees all quads but keeps the capacity and buffers, so quads can be added again. Indices handed
// out before no longer count as in use, and calls with them are ignored until their quads are
// given out anew.
void OverlaysBatch::Destroy() {
    for (auto& [depth, subMesh] : subMeshes) {
        if (engine::Object* o = subMesh.object.Get()) {
            GetObject().GetWorld().Destroy(*o);
        }
    }
    subMeshes.clear();
    usedIndices.clear();
    freeIndices.clear();
    std::fill(used.begin(), used.end(), false);
    // Filled from high to low so that quad 0 is popped first.
    for (int q = capacity - 1; q >= 0; --q) {
        freeIndices.push_back(q);
    }
    dirtyFlags = None;
}

// Only lets go of the handles and meshes; destroying the child objects explicitly is left to
// Destroy.
void OverlaysBatch::OnDestroy() { subMeshes.clear(); }

#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/DrawInterpolation.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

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

namespace {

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
#if defined(__SSE2__)
    // The matrix's entries, each spread over four lanes once per camera.
    __m128 lanes[4][4];
#endif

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
#if defined(__SSE2__)
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                lanes[r][c] = _mm_set1_ps(m[r][c]);
            }
        }
#endif
    }

    // False when the box lies wholly outside one of the planes (behind, beyond the far plane, aside).
    [[nodiscard]] bool MayShow(Vector3 lo, Vector3 hi) const {
        const Vector3 center = (lo + hi) * 0.5f;
        const Vector3 extents = (hi - lo) * 0.5f;
        for (int i = 0; i < 6; ++i) {
            const Vector3 n = normals[i];
            const float reach = std::abs(n.x) * extents.x + std::abs(n.y) * extents.y + std::abs(n.z) * extents.z;
            if (Vector3::Dot(n, center) + offsets[i] + reach < 0.0f) {
                return false;
            }
        }
        return true;
    }

    // Screen rectangle of the box from `lo` to `hi`; false when it lies outside the frustum or outside the
    // view's rectangle. A box partly behind the eye, where projecting flips, counts as covering the view.
    bool Project(Vector3 lo, Vector3 hi, Rect& out) const {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        switch (Corners(lo, hi, x0, y0, x1, y1)) {
            case Reach::Outside: return false;
            case Reach::AcrossTheEye: out = pixelRect; return true;
            case Reach::InFront: break;
        }
        out = Rect::MinMax(x0, y0, x1, y1);
        return out.XMax() >= pixelRect.x && out.x <= pixelRect.XMax() && out.YMax() >= pixelRect.y &&
               out.y <= pixelRect.YMax();
    }

    enum class Reach { Outside, AcrossTheEye, InFront };

    // Normalised device coordinates (-1 to 1 across the view) to screen pixels.
    [[nodiscard]] float ToScreenX(float n) const { return pixelRect.x + (0.5f + 0.5f * n) * pixelRect.width; }
    [[nodiscard]] float ToScreenY(float n) const { return pixelRect.y + (0.5f + 0.5f * n) * pixelRect.height; }

    // Where the box's eight corners fall: wholly outside one frustum plane, partly at or behind the eye, or
    // all in front of it (then with their screen extent). With SSE the corners go four at a time (x from
    // lo, hi, lo, hi; y from lo, lo, hi, hi; z from lo, then from hi) through the matrix once, and the six
    // plane tests read the same clip coordinates (a box is outside a plane when every corner is); each
    // corner's screen position is the plain matrix product either way.
    Reach Corners(Vector3 lo, Vector3 hi, float& x0, float& y0, float& x1, float& y1) const {
#if defined(__SSE2__)
        const __m128 cx = _mm_setr_ps(lo.x, hi.x, lo.x, hi.x);
        const __m128 cy = _mm_setr_ps(lo.y, lo.y, hi.y, hi.y);
        const __m128 lz = _mm_set1_ps(lo.z);
        const __m128 hz = _mm_set1_ps(hi.z);
        const auto row = [&](int r, __m128& nearSide, __m128& farSide) {
            const __m128* c = lanes[r];
            const __m128 xy = _mm_add_ps(_mm_mul_ps(c[0], cx), _mm_mul_ps(c[1], cy));
            nearSide = _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(c[2], lz)), c[3]);
            farSide = _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(c[2], hz)), c[3]);
        };
        const __m128 zero = _mm_setzero_ps();
        // The corners on the inner side of the plane w + v >= 0 (plus) or w - v >= 0, as bits.
        const auto inside = [&](__m128 wa, __m128 wb, __m128 va, __m128 vb, bool plus) {
            const __m128 a = plus ? _mm_add_ps(wa, va) : _mm_sub_ps(wa, va);
            const __m128 b = plus ? _mm_add_ps(wb, vb) : _mm_sub_ps(wb, vb);
            return _mm_movemask_ps(_mm_or_ps(_mm_cmpge_ps(a, zero), _mm_cmpge_ps(b, zero)));
        };
        __m128 wa;
        __m128 wb;
        __m128 za;
        __m128 zb;
        row(3, wa, wb);
        row(2, za, zb);
        // Behind the near plane or beyond the far one: every corner outside it.
        if (inside(wa, wb, za, zb, true) == 0 || inside(wa, wb, za, zb, false) == 0) {
            return Reach::Outside;
        }
        __m128 xa;
        __m128 xb;
        __m128 ya;
        __m128 yb;
        row(0, xa, xb);
        row(1, ya, yb);
        const __m128 limit = _mm_set1_ps(1e-6f);
        if (_mm_movemask_ps(_mm_or_ps(_mm_cmple_ps(wa, limit), _mm_cmple_ps(wb, limit))) != 0) {
            // Across the eye: only the side planes can still tell it is out of view.
            return inside(wa, wb, xa, xb, true) != 0 && inside(wa, wb, xa, xb, false) != 0 &&
                           inside(wa, wb, ya, yb, true) != 0 && inside(wa, wb, ya, yb, false) != 0
                       ? Reach::AcrossTheEye
                       : Reach::Outside;
        }
        // All in front of the eye, the side planes are the edges of the view's rectangle: Project checks
        // the screen extent against it. The extent is taken in normalised coordinates and then scaled:
        // the mapping only grows, so it gives exactly the extremes of the mapped corners.
        const __m128 nxa = _mm_div_ps(xa, wa);
        const __m128 nxb = _mm_div_ps(xb, wb);
        const __m128 nya = _mm_div_ps(ya, wa);
        const __m128 nyb = _mm_div_ps(yb, wb);
        // Lanes (x, x, y, y) of each side, then the two left halves against the two right ones.
        const auto extremes = [](__m128 x, __m128 y, auto pick) {
            const __m128 v = pick(_mm_movelh_ps(x, y), _mm_movehl_ps(y, x));
            return pick(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));  // lanes 0 and 2: x and y
        };
        const __m128 low = extremes(_mm_min_ps(nxa, nxb), _mm_min_ps(nya, nyb), [](__m128 a, __m128 b) { return _mm_min_ps(a, b); });
        const __m128 high = extremes(_mm_max_ps(nxa, nxb), _mm_max_ps(nya, nyb), [](__m128 a, __m128 b) { return _mm_max_ps(a, b); });
        alignas(16) float lowLanes[4];
        alignas(16) float highLanes[4];
        _mm_store_ps(lowLanes, low);
        _mm_store_ps(highLanes, high);
        x0 = ToScreenX(lowLanes[0]);
        y0 = ToScreenY(lowLanes[2]);
        x1 = ToScreenX(highLanes[0]);
        y1 = ToScreenY(highLanes[2]);
        return Reach::InFront;
#else
        if (!MayShow(lo, hi)) {
            return Reach::Outside;
        }
        const auto& m = viewProjection.m;
        x0 = std::numeric_limits<float>::max();
        y0 = x0;
        x1 = -x0;
        y1 = -x0;
        for (int i = 0; i < 8; ++i) {
            const Vector3 c{(i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z};
            const float w = m[3][0] * c.x + m[3][1] * c.y + m[3][2] * c.z + m[3][3];
            if (w <= 1e-6f) {
                return Reach::AcrossTheEye;
            }
            const float nx = (m[0][0] * c.x + m[0][1] * c.y + m[0][2] * c.z + m[0][3]) / w;
            const float ny = (m[1][0] * c.x + m[1][1] * c.y + m[1][2] * c.z + m[1][3]) / w;
            const float sx = ToScreenX(nx);
            const float sy = ToScreenY(ny);
            x0 = std::min(x0, sx);
            y0 = std::min(y0, sy);
            x1 = std::max(x1, sx);
            y1 = std::max(y1, sy);
        }
        return Reach::InFront;
#endif
    }

#if defined(__SSE2__)
    // Four boxes culled and projected side by side, one per lane.
    struct Four {
        alignas(16) float x0[4];
        alignas(16) float y0[4];
        alignas(16) float x1[4];
        alignas(16) float y1[4];
        int shown = 0;   // lanes wholly in front of the eye and on the view's rectangle: x0..y1 hold them
        int across = 0;  // lanes on a drawn layer, inside the near and far planes, that reach behind the eye
    };

    // `boxes` points at four boxes laid out as (lo.x, lo.y, lo.z, layer bit, hi.x, hi.y, hi.z, flags). The
    // same tests as Corners and Project, with the eight corners of each box through the matrix at once
    // (each corner's clip coordinate is the sum of what its x, its y and its z give).
    void ProjectFour(const float* boxes, std::uint32_t mask, Four& out) const {
        __m128 lx = _mm_loadu_ps(boxes);
        __m128 ly = _mm_loadu_ps(boxes + 8);
        __m128 lz = _mm_loadu_ps(boxes + 16);
        __m128 layers = _mm_loadu_ps(boxes + 24);
        __m128 hx = _mm_loadu_ps(boxes + 4);
        __m128 hy = _mm_loadu_ps(boxes + 12);
        __m128 hz = _mm_loadu_ps(boxes + 20);
        __m128 flags = _mm_loadu_ps(boxes + 28);
        _MM_TRANSPOSE4_PS(lx, ly, lz, layers);
        _MM_TRANSPOSE4_PS(hx, hy, hz, flags);
        const __m128 offLayer = _mm_castsi128_ps(_mm_cmpeq_epi32(
            _mm_and_si128(_mm_castps_si128(layers), _mm_set1_epi32(static_cast<int>(mask))), _mm_setzero_si128()));
        // Corner k takes x from hi when bit 0 is set, y when bit 1 is, z when bit 2 is.
        const auto row = [&](int r, __m128 (&corner)[8]) {
            const __m128* m = lanes[r];
            const __m128 byX[2] = {_mm_mul_ps(m[0], lx), _mm_mul_ps(m[0], hx)};
            const __m128 byY[2] = {_mm_mul_ps(m[1], ly), _mm_mul_ps(m[1], hy)};
            const __m128 byZ[2] = {_mm_add_ps(_mm_mul_ps(m[2], lz), m[3]), _mm_add_ps(_mm_mul_ps(m[2], hz), m[3])};
            for (int k = 0; k < 8; ++k) {
                corner[k] = _mm_add_ps(_mm_add_ps(byX[k & 1], byY[(k >> 1) & 1]), byZ[k >> 2]);
            }
        };
        __m128 w[8];
        __m128 z[8];
        row(3, w);
        row(2, z);
        __m128 nearMost = _mm_add_ps(w[0], z[0]);
        __m128 farMost = _mm_sub_ps(w[0], z[0]);
        __m128 wLeast = w[0];
        for (int k = 1; k < 8; ++k) {
            nearMost = _mm_max_ps(nearMost, _mm_add_ps(w[k], z[k]));
            farMost = _mm_max_ps(farMost, _mm_sub_ps(w[k], z[k]));
            wLeast = _mm_min_ps(wLeast, w[k]);
        }
        const __m128 zero = _mm_setzero_ps();
        // A corner inside the near plane and one inside the far plane, on a layer the camera draws.
        const __m128 kept =
            _mm_andnot_ps(offLayer, _mm_and_ps(_mm_cmpge_ps(nearMost, zero), _mm_cmpge_ps(farMost, zero)));
        const __m128 front = _mm_cmpgt_ps(wLeast, _mm_set1_ps(1e-6f));
        out.across = _mm_movemask_ps(_mm_andnot_ps(front, kept));
        const int inFront = _mm_movemask_ps(_mm_and_ps(front, kept));
        if (inFront == 0) {
            out.shown = 0;
            return;
        }
        __m128 x[8];
        __m128 y[8];
        row(0, x);
        row(1, y);
        const __m128 one = _mm_set1_ps(1.0f);
        __m128 nx0 = _mm_set1_ps(std::numeric_limits<float>::max());
        __m128 ny0 = nx0;
        __m128 nx1 = _mm_sub_ps(zero, nx0);
        __m128 ny1 = nx1;
        for (int k = 0; k < 8; ++k) {
            const __m128 inverse = _mm_div_ps(one, w[k]);
            const __m128 nx = _mm_mul_ps(x[k], inverse);
            const __m128 ny = _mm_mul_ps(y[k], inverse);
            nx0 = _mm_min_ps(nx0, nx);
            nx1 = _mm_max_ps(nx1, nx);
            ny0 = _mm_min_ps(ny0, ny);
            ny1 = _mm_max_ps(ny1, ny);
        }
        // To screen pixels: the mapping only grows, so the extremes map to the extremes.
        const __m128 half = _mm_set1_ps(0.5f);
        const auto screen = [&](__m128 n, float origin, float size) {
            return _mm_add_ps(_mm_set1_ps(origin), _mm_mul_ps(_mm_add_ps(half, _mm_mul_ps(half, n)), _mm_set1_ps(size)));
        };
        const __m128 x0 = screen(nx0, pixelRect.x, pixelRect.width);
        const __m128 x1 = screen(nx1, pixelRect.x, pixelRect.width);
        const __m128 y0 = screen(ny0, pixelRect.y, pixelRect.height);
        const __m128 y1 = screen(ny1, pixelRect.y, pixelRect.height);
        const __m128 onView = _mm_and_ps(
            _mm_and_ps(_mm_cmpge_ps(x1, _mm_set1_ps(pixelRect.x)), _mm_cmple_ps(x0, _mm_set1_ps(pixelRect.XMax()))),
            _mm_and_ps(_mm_cmpge_ps(y1, _mm_set1_ps(pixelRect.y)), _mm_cmple_ps(y0, _mm_set1_ps(pixelRect.YMax()))));
        out.shown = inFront & _mm_movemask_ps(onView);
        _mm_store_ps(out.x0, x0);
        _mm_store_ps(out.y0, y0);
        _mm_store_ps(out.x1, x1);
        _mm_store_ps(out.y1, y1);
    }
#endif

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
            item.clipRect = ClipIntersection(c.command.clip, view.pixelRect);
        }
    };
    // A box on screen: drawn unless its clip rectangle hides it, opaque ones at once (in registration
    // order), blended ones once sorted.
    const auto consider = [&](std::uint32_t i, const Rect& screenRect) {
        const std::uint32_t flags = boxes[i].flags;
        if ((flags & kClippedFlag) != 0 &&
            !MeetsClip(ClipIntersection(candidates[i].command.clip, view.pixelRect), screenRect)) {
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
    const std::uint32_t mask = camera.CullingMask();
    const auto count = static_cast<std::uint32_t>(candidateCount);
#if defined(__SSE2__)
    // Four at a time (the boxes past the count are blank: on no layer).
    static_assert(sizeof(CullBox) == 8 * sizeof(float) && offsetof(CullBox, hi) == 4 * sizeof(float));
    Projector::Four four;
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

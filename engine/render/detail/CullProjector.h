#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}  // namespace engine

// A camera's view for culling and projecting many world boxes in one frame: one view-projection matrix (as
// drawn, so interpolated when the camera is) and the six planes of its frustum, read once per camera and
// frame. The render device makes one per camera it draws and keeps it until the next frame is drawn.
// Private to the renderer.
namespace engine::render::detail {

class CullProjector {
public:
#if defined(__SSE2__)
    /// Four boxes culled and projected side by side, one per lane.
    struct Four {
        alignas(16) float x0[4];
        alignas(16) float y0[4];
        alignas(16) float x1[4];
        alignas(16) float y1[4];
        int shown = 0;   // lanes wholly in front of the eye and on the view's rectangle: x0..y1 hold them
        int across = 0;  // lanes on a drawn layer, inside the near and far planes, that reach behind the eye
    };
#endif

    /// `eye` and `ahead` are the camera's drawn position and forward direction (its sort origin and axis).
    CullProjector(const Camera& camera, const Matrix4x4& view, const Matrix4x4& projection, Vector3 eye, Vector3 ahead);

    [[nodiscard]] const Rect& PixelRect() const { return pixelRect; }
    [[nodiscard]] const Matrix4x4& ViewProjection() const { return viewProjection; }

    /// False when the box lies wholly outside one of the planes (behind, beyond the far plane, aside).
    [[nodiscard]] bool MayShow(Vector3 lo, Vector3 hi) const;
    /// Screen rectangle of the box from `lo` to `hi`; false when it lies outside the frustum or outside the
    /// view's rectangle. A box partly behind the eye, where projecting flips, counts as covering the view.
    bool Project(Vector3 lo, Vector3 hi, Rect& out) const;
#if defined(__SSE2__)
    /// `boxes` points at four boxes laid out as (lo.x, lo.y, lo.z, layer bit, hi.x, hi.y, hi.z, flags); a box
    /// whose layer bit is not in `mask` is neither shown nor across. The same answers as Project, lane by lane.
    void ProjectFour(const float* boxes, std::uint32_t mask, Four& out) const;
#endif
    /// How far `p` is for sorting blended items: along the view for an orthographic camera, else from the eye.
    [[nodiscard]] float SortDistance(Vector3 p) const {
        return orthographic ? Vector3::Dot(p - position, forward) : Vector3::Distance(p, position);
    }

    /// The part of a clip rectangle inside the view's rectangle; empty (zero size) when they do not meet.
    [[nodiscard]] Rect ClipOnView(const Rect& clip) const;
    /// Whether an item on `screenRect` shows through the clip rectangle `clip` (as ClipOnView gives it).
    [[nodiscard]] static bool MeetsClip(const Rect& clip, const Rect& screenRect);

private:
    enum class Reach { Outside, AcrossTheEye, InFront };

    /// Where the box's eight corners fall: wholly outside one frustum plane, partly at or behind the eye, or
    /// all in front of it (then with their screen extent).
    Reach Corners(Vector3 lo, Vector3 hi, float& x0, float& y0, float& x1, float& y1) const;
    // Normalised device coordinates (-1 to 1 across the view) to screen pixels.
    [[nodiscard]] float ToScreenX(float n) const { return pixelRect.x + (0.5f + 0.5f * n) * pixelRect.width; }
    [[nodiscard]] float ToScreenY(float n) const { return pixelRect.y + (0.5f + 0.5f * n) * pixelRect.height; }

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
};

}  // namespace engine::render::detail

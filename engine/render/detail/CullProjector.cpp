#include "engine/render/detail/CullProjector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Camera.h"

namespace engine::render::detail {

CullProjector::CullProjector(const Camera& camera, const Matrix4x4& view, const Matrix4x4& projection, Vector3 eye,
                             Vector3 ahead)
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

bool CullProjector::MayShow(Vector3 lo, Vector3 hi) const {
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

bool CullProjector::Project(Vector3 lo, Vector3 hi, Rect& out) const {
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

// With SSE the corners go four at a time (x from lo, hi, lo, hi; y from lo, lo, hi, hi; z from lo, then from
// hi) through the matrix once, and the six plane tests read the same clip coordinates (a box is outside a
// plane when every corner is); each corner's screen position is the plain matrix product either way.
CullProjector::Reach CullProjector::Corners(Vector3 lo, Vector3 hi, float& x0, float& y0, float& x1, float& y1) const {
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
// The eight corners of each box go through the matrix at once (each corner's clip coordinate is the sum of
// what its x, its y and its z give).
void CullProjector::ProjectFour(const float* boxes, std::uint32_t mask, Four& out) const {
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

Rect CullProjector::ClipOnView(const Rect& clip) const {
    const float x0 = std::max(clip.x, pixelRect.x);
    const float y0 = std::max(clip.y, pixelRect.y);
    const float x1 = std::min(clip.XMax(), pixelRect.XMax());
    const float y1 = std::min(clip.YMax(), pixelRect.YMax());
    return x1 > x0 && y1 > y0 ? Rect::MinMax(x0, y0, x1, y1) : Rect{x0, y0, 0.0f, 0.0f};
}

bool CullProjector::MeetsClip(const Rect& clip, const Rect& screenRect) {
    return clip.width > 0.0f && clip.height > 0.0f && clip.Overlaps(screenRect);
}

}  // namespace engine::render::detail

/*
 * Draws antialiased shapes into a float RGBA buffer and converts the result to an engine image or
 * texture. Each shape is a signed distance in pixels, negative inside, which Fill or Erase samples
 * at the pixel centres of a bounding box and turns into coverage. The buffer holds colour
 * premultiplied by alpha with y counted upwards, and each call composites over the earlier ones,
 * so call order matters. ToImage works on a copy, so drawing may go on after an export.
 */
#include "ui/framework/UICanvas.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Spreads an edge over one pixel: a distance of -0.5 or less gives 1, 0 gives 0.5, and 0.5 or more
// gives 0.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float SegmentDistance(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 ab = b - a;
    const engine::Vector2 ap = p - a;
    const float lengthSq = ab.x * ab.x + ab.y * ab.y;
    // t is the nearest point's place along the segment, clamped so that points beyond an end
    // measure to that end. A segment of zero length uses t = 0 and measures to a, avoiding a
    // division by zero.
    const float t = lengthSq > 0.0f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / lengthSq, 0.0f, 1.0f) : 0.0f;
    const engine::Vector2 d = ap - ab * t;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Measures from the rectangle shrunk by r, then subtracts r. Example: corners (0,0) and (10,6)
// with r = 2, point (9.5,5.5): qx and qy are both 1.5, their hypotenuse is about 2.12, and the
// result 0.12 lies just outside the rounded corner, so coverage is about 0.38.
float RoundRectDistance(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    const float hw = (x1 - x0) * 0.5f;
    const float hh = (y1 - y0) * 0.5f;
    // A radius above half the shorter side is cut to it, which turns the short sides into half
    // circles.
    r = std::min(r, std::min(hw, hh));
    const float qx = std::fabs(x - cx) - (hw - r);
    const float qy = std::fabs(y - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

// A size of zero or less becomes 1, so there is at least one pixel. The buffer is sized from the
// clamped members and starts fully transparent.
UICanvas::UICanvas(int w, int h)
    : width(std::max(w, 1)), height(std::max(h, 1)), rgba(static_cast<std::size_t>(width * height) * 4u, 0.0f) {}

UICanvas::Paint UICanvas::Solid(engine::Color c) {
    return [c](float, float) { return c; };
}

UICanvas::Paint UICanvas::Vertical(engine::Color top, engine::Color bottom, float yTop, float yBottom) {
    return [=](float, float y) {
        const float span = yTop - yBottom;
        // With yTop = 10 and yBottom = 0, y = 2.5 gives t = 0.25, a quarter of the way from bottom
        // to top. Equal ends would divide by zero, so they give the top colour.
        const float t = span != 0.0f ? (y - yBottom) / span : 1.0f;
        return engine::Color::Lerp(bottom, top, t);
    };
}

// The box only limits which pixels are visited; the distance decides what is drawn. A box smaller
// than the shape would therefore cut it off.
void UICanvas::Fill(const Distance& distance, const Paint& paint, float x0, float y0, float x1, float y1) {
    // One pixel more on each side keeps the soft edge, and the clamping to the canvas keeps the
    // index below within the buffer; a shape wholly outside leaves an empty loop.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float cover = Coverage(distance(px, py));
            if (cover <= 0.0f) {
                continue;
            }
            const engine::Color c = paint(px, py);
            const float a = std::clamp(c.a, 0.0f, 1.0f) * cover;
            float* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u];
            // Source-over blending with premultiplied colour. Opaque red at coverage 0.5 on a
            // clear pixel stores (0.5, 0, 0, 0.5); the same again gives (0.75, 0, 0, 0.75).
            p[0] = c.r * a + p[0] * (1.0f - a);
            p[1] = c.g * a + p[1] * (1.0f - a);
            p[2] = c.b * a + p[2] * (1.0f - a);
            p[3] = a + p[3] * (1.0f - a);
        }
    }
}

void UICanvas::Erase(const Distance& distance, float x0, float y0, float x1, float y1) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            const float keep = 1.0f - Coverage(distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            float* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u];
            for (int k = 0; k < 4; ++k) {
                // Colour is scaled together with alpha, because a premultiplied pixel that lost
                // only alpha would come out too bright when ToImage divides.
                p[k] *= keep;
            }
        }
    }
}

void UICanvas::Circle(float cx, float cy, float r, const Paint& paint) {
    Fill([=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, paint, cx - r, cy - r, cx + r, cy + r);
}

void UICanvas::Ring(float cx, float cy, float outer, float inner, const Paint& paint) {
    Fill(
        [=](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            // The larger of two distances is the intersection of two shapes, here inside the outer
            // circle and outside the inner one. With outer 10 and inner 6, d = 8 gives -2 and d =
            // 5 gives 1.
            return std::max(d - outer, inner - d);
        },
        paint, cx - outer, cy - outer, cx + outer, cy + outer);
}

void UICanvas::RoundRect(float x0, float y0, float x1, float y1, float r, const Paint& paint) {
    Fill([=](float x, float y) { return RoundRectDistance(x, y, x0, y0, x1, y1, r); }, paint, x0, y0, x1, y1);
}

void UICanvas::EraseCircle(float cx, float cy, float r) {
    Erase([=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r, cy + r);
}

void UICanvas::EraseRoundRect(float x0, float y0, float x1, float y1, float r) {
    Erase([=](float x, float y) { return RoundRectDistance(x, y, x0, y0, x1, y1, r); }, x0, y0, x1, y1);
}

// Takes the points in either direction and joins the last to the first. A self-overlapping outline
// is filled wherever the winding number is not zero.
void UICanvas::Polygon(const std::vector<engine::Vector2>& points, const Paint& paint) {
    if (points.size() < 3) {
        return;
    }
    float x0 = points[0].x;
    float y0 = points[0].y;
    float x1 = x0;
    float y1 = y0;
    for (const engine::Vector2& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    Fill(
        [&points](float x, float y) {
            const engine::Vector2 p{x, y};
            float nearest = 1e9f;
            int winding = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const engine::Vector2 a = points[i];
                const engine::Vector2 b = points[(i + 1) % points.size()];
                nearest = std::min(nearest, SegmentDistance(p, a, b));
                const float cross = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
                // Each edge includes its lower end and excludes its upper one, so a ray through a
                // shared vertex is not counted twice and horizontal edges are not counted at all.
                // The sign of cross keeps only crossings to the right of the point.
                if (a.y <= y && b.y > y && cross > 0.0f) {
                    ++winding;
                } else if (a.y > y && b.y <= y && cross < 0.0f) {
                    --winding;
                }
            }
            return winding != 0 ? -nearest : nearest;
        },
        paint, x0, y0, x1, y1);
}

// Angles run counterclockwise from the positive x axis. The shape is the overlap of a circle and
// two half-planes, so toDegrees has to lie above fromDegrees by no more than 180: a wider sweep
// would leave only the part that both half-planes share.
void UICanvas::Wedge(float cx, float cy, float r, float fromDegrees, float toDegrees, const Paint& paint) {
    constexpr float kRadians = 3.14159265f / 180.0f;
    const float a0 = fromDegrees * kRadians;
    const float a1 = toDegrees * kRadians;
    // Inside the circle and on the inner side of both straight edges: the outward normals of the edges.
    const engine::Vector2 n0{std::sin(a0), -std::cos(a0)};
    const engine::Vector2 n1{-std::sin(a1), std::cos(a1)};
    float x0 = cx;
    float y0 = cy;
    float x1 = cx;
    float y1 = cy;
    constexpr int kSteps = 16;
    // Bounds the centre and 17 points along the arc, which keeps the box of a narrow wedge far
    // smaller than that of the full circle. The extra pixel passed to Fill allows for an extreme
    // lying between two samples.
    for (int i = 0; i <= kSteps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(kSteps);
        const float x = cx + r * std::cos(a);
        const float y = cy + r * std::sin(a);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    Fill(
        [=](float x, float y) {
            const float dx = x - cx;
            const float dy = y - cy;
            return std::max({std::hypot(dx, dy) - r, dx * n0.x + dy * n0.y, dx * n1.x + dy * n1.y});
        },
        paint, x0 - 1.0f, y0 - 1.0f, x1 + 1.0f, y1 + 1.0f);
}

// The ends are round, since the distance is to the nearest point of the segment; equal points draw
// a dot of diameter lineWidth.
void UICanvas::Stroke(engine::Vector2 a, engine::Vector2 b, float lineWidth, const Paint& paint) {
    const float half = lineWidth * 0.5f;
    Fill([=](float x, float y) { return SegmentDistance({x, y}, a, b) - half; }, paint, std::min(a.x, b.x) - half,
         std::min(a.y, b.y) - half, std::max(a.x, b.x) + half, std::max(a.y, b.y) + half);
}

engine::Image UICanvas::ToImage() const {
    std::vector<float> straight(rgba.size(), 0.0f);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const float a = rgba[i + 3];
        // Undoes the premultiplication. Pixels with almost no alpha stay zero, as dividing by so
        // little would be meaningless.
        if (a > 1e-6f) {
            straight[i] = rgba[i] / a;
            straight[i + 1] = rgba[i + 1] / a;
            straight[i + 2] = rgba[i + 2] / a;
            straight[i + 3] = a;
        }
    }
    // Clear pixels next to drawn ones take their colour (alpha stays 0), twice over, so that bilinear
    // filtering blends edges towards the shape's colour rather than towards black.
    for (int pass = 0; pass < 2; ++pass) {
        // Reads from straight and writes to next, so a pass spreads colour by exactly one pixel
        // whatever the scan order.
        std::vector<float> next = straight;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
                // A pixel counts as coloured if it has alpha or took a colour in the first pass;
                // the colour test is what lets the second pass go one pixel further.
                if (straight[at + 3] > 0.0f || (straight[at] + straight[at + 1] + straight[at + 2]) > 0.0f) {
                    continue;
                }
                float sum[3] = {0.0f, 0.0f, 0.0f};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                            continue;
                        }
                        const std::size_t n = (static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) + static_cast<std::size_t>(nx)) * 4u;
                        if (straight[n + 3] > 0.0f || (straight[n] + straight[n + 1] + straight[n + 2]) > 0.0f) {
                            sum[0] += straight[n];
                            sum[1] += straight[n + 1];
                            sum[2] += straight[n + 2];
                            ++count;
                        }
                    }
                }
                if (count > 0) {
                    for (int k = 0; k < 3; ++k) {
                        // The average of the coloured neighbours among the eight around it; with
                        // none, the pixel stays clear black for this pass.
                        next[at + static_cast<std::size_t>(k)] = sum[k] / static_cast<float>(count);
                    }
                }
            }
        }
        straight.swap(next);
    }
    engine::Image image(width, height);
    auto pixels = image.Pixels();
    for (int y = 0; y < height; ++y) {
        // Image rows run top first; the canvas counts from the bottom.
        const std::size_t row = static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t from = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
            const std::size_t to = (row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
            for (int k = 0; k < 4; ++k) {
                // Paint colours are not limited when drawn, so the range is enforced here before
                // the conversion to bytes. A value of 0.5 becomes 127.5 and rounds to 128.
                const float v = std::clamp(straight[from + static_cast<std::size_t>(k)], 0.0f, 1.0f);
                pixels[to + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
            }
        }
    }
    return image;
}

std::shared_ptr<engine::Texture> UICanvas::ToTexture(const char* name) const {
    auto texture = std::make_shared<engine::Texture>(ToImage(), name);
    // Clamping keeps filtering at one border from mixing in pixels of the opposite border.
    texture->SetWrap(engine::TextureWrapMode::Clamp);
    return texture;
}


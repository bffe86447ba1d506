#pragma once

#include "engine/math/Color.h"
#include "engine/render/Image.h"
#include "engine/math/Vector2.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Texture;
}

// A small painter for generated pictures (the theme's, and any screen's own art): anti-aliased circles,
// rings, rounded rectangles, polygons and strokes, each filled with a colour or a vertical gradient and laid
// over what is there. Coordinates are pixels with y up from the bottom edge, as textures count them.
class UICanvas {
public:
    /// The colour at a pixel centre.
    using Paint = std::function<engine::Color(float x, float y)>;

    UICanvas(int width, int height);

    [[nodiscard]] int Width() const { return width; }
    [[nodiscard]] int Height() const { return height; }

    static Paint Solid(engine::Color c);
    /// `top` at y = yTop, `bottom` at y = yBottom, clamped beyond.
    static Paint Vertical(engine::Color top, engine::Color bottom, float yTop, float yBottom);

    void Circle(float cx, float cy, float r, const Paint& paint);
    void Ring(float cx, float cy, float outer, float inner, const Paint& paint);
    /// The rectangle from (x0, y0) to (x1, y1) with corners of radius r.
    void RoundRect(float x0, float y0, float x1, float y1, float r, const Paint& paint);
    /// A closed polygon (any winding); non-zero filling.
    void Polygon(const std::vector<engine::Vector2>& points, const Paint& paint);
    /// A slice of the disc of radius r about (cx, cy), counter-clockwise from `fromDegrees` to `toDegrees`
    /// (less than half a turn); the same shape as the polygon of its arc, drawn at a few steps per pixel.
    void Wedge(float cx, float cy, float r, float fromDegrees, float toDegrees, const Paint& paint);
    /// A line of that width with round ends.
    void Stroke(engine::Vector2 a, engine::Vector2 b, float lineWidth, const Paint& paint);
    /// Takes away coverage where the shape is (a hole punched through everything drawn so far).
    void EraseCircle(float cx, float cy, float r);
    void EraseRoundRect(float x0, float y0, float x1, float y1, float r);

    /// The picture with straight alpha; clear pixels take their neighbours' colour, so that filtering at
    /// the edges does not darken them.
    [[nodiscard]] engine::Image ToImage() const;
    [[nodiscard]] std::shared_ptr<engine::Texture> ToTexture(const char* name) const;

private:
    // Signed distance in pixels from a pixel centre to the shape's outline, negative inside.
    using Distance = std::function<float(float x, float y)>;
    void Fill(const Distance& distance, const Paint& paint, float x0, float y0, float x1, float y1);
    void Erase(const Distance& distance, float x0, float y0, float x1, float y1);

    int width;
    int height;
    std::vector<float> rgba;  // premultiplied, rows bottom first
};


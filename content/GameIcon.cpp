#include "content/GameIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace content {
namespace {

struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

constexpr Colour Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

Colour Mix(Colour a, Colour b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Inside the box [x0, x1] x [y0, y1] with corners rounded by radius.
bool InRoundedBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
    const float cx = std::clamp(x, x0 + radius, x1 - radius);
    const float cy = std::clamp(y, y0 + radius, y1 - radius);
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

constexpr float kHorizon = 0.42f;

// The colour at (x, y), both in 0..1 from the top left.
Colour At(float x, float y) {
    if (!InRoundedBox(x, y, 0.03f, 0.03f, 0.97f, 0.97f, 0.19f)) return {};

    // Sky: night blue above, a warm band down at the horizon; ground below it.
    Colour c = y < kHorizon ? Mix(Rgb(22, 34, 74), Rgb(255, 138, 61), std::pow(y / kHorizon, 2.2f))
                            : Mix(Rgb(28, 44, 40), Rgb(16, 24, 22), (y - kHorizon) / (1.0f - kHorizon));
    // A low sun on the horizon.
    const float sun = std::hypot(x - 0.5f, (y - kHorizon) * 1.2f);
    if (y < kHorizon && sun < 0.12f) c = Mix(Rgb(255, 214, 120), c, sun / 0.12f * 0.6f);

    // The road narrows to the horizon; its edges and the dashes between its lanes narrow with it.
    if (y >= kHorizon) {
        const float depth = (y - kHorizon) / (1.0f - kHorizon);  // 0 at the horizon, 1 at the bottom
        const float half = 0.03f + 0.42f * depth;
        const float dx = std::abs(x - 0.5f);
        if (dx < half) {
            c = Mix(Rgb(70, 74, 84), Rgb(52, 56, 64), depth);
            const float line = 0.004f + 0.02f * depth;
            if (dx > half - line) c = Rgb(236, 236, 228);  // the edge lines
            // Dashes: evenly spaced in distance, so they bunch up towards the horizon.
            const float distance = 1.0f / (depth + 0.08f);
            if (dx < line * 0.8f && std::fmod(distance, 1.6f) < 0.8f) c = Rgb(250, 204, 72);
        }
    }

    // The car, from behind: shadow, wheels, body, rear window, tail lights.
    if (std::hypot((x - 0.5f) / 0.26f, (y - 0.86f) / 0.045f) < 1.0f) c = Mix(c, Rgb(0, 0, 0), 0.55f);
    for (const float wx : {0.27f, 0.63f}) {
        if (InRoundedBox(x, y, wx, 0.76f, wx + 0.10f, 0.87f, 0.02f)) c = Rgb(18, 18, 22);
    }
    if (InRoundedBox(x, y, 0.34f, 0.50f, 0.66f, 0.64f, 0.05f)) c = Rgb(200, 40, 30);  // the cabin
    if (InRoundedBox(x, y, 0.37f, 0.53f, 0.63f, 0.62f, 0.03f)) {                      // its rear window
        c = Mix(Rgb(40, 60, 86), Rgb(20, 28, 40), (y - 0.53f) / 0.09f);
    }
    if (InRoundedBox(x, y, 0.24f, 0.61f, 0.76f, 0.81f, 0.05f)) {  // the body
        c = Mix(Rgb(238, 72, 46), Rgb(170, 32, 24), (y - 0.61f) / 0.20f);
        if (y > 0.735f && y < 0.765f && x > 0.38f && x < 0.62f) c = Rgb(235, 235, 230);  // the plate
    }
    for (const float lx : {0.27f, 0.63f}) {
        if (InRoundedBox(x, y, lx, 0.655f, lx + 0.10f, 0.695f, 0.015f)) c = Rgb(255, 60, 50);
    }
    return c;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

engine::Image GameIcon::Draw(int size) {
    if (size < 1 || size > 1024) return {};
    // Four by four samples a pixel smooth every edge, at any size.
    constexpr int kSamples = 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Colour sum;  // colours weighted by their coverage, then the coverage
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Colour c = At((px + (sx + 0.5f) / kSamples) / static_cast<float>(size),
                                        (py + (sy + 0.5f) / kSamples) / static_cast<float>(size));
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
            const float coverage = sum.a / (kSamples * kSamples);
            if (sum.a > 0.0f) {
                out[0] = Byte(sum.r / sum.a);
                out[1] = Byte(sum.g / sum.a);
                out[2] = Byte(sum.b / sum.a);
            }
            out[3] = Byte(coverage);
        }
    }
    return engine::Image(size, size, std::move(rgba));
}

}  // namespace content

/*
 * Paints the backdrop in code: a sky, a skyline band and a road for each of four looks, plus one
 * glow. The public getters go through Cached, which clamps the look, runs the matching Make
 * function on first use and keeps the sprite. A maker picks its palette, paints back to front on a
 * UICanvas whose y grows upwards, and ends in ToSprite. The three pieces join only while their
 * shared numbers agree: the 0.45 sky mix, the road colour, the horizon height of 86 and the lane
 * spacing of 190. Scatter comes from Hash, so fixed seeds give a fixed picture.
 */
#include "ui/menus/root/OffgameBackgroundArt.h"

#include "ui/framework/UICanvas.h"

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;

// At 80 pixels per unit the band is 12.8 by 3.2 units, and the sky and road are 2.8 units high
// each.
constexpr int kWidth = 1024;
constexpr float kMid = kWidth * 0.5f;
constexpr int kBandHeight = 256;
constexpr int kEdgeHeight = 224;

// One location's colours, sky top to road.
struct Palette {
    // The palettes below are filled by position, so reordering these fields recolours every look
    // without a compile error.
    Color zenith, horizon, glow, sun, far, near, lights, ground, road, stripe;
};

// The index is the look number that the makers also test in their branches, so a moved entry would
// get another location's shapes.
constexpr std::array<Palette, OffgameBackgroundArt::kLooks> kPalettes = {{
    // Europe: a warm sunset over old roofs and spires.
    {Color::FromBytes(46, 38, 112), Color::FromBytes(246, 128, 92), Color::FromBytes(255, 196, 120),
     Color::FromBytes(255, 236, 170), Color::FromBytes(150, 72, 110), Color::FromBytes(58, 28, 66),
     Color::FromBytes(255, 206, 120), Color::FromBytes(44, 26, 54), Color::FromBytes(30, 22, 40),
     Color::FromBytes(255, 190, 110)},
    // NY: a blue night over glass towers.
    {Color::FromBytes(6, 12, 40), Color::FromBytes(36, 86, 170), Color::FromBytes(90, 170, 255),
     Color::FromBytes(226, 238, 255), Color::FromBytes(30, 58, 112), Color::FromBytes(10, 20, 46),
     Color::FromBytes(255, 214, 90), Color::FromBytes(12, 18, 36), Color::FromBytes(18, 24, 44),
     Color::FromBytes(255, 204, 40)},
    // Asia: a neon dusk, a red sun and pagoda roofs.
    {Color::FromBytes(30, 12, 70), Color::FromBytes(226, 70, 150), Color::FromBytes(255, 120, 170),
     Color::FromBytes(255, 86, 86), Color::FromBytes(110, 40, 120), Color::FromBytes(34, 14, 52),
     Color::FromBytes(60, 240, 230), Color::FromBytes(26, 12, 40), Color::FromBytes(24, 16, 42),
     Color::FromBytes(60, 240, 230)},
    // USA: a bright desert day and red mesas.
    {Color::FromBytes(40, 110, 214), Color::FromBytes(150, 214, 255), Color::FromBytes(255, 246, 210),
     Color::FromBytes(255, 252, 226), Color::FromBytes(214, 120, 80), Color::FromBytes(150, 66, 42),
     Color::FromBytes(255, 230, 160), Color::FromBytes(196, 138, 84), Color::FromBytes(70, 64, 70),
     Color::FromBytes(255, 255, 255)},
}};

// Linear and unclamped, alpha included: t 0 gives a and t 1 gives b. Europe's horizon red of 246
// mixed 0.45 towards the zenith's 46 gives 156.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// A fixed pseudo-random value in [0, 1) per integer: the same picture every start, no random stream.
float Hash(int i) {
    // Unsigned arithmetic wraps by definition, so large products are fine here. The low 16 bits
    // are kept and divided by 65536, which tops out just below 1; an input of 0 gives 0.
    auto x = static_cast<std::uint32_t>(i) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(x & 0xffffu) / 65536.0f;
}

engine::Sprite ToSprite(const UICanvas& c, const std::string& name, Vector2 pivot) {
    return engine::Sprite::FromTexture(c.ToTexture(name.c_str()), pivot, OffgameBackgroundArt::kPixelsPerUnit, name);
}

// ---- The sky ----------------------------------------------------------------------------------------------------

engine::Sprite MakeUp(std::size_t look) {
    // There is no range check here; Cached has already limited the look to the table.
    const Palette& p = kPalettes[look];
    UICanvas c(kWidth, kEdgeHeight);
    // The band starts at the mid colour, so the sky's bottom edge is that colour.
    const Color seam = Mix(p.horizon, p.zenith, 0.45f);
    // The fill runs one pixel past the canvas on each side, which keeps the rectangle's own edges
    // out of the picture. The gradient goes from the zenith at the top to the seam colour at y 0.
    c.RoundRect(-1.0f, -1.0f, kWidth + 1.0f, kEdgeHeight + 1.0f, 0.0f,
                UICanvas::Vertical(p.zenith, seam, static_cast<float>(kEdgeHeight), 0.0f));
    if (look == 1 || look == 2) {
        // Stars, brighter towards the top.
        for (int i = 0; i < 90; ++i) {
            // Three consecutive seeds per star, 1 to 3 and then 4 to 6, keep position and size
            // independent. The lowest 40 pixels get no star centres, and opacity climbs from about
            // 0.36 there to 0.85 at the top.
            const float x = Hash(i * 3 + 1) * kWidth;
            const float y = 40.0f + Hash(i * 3 + 2) * (kEdgeHeight - 40.0f);
            const float r = 0.7f + Hash(i * 3 + 3) * 1.3f;
            c.Circle(x, y, r, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.25f + 0.6f * y / kEdgeHeight}));
        }
    }
    if (look == 1) {
        // A moon with its halo.
        c.Circle(kMid + 260.0f, 150.0f, 46.0f, UICanvas::Solid(WithAlpha(p.glow, 0.12f)));
        c.Circle(kMid + 260.0f, 150.0f, 24.0f, UICanvas::Solid(p.sun));
        c.Circle(kMid + 272.0f, 158.0f, 20.0f, UICanvas::Solid(WithAlpha(p.zenith, 0.85f)));
    }
    if (look == 0 || look == 3) {
        // Soft clouds: puffs on a flat base, lit from below.
        for (int i = 0; i < 6; ++i) {
            const float x = Hash(40 + i) * kWidth;
            // Centres between 50 and 180 keep a cloud within about 34 to 212 of the 224 pixels, so
            // none is cut at the seam or the top edge.
            const float y = 50.0f + Hash(60 + i) * 130.0f;
            const float w = 50.0f + Hash(80 + i) * 70.0f;
            const Color lit = look == 0 ? Mix(p.horizon, p.glow, 0.5f) : Color{1.0f, 1.0f, 1.0f, 1.0f};
            const UICanvas::Paint paint = UICanvas::Solid(WithAlpha(lit, look == 0 ? 0.16f : 0.3f));
            c.RoundRect(x - w, y - 8.0f, x + w, y + 8.0f, 8.0f, paint);
            for (int k = 0; k < 4; ++k) {
                // The four puffs sit at -0.6, -0.2, 0.2 and 0.6 of the half width. The paint is
                // translucent, so overlaps look denser.
                const float px = x - w * 0.6f + static_cast<float>(k) * w * 0.4f;
                c.Circle(px, y + 8.0f, 10.0f + Hash(100 + i * 4 + k) * 14.0f, paint);
            }
        }
    }
    if (look == 2) {
        // Floating lanterns.
        for (int i = 0; i < 9; ++i) {
            // The margins leave room for the 12 pixel halo, so a lantern is not cut by an edge.
            const float x = 40.0f + Hash(120 + i) * (kWidth - 80.0f);
            const float y = 30.0f + Hash(140 + i) * 150.0f;
            c.Circle(x, y, 12.0f, UICanvas::Solid(WithAlpha(Color::FromBytes(255, 170, 80), 0.18f)));
            c.RoundRect(x - 4.0f, y - 6.0f, x + 4.0f, y + 6.0f, 3.0f, UICanvas::Solid(Color::FromBytes(255, 190, 110)));
        }
    }
    return ToSprite(c, "offgame_up_" + std::to_string(look), {0.5f, 0.0f});
}

// ---- The skyline band ---------------------------------------------------------------------------------------------

// A row of silhouettes standing on `base`, their kinds chosen by the location.
void Skyline(UICanvas& c, std::size_t look, float base, float scale, Color colour, Color lights, int seed,
             bool windows) {
    // The row starts left of the canvas and runs past its right side, so both edges are covered.
    // The scale must be positive, or x would not advance and the loop would not end.
    float x = -20.0f;
    for (int i = 0; x < kWidth + 20.0f; ++i) {
        // h1 sets the width and h2 the height, but both also choose extras, so details go with
        // size: a spire needs h1 above 0.78, which means a house over 57 pixels wide at scale 1.
        const float h1 = Hash(seed + i * 7);
        const float h2 = Hash(seed + i * 7 + 3);
        const UICanvas::Paint fill = UICanvas::Solid(colour);
        float w = 0.0f;
        if (look == 0) {
            // Gabled houses and now and then a spire.
            w = (34.0f + h1 * 30.0f) * scale;
            const float h = (40.0f + h2 * 50.0f) * scale;
            // Shapes reach 2 pixels below the base, and the ground painted afterwards covers their
            // feet, so no sky shows between them.
            c.RoundRect(x, base - 2.0f, x + w, base + h, 0.0f, fill);
            c.Polygon({{x - 3.0f, base + h}, {x + w + 3.0f, base + h}, {x + w * 0.5f, base + h + w * 0.45f}}, fill);
            if (h1 > 0.78f) {
                const float m = x + w * 0.5f;
                c.Polygon({{m - 6.0f * scale, base + h}, {m + 6.0f * scale, base + h}, {m, base + h + 90.0f * scale}}, fill);
            }
        } else if (look == 1) {
            // Towers, some with a stepped top and an antenna.
            w = (30.0f + h1 * 36.0f) * scale;
            const float h = (70.0f + h2 * 130.0f) * scale;
            c.RoundRect(x, base - 2.0f, x + w, base + h, 0.0f, fill);
            if (h2 > 0.6f) {
                // The step begins one pixel inside the tower, and the antenna 2 scaled pixels
                // inside the step, so no gap opens between the parts.
                c.RoundRect(x + w * 0.2f, base + h - 1.0f, x + w * 0.8f, base + h + 16.0f * scale, 0.0f, fill);
                c.Stroke({x + w * 0.5f, base + h + 14.0f * scale}, {x + w * 0.5f, base + h + 44.0f * scale}, 2.0f, fill);
            }
        } else if (look == 2) {
            // Blocks and pagodas with curled roofs.
            w = (36.0f + h1 * 30.0f) * scale;
            float h = (50.0f + h2 * 80.0f) * scale;
            if (h1 > 0.7f) {
                const float m = x + w * 0.5f;
                float y = base - 2.0f;
                for (int tier = 0; tier < 4; ++tier) {
                    // The half width shrinks per tier: 0.55, 0.46, 0.37, then 0.28 of w. A tier
                    // adds 19 scaled pixels, 16 of wall and 3 of roof.
                    const float half = w * (0.55f - 0.09f * static_cast<float>(tier));
                    c.RoundRect(m - half * 0.7f, y, m + half * 0.7f, y + 16.0f * scale, 0.0f, fill);
                    y += 16.0f * scale;
                    // The roof is wider at its top than at its underside, which turns the eaves
                    // upwards.
                    c.Polygon({{m - half - 8.0f * scale, y + 4.0f * scale}, {m + half + 8.0f * scale, y + 4.0f * scale},
                               {m + half * 0.6f, y - 3.0f * scale}, {m - half * 0.6f, y - 3.0f * scale}}, fill);
                    y += 3.0f * scale;
                }
                c.Stroke({m, y}, {m, y + 18.0f * scale}, 2.5f, fill);
                // A zero height marks a pagoda, so the sign test below skips it.
                h = 0.0f;
            } else {
                c.RoundRect(x, base - 2.0f, x + w, base + h, 0.0f, fill);
            }
            // h2 above 0.35 keeps signs to blocks taller than about 67 scaled pixels; above 0.7
            // the sign is pink instead of the palette's light colour.
            if (windows && h > 0.0f && h2 > 0.35f) {
                // A neon sign on the side of the block.
                c.RoundRect(x + w * 0.3f, base + h * 0.45f, x + w * 0.7f, base + h * 0.85f, 2.0f,
                            UICanvas::Solid(WithAlpha(h2 > 0.7f ? Color::FromBytes(255, 80, 170) : lights, 0.85f)));
            }
        } else {
            // Mesas with flat tops and a butte now and then.
            w = (40.0f + h1 * 80.0f) * scale;
            const float h = (36.0f + h2 * 70.0f) * scale;
            // The outline flares from the flat top to a skirt 24 scaled pixels wide on either
            // side.
            c.Polygon({{x - 24.0f * scale, base - 2.0f}, {x + w + 24.0f * scale, base - 2.0f},
                       {x + w + 4.0f * scale, base + h * 0.35f}, {x + w, base + h}, {x, base + h},
                       {x - 4.0f * scale, base + h * 0.35f}}, fill);
            // The lit face of the rock and a butte now and then.
            c.Polygon({{x + w * 0.55f, base + h}, {x + w, base + h}, {x + w + 4.0f * scale, base + h * 0.35f},
                       {x + w + 24.0f * scale, base - 2.0f}, {x + w * 0.7f, base - 2.0f}},
                      UICanvas::Solid(WithAlpha(Color::FromBytes(255, 190, 130), 0.18f)));
            if (h1 > 0.65f) {
                c.RoundRect(x + w * 0.2f, base + h - 1.0f, x + w * 0.38f, base + h * 1.6f, 0.0f, fill);
            }
            // The extra width spaces the mesas. With the gap below they stand 22 to 32 scaled
            // pixels apart, less than two skirts, so their feet merge into one ridge.
            w += 20.0f * scale;
        }
        if (windows && look != 3 && look != 2) {
            // Lit windows on a grid, some dark.
            const float h = (look == 0 ? 40.0f + h2 * 50.0f : 70.0f + h2 * 130.0f) * scale;
            for (float wy = base + 8.0f * scale; wy < base + h - 8.0f * scale; wy += 12.0f * scale) {
                for (float wx = x + 5.0f * scale; wx < x + w - 8.0f * scale; wx += 10.0f * scale) {
                    // The key is the window's position plus the seed, so the pattern is stable and
                    // roughly 45 in 100 windows are lit.
                    if (Hash(static_cast<int>(wx * 13.0f + wy * 7.0f) + seed) < 0.45f) {
                        c.RoundRect(wx, wy, wx + 4.0f * scale, wy + 6.0f * scale, 0.0f,
                                    UICanvas::Solid(WithAlpha(lights, 0.8f)));
                    }
                }
            }
        }
        // The gap takes its own seed and ranges from 2 to 12 scaled pixels.
        x += w + (2.0f + Hash(seed + i * 7 + 5) * 10.0f) * scale;
    }
}

engine::Sprite MakeCenter(std::size_t look) {
    const Palette& p = kPalettes[look];
    UICanvas c(kWidth, kBandHeight);
    const float h = static_cast<float>(kBandHeight);
    // Must equal the seam colour in MakeUp, or a line shows where the sky meets the band.
    const Color top = Mix(p.horizon, p.zenith, 0.45f);
    // MakeDown uses the same 86 as a plain number to carry the lanes on, so change both. The
    // ground is painted last over the silhouettes' feet, up to one pixel above this height.
    const float horizon = 86.0f;  // where the skyline stands and the road begins
    c.RoundRect(-1.0f, horizon - 2.0f, kWidth + 1.0f, h + 1.0f, 0.0f, UICanvas::Vertical(top, p.horizon, h, horizon));
    // The glow low over the horizon, and the sun in it.
    const float sunX = look == 3 ? kMid + 220.0f : kMid;
    // At 132 the sun's 52 pixel disc reaches down to 80, so the ground hides its lowest part and
    // it appears to set. The USA's sits at 182 with radius 30, clear of the horizon.
    const float sunY = horizon + (look == 3 ? 96.0f : 46.0f);
    c.RoundRect(-1.0f, horizon - 2.0f, kWidth + 1.0f, h + 1.0f, 0.0f, [&](float x, float y) {
        // Distance in an ellipse 420 by 150 pixels around the sun. The cap at 1 matters because
        // the squared falloff would otherwise grow again outside. Halfway out, the alpha is 0.75 *
        // 0.25, about 0.19.
        const float d = std::min(std::hypot((x - sunX) / 420.0f, (y - sunY) / 150.0f), 1.0f);
        const float toTop = std::clamp((h - y) / 70.0f, 0.0f, 1.0f);  // nothing left at the seam with the sky
        return WithAlpha(p.glow, 0.75f * (1.0f - d) * (1.0f - d) * toTop);
    });
    // Look 1 keeps the glow but has no sun here; its moon is in the sky piece.
    if (look != 1) {
        c.Circle(sunX, sunY, look == 3 ? 56.0f : 70.0f, UICanvas::Solid(WithAlpha(p.sun, 0.18f)));
        c.Circle(sunX, sunY, look == 3 ? 30.0f : 52.0f, UICanvas::Solid(p.sun));
        if (look == 2) {
            // The red sun's bands.
            for (int i = 0; i < 4; ++i) {
                // The bands start at 92, 103, 114 and 125 and are 3 to 6 pixels thick, so they cut
                // just the disc's lower half, whose centre is at 132.
                const float y = sunY - 40.0f + static_cast<float>(i) * 11.0f;
                c.RoundRect(sunX - 60.0f, y, sunX + 60.0f, y + 3.0f + static_cast<float>(i), 0.0f,
                            UICanvas::Solid(WithAlpha(p.horizon, 0.9f)));
            }
        }
    }
    // Far and near silhouettes, the far ones paler in the haze.
    Skyline(c, look, horizon, 0.8f, Mix(p.far, p.horizon, 0.25f), p.lights, 11, false);
    Skyline(c, look, horizon, 1.0f, p.near, p.lights, 97, true);
    // The ground below the skyline, into the road's top colour.
    c.RoundRect(-1.0f, -1.0f, kWidth + 1.0f, horizon + 1.0f, 0.0f,
                UICanvas::Vertical(Mix(p.ground, p.near, 0.3f), p.road, horizon, 0.0f));
    // The road's far end: a lit edge on the horizon and the lanes converging on it.
    c.RoundRect(-1.0f, horizon - 3.0f, kWidth + 1.0f, horizon, 0.0f, UICanvas::Solid(WithAlpha(p.stripe, 0.5f)));
    const Vector2 vanish{kMid, horizon};
    for (int lane = -3; lane <= 3; ++lane) {
        const float spread = static_cast<float>(lane) * 190.0f;
        // A line is 10 pixels wide at the band's bottom, as at the top of the road piece, and 1.2
        // at the horizon, where its offset has shrunk to 0.08: lane 1 goes from 190 pixels off
        // centre to about 15. Lane 0 has zero alpha, since the centre line is drawn as dashes on
        // the road.
        c.Polygon({{vanish.x + spread - 5.0f, 0.0f}, {vanish.x + spread + 5.0f, 0.0f},
                   {vanish.x + spread * 0.08f + 0.6f, horizon - 3.0f}, {vanish.x + spread * 0.08f - 0.6f, horizon - 3.0f}},
                  UICanvas::Solid(WithAlpha(p.stripe, lane == 0 ? 0.0f : 0.45f)));
    }
    return ToSprite(c, "offgame_center_" + std::to_string(look), {0.5f, 0.5f});
}

// ---- The road ---------------------------------------------------------------------------------------------------

engine::Sprite MakeDown(std::size_t look) {
    const Palette& p = kPalettes[look];
    UICanvas c(kWidth, kEdgeHeight);
    const float h = static_cast<float>(kEdgeHeight);
    // The top is the plain road colour, matching the band's bottom row, and it darkens towards the
    // viewer.
    c.RoundRect(-1.0f, -1.0f, kWidth + 1.0f, h + 1.0f, 0.0f,
                UICanvas::Vertical(p.road, Mix(p.road, Color::FromBytes(0, 0, 0), 0.55f), h, 0.0f));
    // The lanes go on from where the band's end, widening towards the viewer.
    const float vanishX = kMid;
    for (int lane = -3; lane <= 3; ++lane) {
        const float spread = static_cast<float>(lane) * 190.0f;
        const float xTop = vanishX + spread;
        // The band moves a lane by 0.92 of its spread over 86 pixels, and this carries the slope
        // on for 224 more. Lane 1 starts at x 702 and ends near 1157, leaving through the right
        // side.
        const float xBottom = vanishX + spread * (1.0f + 0.92f * h / 86.0f);  // straight on from the band
        if (lane == 0) {
            // The centre line in dashes that grow as they come closer.
            for (int d = 0; d < 6; ++d) {
                // Dashes start 42 pixels apart and grow from 20 to 35 long, so the gaps shrink
                // from 22 to 10 and dashes do not overlap. The last one runs off the bottom.
                const float y0 = h - static_cast<float>(d) * 42.0f - 8.0f;
                const float y1 = y0 - 20.0f - static_cast<float>(d) * 3.0f;
                const float w = 4.0f + static_cast<float>(d) * 2.0f;
                c.Polygon({{xTop - w, y1}, {xTop + w, y1}, {xTop + w * 0.8f, y0}, {xTop - w * 0.8f, y0}},
                          UICanvas::Solid(WithAlpha(p.stripe, 0.8f)));
            }
            continue;
        }
        c.Polygon({{xBottom - 9.0f, -1.0f}, {xBottom + 9.0f, -1.0f}, {xTop + 5.0f, h}, {xTop - 5.0f, h}},
                  UICanvas::Solid(WithAlpha(p.stripe, std::abs(lane) == 3 ? 0.7f : 0.35f)));
    }
    // Streaks of speed along the road, and a sheen of the sky's light on it.
    for (int i = 0; i < 14; ++i) {
        const float x = Hash(300 + i) * kWidth;
        const float y = Hash(320 + i) * h;
        const float len = 30.0f + Hash(340 + i) * 60.0f;
        // Ranges from -1 at the left edge to 1 at the right, so streaks fan out from the middle.
        // At x 768 it is 0.5, and a 60 pixel streak moves 30 right while dropping 60.
        const float toward = (x - vanishX) / kMid;
        c.Stroke({x, y}, {x + toward * len, y - len}, 2.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.07f}));
    }
    c.RoundRect(-1.0f, -1.0f, kWidth + 1.0f, h * 0.7f, 0.0f, [&](float x, float y) {
        // The ellipse is centred at half the rectangle's height, and the light has almost faded at
        // the rectangle's top, so the cut there does not show.
        const float d = std::min(std::hypot((x - vanishX) / 420.0f, (y - h * 0.35f) / 90.0f), 1.0f);
        return WithAlpha(p.glow, 0.12f * (1.0f - d) * (1.0f - d));
    });
    return ToSprite(c, "offgame_down_" + std::to_string(look), {0.5f, 1.0f});
}

engine::Sprite MakeGlow() {
    UICanvas c(384, 256);
    c.RoundRect(-1.0f, -1.0f, 385.0f, 257.0f, 0.0f, [](float x, float y) {
        // The centre lies at y 270, above the 256 pixel canvas, so the light seems to enter from
        // outside; straight below, it has faded out at y 50.
        const float d = std::min(std::hypot((x - 192.0f) / 230.0f, (y - 270.0f) / 220.0f), 1.0f);
        return Color{1.0f, 0.95f, 0.8f, 0.35f * (1.0f - d) * (1.0f - d)};
    });
    for (int i = 0; i < 9; ++i) {
        // Nine rays from -60 to 60 degrees, measured from straight down, hence sine for x and
        // minus cosine for y. The fifth, at 0, goes from y 262 to -58, right through the picture.
        const float angle = -60.0f + static_cast<float>(i) * 15.0f;
        const float rad = angle * 3.14159265f / 180.0f;
        const Vector2 from{192.0f, 262.0f};
        const Vector2 to{from.x + std::sin(rad) * 320.0f, from.y - std::cos(rad) * 320.0f};
        c.Stroke(from, to, 16.0f, UICanvas::Solid(Color{1.0f, 1.0f, 1.0f, 0.05f}));
    }
    return ToSprite(c, "offgame_start_glow", {0.5f, 0.5f});
}

// The maker is a template argument, so each one gets its own pair of static arrays. The returned
// reference stays valid until the program ends.
template <engine::Sprite (*Make)(std::size_t)>
const engine::Sprite& Cached(std::size_t look) {
    static std::array<engine::Sprite, OffgameBackgroundArt::kLooks> sprites;
    static std::array<bool, OffgameBackgroundArt::kLooks> made{};
    // A look past the end falls back to the last one: 9 becomes 3.
    const std::size_t i = std::min(look, OffgameBackgroundArt::kLooks - 1);
    if (!made[i]) {
        sprites[i] = Make(i);
        // Set after the maker returns, so an exception while drawing leaves the slot unmade and
        // the next call tries again.
        made[i] = true;
    }
    return sprites[i];
}

}  // namespace

const engine::Sprite& OffgameBackgroundArt::Center(std::size_t look) { return Cached<MakeCenter>(look); }
const engine::Sprite& OffgameBackgroundArt::Up(std::size_t look) { return Cached<MakeUp>(look); }
const engine::Sprite& OffgameBackgroundArt::Down(std::size_t look) { return Cached<MakeDown>(look); }
const engine::Sprite& OffgameBackgroundArt::StartPageGlow() {
    // Initialised by the first call, so the glow costs nothing until something asks for it.
    static const engine::Sprite sprite = MakeGlow();
    return sprite;
}

/*
 * Holds the colour sets of four environments and paints, pixel by pixel, the textures that their
 * materials use. A caller gets a look from For and passes it to a material method, which asks the
 * matching texture method for its picture if it needs one. Each of these methods keeps a static
 * map keyed by the look's suffix, so the work is done on the first request and later calls share
 * the same object. The suffix alone is the key: a look with changed colours but a known suffix
 * gets the earlier result. The maps have no lock, so calls must not overlap.
 */
#include "content/race/RoadLook.h"

#include "engine/render/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace content {
namespace {

using engine::Color;

Color Rgb(int r, int g, int b) { return Color::FromBytes(r, g, b); }

// Clamps before scaling, so a channel pushed above 1 stops at 255 instead of wrapping round in the
// narrow type. It rounds to the nearest step: 0.5 gives 127.5 and is stored as 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// y counts from the bottom row, as texture coordinates do.
void Put(engine::Image& image, int x, int y, Color c) {
    // Row 0 of the image is its top, so y is flipped: in a 256 x 512 image y 0 becomes row 511,
    // whose first byte is 511 * 256 * 4 = 523264. Neither x nor y is checked, so callers must keep
    // both inside the image.
    const auto row = static_cast<std::size_t>(image.Height() - 1 - y);
    const std::size_t at = (row * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(x)) * 4u;
    auto p = image.Pixels();
    p[at] = Byte(c.r);
    p[at + 1] = Byte(c.g);
    p[at + 2] = Byte(c.b);
    p[at + 3] = Byte(c.a);
}

// Alpha is left alone. The other channels may pass 1 here and are cut back when Byte stores them.
Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

std::vector<EnvironmentLook> MakeLooks() {
    // Sized up front because the references below point into the vector, and growing it would
    // leave them dangling. Index 0 is also the look that For falls back to, so the order matters.
    std::vector<EnvironmentLook> looks(4);
    EnvironmentLook& eu = looks[0];
    eu.suffix = "eu";
    eu.asphaltTint = Rgb(98, 98, 102);
    eu.kerb = Rgb(205, 200, 190);
    eu.sidewalk = Rgb(176, 168, 156);
    eu.ground = Rgb(112, 150, 76);
    eu.groundFar = Rgb(126, 158, 92);
    eu.water = Rgb(40, 120, 170);
    eu.rock = Rgb(150, 140, 120);
    eu.foliage = Rgb(62, 120, 50);
    eu.skyZenith = Rgb(52, 116, 206);
    eu.skyHorizon = Rgb(176, 212, 240);
    eu.skyBelow = Rgb(126, 158, 92);
    eu.sun = Rgb(255, 246, 226);
    eu.ambient = Rgb(112, 116, 126);
    // This look leaves sunIntensity at the struct's default of 0.75; the other three set their
    // own.
    eu.sunEuler = {48, -35, 0};
    // SceneryKit gives each entry of a palette the same chance, so listing a colour twice would
    // double its share.
    eu.walls = {Rgb(236, 222, 188), Rgb(226, 190, 140), Rgb(240, 236, 224), Rgb(214, 160, 120), Rgb(236, 214, 160),
                Rgb(200, 210, 196)};
    eu.roofs = {Rgb(172, 84, 54), Rgb(150, 70, 48), Rgb(120, 110, 104)};
    eu.accents = {Rgb(36, 90, 60), Rgb(170, 40, 40), Rgb(40, 70, 140), Rgb(230, 200, 60)};
    eu.glass = Rgb(70, 96, 120);
    eu.frame = Rgb(250, 250, 246);
    // Selects the pattern in CellAt and also seeds the random numbers in FacadeTexture, so two
    // looks with the same style would have the same windows lit.
    eu.windowStyle = 0;

    EnvironmentLook& ny = looks[1];
    ny.suffix = "ny";
    ny.asphaltTint = Rgb(70, 71, 76);
    ny.kerb = Rgb(160, 160, 160);
    ny.sidewalk = Rgb(128, 126, 124);
    ny.ground = Rgb(96, 96, 98);
    ny.groundFar = Rgb(88, 90, 96);
    ny.water = Rgb(46, 72, 92);
    ny.rock = Rgb(110, 106, 100);
    ny.foliage = Rgb(58, 92, 52);
    ny.skyZenith = Rgb(96, 120, 152);
    ny.skyHorizon = Rgb(200, 206, 210);
    ny.skyBelow = Rgb(88, 90, 96);
    ny.sun = Rgb(236, 236, 240);
    ny.ambient = Rgb(112, 116, 126);
    ny.sunIntensity = 0.65f;
    ny.sunEuler = {38, 40, 0};
    ny.walls = {Rgb(150, 84, 64), Rgb(120, 70, 56), Rgb(170, 160, 146), Rgb(110, 112, 118), Rgb(190, 178, 156),
                Rgb(86, 90, 100)};
    ny.roofs = {Rgb(70, 70, 74), Rgb(96, 92, 88)};
    ny.accents = {Rgb(240, 196, 30), Rgb(200, 40, 40), Rgb(30, 110, 170), Rgb(60, 140, 80), Rgb(220, 110, 30)};
    ny.glass = Rgb(44, 58, 74);
    ny.frame = Rgb(196, 196, 190);
    ny.windowStyle = 1;

    EnvironmentLook& us = looks[2];
    us.suffix = "us";
    us.asphaltTint = Rgb(104, 94, 86);
    us.kerb = Rgb(200, 184, 160);
    us.sidewalk = Rgb(196, 170, 128);
    us.ground = Rgb(200, 158, 108);
    us.groundFar = Rgb(206, 166, 118);
    us.water = Rgb(60, 130, 160);
    us.rock = Rgb(180, 88, 52);
    us.foliage = Rgb(86, 126, 62);
    us.skyZenith = Rgb(34, 96, 196);
    us.skyHorizon = Rgb(236, 214, 176);
    us.skyBelow = Rgb(206, 166, 118);
    us.sun = Rgb(255, 240, 210);
    us.ambient = Rgb(118, 108, 104);
    us.sunIntensity = 0.7f;
    us.sunEuler = {58, -60, 0};
    us.walls = {Rgb(236, 230, 214), Rgb(196, 224, 226), Rgb(240, 210, 150), Rgb(220, 140, 110), Rgb(176, 200, 150)};
    us.roofs = {Rgb(110, 80, 60), Rgb(160, 60, 50), Rgb(90, 96, 104)};
    us.accents = {Rgb(230, 60, 50), Rgb(250, 210, 60), Rgb(40, 110, 190), Rgb(250, 250, 250)};
    us.glass = Rgb(60, 70, 80);
    us.frame = Rgb(250, 246, 236);
    us.windowStyle = 2;

    EnvironmentLook& as = looks[3];
    as.suffix = "as";
    as.asphaltTint = Rgb(80, 84, 100);
    as.kerb = Rgb(200, 190, 200);
    as.sidewalk = Rgb(150, 140, 150);
    as.ground = Rgb(120, 138, 96);
    as.groundFar = Rgb(150, 130, 140);
    as.water = Rgb(70, 96, 140);
    as.rock = Rgb(120, 110, 110);
    as.foliage = Rgb(70, 120, 70);
    as.skyZenith = Rgb(96, 80, 160);
    as.skyHorizon = Rgb(250, 170, 130);
    as.skyBelow = Rgb(150, 130, 140);
    as.sun = Rgb(255, 210, 170);
    as.ambient = Rgb(122, 106, 124);
    as.sunIntensity = 0.8f;
    as.sunEuler = {22, 70, 0};
    as.walls = {Rgb(230, 226, 230), Rgb(170, 190, 220), Rgb(220, 180, 190), Rgb(120, 126, 150), Rgb(240, 220, 190)};
    as.roofs = {Rgb(150, 30, 36), Rgb(40, 90, 80), Rgb(60, 50, 60)};
    as.accents = {Rgb(255, 40, 140), Rgb(40, 230, 255), Rgb(255, 220, 40), Rgb(120, 255, 90), Rgb(255, 120, 30)};
    as.glass = Rgb(60, 80, 130);
    as.frame = Rgb(210, 220, 236);
    as.windowStyle = 3;
    return looks;
}

const std::vector<EnvironmentLook>& Looks() {
    // A function-local static is initialised once, even when threads race to it, and the vector
    // never changes afterwards. That is why For can hand out references that stay valid.
    static const std::vector<EnvironmentLook> looks = [] {
        std::vector<EnvironmentLook> made = MakeLooks();
        // Below the horizon the dome shows the haze over the far ground or water, whichever lies there.
        for (EnvironmentLook& look : made) {
            // Derived from two other fields, so a change to groundFar or skyHorizon carries
            // through. For "eu", red goes from 126 towards 176 by 0.55 and lands at about 154.
            look.skyBelow = Color::Lerp(look.groundFar, look.skyHorizon, 0.55f);
        }
        return made;
    }();
    return looks;
}

// Which pixels of one 64 x 64 facade cell (a window and its share of wall) are glass, frame or wall.
enum class Cell { Wall, Frame, Glass, Lit };

// Both x and y are pixels inside the cell, from 0 to 63, with y counted from the bottom. A style
// other than 0, 1 or 2 gets the bands of the default case.
Cell CellAt(int style, int x, int y, bool lit) {
    // Lower bounds are included and upper bounds are not, so 20 to 44 covers 24 pixels.
    const auto inside = [&](int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
    switch (style) {
        case 0:  // tall windows with frames and a sill
            if (inside(20, 14, 44, 52)) {
                // The frame is three pixels thick around 18 x 32 pixels of glass, and the column
                // at x 32 splits the pane in two.
                return inside(23, 17, 41, 49) ? (x == 32 ? Cell::Frame : (lit ? Cell::Lit : Cell::Glass)) : Cell::Frame;
            }
            return inside(17, 11, 47, 14) ? Cell::Frame : Cell::Wall;
        case 1:  // a curtain wall: glass almost everywhere, thin mullions and floor bands
            if (inside(10, 12, 64, 60)) {
                // The mullions fall on x 16, 32 and 48. The four frame rows at the top join the
                // twelve at the bottom of the cell above, which makes a floor band 16 pixels high.
                return (x % 16 == 0) ? Cell::Frame : (lit ? Cell::Lit : Cell::Glass);
            }
            return Cell::Frame;
        case 2:  // small square windows in a plain wall
            if (inside(24, 24, 44, 44)) {
                return inside(26, 26, 42, 42) ? (lit ? Cell::Lit : Cell::Glass) : Cell::Frame;
            }
            return Cell::Wall;
        default:  // continuous bands of glass
            if (inside(0, 22, 64, 52) && x >= 10) {
                // The mullions fall on x 21, 42 and 63, and the first ten columns stay wall as a
                // pier between neighbouring cells.
                return (x % 21 == 0) ? Cell::Frame : (lit ? Cell::Lit : Cell::Glass);
            }
            return Cell::Wall;
    }
}

}  // namespace

const EnvironmentLook& RoadLook::For(std::string_view suffix) {
    for (const EnvironmentLook& look : Looks()) {
        if (look.suffix == suffix) {
            return look;
        }
    }
    return Looks().front();
}

std::shared_ptr<engine::Texture> RoadLook::AsphaltTexture(const EnvironmentLook& look) {
    static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
    // On first use this makes a null entry, which marks the texture as not painted yet. The
    // reference stays valid, so the assignment at the end both caches and returns it; if painting
    // throws, the entry stays null and the next call tries again.
    auto& texture = cache[look.suffix];
    if (texture == nullptr) {
        constexpr int kW = 256;
        constexpr int kH = 512;
        engine::Image image(kW, kH);
        std::mt19937 grain(20240611u);  // fixed: the same asphalt in every run
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        // 256 pixels over 17.5 m give about 14.6 per metre, and 512 over 24 m about 21.3. The
        // pixels are not square on the road, so every size below is tested in metres.
        const float pxPerMetreX = static_cast<float>(kW) / kRoadWidth;
        const float pxPerMetreY = static_cast<float>(kH) / kAsphaltRepeat;
        for (int y = 0; y < kH; ++y) {
            // The added half samples the pixel at its centre.
            const float along = (static_cast<float>(y) + 0.5f) / pxPerMetreY;
            // The 24 m of texture hold two whole periods, with paint from 0 to 4 m and from 12 to
            // 16 m, so the dashes run on evenly where the texture repeats. kAsphaltRepeat must
            // stay a multiple of kDashPeriod for this.
            const bool dashOn = std::fmod(along, kDashPeriod) < kDashLength;
            for (int x = 0; x < kW; ++x) {
                const float across = (static_cast<float>(x) + 0.5f) / pxPerMetreX;
                // Distance to the nearer edge, so one test serves both sides of the road.
                const float fromEdge = std::min(across, kRoadWidth - across);
                // A fine grain, and the lanes' centres a touch darker where the wheels polish the surface.
                float grey = 1.0f + 0.085f * noise(grain);
                const float fromFirstLane = across - DividerAcross(0);
                // DividerAcross(0) is the first lane's outer border, 8.75 - 2.5 * 3.2375 = 0.656 m
                // from the left edge. Left of it std::fmod would return a negative fraction, so
                // 0.5 is used, which lies far enough from both wheel tracks to leave the grey
                // almost unchanged.
                const float inLane = fromFirstLane >= 0.0f ? std::fmod(fromFirstLane, kLanePitch) / kLanePitch : 0.5f;
                // Two soft dips at 30 and 70 percent of the lane, about 0.97 m and 2.27 m from its
                // left border, each darkening the surface by 0.05 at most.
                grey -= 0.05f * std::exp(-std::pow((inLane - 0.3f) / 0.08f, 2.0f));
                grey -= 0.05f * std::exp(-std::pow((inLane - 0.7f) / 0.08f, 2.0f));
                if (fromEdge < kEdgeLineInset) {
                    grey -= 0.12f;  // the shoulder
                }
                // The environment's asphalt, only the surface: the paint stays white everywhere.
                Color c = Scale(look.asphaltTint, grey);
                // This spans 0.546 to 0.766 m from the edge, which is pixels 8, 9 and 10 on the
                // left and their mirror image on the right.
                const bool edgeLine = fromEdge >= kEdgeLineInset && fromEdge < kEdgeLineInset + kEdgeLineWidth;
                bool dashLine = false;
                // Just the four inner dividers are dashed, as the outer borders have the solid
                // line. The first lies at 3.894 m, and its 0.16 m cover pixels 56 and 57.
                for (int lane = 1; lane < kLanes; ++lane) {
                    dashLine = dashLine || std::fabs(across - DividerAcross(lane)) < kDashWidth * 0.5f;
                }
                if (edgeLine || (dashLine && dashOn)) {
                    // Painted pixels take a second draw, so moving or widening a line also changes
                    // the grain of every pixel after it.
                    const float paint = 0.9f + 0.05f * noise(grain);
                    c = {paint, paint, paint * 0.98f, 1.0f};
                }
                Put(image, x, y, c);
            }
        }
        texture = std::make_shared<engine::Texture>(std::move(image), "Asphalt_" + look.suffix);
    }
    return texture;
}

std::shared_ptr<engine::Texture> RoadLook::FacadeTexture(const EnvironmentLook& look) {
    static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
    if (auto it = cache.find(look.suffix); it != cache.end()) {
        return it->second;
    }
    constexpr int kCell = 64;
    constexpr int kCells = 4;
    engine::Image image(kCell * kCells, kCell * kCells);
    // The seed depends on the style alone, for example 1 * 7919 + 17 = 7936, so each run lights
    // the same windows.
    std::mt19937 random(static_cast<std::uint32_t>(look.windowStyle) * 7919u + 17u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Color lit = Rgb(255, 226, 150);
    for (int cy = 0; cy < kCells; ++cy) {
        for (int cx = 0; cx < kCells; ++cx) {
            // Drawn once per cell, so a window is lit or dark as a whole. With 16 cells, about two
            // are lit on average.
            const bool isLit = unit(random) < 0.12f;
            const float shade = 0.85f + 0.3f * unit(random);  // each pane reflects the sky a little differently
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    Color c = Color::White();
                    switch (CellAt(look.windowStyle, x, y, isLit)) {
                        case Cell::Wall: {
                            // Walls stay close to white because their colour comes from the mesh's
                            // vertex colours; the small spread only adds grain.
                            const float g = 0.96f + 0.04f * unit(random);
                            c = {g, g, g, 1.0f};
                            break;
                        }
                        case Cell::Frame: c = look.frame; break;
                        // The glass brightens with height, from 0.9 at the cell's foot to about
                        // 1.15 at its top, on top of the pane's own shade.
                        case Cell::Glass: c = Scale(look.glass, shade * (0.9f + 0.25f * static_cast<float>(y) / kCell)); break;
                        case Cell::Lit: c = lit; break;
                    }
                    Put(image, cx * kCell + x, cy * kCell + y, c);
                }
            }
        }
    }
    // The plain point sampled by roofs and ground must be pure wall.
    for (int y = 0; y < 10; ++y) {
        // The loops above leave grain in this corner, or frame colour with style 1, and either
        // would tint the plain surfaces that sample it.
        for (int x = 0; x < 10; ++x) {
            Put(image, x, y, Color::White());
        }
    }
    auto texture = std::make_shared<engine::Texture>(std::move(image), "Facade_" + look.suffix);
    cache[look.suffix] = texture;
    return texture;
}

std::shared_ptr<engine::Texture> RoadLook::SkyTexture(const EnvironmentLook& look) {
    static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
    if (auto it = cache.find(look.suffix); it != cache.end()) {
        return it->second;
    }
    // The sphere's texture runs from its bottom pole (v 0) to its top pole (v 1): the horizon is at 0.5.
    constexpr int kH = 256;
    // Four columns are enough, as the colour changes with height alone.
    engine::Image image(4, kH);
    for (int y = 0; y < kH; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / kH;
        Color c;
        if (v < 0.5f) {
            c = look.skyBelow;
        } else {
            const float up = std::clamp((v - 0.5f) * 2.0f, 0.0f, 1.0f);
            // The exponent below 1 packs most of the change close to the horizon: a tenth of the
            // way up, the mix is already 0.1^0.45, about 0.35.
            c = Color::Lerp(look.skyHorizon, look.skyZenith, std::pow(up, 0.45f));
        }
        for (int x = 0; x < 4; ++x) {
            Put(image, x, y, c);
        }
    }
    auto texture = std::make_shared<engine::Texture>(std::move(image), "Sky_" + look.suffix);
    // With repeat wrapping, filtering at the poles could mix the top row with the bottom row.
    texture->SetWrap(engine::TextureWrapMode::Clamp);
    cache[look.suffix] = texture;
    return texture;
}

std::shared_ptr<engine::Material> RoadLook::Asphalt(const EnvironmentLook& look) {
    static std::map<std::string, std::shared_ptr<engine::Material>> cache;
    // The map keeps its own share of the material, so it outlives the blocks that use it. A change
    // made to the returned object shows wherever the environment uses it.
    auto& m = cache[look.suffix];
    if (m == nullptr) {
        m = std::make_shared<engine::Material>();
        m->name = "Asphalt_" + look.suffix;
        m->mainTexture = AsphaltTexture(look);
    }
    return m;
}

std::shared_ptr<engine::Material> RoadLook::Scenery(const EnvironmentLook& look) {
    static std::map<std::string, std::shared_ptr<engine::Material>> cache;
    auto& m = cache[look.suffix];
    if (m == nullptr) {
        m = std::make_shared<engine::Material>();
        m->name = "Scenery_" + look.suffix;
        m->mainTexture = FacadeTexture(look);
    }
    return m;
}

std::shared_ptr<engine::Material> RoadLook::Glow(const EnvironmentLook& look) {
    static std::map<std::string, std::shared_ptr<engine::Material>> cache;
    auto& m = cache[look.suffix];
    if (m == nullptr) {
        m = std::make_shared<engine::Material>();
        m->name = "Glow_" + look.suffix;
        // No texture is set, so the colour comes from the mesh alone, and without lighting lamps
        // stay bright where the sun does not reach.
        m->lit = false;
    }
    return m;
}

std::shared_ptr<engine::Material> RoadLook::Sky(const EnvironmentLook& look) {
    static std::map<std::string, std::shared_ptr<engine::Material>> cache;
    auto& m = cache[look.suffix];
    if (m == nullptr) {
        m = std::make_shared<engine::Material>();
        m->name = "Sky_" + look.suffix;
        m->mainTexture = SkyTexture(look);
        // Unlit, so the gradient shows as painted, whatever the sun's direction.
        m->lit = false;
    }
    return m;
}

}  // namespace content

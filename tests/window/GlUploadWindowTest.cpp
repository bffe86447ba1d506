/*
 * Draws coloured squares in a real window, changes the data behind them, and reads single pixels
 * back from screenshots. Fill and TwoRows make mesh and image data whose colours are known
 * exactly, Show puts a mesh into the world, and Draw runs one frame and returns its picture. The
 * meshes and the texture are shared with the renderers, so a test changes what is drawn by editing
 * its own pointer's object between two Draw calls. The order of the steps matters, because each
 * one is judged against the storage left by those before it.
 */
#include "engine/platform/Window.h"
#include "tests/window/TestWindow.h"
#include "tests/window/WindowPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

// What the window shows follows a mesh's and a texture's data when they change, whichever way the OpenGL
// renderer takes them up: into the storage they have (same size or smaller), into new storage (larger), or
// into the buffers of a mesh dropped after some seconds unused.
namespace engine {
namespace {

using window_test::PixelAt;
using window_test::Rgb;

// The orthographic view below: 16 x 10 units over 640 x 400 pixels, centred on the origin.
constexpr float kPixelsPerUnit = 40.0f;
constexpr Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
constexpr Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};

// Scales the wanted channel to a rounded byte and allows 3 either way: 1.0 becomes 255 and accepts
// 252 to 255, 0.0 accepts 0 to 3. Alpha is not compared.
bool IsColour(Rgb c, Color want) {
    const auto near = [](int got, float w) { return std::abs(got - static_cast<int>(w * 255.0f + 0.5f)) <= 3; };
    return near(c.r, want.r) && near(c.g, want.g) && near(c.b, want.b);
}

// Squares of side 2 at the given centres, one colour each, facing the camera.
struct Square {
    float x, y;
    Color colour;
};

// Replaces the whole mesh with one Set call, four vertices and two triangles per square. Indices
// are offset by the vertices already there: the second square has base 4 and uses 4, 5, 6 and 4,
// 6, 7.
void Fill(Mesh& mesh, const std::vector<Square>& squares) {
    std::vector<Mesh::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const Square& s : squares) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // The normal points towards the camera at z = -1. Corner offsets -1 and 1 map to
            // texture coordinates 0 and 1, so v = 1 lies on the square's upper edge.
            vertices.push_back({{s.x + c[0], s.y + c[1], 0.0f}, {0, 0, -1}, {(c[0] + 1) / 2, (c[1] + 1) / 2}, s.colour});
        }
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.Set(std::move(vertices), std::move(indices));
}

// Two rows: `top` above `bottom`.
Image TwoRows(int width, Color top, Color bottom) {
    Image image(width, 2);
    auto pixels = image.Pixels();
    for (int y = 0; y < 2; ++y) {
        const Color c = y == 0 ? top : bottom;  // images keep their top row first
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel, row after row: in an image 8 wide, x = 3 in row 1 starts at
            // byte (8 + 3) * 4 = 44.
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4u;
            p[0] = static_cast<std::uint8_t>(c.r * 255.0f + 0.5f);
            p[1] = static_cast<std::uint8_t>(c.g * 255.0f + 0.5f);
            p[2] = static_cast<std::uint8_t>(c.b * 255.0f + 0.5f);
            p[3] = 255;
        }
    }
    return image;
}

class GlUploadWindowTest : public ::testing::Test {
protected:
    // Returns false when no window can be opened; the world then has no camera, and the test must
    // skip.
    bool Open() {
        window = Window::Open(TestWindow("Korvane upload test"));
        if (window == nullptr) {
            return false;
        }
        world.GetTime().UseManualSource();
        window->Attach(world);
        Object& eye = world.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 0, -1});
        Camera& camera = eye.AddComponent<Camera>();
        camera.SetOrthographic(true);
        // Half the view's height: 10 units over 400 pixels give the 40 pixels per unit that At
        // relies on.
        camera.SetOrthographicSize(5.0f);
        camera.SetBackgroundColor(Color::Black());
        return true;
    }

    // The renderer shares the caller's mesh, so a later Fill on it changes what this object draws.
    MeshRenderer& Show(const char* name, std::shared_ptr<Mesh> mesh) {
        auto material = Material::Default();
        material->lit = false;  // the vertex colours exactly
        return world.CreateObject(name).AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }

    // The request has to come before the frame that serves it. The callback writes to a local, so
    // it must run within this call; if it doesn't, the returned image is empty, which callers
    // check with IsEmpty.
    Image Draw() {
        Image shot;
        world.Service<RenderDevice>().RequestScreenshot([&shot](const Image& image) { shot = image; });
        Frame();
        return shot;
    }
    void Frame() {
        window->PumpEvents(world);
        world.Step();
        window->Present();
    }

    // The pixel at a point of the view, in units.
    static Rgb At(const Image& shot, float x, float y) {
        // The origin is at pixel (320, 200) and y grows upwards, so (4, 0) reads (480, 200) and
        // (0, 3) reads (320, 320).
        return PixelAt(shot, static_cast<int>(320.0f + x * kPixelsPerUnit), static_cast<int>(200.0f + y * kPixelsPerUnit));
    }

    // Members are destroyed in reverse order, so the window goes before the world it is attached
    // to.
    World world;
    std::unique_ptr<Window> window;
};

TEST_F(GlUploadWindowTest, AChangedMeshIsDrawnWithItsNewTriangles) {
    if (!Open()) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    auto mesh = std::make_shared<Mesh>();
    Fill(*mesh, {{-4, 0, Color::Red()}});
    Show("Changing", mesh);
    struct Step {
        const char* name;
        std::vector<Square> squares;
        std::vector<Square> empty;  // centres that must show the background
    };
    // The squares number 1, 1, 3, 1, 2, which is 4, 4, 12, 4 and 8 vertices. The last step grows
    // from 4 to 8 but stays below the 12 reached earlier, so moving it ahead of "larger" would
    // lose its case.
    const std::vector<Step> steps = {
        {"first upload", {{-4, 0, Color::Red()}}, {{4, 0, {}}}},
        {"same size, new colour", {{-4, 0, Color::Green()}}, {{4, 0, {}}}},
        {"larger", {{-4, 0, Color::Blue()}, {4, 0, Color::Yellow()}, {0, 3, kMagenta}}, {{0, -3, {}}}},
        {"smaller, elsewhere", {{4, 0, kCyan}}, {{-4, 0, {}}, {0, 3, {}}}},
        {"larger again, within what it had", {{-4, 0, Color::Red()}, {0, -3, Color::Green()}}, {{4, 0, {}}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The first step's squares were filled before the loop, so its frame shows the mesh after
        // a single Set.
        if (&step != &steps.front()) {
            Fill(*mesh, step.squares);
        }
        const Image shot = Draw();
        ASSERT_FALSE(shot.IsEmpty());
        for (const Square& s : step.squares) {
            EXPECT_TRUE(IsColour(At(shot, s.x, s.y), s.colour)) << "at " << s.x << ", " << s.y;
        }
        for (const Square& s : step.empty) {
            EXPECT_TRUE(IsColour(At(shot, s.x, s.y), Color::Black())) << "at " << s.x << ", " << s.y;
        }
    }
}

TEST_F(GlUploadWindowTest, ANewMeshInADroppedMeshsBuffersShowsOnlyItsOwnTriangles) {
    if (!Open()) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    auto old = std::make_shared<Mesh>();
    Fill(*old, {{-4, 0, Color::Red()}, {4, 0, Color::Red()}});
    MeshRenderer& oldRenderer = Show("Old", old);
    // Proves that the old mesh was really drawn before it is put aside.
    ASSERT_TRUE(IsColour(At(Draw(), 4, 0), Color::Red()));
    oldRenderer.SetEnabled(false);
    // For 610 frames to pass ten seconds, a step must last more than 10 / 610 = 0.0164 s; a
    // sixtieth of a second gives 10.17 s.
    for (int i = 0; i < 610; ++i) {  // unused for over ten seconds: dropped
        Frame();
    }
    // Filled as often as the old one, so a record that kept the old mesh's revision would take it as drawn.
    auto fresh = std::make_shared<Mesh>();
    // Smaller than the old mesh, 6 indices against 12, so leftover triangles would show at x = -4
    // or 4. A second Fill of either mesh would break the equal revisions asserted next.
    Fill(*fresh, {{0, 3, Color::Green()}});
    ASSERT_EQ(fresh->Revision(), old->Revision());
    Show("New", fresh);
    const Image shot = Draw();
    ASSERT_FALSE(shot.IsEmpty());
    EXPECT_TRUE(IsColour(At(shot, 0, 3), Color::Green()));
    EXPECT_TRUE(IsColour(At(shot, -4, 0), Color::Black()));
    EXPECT_TRUE(IsColour(At(shot, 4, 0), Color::Black()));
    // And the old mesh, back, is drawn again from its own data.
    oldRenderer.SetEnabled(true);
    const Image again = Draw();
    EXPECT_TRUE(IsColour(At(again, 4, 0), Color::Red()));
    EXPECT_TRUE(IsColour(At(again, 0, 3), Color::Green()));
}

TEST_F(GlUploadWindowTest, AChangedTextureIsDrawnWithItsNewPixelsTheRightWayUp) {
    if (!Open()) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    auto mesh = std::make_shared<Mesh>();
    Fill(*mesh, {{0, 0, Color::White()}});
    auto texture = std::make_shared<Texture>(TwoRows(2, Color::Red(), Color::Green()));
    // Each row stays one flat colour up to the border between them, with no blending across it.
    texture->SetFilter(FilterMode::Point);
    texture->SetWrap(TextureWrapMode::Clamp);
    MeshRenderer& renderer = Show("Textured", mesh);
    renderer.GetMaterial().mainTexture = texture;
    struct Step {
        const char* name;
        int width;
        Color top, bottom;
    };
    // Going from 2 to 8 pixels wide raises the data from 16 to 64 bytes; the steps around it keep
    // the size and change only the colours.
    const Step steps[] = {
        {"first upload", 2, Color::Red(), Color::Green()},
        {"same size", 2, Color::Blue(), Color::Yellow()},
        {"larger", 8, kCyan, kMagenta},
        {"same size again", 8, Color::Green(), Color::Red()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        texture->SetImage(TwoRows(step.width, step.top, step.bottom));
        const Image shot = Draw();
        ASSERT_FALSE(shot.IsEmpty());
        // A height of 0.5 is v = 0.75, the middle of the upper row, and -0.5 is v = 0.25, the
        // middle of the lower. An image uploaded upside down would swap the two colours.
        EXPECT_TRUE(IsColour(At(shot, 0, 0.5f), step.top));
        EXPECT_TRUE(IsColour(At(shot, 0, -0.5f), step.bottom));
    }
}

}  // namespace
}  // namespace engine

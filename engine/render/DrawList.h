#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// What the render device hands its backend each frame: per camera, in drawing order, the triangles to
// draw with their pose and colouring. Everything it points at is borrowed for the one call that draws it.
namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace engine::render {

enum class ClearMode { Color = 0, Depth = 1, None = 2 };

struct DrawCommand {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;  // null: plain white
    Matrix4x4 model = Matrix4x4::Identity();
    Color color = Color::White();
    Vector2 uvScale{1.0f, 1.0f};
    Vector2 uvOffset{0.0f, 0.0f};
    bool blended = false;  // alpha-blended, no depth writes
    bool lit = true;
    // Camera-facing quads (particles): each vertex's position is its quad's centre in model space and its
    // normal the corner's offset in eye space, so every camera sees the quads face on.
    bool billboard = false;
    // Only the pixels inside `clip` (drawable pixels, bottom-left origin) are drawn; the backend meets it
    // with the camera's rectangle.
    bool clipped = false;
    Rect clip;
};

struct CameraPass {
    Rect pixelRect;  // bottom-left origin, drawable pixels
    ClearMode clear = ClearMode::Color;
    Color background = Color::Black();
    Matrix4x4 view = Matrix4x4::Identity();        // world to eye, eye looking down -z (OpenGL's convention)
    Matrix4x4 projection = Matrix4x4::Identity();
    // Linear fog over lit commands: their colour goes to `background` from fogStart to fogEnd (eye distance).
    bool fog = false;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    // Opaque ones first, then the sorted blended ones. Each camera points at the frame's one command of a
    // renderer (built once, whatever the number of cameras that draw it).
    std::vector<const DrawCommand*> commands;
};

struct FrameDrawList {
    int width = 0;   // drawable pixels
    int height = 0;
    Vector3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels, unit length
    Color lightColor = Color::White();         // times intensity
    Color ambient = Color::Gray();
    std::vector<CameraPass> passes;  // by camera depth
};

}  // namespace engine::render

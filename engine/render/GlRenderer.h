#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/GlShader.h"
#include "engine/render/RenderBackend.h"

// Draws the device's frames with OpenGL 3.3 core into the current context's default framebuffer: one
// shader for every mesh, sprite, text and particle quad (texture x vertex colour x colour, optionally lit
// by one directional light). Meshes and textures are uploaded on first use and again when their revision
// changes (into the storage they have when the new data fits), and dropped after some seconds unused (a
// dropped mesh's buffers and record serve the next new mesh). A frame asks the heap for nothing of its own (the driver may, inside its calls).
// Owned by the window; every call needs the window's context current.
namespace engine::render {

class GlRenderer final : public RenderBackend {
public:
    /// Null, logged, when the shader cannot be built.
    static std::unique_ptr<GlRenderer> Create();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Draw(const FrameDrawList& frame) override;
    Image ReadPixels() override;

    // The 3D views' resolution. Perspective passes that clear their colour may be drawn into a target of a
    // part of the window's size and scaled up onto it; the screens (orthographic passes) are always drawn
    // at the window's full resolution.
    /// From kMinimumSceneScale to 1 (full resolution); 0 or less: automatic (kSoftwareSceneScale on a
    /// software rasteriser, where filling pixels is most of the frame, otherwise 1).
    void SetSceneScale(float scale);
    [[nodiscard]] float SceneScale() const { return sceneScale; }
    /// True on a software rasteriser (Mesa's llvmpipe or softpipe, SwiftShader).
    [[nodiscard]] bool IsSoftware() const { return software; }
    static constexpr float kMinimumSceneScale = 0.25f;
    static constexpr float kSoftwareSceneScale = 0.5f;

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei indexCount = 0;
        GLsizeiptr vertexBytes = 0;  // the buffers' storage, which may hold more than the mesh has now
        GLsizeiptr indexBytes = 0;
        std::uint64_t revision = 0;  // 0: nothing of this mesh uploaded yet
        std::uint64_t lastUsed = 0;
        // A closed surface wound one way round (every edge shared by two triangles that run along it
        // in opposite directions): its back faces are never seen. +1 when its triangles run counter-
        // clockwise seen from outside, -1 clockwise, 0 when it is open (drawn from both sides).
        int outwardWinding = 0;
    };
    struct GpuTexture {
        GLuint name = 0;
        int width = 0;  // of the storage, 0 before the first upload
        int height = 0;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
    };
    using MeshTable = std::unordered_map<std::uint64_t, GpuMesh>;
    struct Uniforms {
        GLint mvp = -1;
        GLint normalMatrix = -1;
        GLint uvTransform = -1;
        GLint color = -1;
        GLint lit = -1;
        GLint lightDirection = -1;
        GLint lightColor = -1;
        GLint ambient = -1;
        GLint texture = -1;
        GLint billboard = -1;
        GLint modelView = -1;
        GLint projection = -1;
        GLint fog = -1;
        GLint fogColor = -1;
        GLint fogRange = -1;
    };

    GlRenderer() = default;
    bool Init();
    void DrawPass(const FrameDrawList& frame, const CameraPass& pass);
    /// The scene target sized for this frame; false (full resolution) when it cannot be made.
    bool PrepareSceneTarget();
    /// Scales what the perspective passes drew into the scene target up onto the window.
    void ResolveScene();
    const GpuMesh* MeshFor(const Mesh& mesh);
    GpuMesh& RecordFor(std::uint64_t meshId);
    GLuint TextureFor(const Texture* texture);
    void Evict();

    GlShader shader;
    Uniforms uniforms;
    GLuint whiteTexture = 0;
    MeshTable meshes;                                        // by mesh id
    std::vector<MeshTable::node_type> spareMeshes;           // for new meshes: made at start, or dropped (buffers kept)
    std::unordered_map<std::uint64_t, GpuTexture> textures;  // by texture id
    std::vector<std::uint8_t> flippedRows;                   // a texture's rows bottom first, for its upload
    std::uint64_t frameNumber = 0;
    int width = 0;  // of the last frame drawn
    int height = 0;
    bool errorReported = false;
    bool software = false;
    float sceneScale = 1.0f;
    // The scaled 3D views' target, made at the first frame that needs it and again when the window's size
    // changes; the window's area its passes covered since the last resolve, as x0, y0, x1, y1.
    GLuint sceneFramebuffer = 0;
    GLuint sceneColor = 0;
    GLuint sceneDepth = 0;
    int sceneWidth = 0;
    int sceneHeight = 0;
    bool sceneTargetFailed = false;
    bool sceneBound = false;
    GLint sceneArea[4] = {0, 0, 0, 0};
    bool sceneDirty = false;
};

}  // namespace engine::render

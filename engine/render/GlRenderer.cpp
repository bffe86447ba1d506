/*
 * Draws a frame's camera passes with OpenGL through one shader program, keeping GPU copies of
 * meshes and textures between frames. Create returns a renderer only if Init succeeds; from then
 * until destruction an OpenGL context has to be current. Draw clears the window and runs DrawPass
 * for each camera, which gets buffers from MeshFor and texture names from TextureFor, both
 * uploading again when a revision changes. Perspective views may go to a smaller off-screen
 * target, which ResolveScene stretches onto the window before anything is drawn over it. Draw ends
 * with Evict, which compares the frame number with the last use stamped on each copy.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/MeshWinding.h"

namespace engine::render {
namespace {

// Counted in drawn frames, not in time: 600 frames are ten seconds at 60 frames a second but
// twenty at 30.
constexpr std::uint64_t kEvictAfterFrames = 600;  // about ten seconds unused
// Room made once for the meshes of a busy scene and for the dropped ones kept for reuse; more only grows them.
constexpr std::size_t kExpectedMeshes = 2048;
// Also the most records the spare list takes back: Init reserves this many and Evict stops at the
// list's capacity.
constexpr std::size_t kSpareMeshes = 1024;

// The attribute locations 0 to 3 must match the indices MeshFor passes to glVertexAttribPointer.
// The eye position is worked out for ordinary meshes too, since fog needs its length. Texture
// coordinates are scaled first and then moved: a scale of 0.5 with an offset of 0.5 maps 0..1 to
// 0.5..1.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform int uBillboard;
uniform mat4 uModelView;
uniform mat4 uProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vEyeDistance;
void main() {
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    if (uBillboard != 0) {
        // The quad's centre goes to eye space, where its corner offset makes it face the camera.
        eye = vec4(eye.xy + aNormal.xy, eye.z, eye.w);
        gl_Position = uProjection * eye;
        vNormal = vec3(0.0, 0.0, 1.0);
    } else {
        gl_Position = uMvp * vec4(aPosition, 1.0);
        vNormal = uNormalMatrix * aNormal;
    }
    vEyeDistance = length(eye.xyz);
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
}
)";

// A zero normal is not normalised, as that would divide by zero; such a surface gets the ambient
// light alone. Fog sits inside the lit branch, so unlit items keep their full colour at every
// distance. With a range of 50 to 150, a point 100 away is mixed half and half. The end must lie
// beyond the start whenever uFog is set, because their difference is the divisor.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vEyeDistance;
uniform sampler2D uTexture;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor * uColor;
    if (uLit != 0) {
        float lengthSq = dot(vNormal, vNormal);
        vec3 n = lengthSq > 0.0 ? vNormal * inversesqrt(lengthSq) : vec3(0.0);
        c.rgb *= uAmbient + uLightColor * max(dot(n, -uLightDirection), 0.0);
        if (uFog != 0) {
            // Linear from the start distance to the end one, into the camera's background colour.
            float f = clamp((vEyeDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
            c.rgb = mix(c.rgb, uFogColor, f);
        }
    }
    fragColor = c;
}
)";

// Into the bound buffer's storage when the data fits (a buffer refilled often, such as a text's, keeps its
// storage rather than having the driver make new storage each time), otherwise into new storage with room
// to grow.
void UploadBuffer(GLenum target, GLsizeiptr bytes, const void* data, GLsizeiptr& capacity) {
    // The capacity belongs to the buffer and outlives the mesh that filled it. A smaller upload
    // leaves old bytes behind the new ones; they are not drawn, because the draw call stops at the
    // mesh's index count.
    if (bytes <= capacity) {
        glBufferSubData(target, 0, bytes, data);
        return;
    }
    if (capacity == 0) {
        glBufferData(target, bytes, data, GL_STATIC_DRAW);  // most meshes never change
        capacity = bytes;
        return;
    }
    // Growing by at least half keeps a slowly lengthening mesh from needing new storage at each
    // change: with 1000 bytes held and 1200 wanted, 1500 are made and the first 1200 filled.
    capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(target, 0, bytes, data);
}

// Our matrices are stored row by row; OpenGL transposes them on upload.
void SetMatrix(GLint location, const Matrix4x4& m) { glUniformMatrix4fv(location, 1, GL_TRUE, &m.m[0][0]); }

// Normals need the inverse transpose to stay perpendicular under uneven scaling: a model stretched
// to twice its width has its normals' x halved. The result stays in world space, where the light
// direction is given, and its length is left for the fragment shader to normalise.
void SetNormalMatrix(GLint location, const Matrix4x4& model) {
    const Matrix4x4 inverse = model.Inverse();
    // The inverse transpose of the upper 3x3; stored row-major, so rows of the transpose are columns of the inverse.
    GLfloat n[9];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            n[r * 3 + c] = inverse.m[c][r];
        }
    }
    glUniformMatrix3fv(location, 1, GL_TRUE, n);
}

// Whole pixels from the bottom left, as glViewport and glScissor take them. The comparison lets
// DrawPass skip a scissor call that would change nothing.
struct PixelBox {
    GLint x, y;
    GLsizei w, h;

    bool operator==(const PixelBox&) const = default;
};

// Rounds the edges and takes the size from them, so rectangles that share an edge still meet.
// Split at 100.5, the left one ends at pixel 101 and the right one starts there, with neither a
// gap nor an overlap.
PixelBox ToPixels(const Rect& r) {
    const auto x0 = static_cast<GLint>(std::lround(r.x));
    const auto y0 = static_cast<GLint>(std::lround(r.y));
    const auto x1 = static_cast<GLint>(std::lround(r.XMax()));
    const auto y1 = static_cast<GLint>(std::lround(r.YMax()));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The part of `inner` inside `outer`; zero-sized when they do not meet.
PixelBox Inside(const PixelBox& inner, const PixelBox& outer) {
    // Spans 0..100 and 60..160 give a start of 60 and a width of 40. Spans that miss each other
    // give a negative width, raised to 0 because OpenGL rejects negative scissor sizes.
    const GLint x0 = std::max(inner.x, outer.x);
    const GLint y0 = std::max(inner.y, outer.y);
    const GLint x1 = std::min(inner.x + inner.w, outer.x + outer.w);
    const GLint y1 = std::min(inner.y + inner.h, outer.y + outer.h);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// The box in a target `scale` times the window's size: its edges rounded outwards.
PixelBox Scaled(const PixelBox& b, float scale) {
    // At a scale of 0.5, a box from 5 to 15 covers 2.5 to 7.5 and becomes 2 to 8. Rounding
    // outwards keeps partly covered border pixels inside the box.
    const auto x0 = static_cast<GLint>(std::floor(static_cast<float>(b.x) * scale));
    const auto y0 = static_cast<GLint>(std::floor(static_cast<float>(b.y) * scale));
    const auto x1 = static_cast<GLint>(std::ceil(static_cast<float>(b.x + b.w) * scale));
    const auto y1 = static_cast<GLint>(std::ceil(static_cast<float>(b.y + b.h) * scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The sign of the upper 3x3's determinant: negative when the matrix mirrors.
float Handedness(const Matrix4x4& m) {
    // Expanded along the first row. The translation column takes no part, so only rotation, scale
    // and mirroring count: a scale of (-1, 1, 1) gives -1.
    const auto& a = m.m;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// A perspective projection's last row is (0, 0, -1, 0), an orthographic one's (0, 0, 0, 1).
bool IsPerspective(const Matrix4x4& projection) { return projection.m[3][3] == 0.0f; }

}  // namespace

// When Init fails, the half-built renderer is destroyed here and the caller gets null.
std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}

// The program comes first, since the uniform locations are read from it. A uniform the driver
// removed as unused has location -1, which the glUniform calls ignore.
bool GlRenderer::Init() {
    if (!shader.Build(kVertexShader, kFragmentShader)) {
        return false;
    }
    const GLuint p = shader.Program();
    uniforms.mvp = glGetUniformLocation(p, "uMvp");
    uniforms.normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
    uniforms.uvTransform = glGetUniformLocation(p, "uUvTransform");
    uniforms.color = glGetUniformLocation(p, "uColor");
    uniforms.lit = glGetUniformLocation(p, "uLit");
    uniforms.lightDirection = glGetUniformLocation(p, "uLightDirection");
    uniforms.lightColor = glGetUniformLocation(p, "uLightColor");
    uniforms.ambient = glGetUniformLocation(p, "uAmbient");
    uniforms.texture = glGetUniformLocation(p, "uTexture");
    uniforms.billboard = glGetUniformLocation(p, "uBillboard");
    uniforms.modelView = glGetUniformLocation(p, "uModelView");
    uniforms.projection = glGetUniformLocation(p, "uProjection");
    uniforms.fog = glGetUniformLocation(p, "uFog");
    uniforms.fogColor = glGetUniformLocation(p, "uFogColor");
    uniforms.fogRange = glGetUniformLocation(p, "uFogRange");

    meshes.reserve(kExpectedMeshes);
    // Records made now, without buffers yet, so that the first sight of a mesh takes no record from the heap.
    spareMeshes.reserve(kSpareMeshes);
    // The ids only need to differ from each other, because try_emplace adds nothing for a key
    // already there. They carry no meaning: RecordFor gives a record its real mesh id when it
    // takes it.
    for (std::uint64_t id = 1; id <= kSpareMeshes; ++id) {
        meshes.try_emplace(id);
    }
    // Extracting moves each node out of the table without freeing it, which leaves the table empty
    // but with its reserved buckets.
    while (!meshes.empty()) {
        spareMeshes.push_back(meshes.extract(meshes.begin()));
    }
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view rendererName = name != nullptr ? name : "";
    // These names belong to drivers that draw on the CPU, where each pixel is costly. This has to
    // be known before the next call, which picks the default scene scale from it.
    software = rendererName.find("llvmpipe") != std::string_view::npos ||
               rendererName.find("softpipe") != std::string_view::npos ||
               rendererName.find("SwiftShader") != std::string_view::npos;
    SetSceneScale(0.0f);
    // One white pixel stands in for a missing texture: the shader multiplies by 1 and needs no
    // branch for untextured items.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // OpenGL's default minifying filter wants mipmaps, and a texture without them would count as
    // incomplete and not show its white pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // OpenGL keeps an error until it is asked for, so this one check covers all the calls above.
    return glGetError() == GL_NO_ERROR;
}

namespace {

// Deleting the name 0 does nothing in OpenGL, so spare records that never got buffers can pass
// through here.
template <typename GpuMesh>
void DeleteBuffers(const GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertexBuffer);
    glDeleteBuffers(1, &m.indexBuffer);
}

}  // namespace

void GlRenderer::SetSceneScale(float scale) {
    // Written as a negated test so that NaN, like zero and negative values, selects the default. A
    // scale of 1 draws straight to the window; a smaller one takes effect at the next pass, when
    // PrepareSceneTarget compares sizes.
    if (!(scale > 0.0f)) {
        scale = software ? kSoftwareSceneScale : 1.0f;
    }
    sceneScale = std::clamp(scale, kMinimumSceneScale, 1.0f);
}

// The three scene objects are generated together, so the framebuffer's name answers for all of
// them. Spare records have to be walked as well, since Evict puts them there with their buffers
// still allocated.
GlRenderer::~GlRenderer() {
    if (sceneFramebuffer != 0) {
        glDeleteFramebuffers(1, &sceneFramebuffer);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
    }
    for (auto& [id, m] : meshes) {
        DeleteBuffers(m);
    }
    for (MeshTable::node_type& node : spareMeshes) {
        DeleteBuffers(node.mapped());
    }
    for (auto& [id, t] : textures) {
        glDeleteTextures(1, &t.name);
    }
    if (whiteTexture != 0) {
        glDeleteTextures(1, &whiteTexture);
    }
}

GlRenderer::GpuMesh& GlRenderer::RecordFor(std::uint64_t meshId) {
    if (const auto found = meshes.find(meshId); found != meshes.end()) {
        return found->second;
    }
    if (spareMeshes.empty()) {
        // With no spare left, the table allocates a new record, which starts without buffers.
        return meshes[meshId];
    }
    // A record made at start, or a dropped mesh's: its buffers (if any) take the new mesh's data, nothing
    // else of the old mesh survives.
    MeshTable::node_type node = std::move(spareMeshes.back());
    spareMeshes.pop_back();
    // A key can be changed only while its node is outside the table. Setting the revision to 0
    // makes MeshFor upload, while the buffer capacities stay, so UploadBuffer can fill the old
    // storage.
    node.key() = meshId;
    node.mapped().indexCount = 0;
    node.mapped().revision = 0;
    return meshes.insert(std::move(node)).position->second;
}

const GlRenderer::GpuMesh* GlRenderer::MeshFor(const Mesh& mesh) {
    GpuMesh& g = RecordFor(mesh.Id());
    // Stamped before the early return, so a mesh that is drawn but never changes is not evicted.
    g.lastUsed = frameNumber;
    // Revision 0 marks a record that holds no data for its mesh yet, so it never counts as up to
    // date.
    if (g.revision != 0 && g.revision == mesh.Revision()) {
        return &g;
    }
    // glVertexAttribPointer records the array buffer bound at that moment, so the vertex buffer
    // must be bound before the attributes are described. The layout is described once; later
    // uploads only replace the buffers' contents.
    if (g.vao == 0) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertexBuffer);
        glGenBuffers(1, &g.indexBuffer);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(Mesh::Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Mesh::Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Mesh::Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Mesh::Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Mesh::Vertex, color)));
    } else {
        // The element buffer belongs to the vertex array's state, so binding the array binds it too.
        glBindVertexArray(g.vao);
        // Unlike the element buffer, the array buffer binding is not part of the vertex array, so
        // the upload below would otherwise go to whichever buffer was bound last.
        glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    }
    // Read before the revision is overwritten below. A record taken from the spare list counts as
    // a first upload too.
    const bool firstUpload = g.revision == 0;
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    UploadBuffer(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Mesh::Vertex)), v.data(), g.vertexBytes);
    UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(i.size() * sizeof(std::uint32_t)), i.data(),
                 g.indexBytes);
    g.indexCount = static_cast<GLsizei>(i.size());
    g.revision = mesh.Revision();
    // Looked at once, at the first upload: a mesh that changes afterwards (a text, particles) is drawn
    // from both sides, and its uploads cost nothing more.
    static std::vector<detail::MeshWinding::Edge> edges;  // kept for its capacity; drawing is on one thread
    // A value of 0 means no known outward side, and DrawPass then leaves culling off. Positive and
    // negative values give the side from which the triangles run outwards.
    g.outwardWinding = firstUpload ? detail::MeshWinding::Outward(mesh, edges) : 0;
    return &g;
}

// Binds the texture only when it has to upload; otherwise it just returns the name, and binding is
// left to DrawPass.
GLuint GlRenderer::TextureFor(const Texture* texture) {
    if (texture == nullptr || texture->GetImage().IsEmpty()) {
        return whiteTexture;
    }
    GpuTexture& g = textures[texture->Id()];
    g.lastUsed = frameNumber;
    if (g.name != 0 && g.revision == texture->Revision()) {
        return g.name;
    }
    if (g.name == 0) {
        glGenTextures(1, &g.name);
    }
    glBindTexture(GL_TEXTURE_2D, g.name);
    // OpenGL's first row is the bottom one; images keep theirs top first.
    const Image& image = texture->GetImage();
    const auto rowBytes = static_cast<std::size_t>(image.Width()) * 4u;
    flippedRows.resize(image.Pixels().size());  // kept between uploads: a font atlas comes back often
    // In an image four rows high, row 0 of the upload is row 3 of the image and row 3 is row 0.
    for (int y = 0; y < image.Height(); ++y) {
        std::memcpy(flippedRows.data() + static_cast<std::size_t>(y) * rowBytes,
                    image.Pixels().data() + static_cast<std::size_t>(image.Height() - 1 - y) * rowBytes, rowBytes);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An image of unchanged size overwrites the texture's storage in place; a new or resized one
    // gets new storage, whose size is noted for the next upload.
    if (g.width == image.Width() && g.height == image.Height()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.Width(), image.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        flippedRows.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flippedRows.data());
        g.width = image.Width();
        g.height = image.Height();
    }
    // Neither filter uses mipmaps, because only level 0 is ever uploaded.
    const GLint filter = texture->Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture->Wrap() == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.revision = texture->Revision();
    return g.name;
}

// A copy last used in frame 100 survives up to frame 700 and goes in frame 701. Draw calls this
// after all passes, so no record is taken away while a pass still uses it.
void GlRenderer::Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frameNumber - it->second.lastUsed <= kEvictAfterFrames) {
            ++it;
            continue;
        }
        // The iterator moves on before its node is extracted, since extraction makes it useless
        // for walking the table.
        MeshTable::node_type node = meshes.extract(it++);
        // Staying within the capacity means the list never reallocates. Records that do not fit
        // have their buffers deleted, and the node frees itself.
        if (spareMeshes.size() < spareMeshes.capacity()) {
            spareMeshes.push_back(std::move(node));
        } else {
            DeleteBuffers(node.mapped());
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frameNumber - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool GlRenderer::PrepareSceneTarget() {
    // A 1920 by 1080 window at a scale of 0.5 gets a 960 by 540 target. Rounding up matches
    // Scaled, so a box that fills the window still fits, and the minimum of 1 avoids an empty
    // target.
    const int w = std::max(1, static_cast<int>(std::ceil(static_cast<float>(width) * sceneScale)));
    const int h = std::max(1, static_cast<int>(std::ceil(static_cast<float>(height) * sceneScale)));
    if (sceneFramebuffer != 0 && w == sceneWidth && h == sceneHeight) {
        return true;
    }
    if (sceneFramebuffer == 0) {
        glGenFramebuffers(1, &sceneFramebuffer);
        glGenRenderbuffers(1, &sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
    }
    // On a resize the same names get new storage. This happens only at a frame's first scaled
    // pass, before anything is drawn to the target, as the window size and the scale hold for the
    // whole frame.
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        sceneTargetFailed = true;  // drawn at full resolution from now on
        Log::Warning("GlRenderer", "the scaled 3D view's target could not be made; the 3D view is drawn at full resolution");
        return false;
    }
    // Noted only on success, so that the size test above never accepts a target that was not
    // completed.
    sceneWidth = w;
    sceneHeight = h;
    return true;
}

void GlRenderer::ResolveScene() {
    // Two flags, because they answer different questions: bound says where draw calls go now,
    // dirty says the target holds a picture the window has not received.
    if (sceneBound) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneBound = false;
    }
    if (!sceneDirty) {
        return;
    }
    sceneDirty = false;
    // The area holds left, bottom, right and top in window pixels, around all scaled views drawn
    // since the last copy.
    const PixelBox dst{sceneArea[0], sceneArea[1], sceneArea[2] - sceneArea[0], sceneArea[3] - sceneArea[1]};
    const PixelBox src = Scaled(dst, sceneScale);
    glDisable(GL_SCISSOR_TEST);  // it would cut the copy
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches the small picture to window size. Linear filtering is allowed only for colour, and
    // depth is not copied.
    glBlitFramebuffer(src.x, src.y, src.x + src.w, src.y + src.h, dst.x, dst.y, dst.x + dst.w, dst.y + dst.h,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawPass(const FrameDrawList& frame, const CameraPass& pass) {
    // A camera with no pixels returns before any OpenGL state is touched.
    const PixelBox windowBox = ToPixels(pass.pixelRect);
    if (windowBox.w <= 0 || windowBox.h <= 0) {
        return;
    }
    // Only a view that clears its colour can go to the scene target: one drawn over what was drawn before
    // it must be drawn where that is.
    const bool scaled = sceneScale < 1.0f && !sceneTargetFailed && IsPerspective(pass.projection) &&
                        pass.clear == ClearMode::Color && PrepareSceneTarget();
    // The target is prepared last in the condition above, so it is made only once a view really
    // qualifies. Orthographic views always draw at full resolution.
    if (scaled) {
        if (!sceneBound) {
            glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
            sceneBound = true;
        }
        // The first scaled view since the last copy starts the area and later ones widen it: views
        // over 0..960 and 960..1920 give 0..1920.
        if (!sceneDirty) {
            sceneArea[0] = windowBox.x;
            sceneArea[1] = windowBox.y;
            sceneArea[2] = windowBox.x + windowBox.w;
            sceneArea[3] = windowBox.y + windowBox.h;
            sceneDirty = true;
        } else {
            sceneArea[0] = std::min(sceneArea[0], windowBox.x);
            sceneArea[1] = std::min(sceneArea[1], windowBox.y);
            sceneArea[2] = std::max(sceneArea[2], windowBox.x + windowBox.w);
            sceneArea[3] = std::max(sceneArea[3], windowBox.y + windowBox.h);
        }
    } else {
        // The scaled picture must reach the window before this pass draws there; copied later, it
        // would cover what this pass drew.
        ResolveScene();
    }
    const float toTarget = scaled ? sceneScale : 1.0f;
    const PixelBox box = scaled ? Scaled(windowBox, toTarget) : windowBox;
    glViewport(box.x, box.y, box.w, box.h);
    // glClear ignores the viewport but obeys the scissor box and the depth mask. So the scissor
    // comes first, to keep the clear inside this camera's area, and depth writes must be on or the
    // depth would not be cleared.
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.w, box.h);
    glDepthMask(GL_TRUE);
    if (pass.clear == ClearMode::Color) {
        glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (pass.clear == ClearMode::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const Matrix4x4 viewProjection = pass.projection * pass.view;
    glUniform3f(uniforms.lightDirection, frame.lightDirection.x, frame.lightDirection.y, frame.lightDirection.z);
    glUniform3f(uniforms.lightColor, frame.lightColor.r, frame.lightColor.g, frame.lightColor.b);
    glUniform3f(uniforms.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    // The locals from here on mirror OpenGL's state. Each starts out matching a call made beside
    // it and changes only together with one; a state call added in the loop without its local
    // would make later items skip changes they need.
    bool blending = false;
    glDisable(GL_BLEND);
    bool billboard = false;
    glUniform1i(uniforms.billboard, 0);
    SetMatrix(uniforms.projection, pass.projection);
    glUniform1i(uniforms.fog, pass.fog ? 1 : 0);
    glUniform3f(uniforms.fogColor, pass.background.r, pass.background.g, pass.background.b);
    glUniform2f(uniforms.fogRange, pass.fogStart, pass.fogEnd);
    PixelBox scissor = box;
    // What the last draw set, so that a run of items of one material sets its texture and values once
    // (with a software driver each uniform set costs a copy of the program's constants).
    GLuint boundTexture = 0;
    glActiveTexture(GL_TEXTURE0);
    GLuint boundVao = 0;
    Vector2 lastUvScale{-1.0f, -1.0f};
    Vector2 lastUvOffset{-1.0f, -1.0f};
    Color lastColor{-1.0f, -1.0f, -1.0f, -1.0f};
    // Neither 0 nor 1, so the first item drawn always sets the uniform.
    int lastLit = -1;
    int culling = 0;  // 0: both sides drawn; +1 / -1: back faces culled, the front counter-clockwise / clockwise
    glDisable(GL_CULL_FACE);
    for (const DrawCommand* each : pass.commands) {
        const DrawCommand& cmd = *each;
        if (cmd.mesh == nullptr || cmd.mesh->IsEmpty()) {
            continue;
        }
        // Clip rectangles come in window pixels, so they shrink with the view before they meet its
        // box. An item clipped away entirely is skipped before its mesh or texture is uploaded.
        const PixelBox wanted = cmd.clipped ? Inside(scaled ? Scaled(ToPixels(cmd.clip), toTarget) : ToPixels(cmd.clip), box)
                                            : box;
        if (wanted.w <= 0 || wanted.h <= 0) {
            continue;
        }
        if (!(wanted == scissor)) {
            scissor = wanted;
            glScissor(scissor.x, scissor.y, scissor.w, scissor.h);
        }
        // Blended items are still tested against the depth of opaque ones but write none, so they
        // do not hide each other. That is why they have to arrive sorted, after the opaque ones.
        if (cmd.blended != blending) {
            blending = cmd.blended;
            if (blending) {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        // An upload in MeshFor or TextureFor binds the object it returns. The checks below then
        // either bind that object again or find it already recorded, so the remembered bindings
        // stay true.
        const GpuMesh* mesh = MeshFor(*cmd.mesh);
        const Matrix4x4 modelView = pass.view * cmd.model;
        if (const GLuint texture = TextureFor(cmd.texture); texture != boundTexture) {
            boundTexture = texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        if (cmd.billboard != billboard) {
            billboard = cmd.billboard;
            glUniform1i(uniforms.billboard, billboard ? 1 : 0);
        }
        // Set for each item, as fog distance and billboards both use it. The two matrices below
        // are read only by the shader's ordinary branch, so billboards save the matrix inverse.
        SetMatrix(uniforms.modelView, modelView);
        if (!billboard) {
            SetMatrix(uniforms.mvp, viewProjection * cmd.model);
            SetNormalMatrix(uniforms.normalMatrix, cmd.model);
        }
        if (!(cmd.uvScale == lastUvScale) || !(cmd.uvOffset == lastUvOffset)) {
            lastUvScale = cmd.uvScale;
            lastUvOffset = cmd.uvOffset;
            glUniform4f(uniforms.uvTransform, cmd.uvScale.x, cmd.uvScale.y, cmd.uvOffset.x, cmd.uvOffset.y);
        }
        if (!(cmd.color == lastColor)) {
            lastColor = cmd.color;
            glUniform4f(uniforms.color, cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a);
        }
        if (const int lit = cmd.lit ? 1 : 0; lit != lastLit) {
            lastLit = lit;
            glUniform1i(uniforms.lit, lit);
        }
        // Opaque closed surfaces lose their back faces; the front is the outward side as the eye sees it
        // (OpenGL's front is counter-clockwise in a right-handed eye space), so a mirroring pose turns it.
        int front = 0;
        // The model and view matrices are judged together, so a flip in either counts. With a
        // positive winding, a positive determinant gives 1 and a mirroring one gives -1; two
        // negatives agree and give 1 again.
        if (!cmd.blended && !cmd.billboard && mesh->outwardWinding != 0) {
            front = (Handedness(modelView) >= 0.0f) == (mesh->outwardWinding > 0) ? 1 : -1;
        }
        if (front != culling) {
            if (front == 0) {
                glDisable(GL_CULL_FACE);
            } else {
                // Changing between the two front sides needs only glFrontFace, since culling is
                // already on.
                if (culling == 0) {
                    glEnable(GL_CULL_FACE);
                }
                glFrontFace(front > 0 ? GL_CCW : GL_CW);
            }
            culling = front;
        }
        if (mesh->vao != boundVao) {
            boundVao = mesh->vao;
            glBindVertexArray(mesh->vao);
        }
        // The null pointer is an offset of 0 into the element buffer that the bound vertex array
        // carries.
        glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // Restores what the start of a pass and the next frame's clear rely on, whatever the last item
    // set.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::Draw(const FrameDrawList& frame) {
    // Raised before any pass, so each copy used below is stamped with this frame's number.
    ++frameNumber;
    width = frame.width;
    height = frame.height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The last pass's box would otherwise limit the clear to one camera's area.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Faces are drawn from both sides (flipped sprites and the inside of open shapes must still show), but
    // for the opaque closed surfaces, whose back faces DrawPass culls.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // An item at exactly the depth already there still draws, so of two surfaces in one plane the
    // later one shows.
    glDepthFunc(GL_LEQUAL);
    // Alpha has its own factors so that coverage adds up: half-transparent over opaque gives 0.5 +
    // 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(shader.Program());
    glUniform1i(uniforms.texture, 0);
    for (const CameraPass& pass : frame.passes) {
        DrawPass(frame, pass);
    }
    // If the last pass was scaled, its picture is still off-screen and is copied now.
    ResolveScene();
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    Evict();
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR && !errorReported) {
        errorReported = true;  // once: a broken driver would otherwise fill the log every frame
        Log::Error("GlRenderer", "OpenGL reported error " + std::to_string(error) + " while drawing");
    }
}

Image GlRenderer::ReadPixels() {
    // The size is the one the last Draw was given.
    if (width <= 0 || height <= 0) {
        return {};
    }
    Image image(width, height);
    if (image.IsEmpty()) {
        return {};
    }
    std::vector<std::uint8_t> bottomUp(image.Pixels().size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer holds the frame only until the window swaps, so this belongs after Draw and
    // before the swap.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        Log::Warning("GlRenderer", "the frame could not be read back");
        return {};
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4u;
    auto out = image.Pixels();
    // OpenGL hands over the bottom row first while images keep the top one first, so the rows are
    // copied in reverse.
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.data() + static_cast<std::size_t>(y) * rowBytes,
                    bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes, rowBytes);
    }
    // Starts at the first pixel's alpha byte and steps over four bytes at a time, leaving the
    // colours as they are.
    for (std::size_t i = 3; i < out.size(); i += 4) {
        out[i] = 255;  // the screen is opaque whatever alpha the blending left behind
    }
    return image;
}

}  // namespace engine::render

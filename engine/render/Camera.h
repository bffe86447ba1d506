#pragma once

#include <cstdint>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// A view of the world drawn into a part of the screen: perspective or orthographic, looking along its
// object's forward axis (+z) with y up. Cameras draw in order of depth (lowest first); each clears its
// area as told and draws the renderers on the layers of its culling mask. Screen points are drawable
// pixels with the origin at the bottom left; viewport points are 0..1 over the camera's area; the z of
// either is the distance in world units in front of the camera.
namespace engine {

enum class CameraClearFlags { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

class Camera final : public Component {
public:
    static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

    Camera() = default;
    Camera(const Camera&) = default;

    /// The first enabled camera on an active object tagged "MainCamera" in the current world, or null.
    static Camera* Main();

    // Projection.
    [[nodiscard]] bool Orthographic() const { return orthographic; }
    void SetOrthographic(bool value) { orthographic = value; }
    /// Vertical, in degrees; kept within (0, 179].
    [[nodiscard]] float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees);
    /// Half the view's height in world units, for orthographic cameras.
    [[nodiscard]] float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float value) { orthographicSize = value; }
    [[nodiscard]] float NearClipPlane() const { return nearClip; }
    void SetNearClipPlane(float value) { nearClip = value; }
    [[nodiscard]] float FarClipPlane() const { return farClip; }
    void SetFarClipPlane(float value) { farClip = value; }
    /// Width over height: the pixel area's, unless set.
    [[nodiscard]] float Aspect() const;
    /// A positive value overrides the pixel aspect until ResetAspect.
    void SetAspect(float value);
    void ResetAspect() { aspectOverride = 0.0f; }

    // Drawing.
    [[nodiscard]] float Depth() const { return depth; }
    void SetDepth(float value) { depth = value; }
    [[nodiscard]] CameraClearFlags ClearFlags() const { return clearFlags; }
    void SetClearFlags(CameraClearFlags value) { clearFlags = value; }
    [[nodiscard]] Color BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Color value) { backgroundColor = value; }
    // Fog: lit surfaces fade linearly into the background colour from `start` to `end` (world units of
    // distance from the camera), so the far end of the view fades instead of popping in. Off while end is
    // not beyond start (the default).
    [[nodiscard]] float FogStart() const { return fogStart; }
    [[nodiscard]] float FogEnd() const { return fogEnd; }
    [[nodiscard]] bool HasFog() const { return fogEnd > fogStart; }
    /// Values that are not finite turn the fog off.
    void SetFog(float start, float end);
    void ClearFog() { fogStart = fogEnd = 0.0f; }
    /// Bit n set: renderers on layer n are drawn.
    [[nodiscard]] std::uint32_t CullingMask() const { return cullingMask; }
    void SetCullingMask(std::uint32_t value) { cullingMask = value; }
    /// False for layers outside 0..31.
    [[nodiscard]] bool DrawsLayer(int layer) const;

    // Screen area.
    /// Normalised over the screen: (0, 0, 1, 1) is all of it.
    [[nodiscard]] Rect ViewportRect() const { return viewportRect; }
    void SetViewportRect(Rect value) { viewportRect = value; }
    /// The viewport rectangle clipped to the screen, in pixels.
    [[nodiscard]] Rect PixelRect() const;
    [[nodiscard]] int PixelWidth() const;
    [[nodiscard]] int PixelHeight() const;

    // Matrices, in OpenGL's eye convention (looking down -z), for drawing.
    [[nodiscard]] Matrix4x4 WorldToCameraMatrix() const;
    [[nodiscard]] Matrix4x4 ProjectionMatrix() const;

    // Conversions.
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// From the near plane through the screen point, away from the camera.
    [[nodiscard]] Ray ScreenPointToRay(Vector2 screen) const;
    [[nodiscard]] Ray ViewportPointToRay(Vector2 viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Half the view's width and height at `distance` in front of the camera.
    [[nodiscard]] Vector2 HalfExtentsAt(float distance) const;
    [[nodiscard]] float EffectiveNear() const;
    [[nodiscard]] float EffectiveFar() const;

    bool orthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float aspectOverride = 0.0f;  // 0: follow the pixel area
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::FromBytes(49, 77, 121);
    std::uint32_t cullingMask = kEverything;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    Rect viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine

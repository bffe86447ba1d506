/*
 * Maps points between world, viewport (0 to 1 across the camera's part of the screen) and screen
 * pixels, and supplies the matrices for drawing. Both paths take shape, field of view and clip
 * distances from the same helpers, so picking agrees with the picture. Pixel sizes come from the
 * world's RenderDevice, which the camera joins when enabled and leaves when disabled. In viewport
 * and screen points z carries the distance along the view direction, and that is what makes the
 * conversions reversible.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float kMinPerspectiveNear = 0.01f;
constexpr float kMinDepthRange = 0.01f;
constexpr float kMinDistance = 1e-6f;  // keeps points on the camera's plane finite

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Disabled cameras are passed over and the first enabled one wins. Null without a current world or
// such a camera, so callers have to check.
Camera* Camera::Main() {
    const World* world = World::Current();
    if (world == nullptr) {
        return nullptr;
    }
    for (Object* object : world->FindAllWithTag("MainCamera")) {
        for (Camera* camera : object->GetComponents<Camera>()) {
            if (camera->Enabled()) {
                return camera;
            }
        }
    }
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    // Finiteness is tested first because std::clamp lets NaN through. 200 becomes 179, short of
    // 180 where the tangent has no bound; NaN keeps the old angle.
    fieldOfView = std::isfinite(degrees) ? std::clamp(degrees, 0.01f, 179.0f) : fieldOfView;
}

void Camera::SetFog(float start, float end) {
    // One bad distance clears the fog altogether, so a half-set pair is not kept.
    if (std::isfinite(start) && std::isfinite(end)) {
        fogStart = start;
        fogEnd = end;
    } else {
        ClearFog();
    }
}

// 0 stands for no override: a bad or non-positive value brings back the shape of the pixel
// rectangle.
void Camera::SetAspect(float value) { aspectOverride = std::isfinite(value) && value > 0.0f ? value : 0.0f; }

float Camera::Aspect() const {
    if (aspectOverride > 0.0f) {
        return aspectOverride;
    }
    const Rect r = PixelRect();
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

bool Camera::DrawsLayer(int layer) const {
    // The range is tested first because shifting a 32-bit value by 32 or more is undefined. A mask
    // of 5 draws layers 0 and 2.
    return layer >= 0 && layer < 32 && (cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
}

Rect Camera::PixelRect() const {
    const RenderDevice& device = GetObject().GetWorld().Service<RenderDevice>();
    const auto w = static_cast<float>(device.ScreenWidth());
    const auto h = static_cast<float>(device.ScreenHeight());
    // The edges are clamped, not the size, so a part hanging off the screen is cut away: from
    // -0.25 to 0.5 on 1920 pixels gives 0 to 960. The std::max turns a negative size into an empty
    // rectangle.
    const float x0 = Clamp01(viewportRect.x);
    const float y0 = Clamp01(viewportRect.y);
    const float x1 = std::max(x0, Clamp01(viewportRect.XMax()));
    const float y1 = std::max(y0, Clamp01(viewportRect.YMax()));
    return Rect::MinMax(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::PixelWidth() const { return static_cast<int>(std::lround(PixelRect().width)); }

int Camera::PixelHeight() const { return static_cast<int>(std::lround(PixelRect().height)); }

float Camera::EffectiveNear() const {
    // A perspective projection needs a near plane in front of the eye; an orthographic one may
    // have it at 0 or behind.
    return orthographic ? nearClip : std::max(nearClip, kMinPerspectiveNear);
}

// Keeps the depth range from being empty or reversed: near 0.3 with far 0.1 gives a far of 0.31.
float Camera::EffectiveFar() const { return std::max(farClip, EffectiveNear() + kMinDepthRange); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetObject().GetTransform();
    const Quaternion inverse = Quaternion::Inverse(t.Rotation());
    // Moves the world by minus the position, then turns it back. The scale is fixed at one, so a
    // scaled object does not distort its camera's view.
    Matrix4x4 view = Matrix4x4::TRS({}, inverse, Vector3::One()) * Matrix4x4::Translate(-t.Position());
    // Our cameras look along +z; OpenGL's eye looks down -z.
    for (int c = 0; c < 4; ++c) {
        view.m[2][c] = -view.m[2][c];
    }
    return view;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        // orthographicSize is half the height: 5 with an aspect of 1.6 shows -8 to 8 across and -5
        // to 5 up.
        const float h = orthographicSize;
        return Matrix4x4::Orthographic(-h * aspect, h * aspect, -h, h, EffectiveNear(), EffectiveFar());
    }
    return Matrix4x4::Perspective(fieldOfView, aspect, EffectiveNear(), EffectiveFar());
}

Vector2 Camera::HalfExtentsAt(float distance) const {
    const float aspect = Aspect();
    if (orthographic) {
        return {orthographicSize * aspect, orthographicSize};
    }
    // Degrees times pi / 360 is half the angle in radians. For 60 degrees the tangent is about
    // 0.577, so at distance 10 the half height is about 5.77. A negative distance gives negative
    // extents, and copysign keeps that sign near zero.
    const float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
    const float d = std::fabs(distance) < kMinDistance ? std::copysign(kMinDistance, distance) : distance;
    return {d * tanHalf * aspect, d * tanHalf};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = GetObject().GetTransform();
    const Vector3 local = Quaternion::Inverse(t.Rotation()).Rotate(world - t.Position());
    const Vector2 half = HalfExtentsAt(local.z);
    // With a half width of 5, a local x of 2.5 lands at 0.75. Behind the camera the extents are
    // negative and the point comes out mirrored, so check that z is positive before using x and y.
    const float vx = half.x != 0.0f ? 0.5f + local.x / (2.0f * half.x) : 0.5f;
    const float vy = half.y != 0.0f ? 0.5f + local.y / (2.0f * half.y) : 0.5f;
    return {vx, vy, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = GetObject().GetTransform();
    const Vector2 half = HalfExtentsAt(viewport.z);
    // Undoes WorldToViewportPoint with the same extents; viewport.z must be the distance from the
    // camera, not a depth-buffer value.
    const Vector3 local{(viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z};
    return t.Position() + t.Rotation().Rotate(local);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = PixelRect();
    // An empty rectangle gives 0 instead of dividing by zero.
    return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = PixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    // The ray starts on the near plane, so nothing closer than what is drawn gets hit. In
    // perspective that plane is at least 0.01 away, which leaves a usable direction from the
    // camera to the origin; orthographic rays are all parallel.
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, EffectiveNear()});
    const Transform& t = GetObject().GetTransform();
    if (orthographic) {
        return {origin, t.Forward().Normalized()};
    }
    return {origin, (origin - t.Position()).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 v = ScreenToViewportPoint({screen.x, screen.y, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

void Camera::OnEnable() { GetObject().GetWorld().Service<RenderDevice>().Add(*this); }

void Camera::OnDisable() {
    // Unlike OnEnable this accepts that the world has no device; there is then nothing to leave.
    if (RenderDevice* device = GetObject().GetWorld().FindService<RenderDevice>()) {
        device->Remove(*this);
    }
}

}  // namespace engine

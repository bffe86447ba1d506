#pragma once

#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

// The motion of a scroller's content, apart from any scene object: the range the offset must end in and
// may overshoot to, the glide and its damping, the springs that pull the content back into its range or
// onto a snap position, and the snap indices. Units are the scroller's local units; rectangles have y up.
// Plain data with the steps as functions; the scroller component owns one and feeds it its settings.
namespace uiframework::detail {

enum class ScrollAxisMode { Free = 0, Locked = 1, Snap = 2 };

// What the scene configures (the scroller's settings, passed to each step).
struct ScrollerSettings {
    ScrollAxisMode xDragSets = ScrollAxisMode::Snap;
    ScrollAxisMode yDragSets = ScrollAxisMode::Snap;
    float springK = 50.0f;        // stiffness
    float springBounce = 0.0f;    // velocity damping while moving away from the target or further out
    float springRebound = 15.0f;  // velocity damping while moving back
    float dampTime = 0.4f;        // seconds for the springs to come back after a drag
    float maxSpeed = 32.0f;       // units per second, per axis
    std::int32_t snapStartXInterval = 0;
    std::int32_t snapEndXInterval = 0;
    std::int32_t snapStartYInterval = 0;
    std::int32_t snapEndYInterval = 0;
};

class ScrollerMotion {
public:
    static constexpr float kFixedDt = 0.02f;         // the longest spring sub-step
    static constexpr float kMaxFrameTime = 0.04f;    // a longer frame counts as this long
    static constexpr float kSnapArrival = 0.01f;     // closer than this to its snap position the content sits on it
    static constexpr float kStopSpeedSquared = 0.16f;  // slower than 0.4 units a second it stops
    static constexpr float kMinSpringTime = 1e-5f;

    struct SnapChange {
        bool x = false;
        bool y = false;
    };
    enum class Axis { X = 0, Y = 1 };

    // State.
    engine::Vector2 offset;
    engine::Vector2 velocity;
    engine::Rect offsetRect;       // where the offset must end
    engine::Rect offsetRectExtra;  // where it may go while overshooting
    engine::Rect scrollArea{0.0f, 0.0f, 1.0f, 1.0f};
    engine::Rect totalArea;
    engine::Vector2 snapSpace;  // per axis; 0 switches snapping of that axis off
    std::int32_t snapIndexX = 0;
    std::int32_t snapIndexY = 0;
    bool easingX = false;
    bool easingY = false;
    engine::Vector2 snapTargets;
    float damping = 0.6f;  // fraction of the velocity lost per second
    engine::Vector2 prevSpringForce;
    bool scrollX = true;
    bool scrollY = true;
    float activeSpringK = 0.0f;
    float activeSpringBounce = 0.0f;
    float activeSpringRebound = 0.0f;
    float activeSpringKVel = 0.0f;
    float activeSpringBounceVel = 0.0f;
    float activeSpringReboundVel = 0.0f;

    /// The springs in force become the configured ones (a scroller waking up).
    void ResetSprings(const ScrollerSettings& s);
    /// A drag starts: the springs in force drop to nothing and grow back after the release.
    void ZeroSprings();

    /// The scrolling axes and both ranges, from the window and the content.
    void UpdateRanges(const ScrollerSettings& s);
    /// UpdateRanges, then the offset is kept within the overshoot range on the scrolling axes.
    void UpdateOffsetRect(const ScrollerSettings& s);
    /// The nearest snap index (half-way goes to the lower one, clamped to the axis's interval) and its
    /// target, for each snapping axis that is not easing; says which indices changed.
    SnapChange UpdateSnapData(const ScrollerSettings& s);

    /// Kept within the overshoot range; stops any ease (the caller then updates the snap data).
    void SetOffset(engine::Vector2 value);
    /// Each axis kept within ±maxSpeed.
    void SetVelocity(engine::Vector2 value, float maxSpeed);
    /// Sets the axis's index (clamped) and target; `jump` moves the offset there at once and stops an ease.
    void SetSnap(const ScrollerSettings& s, Axis axis, std::int32_t index, bool jump);
    /// On a snapping axis: the springs carry the content to that index (clamped).
    void EaseToSnap(const ScrollerSettings& s, Axis axis, std::int32_t index);

    /// One frame of `dt` seconds (capped): the glide with its damping, the overshoot bound, the snap data,
    /// and unless `held` (and only with content) the springs in sub-steps, which change only the velocity.
    SnapChange Step(const ScrollerSettings& s, bool held, bool hasElements, float dt);

    /// The spring force on one axis for the settings and state as they are (no side effects).
    [[nodiscard]] float AxisForce(const ScrollerSettings& s, Axis axis) const;

private:
    void SpringSubStep(const ScrollerSettings& s, float step);
    [[nodiscard]] static std::int32_t ClampIndex(std::int32_t index, std::int32_t start, std::int32_t end);
};

}  // namespace uiframework::detail

/*
 * Moves a scroller's content offset over time: it coasts and slows down, is pulled back when it
 * leaves its range, and settles on snap positions. Step runs once per frame and goes from ranges
 * to movement, damping, clamping, snap choice and finally springs, each stage using what the one
 * before left in the members. Springs change only the velocity, apart from the final placing on a
 * snap target, so their effect on the offset shows in the next Step. The setters work on the same
 * members between steps, and SetOffset clamps to the ranges computed last.
 */
#include "ui/framework/detail/ScrollerMotion.h"

#include <algorithm>
#include <cmath>

#include "core/XOLMath.h"

namespace uiframework::detail {

namespace {

// One axis of the range: the content [c0, c1] in the window [w0, w1]. Its far edge may come to the window's
// far edge, its near edge back to the window's near edge.
void AxisRange(bool scrolls, float w0, float w1, float c0, float c1, bool collapseHigh, float& lo, float& hi,
               float& extra) {
    // A locked axis gets an empty range at zero, so Step and SetOffset hold its offset at 0.
    if (!scrolls) {
        lo = hi = extra = 0.0f;
        return;
    }
    // For a window of 0 to 100 and content of 0 to 300, the offset runs from -200 (far edges
    // together) to 0 (near edges together).
    lo = w1 - c1;
    hi = w0 - c0;
    // Content of 0 to 60 in the same window gives lo 40 and hi 0, which have crossed. The range
    // becomes a single point: 0 for x, 40 for y.
    if (lo > hi) {
        // Content smaller than the window: x keeps the left edges together, y the top edges.
        if (collapseHigh) {
            lo = hi;
        } else {
            hi = lo;
        }
    }
    // How far the content may go past its range before it is stopped hard: 100 in the first
    // example, 60 in the second.
    extra = std::min(c1 - c0, w1 - w0);
}

// Towards the configured value over dampTime, at most configured / dampTime a second.
float Approach(float current, float configured, float& velocity, float dampTime, float step) {
    // Written as a negation so that a NaN takes this branch too, along with zero and negative
    // times.
    if (!(dampTime > 0.0f)) {
        velocity = 0.0f;
        return configured;  // no time to come back in: at once (and no division by zero)
    }
    return XOL::Math::XOLMath::SmoothDamp(current, configured, velocity, dampTime, std::fabs(configured) / dampTime,
                                          step);
}

}  // namespace

// Puts the springs at full strength at once. The rates are cleared too, or the next Approach would
// carry on with an old movement.
void ScrollerMotion::ResetSprings(const ScrollerSettings& s) {
    activeSpringK = s.springK;
    activeSpringBounce = s.springBounce;
    activeSpringRebound = s.springRebound;
    activeSpringKVel = activeSpringBounceVel = activeSpringReboundVel = 0.0f;
}

// Lets the springs start from nothing, so that SpringSubStep builds them up over dampTime and the
// pull towards a snap target sets in gently.
void ScrollerMotion::ZeroSprings() {
    activeSpringK = activeSpringBounce = activeSpringRebound = 0.0f;
    activeSpringKVel = activeSpringBounceVel = activeSpringReboundVel = 0.0f;
}

void ScrollerMotion::UpdateRanges(const ScrollerSettings& s) {
    scrollX = s.xDragSets != ScrollAxisMode::Locked;
    scrollY = s.yDragSets != ScrollAxisMode::Locked;
    float x0 = 0.0f;
    float x1 = 0.0f;
    float ex = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    float ey = 0.0f;
    AxisRange(scrollX, scrollArea.x, scrollArea.XMax(), totalArea.x, totalArea.XMax(), true, x0, x1, ex);
    AxisRange(scrollY, scrollArea.y, scrollArea.YMax(), totalArea.y, totalArea.YMax(), false, y0, y1, ey);
    offsetRect = engine::Rect::MinMax(x0, y0, x1, y1);
    offsetRectExtra = engine::Rect::MinMax(x0 - ex, y0 - ey, x1 + ex, y1 + ey);
}

// Clamps to the wider range, so content left slightly outside after a change of size is drawn back
// by the springs rather than jumping. A locked axis keeps its offset here.
void ScrollerMotion::UpdateOffsetRect(const ScrollerSettings& s) {
    UpdateRanges(s);
    if (scrollX) {
        offset.x = std::clamp(offset.x, offsetRectExtra.x, offsetRectExtra.XMax());
    }
    if (scrollY) {
        offset.y = std::clamp(offset.y, offsetRectExtra.y, offsetRectExtra.YMax());
    }
}

std::int32_t ScrollerMotion::ClampIndex(std::int32_t index, std::int32_t start, std::int32_t end) {
    if (index < start) {
        return start;
    }
    return index > end ? end : index;
}

// Follows the offset to the nearest snap position, except on an axis that is easing: there the
// target was chosen by EaseToSnap and must not be replaced by whatever the content is passing.
ScrollerMotion::SnapChange ScrollerMotion::UpdateSnapData(const ScrollerSettings& s) {
    SnapChange change;
    const auto nearest = [](float value, float step) {
        // With a step of 50, an offset of 80 is 1.6 steps and gives index 2, 75 gives 1, and -80
        // gives -2.
        const float f = value / step;
        const float i = std::floor(f);
        return static_cast<std::int32_t>(f - i > 0.5f ? i + 1.0f : i);  // exactly half-way: the lower index
    };
    if (!easingX && s.xDragSets == ScrollAxisMode::Snap && snapSpace.x > 0.0f) {
        const std::int32_t i = ClampIndex(nearest(offset.x, snapSpace.x), s.snapStartXInterval, s.snapEndXInterval);
        change.x = i != snapIndexX;
        snapIndexX = i;
        snapTargets.x = snapSpace.x * static_cast<float>(i);
    }
    if (!easingY && s.yDragSets == ScrollAxisMode::Snap && snapSpace.y > 0.0f) {
        const std::int32_t i = ClampIndex(nearest(offset.y, snapSpace.y), s.snapStartYInterval, s.snapEndYInterval);
        change.y = i != snapIndexY;
        snapIndexY = i;
        snapTargets.y = snapSpace.y * static_cast<float>(i);
    }
    return change;
}

// Ends any ease but leaves the velocity, so moving content goes on from the new place.
void ScrollerMotion::SetOffset(engine::Vector2 value) {
    offset = {std::clamp(value.x, offsetRectExtra.x, offsetRectExtra.XMax()),
              std::clamp(value.y, offsetRectExtra.y, offsetRectExtra.YMax())};
    easingX = easingY = false;
}

void ScrollerMotion::SetVelocity(engine::Vector2 value, float maxSpeed) {
    // The absolute value keeps the lower bound from exceeding the upper, which std::clamp
    // requires. Each axis is limited separately, so a diagonal speed can be greater than maxSpeed.
    const float m = std::fabs(maxSpeed);
    velocity = {std::clamp(value.x, -m, m), std::clamp(value.y, -m, m)};
}

// Without a jump only the target moves, and unless the axis is easing the next Step picks the
// nearest index again. A jump places the offset at once, without clamping it to the range.
void ScrollerMotion::SetSnap(const ScrollerSettings& s, Axis axis, std::int32_t index, bool jump) {
    if (axis == Axis::X) {
        snapIndexX = ClampIndex(index, s.snapStartXInterval, s.snapEndXInterval);
        snapTargets.x = snapSpace.x * static_cast<float>(snapIndexX);
        if (jump) {
            easingX = false;
            offset.x = snapTargets.x;
        }
    } else {
        snapIndexY = ClampIndex(index, s.snapStartYInterval, s.snapEndYInterval);
        snapTargets.y = snapSpace.y * static_cast<float>(snapIndexY);
        if (jump) {
            easingY = false;
            offset.y = snapTargets.y;
        }
    }
}

void ScrollerMotion::EaseToSnap(const ScrollerSettings& s, Axis axis, std::int32_t index) {
    const ScrollAxisMode mode = axis == Axis::X ? s.xDragSets : s.yDragSets;
    if (mode != ScrollAxisMode::Snap) {
        return;
    }
    (axis == Axis::X ? easingX : easingY) = true;
    SetSnap(s, axis, index, false);
}

float ScrollerMotion::AxisForce(const ScrollerSettings& s, Axis axis) const {
    const bool x = axis == Axis::X;
    const ScrollAxisMode mode = x ? s.xDragSets : s.yDragSets;
    const float position = x ? offset.x : offset.y;
    const float v = x ? velocity.x : velocity.y;
    // An axis set to snap but with no snap step does not snap: it keeps to its range like a free one.
    if (mode == ScrollAxisMode::Snap && (x ? snapSpace.x : snapSpace.y) > 0.0f) {
        const float d = (x ? snapTargets.x : snapTargets.y) - position;
        if (std::fabs(d) <= kSnapArrival) {
            return 0.0f;
        }
        // Moving towards the target uses the rebound damping, moving away the bounce damping. At
        // 90 with a target of 100 and a velocity of 5, the force is 10 times the stiffness minus 5
        // times the rebound.
        const float c = d * v >= 0.0f ? activeSpringRebound : activeSpringBounce;
        return d * activeSpringK - v * c;
    }
    const float lo = x ? offsetRect.x : offsetRect.y;
    const float hi = x ? offsetRect.XMax() : offsetRect.YMax();
    if (position < lo) {
        const float c = v < 0.0f ? activeSpringBounce : activeSpringRebound;
        // Uses the configured stiffness, not the one being built up, so the pull back into range
        // is at full strength even after ZeroSprings; only the damping builds up.
        return (lo - position) * s.springK - v * c;
    }
    if (position > hi) {
        const float c = v > 0.0f ? activeSpringBounce : activeSpringRebound;
        return -(position - hi) * s.springK - v * c;
    }
    return 0.0f;
}

void ScrollerMotion::SpringSubStep(const ScrollerSettings& s, float step) {
    activeSpringK = Approach(activeSpringK, s.springK, activeSpringKVel, s.dampTime, step);
    activeSpringBounce = Approach(activeSpringBounce, s.springBounce, activeSpringBounceVel, s.dampTime, step);
    activeSpringRebound = Approach(activeSpringRebound, s.springRebound, activeSpringReboundVel, s.dampTime, step);
    // Both forces are taken before the loop below may move the offset onto its target.
    engine::Vector2 force{AxisForce(s, Axis::X), AxisForce(s, Axis::Y)};
    // A snapping axis that has arrived sits on its target and ends its ease.
    for (const Axis axis : {Axis::X, Axis::Y}) {
        const bool x = axis == Axis::X;
        const ScrollAxisMode mode = x ? s.xDragSets : s.yDragSets;
        if (mode == ScrollAxisMode::Snap && (x ? snapSpace.x : snapSpace.y) > 0.0f &&
            std::fabs((x ? snapTargets.x : snapTargets.y) - (x ? offset.x : offset.y)) <= kSnapArrival) {
            (x ? offset.x : offset.y) = x ? snapTargets.x : snapTargets.y;
            (x ? easingX : easingY) = false;
        }
    }
    prevSpringForce = force;
    SetVelocity(velocity + force * step, s.maxSpeed);
}

ScrollerMotion::SnapChange ScrollerMotion::Step(const ScrollerSettings& s, bool held, bool hasElements, float dt) {
    UpdateRanges(s);
    // A negative time counts as zero, and a long frame is cut to kMaxFrameTime.
    const float dtc = std::clamp(dt, 0.0f, kMaxFrameTime);
    offset += velocity * dtc;
    // Damping is the share of speed lost per second, whatever the frame rate: 0.9 leaves 0.1 after
    // one second and about 0.32 after half of one.
    const float keep = std::pow(std::clamp(1.0f - damping, 0.0f, 1.0f), dtc);
    velocity = velocity * keep;
    // Decay alone never quite reaches zero, so very slow movement is stopped here.
    if (engine::Vector2::Dot(velocity, velocity) <= kStopSpeedSquared) {
        velocity = {};
    }
    offset = {std::clamp(offset.x, offsetRectExtra.x, offsetRectExtra.XMax()),
              std::clamp(offset.y, offsetRectExtra.y, offsetRectExtra.YMax())};
    // Must follow the move and precede the springs, which pull towards the targets chosen here.
    const SnapChange change = UpdateSnapData(s);
    // While a finger holds the content the springs rest, so they don't fight the drag.
    if (hasElements && dtc >= kMinSpringTime && !held) {
        // Sub-steps of at most 0.02 s: a long frame costs two, and a stall does not fling the content.
        for (float remaining = dtc; remaining > 0.0f; remaining -= kFixedDt) {
            SpringSubStep(s, std::min(remaining, kFixedDt));
        }
    }
    return change;
}

}  // namespace uiframework::detail

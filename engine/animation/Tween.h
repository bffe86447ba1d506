#pragma once

#include "engine/animation/Tweens.h"

// Static-style calls for the world's tweens (engine/animation/Tweens.h): each start goes to the device of the tweened
// object's world; StopAll goes to the current world. The queries never create the device.
//
//     engine::TweenSettings s;
//     s.duration = 0.45f;
//     s.ease = &XOL::Math::XOLEasing::EaseOutBack;
//     s.local = true;
//     s.onComplete = engine::TweenMessage("OnTweenEnd", receiver);
//     engine::Tween::MoveTo(row, engine::TweenAxis::X, 0.0f, s);
namespace engine {

class Tween {
public:
    Tween() = delete;

    static void MoveTo(Object& object, Vector3 position, const TweenSettings& settings);
    static void MoveTo(Object& object, TweenAxis axis, float value, const TweenSettings& settings);
    static void ScaleTo(Object& object, Vector3 scale, const TweenSettings& settings);
    static void RotateTo(Object& object, Vector3 eulerDegrees, const TweenSettings& settings);
    static void RotateBy(Object& object, Vector3 eulerDegrees, const TweenSettings& settings);
    static void ValueTo(Object& object, float from, float to, const TweenSettings& settings);
    static void ValueTo(Object& object, Vector3 from, Vector3 to, const TweenSettings& settings);
    static void ValueTo(Object& object, Color from, Color to, const TweenSettings& settings);

    static void Stop(const Object& object, bool includeChildren = false);
    /// Every tween of the current world.
    static void StopAll();
    [[nodiscard]] static bool IsTweening(const Object& object);
};

}  // namespace engine

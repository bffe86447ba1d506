/*
 * Forwards static calls to the Tweens service of a world and drops the ids that the starts return.
 * Starts fetch the service through the tweened object's world and need one to exist, while Stop,
 * StopAll and IsTweening only look for it and take its absence to mean that nothing is running.
 */
#include "engine/animation/Tween.h"

namespace engine {
namespace {

Tweens& DeviceOf(Object& object) { return object.GetWorld().Service<Tweens>(); }

}  // namespace

void Tween::MoveTo(Object& object, Vector3 position, const TweenSettings& settings) {
    DeviceOf(object).MoveTo(object, position, settings);
}

void Tween::MoveTo(Object& object, TweenAxis axis, float value, const TweenSettings& settings) {
    DeviceOf(object).MoveTo(object, axis, value, settings);
}

void Tween::ScaleTo(Object& object, Vector3 scale, const TweenSettings& settings) {
    DeviceOf(object).ScaleTo(object, scale, settings);
}

void Tween::RotateTo(Object& object, Vector3 eulerDegrees, const TweenSettings& settings) {
    DeviceOf(object).RotateTo(object, eulerDegrees, settings);
}

void Tween::RotateBy(Object& object, Vector3 eulerDegrees, const TweenSettings& settings) {
    DeviceOf(object).RotateBy(object, eulerDegrees, settings);
}

void Tween::ValueTo(Object& object, float from, float to, const TweenSettings& settings) {
    DeviceOf(object).ValueTo(object, from, to, settings);
}

void Tween::ValueTo(Object& object, Vector3 from, Vector3 to, const TweenSettings& settings) {
    DeviceOf(object).ValueTo(object, from, to, settings);
}

void Tween::ValueTo(Object& object, Color from, Color to, const TweenSettings& settings) {
    DeviceOf(object).ValueTo(object, from, to, settings);
}

void Tween::Stop(const Object& object, bool includeChildren) {
    // Without a device no tween was started in this world, so there is nothing to stop.
    if (Tweens* device = object.GetWorld().FindService<Tweens>()) {
        device->Stop(object, includeChildren);
    }
}

void Tween::StopAll() {
    // No object names a world here, so the current one is used, and there may be none.
    World* world = World::Current();
    if (world == nullptr) {
        return;
    }
    if (Tweens* device = world->FindService<Tweens>()) {
        device->StopAll();
    }
}

bool Tween::IsTweening(const Object& object) {
    const Tweens* device = object.GetWorld().FindService<Tweens>();
    return device != nullptr && device->IsTweening(object);
}

}  // namespace engine

/*
 * Switches a wheel light between its lit and unlit graphics and, for pins, detects the moment one
 * comes under the pointer. Every physics step each pin measures its angle from straight up; the
 * one that enters the window records itself on the shared UIWheelArrow, lights up and messages it.
 * The arrow in turn calls SetOn on the slice lights, which do no detection themselves.
 */
#include "ui/race/UIWheelActiveElement.h"

#include "ui/race/UIWheelArrow.h"

#include "core/TimeManager.h"
#include "ui/race/UIWheelPopup.h"
#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "engine/scene/Object.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Transform.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

// The ancestor that many levels up, or null.
engine::Object* Up(engine::Object& object, int levels) {
    engine::Object* o = &object;
    for (int i = 0; i < levels && o != nullptr; ++i) {
        o = o->Parent();
    }
    return o;
}

}  // namespace

void UIWheelActiveElement::Awake() { TakeParts(); }

// Looks everything up once, relative to the light's place in the hierarchy: the disc two levels
// up, the wheel three. The flag is set first, so a part missing at that time is not searched for
// again. SetOn and FixedUpdate call it too, which covers a light used before its Awake has run.
void UIWheelActiveElement::TakeParts() {
    if (partsTaken) {
        return;
    }
    partsTaken = true;
    engine::Object& light = GetObject();
    if (engine::Object* on = light.Find("on")) {
        selectedGraphic = on->GetHandle();
    }
    if (engine::Object* off = light.Find("off")) {
        normalGraphic = off->GetHandle();
    }
    isADot = light.Name().find("slice") == std::string::npos;
    if (engine::Object* disc = Up(light, 2)) {
        if (auto* body = disc->GetComponent<engine::Rigidbody2D>()) {
            wheelRb = body->HandleAs<engine::Rigidbody2D>();
        }
    }
    if (engine::Object* wheel = Up(light, 3)) {
        if (engine::Object* centre = wheel->Find("centerRef")) {
            centerTransformRef = centre->GetHandle();
        }
        if (engine::Object* arrow = wheel->Find("red_arrow")) {
            if (auto* pointer = arrow->GetComponent<UIWheelArrow>()) {
                wheelArrow = pointer->HandleAs<UIWheelArrow>();
            }
        }
    }
}

// A missing "off" graphic counts as hidden, but a missing "on" graphic means the light is never
// on.
bool UIWheelActiveElement::IsOn() const {
    const engine::Object* on = selectedGraphic.Get();
    const engine::Object* off = normalGraphic.Get();
    return on != nullptr && on->ActiveSelf() && (off == nullptr || !off->ActiveSelf());
}

void UIWheelActiveElement::SetOn(bool on) {
    TakeParts();
    if (engine::Object* lit = selectedGraphic.Get()) {
        lit->SetActive(on);
    }
    if (engine::Object* unlit = normalGraphic.Get()) {
        unlit->SetActive(!on);
    }
}

void UIWheelActiveElement::FixedUpdate() {
    TakeParts();
    const engine::Rigidbody2D* body = wheelRb.Get();
    UIWheelArrow* arrow = wheelArrow.Get();
    const engine::Object* centre = centerTransformRef.Get();
    if (!isADot || body == nullptr || body->IsKinematic() || !UIWheelPopup::ACTIVATE_LIGHTS || arrow == nullptr ||
        centre == nullptr) {
        return;
    }
    // The pin already recorded is left alone, so it stays lit after leaving the window until
    // another pin takes its place; it then turns itself off below.
    if (arrow->actualDotCollided.Get() == &GetObject()) {
        return;
    }
    const engine::Vector3 d = GetTransform().Position() - centre->GetTransform().Position();
    // The absolute x makes both sides equal, with 0 straight up. An offset of (1, 10) or (-1, 10)
    // gives about 5.7 degrees and passes; (2, 10) gives about 11.3 and does not. Evenly spaced, 24
    // pins stand 15 degrees apart, so a half-width of 7.5 admits one at a time.
    const float degreesFromUp = std::atan2(std::fabs(d.x), d.y) * 180.0f / std::numbers::pi_v<float>;
    if (degreesFromUp >= kUnderPointerDegrees) {
        SetOn(false);
        return;
    }
    const float now = TimeManager::Master().TotalTime();
    // Limits the sound alone: a pin that returns within the interval still lights up and reports.
    // The negative start value lets the first pass tick.
    if (tickTimer < 0.0f || now - tickTimer > kTickInterval) {
        tickTimer = now;
        uirace::detail::RewardSounds::WheelTick();
    }
    // Both handles must be updated before the message, because its handler reads them.
    arrow->lastDotCollided = arrow->actualDotCollided;
    arrow->actualDotCollided = GetObject().GetHandle();
    SetOn(true);
    arrow->GetObject().SendMessage("OnActiveDotChanged", GetObject().Name(), engine::SendOptions::DontRequireReceiver);
}

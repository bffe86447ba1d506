/*
 * Turns pin reports into the slice in front of the pointer and, while ACTIVATE_LIGHTS is off,
 * makes the ticking sound from the pointer's own swing. Pin lights store themselves in the two
 * public dot handles and then send OnActiveDotChanged, which maps a border pin to its slices and
 * moves the glow.
 */
#include "ui/race/UIWheelArrow.h"

#include "ui/race/UIWheelActiveElement.h"
#include "ui/race/UIWheelPopup.h"
#include "ui/race/detail/RewardSounds.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

#include <charconv>
#include <cmath>
#include <numbers>

void UIWheelArrow::Awake() {
    engine::Object* popup = GetObject().Parent();
    for (int i = 1; i < 3 && popup != nullptr; ++i) {
        popup = popup->Parent();
    }
    if (popup != nullptr) {
        if (auto* wheel = popup->GetComponent<UIWheelPopup>()) {
            wheelPopup = wheel->HandleAs<UIWheelPopup>();
        }
    }
}

// Border pins are those with a remainder of 2 when divided by 3. Pin 14 gives k = 5 and so slices
// 4 and 5. Pin 23 would give 7 and 8, so it is wrapped to 7 and 0 by hand; pin 0 shares the pair
// of pin 2.
std::pair<int, int> UIWheelArrow::SlicesAtPin(int pin) {
    if (pin == 0) {
        return {0, 1};
    }
    if (pin == 23) {
        return {7, 0};
    }
    if (pin < 0 || pin > 23 || pin % 3 != 2) {
        return {-1, -1};  // inside a slice
    }
    const int k = (pin + 1) / 3;
    return {k - 1, k};
}

void UIWheelArrow::OnActiveDotChanged(std::string name) {
    // The first pin reported has no predecessor and is ignored; a name also needs something after
    // its three letters.
    if (lastDotCollided.Get() == nullptr || name.size() <= 3) {
        return;
    }
    int pin = -1;
    const char* begin = name.data() + 3;
    if (std::from_chars(begin, name.data() + name.size(), pin).ec != std::errc{}) {
        return;
    }
    const auto [next, prev] = SlicesAtPin(pin);
    if (next < 0) {
        return;
    }
    const engine::Object* dot = actualDotCollided.Get();
    engine::Object* disc = dot != nullptr && dot->Parent() != nullptr ? dot->Parent()->Parent() : nullptr;
    if (disc == nullptr) {
        return;
    }
    engine::Object* nextSlice = disc->Find("slices/slice" + std::to_string(next));
    engine::Object* prevSlice = disc->Find("slices/slice" + std::to_string(prev));
    sliceNext = nextSlice != nullptr ? nextSlice->GetHandle() : engine::Handle<engine::Object>();
    slicePrev = prevSlice != nullptr ? prevSlice->GetHandle() : engine::Handle<engine::Object>();
    // With the slice unchanged or not found, the glow and the index stay as they were.
    if (nextSlice == nullptr || nextSlice == currSliceActive.Get()) {
        return;
    }
    currSliceActive = nextSlice->GetHandle();
    currentSliceIndex = next;
    // All slice lights go off before the new one goes on, leaving a single slice lit.
    if (engine::Object* all = disc->Find("slices")) {
        for (std::size_t i = 0; i < all->ChildCount(); ++i) {
            if (auto* light = all->Child(i).GetComponent<UIWheelActiveElement>()) {
                light->SetOn(false);
            }
        }
    }
    if (auto* light = nextSlice->GetComponent<UIWheelActiveElement>()) {
        light->SetOn(true);
    }
}

void UIWheelArrow::FixedUpdate() {
    if (UIWheelPopup::ACTIVATE_LIGHTS) {
        return;
    }
    // The idle tick: a push that swings the pointer past its mark ticks as it swings back.
    const engine::Vector3 x = GetTransform().LocalRotation().Rotate(engine::Vector3::Right());
    const float deflection =
        std::atan2(x.y, x.x) * 180.0f / std::numbers::pi_v<float> - UIWheelPopup::kArrowRestDegrees;
    // Arms above the mark and ticks once on dropping to it or below: 10 degrees arms, 9 keeps it
    // armed, 7 ticks, and 5 is then silent.
    if (deflection > kTickAngle) {
        enableTickSound = true;
    } else if (enableTickSound) {
        enableTickSound = false;
        uirace::detail::RewardSounds::WheelTick();
    }
}

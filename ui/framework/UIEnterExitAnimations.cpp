/*
 * Starts tweens that move or fade the listed objects by animation type, and keeps one count,
 * shared by all components, of the exits still under way. StartEnterExitAnimation looks the type
 * up with Find, starts a tween for each live object and hands the exits worth waiting for to
 * Count. ReleaseEnded, run from Update and on completion messages, takes ended tweens off again.
 * ExitsRunning reads the count, with a deadline on unscaled time as its backstop. ResetCounter
 * opens a new epoch, so entries left in other components' lists can no longer lower the count.
 */
#include "ui/framework/UIEnterExitAnimations.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"

#include "engine/scene/Object.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Transform.h"
#include "engine/animation/Tweens.h"
#include "engine/scene/World.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <string>

#include <optional>
#include <utility>

namespace {

using AnimationType = UIEnterExitAnimations::AnimationType;

// Fades run as alpha values through setAlpha; the other types move a coordinate.
bool IsFade(AnimationType type) {
    return type == AnimationType::FadeIn || type == AnimationType::FadeOut || type == AnimationType::FadeInPopup ||
           type == AnimationType::FadeOutPopup;
}

bool FadesIn(AnimationType type) { return type == AnimationType::FadeIn || type == AnimationType::FadeInPopup; }

// The exit an enter starts from; none for the types without a pair.
std::optional<AnimationType> PairedExit(AnimationType type) {
    switch (type) {
        case AnimationType::EnterNavBar: return AnimationType::ExitNavBar;
        case AnimationType::EnterPage: return AnimationType::ExitPage;
        case AnimationType::EnterPopup: return AnimationType::ExitPopup;
        case AnimationType::FadeInPopup: return AnimationType::FadeOutPopup;
        case AnimationType::EnterRewardNavBar: return AnimationType::ExitRewardNavBar;
        case AnimationType::NextPageStepEnter: return AnimationType::NextPageStepExit;
        // FadeIn lands here too, so nothing is snapped into place before it starts.
        default: return std::nullopt;
    }
}

// Anything but "y" or "z", an empty string included, gives X.
engine::TweenAxis AxisOf(const std::string& coordinate) {
    if (coordinate == "y") {
        return engine::TweenAxis::Y;
    }
    return coordinate == "z" ? engine::TweenAxis::Z : engine::TweenAxis::X;
}

// The manager is looked up after the wait, not before, so one that went away meanwhile is not
// touched.
engine::Sequence InputBackAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (UIManager* manager = UIManager::Get()) {
        manager->disableInputs = false;
    }
}

}  // namespace

// The index fields stay at their defaults, since a copied indexedData would point into the other
// component's list. The counted list stays empty so that no tween is taken off the shared count
// twice.
UIEnterExitAnimations::UIEnterExitAnimations(const UIEnterExitAnimations& other)
    : engine::Component(other),
      objectsToMove(other.objectsToMove),
      animations(other.animations),
      additionalDelay(other.additionalDelay) {}

// ExitRewardNavBar and NextPageStepExit are not in the set, so ExitsRunning does not wait for
// them.
bool UIEnterExitAnimations::IsCounted(AnimationType type) {
    return type == AnimationType::ExitNavBar || type == AnimationType::FadeOut || type == AnimationType::ExitPage ||
           type == AnimationType::ExitPopup || type == AnimationType::FadeOutPopup;
}

bool UIEnterExitAnimations::ExitsRunning() {
    if (activeAnimationsCounter <= 0) {
        return false;
    }
    engine::World* world = engine::World::Current();
    // Without a world there is no clock to hold against the deadline, so the exits still count as
    // running.
    if (world == nullptr || world->GetTime().UnscaledTime() <= waitDeadline) {
        return true;
    }
    // A tween that ended unseen, or a count raised by hand: nothing that still runs holds the screens.
    engine::Log::Warning("UIEnterExitAnimations", "exit animations still counted (" +
                                                      std::to_string(activeAnimationsCounter) +
                                                      ") a second after the longest should have ended; the wait ends");
    ResetCounter();
    return false;
}

void UIEnterExitAnimations::ResetCounter() {
    activeAnimationsCounter = 0;
    // Components may still hold entries of the old epoch; under an unchanged number each would
    // lower the fresh count as it ended and could drive it below 0.
    ++countEpoch;
    waitDeadline = 0.0;  // the next counted exits set it afresh
}

const UIEnterExitAnimations::AnimationData* UIEnterExitAnimations::Find(AnimationType type) {
    const auto index = static_cast<std::size_t>(type);
    // A value from outside the enum would index past the array.
    if (index >= kTypes) {
        return nullptr;
    }
    // The index follows the list: builders fill it after the component woke.
    if (indexedData != animations.data() || indexedSize != animations.size()) {
        // The rebuild runs when the list's buffer or size differs from the one last indexed;
        // clearing first removes types that are gone.
        indexByType.fill(-1);
        for (std::size_t i = 0; i < animations.size(); ++i) {
            const auto at = static_cast<std::size_t>(animations[i].type);
            if (at < kTypes) {
                indexByType[at] = static_cast<std::int16_t>(i);
            }
        }
        indexedData = animations.data();
        indexedSize = animations.size();
    }
    const std::int16_t i = indexByType[index];
    return i >= 0 ? &animations[static_cast<std::size_t>(i)] : nullptr;
}

void UIEnterExitAnimations::Count(engine::TweenId id, const engine::Object& object, float delay, float duration) {
    if (counted.capacity() < objectsToMove.size()) {
        counted.reserve(objectsToMove.size());
    }
    counted.push_back({id, object.GetHandle(), countEpoch});
    ++activeAnimationsCounter;
    const double now = GetObject().GetWorld().GetTime().UnscaledTime();
    // Negative parts count as 0, since delayFactor can pull a delay below it. At time 10, a delay
    // of 0.2 and a duration of 0.25 end at 10.45, which with the margin of 1 makes the deadline
    // 11.45.
    const double end = now + static_cast<double>(std::max(delay, 0.0f)) + static_cast<double>(std::max(duration, 0.0f));
    // A short exit counted after a long one must not cut the wait, so the deadline only moves
    // later here.
    waitDeadline = std::max(waitDeadline, end + kWaitCapMargin);
}

// The completion message names no tween, so the whole list is checked. An entry is erased in the
// same pass that lowers the count, so a completion message and a later Update cannot take it off
// twice.
void UIEnterExitAnimations::ReleaseEnded() {
    if (counted.empty()) {
        return;
    }
    const engine::Tweens* tweens = GetObject().GetWorld().FindService<engine::Tweens>();
    std::erase_if(counted, [tweens](const CountedTween& c) {
        if (c.epoch != countEpoch) {
            return true;  // the count was reset since: it no longer counts this one
        }
        const engine::Object* object = c.object.Get();
        // A hidden object's tween stands still, so it no longer holds a page change.
        const bool runs = tweens != nullptr && tweens->IsRunning(c.id) && object != nullptr &&
                          object->ActiveInHierarchy();
        if (!runs) {
            --activeAnimationsCounter;
        }
        return !runs;
    });
}

// Only the bookkeeping goes; the tweens are not stopped here. Entries of an older epoch are
// dropped without touching the count.
void UIEnterExitAnimations::ReleaseAll() {
    for (const CountedTween& c : counted) {
        if (c.epoch == countEpoch) {
            --activeAnimationsCounter;
        }
    }
    counted.clear();
}

void UIEnterExitAnimations::StartEnterExitAnimation(AnimationType animType) {
    if (const std::optional<AnimationType> exit = PairedExit(animType)) {
        ResetEnterExitAnimation(*exit);  // the enter starts where the exit ends
    }
    const AnimationData* data = Find(animType);
    // Taken and cleared before the null check, so an extra delay is spent even when the type has
    // no animation and cannot leak into a later start.
    const float extra = std::exchange(additionalDelay, 0.0f);
    if (data == nullptr) {
        return;
    }
    engine::Tweens& tweens = GetObject().GetWorld().Service<engine::Tweens>();
    const bool countedType = IsCounted(animType);
    const float delay = data->delay + extra + delayFactor;
    for (const auto& handle : objectsToMove) {
        engine::Object* object = handle.Get();
        if (object == nullptr) {
            continue;
        }
        engine::TweenSettings settings;
        settings.duration = data->duration;
        settings.delay = delay;
        settings.ease = XOL::Math::XOLEasing::GetEaseFunction(data->easingType);
        // Count sets its deadline on unscaled time, so the tween has to run on the same clock.
        settings.ignoreTimeScale = true;
        // ResetEnterExitAnimation writes local positions, so the move must end in the same space.
        settings.local = true;
        // Only a tween that runs is counted: a hidden object's tween waits until it is shown again.
        const bool countThis = countedType && object->ActiveInHierarchy();
        if (countThis) {
            // The message goes to this component's object, not to the moved one, because the
            // counted list is kept here.
            settings.onComplete = engine::TweenMessage("OnTweenEnd", GetObject());
        }
        engine::TweenId id = 0;
        if (IsFade(animType)) {
            // With a coordinate set, endPoint is the visible end of the fade: 0.6 fades in from 0
            // to 0.6 and out from 0.6 to 0.
            const float full = data->coordinateToMove.empty() ? 1.0f : data->endPoint;
            settings.onUpdate = engine::TweenMessage("setAlpha");
            id = tweens.ValueTo(*object, FadesIn(animType) ? 0.0f : full, FadesIn(animType) ? full : 0.0f, settings);
        } else {
            // Only the target is given, so the path depends on where the object stands; for a
            // paired enter, the reset above has fixed that start.
            id = tweens.MoveTo(*object, AxisOf(data->coordinateToMove), data->endPoint, settings);
        }
        if (countThis && id != 0) {
            Count(id, *object, delay, data->duration);
        }
    }
}

void UIEnterExitAnimations::StartEnterExitAnimationWithParameters(AnimationType animType, float extraDelay) {
    additionalDelay = extraDelay;
    StartEnterExitAnimation(animType);
}

void UIEnterExitAnimations::ResetEnterExitAnimation(AnimationType animType) {
    const AnimationData* data = Find(animType);
    if (data == nullptr) {
        return;
    }
    for (const auto& handle : objectsToMove) {
        engine::Object* object = handle.Get();
        if (object == nullptr) {
            continue;
        }
        if (IsFade(animType)) {
            object->SendMessage("setAlpha", FadesIn(animType) ? 1.0f : 0.0f, engine::SendOptions::DontRequireReceiver);
            continue;
        }
        if (data->coordinateToMove != "x" && data->coordinateToMove != "y") {
            continue;
        }
        // The whole position is read first so that the other two coordinates survive the write.
        engine::Vector3 local = object->GetTransform().LocalPosition();
        (data->coordinateToMove == "x" ? local.x : local.y) = data->endPoint;
        object->GetTransform().SetLocalPosition(local);
    }
}

void UIEnterExitAnimations::StopRunningAnimations() {
    engine::Tweens& tweens = GetObject().GetWorld().Service<engine::Tweens>();
    for (const auto& handle : objectsToMove) {
        if (const engine::Object* object = handle.Get()) {
            tweens.Stop(*object);
        }
    }
    counted.clear();
    // The count is shared, so this also ends the wait for exits that other components counted.
    ResetCounter();
}

// A renderer takes precedence: on an object with both, the nine-slice keeps its alpha.
void UIEnterExitAnimations::setAlpha(float newAlpha) {
    engine::Object& object = GetObject();
    if (engine::Renderer* renderer = object.GetComponent<engine::Renderer>()) {
        renderer->GetMaterial().color.a = newAlpha;
        return;
    }
    if (UINineSlice* slice = object.GetComponent<UINineSlice>()) {
        slice->color.a = newAlpha;
        slice->ApplyParameters();
    }
}

void UIEnterExitAnimations::EnablePlayerInput(float duration) { StartSequence(InputBackAfter(duration), "EnablePlayerInput"); }

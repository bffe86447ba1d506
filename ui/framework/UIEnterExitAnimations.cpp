#include "ui/framework/UIEnterExitAnimations.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"

#include "engine/scene/Object.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sequence.h"
#include "engine/scene/Transform.h"
#include "engine/animation/Tweens.h"
#include "engine/scene/World.h"

#include <optional>
#include <utility>

namespace {

using AnimationType = UIEnterExitAnimations::AnimationType;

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
        default: return std::nullopt;
    }
}

engine::TweenAxis AxisOf(const std::string& coordinate) {
    if (coordinate == "y") {
        return engine::TweenAxis::Y;
    }
    return coordinate == "z" ? engine::TweenAxis::Z : engine::TweenAxis::X;
}

engine::Sequence InputBackAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (UIManager* manager = UIManager::Get()) {
        manager->disableInputs = false;
    }
}

}  // namespace

bool UIEnterExitAnimations::IsCounted(AnimationType type) {
    return type == AnimationType::ExitNavBar || type == AnimationType::FadeOut || type == AnimationType::ExitPage ||
           type == AnimationType::ExitPopup || type == AnimationType::FadeOutPopup;
}

const UIEnterExitAnimations::AnimationData* UIEnterExitAnimations::Find(AnimationType type) const {
    // Read from the list every time, so animations set after the component woke count; of two entries of
    // one type the later holds.
    for (auto it = animations.rbegin(); it != animations.rend(); ++it) {
        if (it->type == type) {
            return &*it;
        }
    }
    return nullptr;
}

void UIEnterExitAnimations::StartEnterExitAnimation(AnimationType animType) {
    if (const std::optional<AnimationType> exit = PairedExit(animType)) {
        ResetEnterExitAnimation(*exit);  // the enter starts where the exit ends
    }
    const AnimationData* data = Find(animType);
    const float extra = std::exchange(additionalDelay, 0.0f);
    if (data == nullptr) {
        return;
    }
    engine::Tweens& tweens = GetObject().GetWorld().Service<engine::Tweens>();
    const bool counted = IsCounted(animType);
    for (const auto& handle : objectsToMove) {
        engine::Object* object = handle.Get();
        if (object == nullptr) {
            continue;
        }
        engine::TweenSettings settings;
        settings.duration = data->duration;
        settings.delay = data->delay + extra;
        settings.ease = XOL::Math::XOLEasing::GetEaseFunction(data->easingType);
        settings.ignoreTimeScale = true;
        settings.local = true;
        if (counted) {
            if (object->ActiveInHierarchy()) {
                ++activeAnimationsCounter;
            }
            const engine::Object* target = object->GetComponent<UIEnterExitAnimations>() != nullptr || object->Parent() == nullptr
                                               ? object
                                               : object->Parent();
            settings.onComplete = engine::TweenMessage("OnTweenEnd", *target);
        }
        if (IsFade(animType)) {
            const float full = data->coordinateToMove.empty() ? 1.0f : data->endPoint;
            settings.onUpdate = engine::TweenMessage("setAlpha");
            tweens.ValueTo(*object, FadesIn(animType) ? 0.0f : full, FadesIn(animType) ? full : 0.0f, settings);
        } else {
            tweens.MoveTo(*object, AxisOf(data->coordinateToMove), data->endPoint, settings);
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
    activeAnimationsCounter = 0;
}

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

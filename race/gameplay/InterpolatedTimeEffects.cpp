#include "race/gameplay/InterpolatedTimeEffects.h"

#include "core/TimeManager.h"

#include "engine/scene/World.h"

#include <algorithm>

InterpolatedTimeEffects::InterpEffect::InterpEffect(float duration, float start, float end,
                                                    std::shared_ptr<XOL::Core::TimeSource> clock,
                                                    float fixedDeltaTime)
    : duration(duration),
      timeFactorStart(start),
      timeFactorEnd(end),
      startTime(clock != nullptr ? clock->TotalTime() : 0.0f),
      timesource(std::move(clock)),
      prevFixedDeltaTime(fixedDeltaTime) {}

InterpolatedTimeEffects::~InterpolatedTimeEffects() = default;

const std::shared_ptr<XOL::Core::TimeSource>& InterpolatedTimeEffects::TimeSource() {
    if (myTimeSource == nullptr) {
        myTimeSource = std::make_shared<XOL::Core::TimeSource>();
        if (TimeManager* manager = TimeManager::Instance()) {
            manager->AddSource(myTimeSource);
        }
    }
    return myTimeSource;
}

void InterpolatedTimeEffects::AddInterpEffect(float duration, float startFactor, float endFactor) {
    engine::Time& time = GetObject().GetWorld().GetTime();
    if (baseFixedDeltaTime < 0.0f) {
        baseFixedDeltaTime = time.FixedDeltaTime();
    }
    // Every ramp scales the physics step the game had before any slow motion: one made while an earlier
    // ramp holds the step scaled (down to 0) would otherwise scale that, and a return to normal speed would
    // leave the physics slowed or stopped under a clock running at full speed.
    interpEffects.emplace_back(duration, startFactor, endFactor, TimeSource(), baseFixedDeltaTime);
}

void InterpolatedTimeEffects::ReturnToNormal(float duration) {
    interpEffects.clear();
    AddInterpEffect(duration, TimeManager::Master().TimeMultiplier(), 1.0f);
}

void InterpolatedTimeEffects::RemoveAllInterpEffects() {
    TimeManager::Master().SetTimeMultiplier(1.0f);
    if (baseFixedDeltaTime >= 0.0f) {
        GetObject().GetWorld().GetTime().SetFixedDeltaTime(baseFixedDeltaTime);
    }
    interpEffects.clear();
}

bool InterpolatedTimeEffects::IsRallenty() const {
    return TimeManager::Master().TimeMultiplier() < 1.0f;
}

void InterpolatedTimeEffects::Update() {
    if (myTimeSource == nullptr) {
        static_cast<void>(TimeSource());  // made on the first frame, so it runs from then on
    }
    XOL::Core::TimeSource& master = TimeManager::Master();
    if (interpEffects.empty() || master.IsPaused()) {
        return;
    }
    InterpEffect& effect = interpEffects.front();
    const float elapsed = (effect.timesource != nullptr ? effect.timesource->TotalTime() : 0.0f) - effect.startTime;
    // A frame that lands past the ramp's end takes the end itself: run on, the line would overshoot it, and
    // the physics step keeps the value of this last frame.
    const float t = std::min(elapsed, effect.duration);
    // A ramp of no length has nothing to ramp: its end factor applies at once.
    const float factor =
        effect.duration > 0.0f
            ? std::max(effect.timeFactorStart + t * (effect.timeFactorEnd - effect.timeFactorStart) / effect.duration,
                       0.0f)
            : std::max(effect.timeFactorEnd, 0.0f);
    master.SetTimeMultiplier(factor);
    GetObject().GetWorld().GetTime().SetFixedDeltaTime(factor * effect.prevFixedDeltaTime);
    if (elapsed >= effect.duration) {
        master.SetTimeMultiplier(std::max(effect.timeFactorEnd, 0.0f));  // never below 0, at the end either
        interpEffects.pop_front();
    }
}

void InterpolatedTimeEffects::OnDestroy() {
    if (myTimeSource != nullptr) {
        if (TimeManager* manager = TimeManager::Instance()) {
            manager->RemoveSource(myTimeSource.get());
        }
    }
    Manager<InterpolatedTimeEffects>::OnDestroy();
}

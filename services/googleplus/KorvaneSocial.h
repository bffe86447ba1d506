#pragma once

#include "faces/IKorvaneSocial.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string>
#include <string_view>

// The facade over the platform's achievement service, a component of the main scene kept across loads; it is
// the instance and holds the achievements' face while it is awake. This build sets no platform service: every
// achievement gets the placeholder id "xxx" (the achievements, finding one id for every type, fall back to
// ids of their own) and nothing is reported.
class KorvaneSocial final : public engine::Component, public faces::IKorvaneSocial {
public:
    /// The facade, or null when none is awake.
    [[nodiscard]] static KorvaneSocial* Instance();

    /// The same placeholder for every type: no platform service hands out ids here.
    [[nodiscard]] std::string GetAchievementID(std::int32_t achievementType) override;
    /// Sends nothing.
    void ReportAchievementDone(std::string_view id, float percentage) override;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};

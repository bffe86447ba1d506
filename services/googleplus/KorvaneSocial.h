#pragma once

#include "services/googleplus/SocialImplementation.h"

#include "faces/IKorvaneSocial.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The facade over the platform's games service (achievements, leaderboards and their screens), a component
// of the main scene kept across loads; it is the instance and holds the achievements' face while it is
// awake. This build sets no service: every achievement gets the placeholder id "xxx" (the achievements,
// finding one id for every type, fall back to ids of their own, so their saved keys stay apart), reports go
// nowhere and the screens open nothing. A service, once given, answers all of it.
class KorvaneSocial final : public engine::Component, public faces::IKorvaneSocial {
public:
    static constexpr std::string_view kPlaceholderId = "xxx";

    /// The facade, or null when none is awake.
    [[nodiscard]] static KorvaneSocial* Instance();

    /// The service's id; without a service the same placeholder for every type.
    [[nodiscard]] std::string GetAchievementID(std::int32_t achievementType) override;
    void ReportAchievementDone(std::string_view id, float percentage) override;
    void ReportLeaderboardTotalMeters(std::int32_t meters);
    void ReportLeaderboardBestMeters(std::int32_t meters);
    void ShowLeaderboards();
    void ShowAchievements();
    void Init() {}
    /// Not called in this build; the service's own Init is left to whoever gives it.
    void SetImplementation(std::unique_ptr<SocialImplementation> service);
    [[nodiscard]] SocialImplementation* Implementation() const { return implementation.get(); }

    /// The first type (the achievements, then COUNT) whose service id is the id; -1 when none is.
    [[nodiscard]] std::int32_t GetAchievementType(std::string_view achievementId);
    /// A service's acknowledgement of an id: the achievement of that type is marked sent. An id of no type
    /// (-1) is ignored, never passed on. Returns the type.
    static std::int32_t Acknowledge(std::string_view achievementId);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool /*paused*/) override {}

private:
    static inline engine::Handle<engine::Component> instance;

    std::unique_ptr<SocialImplementation> implementation;
};

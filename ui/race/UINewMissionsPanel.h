#pragma once

#include "data/DriverMission.h"
#include "faces/KorvaneEnvironmentTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"
#include "engine/render/Sprite.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animation;
class Object;
}  // namespace engine
class UITextField;

// The missions panel: the current location's tier mission with its goal and reward. On the garage page it
// announces a mission not seen there before with its new-mission animation (the last id shown per location is
// kept in the plain preferences); on the results page it shows the run's progress and runs the reward sequence
// of the mission (coins or experience fly-ins, fireworks, the special mission's diamonds, the stamp), then hands
// over to the rank strip's second step.
class UINewMissionsPanel final : public engine::Component {
public:
    using Environments = KorvaneEnvironmentTypes::Environments;

    static constexpr const char* kNormalClip = "MissionPanel@";
    static constexpr const char* kNewMissionClip = "MissionPanelNewMission@";
    static constexpr std::int32_t kMissionFireworks = 5;  // bursts over a completed mission
    static constexpr float kHandOverDelay = 2.0f;  // engine seconds from the stamp to the rank strip's second step

    // Scene settings.
    engine::Handle<engine::Animation> Anim;  // optional
    engine::Handle<UITextField> NewMissionText;  // optional
    engine::Handle<UITextField> titleText;
    engine::Handle<UITextField> descriptionText;
    engine::Handle<UITextField> rewardText;
    engine::Handle<UITextField> rewardValue;
    engine::Handle<engine::Object> coinsRewardItem;
    engine::Handle<engine::Object> expRewardItem;
    engine::Handle<engine::Object> gemsRewardItem;
    engine::Handle<engine::Object> missionCompletedItem;
    engine::Handle<UITextField> progressTextPrefix;
    engine::Handle<UITextField> progressTextGoal;
    engine::Handle<UITextField> progressTextPostfix;
    engine::Handle<engine::Object> progressGroup;
    engine::Handle<engine::Object> diamondIcon;
    engine::Handle<UITextField> specialText;
    engine::Sprite missionFailedSprite;
    engine::Sprite missionCompletedSprite;
    std::vector<engine::Handle<engine::Object>> MissionPanelActiveStuff;
    std::vector<engine::Handle<engine::Object>> MissionPanelNewActiveStuff;
    std::string kOldMissKey_base = "koldm_id";

    UINewMissionsPanel() = default;
    UINewMissionsPanel(const UINewMissionsPanel& other);

    /// The preference key of the id last shown at a location ("koldm_id_Europe").
    [[nodiscard]] std::string OldMissionKey(Environments location) const;

    // Operations.
    void UpdatePanel(DriverMission* mission);
    void SkipNewMissionAnim();
    void UpdateRewardPanel(DriverMission* mission, bool isOnReward);
    void UpdateRewardPanelForcePassed(DriverMission* mission);
    void ResetRewardDiamond();
    void SetRewardItem(DriverMission& mission, bool isOnReward);
    void StartMissionRewardAnimation(DriverMission* mission);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"StartMissionRewardAnimation", &UINewMissionsPanel::StartMissionRewardAnimation>,
        engine::Answer<"ResetRewardDiamond", &UINewMissionsPanel::ResetRewardDiamond>>{};

    /// The number shown for a progress counter: the nearest whole number, halves to even.
    [[nodiscard]] static std::int32_t ProgressValue(float counter);
    [[nodiscard]] const std::map<Environments, std::string>& OldMissions() const { return m_kOldMissions; }
    [[nodiscard]] const std::string& XpPostfix() const { return xpPostfix; }
    /// The diamonds the special mission adds to the saved state: the amount that flies (1 when not configured).
    [[nodiscard]] static std::int32_t SpecialMissionDiamonds();

    void Awake() override;
    void OnDisable() override;

private:
    /// The progress group's x as built: the group is centred on its texts from there on every update.
    std::optional<float> progressGroupX;
    void ShowStuff(bool normal);
    void HideRewardItems();
    void ShowStamp(bool done);
    engine::Sequence RewardSequence(DriverMission* mission);

    std::string xpPostfix;
    std::map<Environments, std::string> m_kOldMissions;
};

/*
 * Drives one mission panel in two settings that share its fields. UpdatePanel presents the mission
 * and chooses between the announcement and the normal clip by comparing its id with the last one
 * remembered for that location. UpdateRewardPanel shows the outcome, and
 * StartMissionRewardAnimation then runs RewardSequence, which credits currency, starts the
 * fly-ins, stamps the panel and tells the active page when it is finished. SetRewardItem does the
 * reward and progress texts for both settings. Awake has to run before either, because it loads
 * the remembered ids and the experience suffix they use.
 */
#include "ui/race/UINewMissionsPanel.h"

#include "ui/race/UIExpAnimation.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UIWidgets.h"

#include "core/Truncation.h"
#include "data/DriverMission.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace {

using Environments = UINewMissionsPanel::Environments;
using RewardType = DriverMission::RewardType;
constexpr const char* kRewardCaptionKey = "mission_reward";

// These strings end up in the preference keys built by OldMissionKey. Changing one would orphan
// the id saved under the old key, and a mission already seen there would be announced again.
const char* EnvironmentName(Environments location) {
    switch (location) {
        case Environments::Europe: return "Europe";
        case Environments::NY: return "NY";
        case Environments::USA: return "USA";
        case Environments::Asia: return "Asia";
        default: return "None";
    }
}

// The location whose mission slot the mission holds (slot 0 Europe, 1 Asia, 2 New York, 3 USA): the current
// location's tier mission names the current location.
Environments LocationOfSlot(std::int32_t slot) {
    // Slot 0 and any number outside 1 to 3 fall to Europe, so the result can always serve as a key
    // for the remembered ids.
    switch (slot) {
        case 1: return Environments::Asia;
        case 2: return Environments::NY;
        case 3: return Environments::USA;
        default: return Environments::Europe;
    }
}

void SetActive(engine::Object* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

void Write(const engine::Handle<UITextField>& field, std::string_view text) { uirace::detail::SetText(field.Get(), text); }

UIExpAnimation* FlyIns() {
    engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject();
    return root != nullptr ? root->GetComponent<UIExpAnimation>() : nullptr;
}

engine::Object* ActivePageObject() {
    UIManager* ui = UIManager::Get();
    UIPage* page = ui != nullptr ? ui->ActivePage() : nullptr;
    return page != nullptr ? &page->GetObject() : nullptr;
}

// The bursts need both an active page and a "fireworks_mission" object under it; when either is
// absent the call does nothing.
void MissionFireworks() {
    engine::Object* page = ActivePageObject();
    if (engine::Object* spots = page != nullptr ? page->Find("fireworks_mission") : nullptr) {
        uirace::detail::StartFireworks(UINewMissionsPanel::kMissionFireworks, *spots);
    }
}

}  // namespace

// Copies the scene settings only. The experience suffix, the remembered ids and the progress
// group's base x are left empty in the copy: Awake fills the first two, and SetRewardItem captures
// the third from the copy's own group. A new scene field must be added to this list by hand, or
// copies will lose it.
UINewMissionsPanel::UINewMissionsPanel(const UINewMissionsPanel& other)
    : engine::Component(other),
      Anim(other.Anim),
      NewMissionText(other.NewMissionText),
      titleText(other.titleText),
      descriptionText(other.descriptionText),
      rewardText(other.rewardText),
      rewardValue(other.rewardValue),
      coinsRewardItem(other.coinsRewardItem),
      expRewardItem(other.expRewardItem),
      gemsRewardItem(other.gemsRewardItem),
      missionCompletedItem(other.missionCompletedItem),
      progressTextPrefix(other.progressTextPrefix),
      progressTextGoal(other.progressTextGoal),
      progressTextPostfix(other.progressTextPostfix),
      progressGroup(other.progressGroup),
      diamondIcon(other.diamondIcon),
      specialText(other.specialText),
      missionFailedSprite(other.missionFailedSprite),
      missionCompletedSprite(other.missionCompletedSprite),
      MissionPanelActiveStuff(other.MissionPanelActiveStuff),
      MissionPanelNewActiveStuff(other.MissionPanelNewActiveStuff),
      kOldMissKey_base(other.kOldMissKey_base) {}

std::string UINewMissionsPanel::OldMissionKey(Environments location) const {
    return kOldMissKey_base + "_" + EnvironmentName(location);
}

// Halves go to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
std::int32_t UINewMissionsPanel::ProgressValue(float counter) {
    return static_cast<std::int32_t>(std::nearbyint(counter));  // the default rounding sends halves to even
}

std::int32_t UINewMissionsPanel::SpecialMissionDiamonds() {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    const float configured = loader != nullptr ? loader->GetMissionsRewardData("diamonds", -1.0f) : -1.0f;
    return XOL::Core::Truncation::ToInt32(configured);
}

void UINewMissionsPanel::Awake() {
    xpPostfix = uirace::detail::Translated("xp_postfix");
    if (UITextField* label = NewMissionText.Get()) {
        std::string text = uirace::detail::Translated("new_mission");
        // A text with an underscore, such as the key "new_mission" itself, is taken for an
        // untranslated key and replaced by a fixed English caption.
        if (text.find('_') != std::string::npos) {
            text = "NEW MISSION !";
        } else {
            // The lambda takes unsigned char because toupper is undefined for negative values,
            // which a plain char can hold for bytes above 127.
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        }
        uirace::detail::SetText(label, text);
    }
    const engine::Preferences& prefs = engine::Preferences::Default();
    // Reads the saved ids once. From then on UpdatePanel writes the map and the preferences
    // together, so the two stay in step.
    for (Environments location : {Environments::Europe, Environments::NY, Environments::Asia, Environments::USA}) {
        m_kOldMissions[location] = prefs.GetString(OldMissionKey(location), "");
    }
}

// Exactly one of the two groups is on after this call: the normal objects for true, the
// announcement objects for false.
void UINewMissionsPanel::ShowStuff(bool normal) {
    for (const auto& h : MissionPanelActiveStuff) {
        SetActive(h.Get(), normal);
    }
    for (const auto& h : MissionPanelNewActiveStuff) {
        SetActive(h.Get(), !normal);
    }
}

// Switches both groups off, unlike ShowStuff, so nothing from an interrupted announcement is left
// showing; the next UpdatePanel turns the right group on. A panel without an animation keeps its
// objects as they are, since UpdatePanel would not switch them back on either.
void UINewMissionsPanel::OnDisable() {
    if (engine::Animation* animation = Anim.Get()) {
        animation->Stop();
        for (const auto& h : MissionPanelActiveStuff) {
            SetActive(h.Get(), false);
        }
        for (const auto& h : MissionPanelNewActiveStuff) {
            SetActive(h.Get(), false);
        }
    }
}

// Cuts the announcement short: the normal clip is placed at nine tenths of its length before it is
// played, and the announcement objects give way to the normal ones.
void UINewMissionsPanel::SkipNewMissionAnim() {
    engine::Animation* animation = Anim.Get();
    if (animation == nullptr) {
        return;
    }
    if (engine::AnimationState* state = animation->GetState(kNormalClip)) {
        state->SetNormalizedTime(0.9f);
    }
    animation->Play(kNormalClip);
    ShowStuff(true);
}

void UINewMissionsPanel::HideRewardItems() {
    SetActive(coinsRewardItem.Get(), false);
    SetActive(expRewardItem.Get(), false);
    SetActive(gemsRewardItem.Get(), false);
}

// Restores normal time speed even when there is no mission to show. With a null mission only the
// tape is hidden and the reward value blanked; the other texts stay.
void UINewMissionsPanel::UpdatePanel(DriverMission* mission) {
    GetObject().GetWorld().GetTime().SetTimeScale(1.0f);
    engine::Object& panel = GetObject();
    // The lookup by path runs only while the handle is empty, so a diamond set in the scene wins.
    // Here it sits under "RightSide"; UpdateRewardPanel searches directly under the panel.
    if (diamondIcon.Get() == nullptr) {
        if (engine::Object* diamond = panel.Find("RightSide/diamond")) {
            diamondIcon = diamond->GetHandle();
        }
        if (UITextField* special = uirace::detail::FieldAt(panel, "RightSide/diamond/tape_new_mission/special_text")) {
            specialText = special->HandleAs<UITextField>();
        }
    }
    uirace::detail::SetActiveAt(panel, "RightSide/diamond/tape_new_mission", false);
    Write(rewardValue, "");
    if (mission == nullptr) {
        return;
    }
    const Environments location = LocationOfSlot(mission->Active());
    if (engine::Animation* animation = Anim.Get()) {
        // An id already remembered, or a mission already passed, goes straight to the normal clip.
        // Anything else plays the announcement with the normal clip queued behind it. This test
        // must come before the id is stored below, or every mission would look already seen.
        if (m_kOldMissions[location] == mission->Id() || mission->IsPassed()) {
            ShowStuff(true);
            animation->Sample();
            animation->Play(kNormalClip);
        } else {
            ShowStuff(false);
            animation->Play(kNewMissionClip);
            animation->PlayQueued(kNormalClip);
        }
    }
    // Stored even when the panel has no animation, so a mission counts as shown once the panel has
    // been filled with it.
    m_kOldMissions[location] = mission->Id();
    engine::Preferences::Default().SetString(OldMissionKey(location), mission->Id());

    if (UITextField* title = titleText.Get()) {
        title->color.a = 1.0f;
        uirace::detail::SetText(title, uirace::detail::Translated("run_goal"));
    }
    Write(descriptionText, mission->Description());
    SetRewardItem(*mission, false);
    Write(specialText, "");
    if (engine::Object* diamond = diamondIcon.Get()) {
        diamond->SetActive(mission->DiamondRewardActive());
        if (mission->DiamondRewardActive()) {
            Write(specialText, uirace::detail::Translated("special_mission"));
        }
        // For a finished mission only the sprite is turned off; whether the object is active still
        // depends on the diamond reward alone.
        if (auto* art = diamond->GetComponent<engine::SpriteRenderer>()) {
            art->SetEnabled(!mission->Done());
        }
    }
}

// Writes the reward in one of two forms. With isOnReward false, an unfinished mission worth 50
// with the suffix "XP" reads "50 XP", or "50 XP+" with a diamond reward. With it true, a finished
// mission reads "50" or "50 +", and the progress texts are written as well. Reward items are
// hidden first in both forms.
void UINewMissionsPanel::SetRewardItem(DriverMission& mission, bool isOnReward) {
    // The caption in the player's language (the right-to-left word the panel was once written with would read
    // backwards in this layout).
    Write(rewardText, uirace::detail::Translated(kRewardCaptionKey));
    HideRewardItems();
    const std::int32_t level = PlayerPersistentData::Instance().ShownLevel();
    const std::int32_t passedReward = mission.Reward().GetRewardPassed(level);
    const bool done = mission.Done();
    if (!isOnReward) {
        if (done) {
            Write(rewardText, "");
            Write(rewardValue, "");
        } else {
            std::string value = std::to_string(passedReward) + " " + xpPostfix;
            if (mission.DiamondRewardActive()) {
                value += "+";
            }
            Write(rewardValue, value);
        }
        SetActive(missionCompletedItem.Get(), done);
    } else {
        if (done) {
            std::string value = std::to_string(passedReward);
            if (mission.DiamondRewardActive()) {
                value += " +";
            }
            Write(rewardValue, value);
        } else {
            SetActive(diamondIcon.Get(), false);
            Write(rewardText, "");
            Write(rewardValue, "");
        }
        // A finished mission shows its goal on both sides, as in "[ 10 / 10 ]", whatever its
        // counter holds. An unfinished one shows the rounded counter: 7.5 of 10 reads "[ 8 / 10
        // ]".
        const std::int32_t v = done ? mission.CheckCounter() : ProgressValue(mission.Counter());
        Write(progressTextPrefix, "[ " + std::to_string(v) + " / ");
        Write(progressTextGoal, std::to_string(mission.CheckCounter()));
        Write(progressTextPostfix, "]");
        UITextField* goal = progressTextGoal.Get();
        UITextField* postfix = progressTextPostfix.Get();
        if (goal != nullptr && postfix != nullptr) {
            // The goal's width from its digits (the font's digits share one advance, about two thirds of the
            // size in pixels), so the bracket follows the number as soon as it is written.
            const float digitWidth = 0.66f * static_cast<float>(goal->size) * UIWidgets::kUnitsPerPixel;
            // Relies on the goal text having just been written above. For size 30 and three digits
            // this is 0.66 * 30 * 3 = 59.4 pixels, converted to scene units. Counting bytes works
            // because the text holds nothing but digits.
            const float width = digitWidth * static_cast<float>(goal->text.size());
            engine::Vector3 p = postfix->GetTransform().LocalPosition();
            p.x = goal->GetTransform().LocalPosition().x + width + 0.1f;
            postfix->GetTransform().SetLocalPosition(p);
            if (engine::Object* group = progressGroup.Get()) {
                engine::Vector3 g = group->GetTransform().LocalPosition();
                // The starting x is captured once and each update is measured from it. With a
                // start of 0 and a width of 0.6 the group sits at -0.3 every time; starting from
                // its current x would move it to -0.6 on the second update.
                if (!progressGroupX) {
                    progressGroupX = g.x;
                }
                g.x = *progressGroupX - 0.5f * width;
                group->GetTransform().SetLocalPosition(g);
            }
        }
        SetActive(missionCompletedItem.Get(), false);
    }
    // Comes last because it overrides the value written by either branch above.
    if (mission.GetRewardType() == RewardType::None) {
        Write(rewardValue, "0 " + xpPostfix);
    }
}

// Uses the fields differently from UpdatePanel: the title carries the mission's description, and
// the description field carries the outcome.
void UINewMissionsPanel::UpdateRewardPanel(DriverMission* mission, bool isOnReward) {
    engine::Object& panel = GetObject();
    if (diamondIcon.Get() == nullptr) {
        if (engine::Object* diamond = panel.Find("diamond")) {
            diamondIcon = diamond->GetHandle();
        }
        if (UITextField* special = uirace::detail::FieldAt(panel, "diamond/tape_new_mission/special_text")) {
            specialText = special->HandleAs<UITextField>();
        }
    }
    if (mission == nullptr) {
        return;
    }
    const bool done = mission->Done();
    Write(titleText, mission->Description());
    Write(descriptionText, uirace::detail::Translated(done ? "mission_completed" : "mission_failed"));
    // Cleared first because SetRewardItem writes the progress fields only when isOnReward is true;
    // otherwise the numbers of an earlier mission would remain.
    for (const auto* field : {&rewardValue, &rewardText, &progressTextPrefix, &progressTextGoal, &progressTextPostfix}) {
        Write(*field, "");
    }
    SetRewardItem(*mission, isOnReward);
    Write(specialText, "");
    // Set after SetRewardItem, which may already have hidden the diamond. The icon needs a
    // finished mission, but the special text below appears for an unfinished one too.
    SetActive(diamondIcon.Get(), done && mission->DiamondRewardActive());
    if (mission->DiamondRewardActive()) {
        Write(specialText, uirace::detail::Translated("special_mission"));
    }
}

// The sprite is swapped while the stamp is off, so the old picture is not seen under the new
// result. An empty handle leaves the panel unstamped.
void UINewMissionsPanel::ShowStamp(bool done) {
    engine::Object* stamp = missionCompletedItem.Get();
    if (stamp == nullptr) {
        return;
    }
    stamp->SetActive(false);
    if (auto* art = stamp->GetComponent<engine::SpriteRenderer>()) {
        art->SetSprite(done ? missionCompletedSprite : missionFailedSprite);
    }
    stamp->SetActive(true);
}

// Shows the finished look only: fireworks, blank reward texts and the completed stamp. It credits
// nothing and leaves the mission's own state alone, so the parameter is not used.
void UINewMissionsPanel::UpdateRewardPanelForcePassed(DriverMission* /*mission*/) {
    MissionFireworks();
    Write(rewardText, "");
    Write(rewardValue, "");
    HideRewardItems();
    ShowStamp(true);
}

void UINewMissionsPanel::ResetRewardDiamond() { SetActive(diamondIcon.Get(), false); }

// The sequence keeps the raw pointer and reads it again after its first wait, so the mission must
// outlive this call.
void UINewMissionsPanel::StartMissionRewardAnimation(DriverMission* mission) {
    StartSequence(RewardSequence(mission), "MissionRewardSequence");
}

engine::Sequence UINewMissionsPanel::RewardSequence(DriverMission* mission) {
    KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    // Fixed at the start, so the fireworks, the diamonds and the stamp all follow the same answer
    // even if the mission changes during the sequence.
    const bool done = mission != nullptr && mission->Done();
    if (done && missions != nullptr) {
        // Marked as taken ahead of the first wait, and so before any currency is credited below.
        missions->SetRewardTaken(*mission);
    }
    co_await engine::WaitSeconds{0.0f};
    if (mission != nullptr) {
        const SingleRunMissionsReward& reward = mission->Reward();
        UIExpAnimation* flyIns = FlyIns();
        if (mission->GetRewardType() == RewardType::Coins) {
            // The record's: credited and saved now, so leaving the screen before the last coin lands loses
            // nothing; the fly-in only counts them up.
            PlayerPersistentData::Instance().IncrementCurrency(gamedata::CurrencyType::FirstCurrency,
                                                               static_cast<float>(reward.quantity));
            if (flyIns != nullptr) {
                flyIns->StartCoinsAnimation(reward.quantity, coinsRewardItem.Get(), 0.1f, 0.4f);
            }
        } else if (flyIns != nullptr && mission->GetRewardType() == RewardType::Exp && reward.expPerMission >= 0) {
            // Only the fly-in starts here; unlike the coins above, this sequence adds no
            // experience to the player's record.
            flyIns->StartExpAnimation(reward.expPerMission, reward.metersReward, expRewardItem.Get(), 2.0f, 0.0f, true, false);
        }
    }
    if (done) {
        MissionFireworks();
        const std::int32_t d = SpecialMissionDiamonds();
        // The mission can be read without a null test because done is true only for a non-null
        // one. An amount of zero or less neither flies nor is credited.
        if (d > 0 && mission->DiamondRewardActive()) {
            if (UIExpAnimation* flyIns = FlyIns()) {
                flyIns->StartDiamondsAnimation(d, expRewardItem.Get(), 5.0f, 0.0f);
            }
            // The counter counts up by the diamonds that fly, so those are what the player gets.
            PlayerPersistentData::Instance().IncrementCurrency(gamedata::CurrencyType::SecondCurrency, static_cast<float>(d));
            if (engine::Object* page = ActivePageObject()) {
                page->SendMessage("ResetRewardDiamond", engine::SendOptions::DontRequireReceiver);
            }
        }
    }
    Write(rewardText, "");
    Write(rewardValue, "");
    HideRewardItems();
    ShowStamp(done);
    // Placed after the last read of the mission, so whatever this call changes in it cannot affect
    // the reward or the stamp just shown.
    if (done && missions != nullptr) {
        missions->EvaluateMissionPassed(*mission);
    }
    co_await engine::WaitSeconds{kHandOverDelay};
    // The active page is looked up again because it may have changed during the wait; with no page
    // the message is dropped.
    if (engine::Object* page = ActivePageObject()) {
        page->SendMessage("AnimationsEnded", engine::SendOptions::DontRequireReceiver);
    }
}

/*
 * Draws the player's level and experience from the shown values in PlayerPersistentData and moves
 * those values on with ShowExperience as gains are displayed. An animated gain goes through
 * StartFill, directly or after a delay, and Update then widens the fill until it reaches
 * goalBarScale. While it runs, currentExperienceGained holds the part the record does not show
 * yet; each level passed takes its share out, and UpdateExperienceBarImmediatly applies the rest
 * at the end. Whoever takes that amount must zero it, or the experience would count twice.
 */
#include "ui/race/UILevelBar.h"

#include "ui/race/UIRewardPage.h"
#include "ui/race/UIWheelPopup.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"

#include "core/Truncation.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRankFeedbackPopup.h"
#include "faces/IUIRoot.h"
#include "data/KorvaneConsumableBonusManager.h"

#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float kAvatarPixels = 58.0f;  // the picture shows 58 x 58 of the screen's pixels

// The record took the level when the run's experience was granted; the popup only announces it as the bar
// reaches it, holding the fill while it shows.
void OpenLevelPassedPopup(std::int32_t level) {
    // The bar is paused before the popup opens. The popup is then fetched and filled, with 1
    // diamond as the amount when there is no bonus manager.
    faces::Face<faces::IUIRoot>::Get().PauseExperienceBarAnimation(true);
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("RankFeedbackPopup");
    const KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance();
    const std::int32_t diamonds = bonuses != nullptr ? bonuses->GetDiamondsForLevelUp(level) : 1;
    faces::IUIRankFeedbackPopup& popup = faces::Face<faces::IUIRankFeedbackPopup>::Get();
    popup.SetText(uirace::detail::Translated("level") + " " + std::to_string(level), uirace::detail::Translated("you_win"),
                  std::to_string(diamonds), true);
    popup.StartFireworks();
}

}  // namespace

// Having no data loader also counts as no limit. With a highest level of 50, a shown level of 49
// still gains and 50 does not.
bool UILevelBar::AtHighestLevel() {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    const std::int32_t highest = loader != nullptr ? loader->GetMaxPlayerLevel() : -1;
    // A game data without a highest level gives -1: no limit, as the rank strip reads it too. Read as a
    // level, every player would stand at it and no experience would ever be added.
    return highest >= 0 && PlayerPersistentData::Instance().ShownLevel() >= highest;
}

void UILevelBar::Awake() { TakeChildren(); }

void UILevelBar::TakeChildren() {
    if (childrenTaken) {
        return;
    }
    // Set before the lookups, so they run once even when children are missing; the handles of
    // those stay empty, which is why they are tested at use.
    childrenTaken = true;
    engine::Object& bar = GetObject();
    if (UITextField* field = uirace::detail::FieldAt(bar, "tfLevelValue")) {
        tfLevelValue = field->HandleAs<UITextField>();
    }
    if (UITextField* field = uirace::detail::FieldAt(bar, "tfCompleteLevel")) {
        tfCompleteLevel = field->HandleAs<UITextField>();
    }
    if (engine::Object* green = bar.Find("Bar/bar_green_bg")) {
        if (auto* slice = green->GetComponent<UINineSlice>()) {
            expBar = slice->HandleAs<UINineSlice>();
        }
    }
    if (engine::Object* top = bar.Find("Bar/bar_top_bg")) {
        if (const auto* slice = top->GetComponent<UINineSlice>()) {
            totalBarWidth = slice->width;
        }
    }
    if (totalBarWidth <= 0.0f) {
        totalBarWidth = 1.0f;  // a bar of no width would divide every fill by zero
    }
    // Has to come after the fill and the width are found, because SetFill writes to the one and
    // clamps to the other.
    SetFill(0.0f);
    if (engine::Object* fx = bar.Find("FxStars2D")) {
        if (auto* particles = fx->GetComponent<engine::ParticleSystem>()) {
            particleEffect = particles->HandleAs<engine::ParticleSystem>();
        }
    }
    if (engine::Object* picture = bar.Find("fb_user")) {
        if (auto* sprite = picture->GetComponent<engine::SpriteRenderer>()) {
            userPictureSpriteRenderer = sprite->HandleAs<engine::SpriteRenderer>();
        }
    }
}

void UILevelBar::OnEnable() {
    // A gain of 0 redraws the bar from the record. It also completes a fill that was still running
    // when the bar was hidden.
    UpdateExperienceBarImmediatly(0);
    UpdateAvatarPicture();
}

// ---- Experience ----------------------------------------------------------------------------------------------

float UILevelBar::SavedStateFill() const {
    const PlayerPersistentData& record = PlayerPersistentData::Instance();
    const std::int32_t threshold = record.ShownLevelThreshold();
    // With 30 of 120 experience and a bar 200 wide the fill is 50. A threshold of 0 or less gives
    // an empty bar instead of a division by zero.
    return threshold > 0 ? static_cast<float>(record.ShownExperience()) / static_cast<float>(threshold) * totalBarWidth : 0.0f;
}

void UILevelBar::SetFill(float width) {
    fillWidth = std::clamp(width, 0.0f, totalBarWidth);
    if (UINineSlice* slice = expBar.Get()) {
        // The slice is drawn at least as wide as it is high, while fillWidth keeps the true value
        // for the text: at a height of 20, a fill of 5 is drawn 20 wide but still read as 5.
        slice->width = std::max(fillWidth, std::min(slice->height, totalBarWidth));
    }
}

void UILevelBar::ShowSavedState() {
    if (UINineSlice* slice = expBar.Get()) {
        // At no experience the slice is hidden, since SetFill's minimum width would otherwise
        // leave a green stub on an empty bar.
        slice->GetObject().SetActive(PlayerPersistentData::Instance().ShownExperience() > 0);
    }
    SetLevelText();
    SetFill(SavedStateFill());
}

void UILevelBar::UpdateExperienceBarImmediatly(std::int32_t experienceGained) {
    TakeChildren();
    if (AtHighestLevel()) {
        return;
    }
    if (startedAnimation) {
        // Clearing the flag first keeps the nested call from entering this branch again.
        startedAnimation = false;
        // The rest of the running fill goes in first, once.
        UpdateExperienceBarImmediatly(std::exchange(currentExperienceGained, 0));
    }
    // Even 0 goes through: a surplus above the next threshold takes its level step here.
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    if (record.ShowExperience(experienceGained)) {
        OpenLevelPassedPopup(record.ShownLevel());
    }
    ShowSavedState();
}

void UILevelBar::UpdateExperienceBarAnimated(float delay, std::int32_t experienceGained, float speed) {
    TakeChildren();
    if (AtHighestLevel()) {
        return;
    }
    // Takes effect at once, even for a delayed gain, so a fill already running changes speed too.
    animatedExperienceSpeed = speed;
    if (delay > 0.0f) {
        // Held until the delay has run out; a fill already running keeps its own experience meanwhile.
        animatedExperienceDelay = delay;
        // Gains waiting together become one fill, and the latest delay replaces the earlier one:
        // 30 with 2 s left, then 20 with a delay of 1 s, start as a fill of 50 one second later.
        delayedExperience += experienceGained;
        delayedFillPending = true;
        return;
    }
    StartFill(experienceGained);
}

void UILevelBar::StartFill(std::int32_t experienceGained) {
    // Completes any running fill first, so the start and the goal below are taken from an
    // up-to-date record. It may hide the slice at 0 experience, so the slice is switched on
    // afterwards.
    UpdateExperienceBarImmediatly(0);
    if (UINineSlice* slice = expBar.Get()) {
        slice->GetObject().SetActive(true);
    }
    startedAnimation = true;
    const PlayerPersistentData& record = PlayerPersistentData::Instance();
    animatedExperienceValue = SavedStateFill();
    const std::int32_t threshold = std::max(record.ShownLevelThreshold(), 1);
    // The goal may lie beyond the bar, which is how Update knows a level will be passed. At 50 of
    // 100 experience, a gain of 200 on a bar 200 wide gives a goal of 500.
    goalBarScale = totalBarWidth * static_cast<float>(experienceGained + record.ShownExperience()) / static_cast<float>(threshold);
    currentExperienceGained = experienceGained;
}

// Only the running fill is completed; a gain still waiting for its delay stays pending and starts
// later.
void UILevelBar::StopExperienceLevelAnimation() {
    if (!startedAnimation) {
        return;  // nothing is running: applying the last fill's experience again would count it twice
    }
    startedAnimation = false;
    UpdateExperienceBarImmediatly(std::exchange(currentExperienceGained, 0));
}

void UILevelBar::SetExperienceBarValue(std::int32_t experience) {
    TakeChildren();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const std::int32_t threshold = record.NextExperienceLevelThreshold();
    // An amount that reaches the threshold is stored without it: 130 against 100 becomes 30.
    record.SetExperience(experience >= threshold ? experience - threshold : experience);
    ShowSavedState();
}

// Follows the animated value, which immediate updates do not touch. The divisor is never 0: it
// starts at 1, and TakeChildren replaces a width of 0 or less.
float UILevelBar::GetLevelBarProgress() const { return animatedExperienceValue / totalBarWidth; }

void UILevelBar::SetLevelText() {
    const PlayerPersistentData& record = PlayerPersistentData::Instance();
    uirace::detail::SetText(tfLevelValue.Get(), uirace::detail::FormatNumber(record.ShownLevel()));
    uirace::detail::SetText(tfCompleteLevel.Get(), uirace::detail::FormatNumber(record.ShownExperience()) + "/" +
                                                       uirace::detail::FormatNumber(record.ShownLevelThreshold()));
}

void UILevelBar::UpdateAvatarPicture() {
    TakeChildren();
    engine::SpriteRenderer* picture = userPictureSpriteRenderer.Get();
    if (picture == nullptr) {
        return;
    }
    // Nobody logs in here, so the player shows the default picture, 58 pixels square.
    const engine::Sprite& sprite = UITheme::IconSprite(UITheme::Icon::GuestAvatar1);
    picture->SetSprite(sprite);
    const engine::Rect& rect = sprite.TextureRect();
    const float unitsWide = rect.width / sprite.PixelsPerUnit();
    const float unitsHigh = rect.height / sprite.PixelsPerUnit();
    if (unitsWide > 0.0f && unitsHigh > 0.0f) {
        // Each axis has its own scale, so a picture that is not square is stretched to one. The
        // target is 0.58 units: 116 pixels at 100 per unit are 1.16 units wide and get a scale of
        // 0.5.
        picture->GetTransform().SetLocalScale({kAvatarPixels * 0.01f / unitsWide, kAvatarPixels * 0.01f / unitsHigh, 1.0f});
    }
}

// ---- The frame -------------------------------------------------------------------------------------------------

void UILevelBar::Update() {
    // A pause holds the delay countdown as well as the fill.
    if (pauseAnimation) {
        return;
    }
    const float dt = TimeManager::Master().DeltaTime();
    if (startedAnimation) {
        animatedExperienceValue += dt * animatedExperienceSpeed;
        SetFill(animatedExperienceValue);
        PlayerPersistentData& record = PlayerPersistentData::Instance();
        const std::int32_t threshold = record.ShownLevelThreshold();
        // Counts up with the bar: a fill of 150 out of 200 with a threshold of 120 reads 90/120.
        // Using the clamped width keeps the number from passing the threshold.
        uirace::detail::SetText(
            tfCompleteLevel.Get(),
            uirace::detail::FormatNumber(XOL::Core::Truncation::ToInt32(fillWidth / totalBarWidth * static_cast<float>(threshold))) +
                "/" + uirace::detail::FormatNumber(threshold));
        // Both tests are strict, so a gain that exactly completes the level, with its goal equal
        // to the bar's width, is left to the finish below.
        if (animatedExperienceValue > totalBarWidth && goalBarScale > totalBarWidth) {
            // Exactly what completes this level; the level-up popup opens and holds the bar meanwhile.
            const std::int32_t missing = threshold - record.ShownExperience();
            const bool crossed = record.ShowExperience(missing);
            // Any overshoot past the bar's end is dropped from the drawing only; the experience
            // itself is still counted in currentExperienceGained.
            animatedExperienceValue = 0.0f;
            currentExperienceGained -= missing;
            if (engine::ParticleSystem* stars = particleEffect.Get()) {
                stars->Play();
            }
            SetLevelText();
            if (crossed) {
                OpenLevelPassedPopup(record.ShownLevel());
            }
            // The rest is measured against the new level's threshold, so the goal has to be worked
            // out after ShowExperience. If 150 is left, the new level starts at 0 and needs 300,
            // the goal on a bar 200 wide is 100.
            const std::int32_t next = std::max(record.ShownLevelThreshold(), 1);
            goalBarScale = totalBarWidth * static_cast<float>(record.ShownExperience() + currentExperienceGained) /
                           static_cast<float>(next);
        }
        if (animatedExperienceValue >= goalBarScale) {
            startedAnimation = false;
            // Applying the remainder replaces the animated approximation with the record's exact
            // width and numbers.
            UpdateExperienceBarImmediatly(std::exchange(currentExperienceGained, 0));
        }
    }
    // Runs after the fill step, so a fill started here first moves on the next frame. Once the
    // delay is below 0 this block is skipped until a new delay is set.
    if (animatedExperienceDelay >= 0.0f) {
        animatedExperienceDelay -= dt;
        if (animatedExperienceDelay < 0.0f && delayedFillPending) {
            delayedFillPending = false;
            StartFill(std::exchange(delayedExperience, 0));
        }
    }
}

// ---- The rank popup --------------------------------------------------------------------------------------------

void UILevelBar::Signal_OnLevelBarClicked(UIButton* /*button*/) {
    UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    if (const UIPopup* front = manager->FrontPopup(); front != nullptr && front->GetObject().Name() == "WheelPopup") {
        // The rank popup does not open over a wheel that is still spinning.
        if (const auto* wheel = front->GetObject().GetComponent<UIWheelPopup>(); wheel != nullptr && wheel->IsSpinning()) {
            return;
        }
    }
    if (manager->ActivePageName() == "RewardPage" && UIRewardPage::firstStep) {
        return;
    }
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("RankBarPopup");
    UIPopup* opened = manager->FrontPopup();
    // The request may not have put the rank popup in front; without this test the title and the
    // message would go to whichever popup is there.
    if (opened == nullptr || opened->GetObject().Name() != "RankBarPopup") {
        return;
    }
    uirace::detail::SetText(opened->GetObject(), "content/popupTitle", uirace::detail::Translated("rank_bar_title"));
    opened->GetObject().BroadcastMessage("InitRankScroller", true, engine::SendOptions::DontRequireReceiver);
}

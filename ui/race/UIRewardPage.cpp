/*
 * Runs the results page after a race: it gathers the run's numbers, shows them counting up, and
 * reports the run to the leaderboard, the statistics and the achievements. Prepare fills the page
 * and starts RewardSequence, whose fly-ins or direct message lead on to the record and mission
 * animations. Signal_OnEnter calls Prepare first, because the reports and the skip offer need the
 * run and the mission it stores. Update then times the automatic move to the rank strip's second
 * step, and the wait does not advance behind popups. Signal_OnExit evaluates a completed mission
 * and undoes the shared screen elements that Prepare turned on.
 */
#include "ui/race/UIRewardPage.h"

#include "ui/race/UIExpAnimation.h"
#include "ui/race/UINewMissionsPanel.h"
#include "ui/race/UIRankScroller.h"
#include "ui/race/UISkipMissionPopup.h"
#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/gameplay/UISharedData.h"
#include "vehicles/PlayerKinematics.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIScroller.h"
#include "ui/framework/UITextField.h"

#include "core/Truncation.h"
#include "core/TweenEaseNames.h"
#include "data/DriverMission.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"
#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IKorvaneFacebookManager.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneRateIt.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IKorvaneVlSocialApiData.h"
#include "faces/IUIRoot.h"
#include "faces/IVlSocialApiManager.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Transform.h"
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr const char* kLog = "UIRewardPage";
constexpr const char* kAnim = "CenterScreenAnchor/AnimAnchor/";
// The local x where the new-record label is parked until StartNewRecordAnimation slides it back to
// newRecordInitX.
constexpr float kNewRecordOutX = -8.0f;

std::string Anim(const char* rest) { return std::string(kAnim) + rest; }

engine::TweenEase Ease(const char* name) { return TweenEaseNames::Find(name); }

void SetActive(engine::Object* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// Looks up the fly-in component on the UI root. The result is null when the root or the component
// is absent, so callers test it before starting a flight.
UIExpAnimation* FlyIns() {
    engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject();
    return root != nullptr ? root->GetComponent<UIExpAnimation>() : nullptr;
}

bool PopupInFront() {
    const UIManager* ui = UIManager::Get();
    return ui != nullptr && ui->FrontPopup() != nullptr;
}

// Reads a number of the skip popup's configuration; the fallback stands in when no loader exists.
std::int32_t ConfigValue(const char* key, std::int32_t fallback) {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    return loader != nullptr ? loader->GetSkipPopupData(key, fallback) : fallback;
}

}  // namespace

// Copies the base, the scene references and the timing settings. The run's results, the mission
// pointer, the counters and the running sequences are left out, so a copy starts with their
// initial values and shares no progress with its source.
UIRewardPage::UIRewardPage(const UIRewardPage& other)
    : engine::Component(other),
      SubmitScoreButton(other.SubmitScoreButton),
      shareButton(other.shareButton),
      FBIcon(other.FBIcon),
      FBIconGhost(other.FBIconGhost),
      missionRewardPanel(other.missionRewardPanel),
      rankPanel(other.rankPanel),
      overTapTime(other.overTapTime),
      animationTime(other.animationTime),
      bestMetersDelay(other.bestMetersDelay),
      scaleFactor(other.scaleFactor) {}

// Collects the results from the live race. Without a gameplay object it still returns the
// distance, score and location from the shared data, while the remaining fields keep their
// defaults.
UIRewardPage::RunResults UIRewardPage::RunFromRace() {
    RunResults results;
    if (const UISharedData* shared = UISharedData::Instance()) {
        results.interfaceDistance = shared->InterfaceDistance();
        results.interfaceDistanceScore = shared->InterfaceDistanceScore();
        results.lastGarageLocationIndex = shared->LastGarageLocationIndex();
    }
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    if (gameplay == nullptr) {
        return results;
    }
    results.coinsForSession = gameplay->CoinsCollected();
    results.slipstreamCounter = gameplay->SlipstreamRunCount();
    results.maxCombo = gameplay->MaxRunCombo();
    results.hitsCounter = gameplay->HitsRunCount();
    const auto& boosters = gameplay->InitBoosters();
    // Counts the boosters that were switched on: flags of true, false, true give 2.
    results.boostersAtStart = static_cast<std::int32_t>(std::count(boosters.begin(), boosters.end(), true));
    const engine::Object* car = gameplay->PlayerObject();
    if (const PlayerKinematics* kinematics = car != nullptr ? car->GetComponent<PlayerKinematics>() : nullptr) {
        const std::string_view name = gamedata::NameOf(kinematics->carId);
        results.carName.assign(name.begin(), name.end());
        // The name is lowered byte by byte through unsigned char, since tolower is undefined for
        // negative char values.
        std::transform(results.carName.begin(), results.carName.end(), results.carName.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    return results;
}

// Slots run from 0 to 3; an index outside that range answers 0 instead of reading past the array.
std::int32_t UIRewardPage::SameMissionCounter(std::int32_t slot) const {
    return slot >= 0 && slot < 4 ? sameMissionCounter[static_cast<std::size_t>(slot)] : 0;
}

engine::Object* UIRewardPage::At(std::string_view path) const { return GetObject().Find(path); }

UITextField* UIRewardPage::Field(std::string_view path) const { return uirace::detail::FieldAt(GetObject(), path); }

UITextField* UIRewardPage::MetersText() const { return Field(Anim("Meters/ValueTextField")); }

UITextField* UIRewardPage::CoinsText() const { return Field(Anim("Coins/ValueTextField")); }

void UIRewardPage::Awake() {
    // A missing key gives -1, which marks that the first skip offer has not been made. The next
    // failed mission raises it to 0, the default value of first_time.
    skipMissionCounter = engine::Preferences::Default().GetInt(kSkipMissionCounterId, -1);
}

void UIRewardPage::OnDestroy() {
    // The class-wide flags go with the game the page belongs to. Left set by a game that ended on its
    // results, the next game in the process (a new world) would show its first results as already counted,
    // with no count-up, no mission update and no hand-over to the reward bar.
    alreadyEntered = false;
    firstStep = true;
}

void UIRewardPage::OnEnable() { Prepare(); }

void UIRewardPage::OnDisable() { prepared = false; }

// Reached from both OnEnable and Signal_OnEnter, whichever comes first. The prepared flag makes
// the second call return at once, so the record is not saved twice and RewardSequence is not
// started twice; OnDisable clears it for the next showing.
void UIRewardPage::Prepare() {
    if (prepared) {
        return;
    }
    prepared = true;
    firstStep = true;
    if (UIRankScroller* strip = rankPanel.Get()) {
        strip->GetObject().SetActive(true);
    }
    const UIManager* ui = UIManager::Get();
    // Being enabled is not enough: the results are filled in only when this object is the UI
    // manager's active page.
    if (ui == nullptr || ui->ActivePage() == nullptr || &ui->ActivePage()->GetObject() != &GetObject()) {
        return;
    }
    using uirace::detail::SetText;
    using uirace::detail::Translated;
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    root.ShowCurrenciesItem(true);
    SetActive(At("CenterScreenAnchorWeb"), false);
    UIButton* share = shareButton.Get();
    if (share != nullptr) {
        const auto* box = share->GetObject().GetComponent<engine::BoxCollider2D>();
        // The logo goes a fifth of the button's collider width left of the button's centre
        // position. With the button at x 2.0 and a width of 3.0 it lands at 1.4; without a
        // collider it takes the button's own x.
        const float x = share->GetTransform().LocalPosition().x - 0.2f * (box != nullptr ? box->Size().x : 0.0f);
        if (engine::Object* logo = FBIcon.Get()) {
            const engine::Vector3 p = logo->GetTransform().LocalPosition();
            logo->GetTransform().SetLocalPosition({x, p.y, p.z});
            if (engine::Object* ghost = FBIconGhost.Get()) {
                ghost->GetTransform().SetLocalPosition({x, p.y, p.z});
            }
        }
        SetText(uirace::detail::FieldAt(share->GetObject(), "tfTextfield"), Translated("share"));
    }
    SetText(Field(Anim("Coins/LabelTextField")), Translated("coins"));
    if (UITextField* label = Field(Anim("Meters/LabelTextField"))) {
        label->wordWrap = true;
        label->lineSpacing = 0.7f;
        SetText(label, Translated("your_meters"));
    }
    SetText(Field(Anim("Meters/BestLabelTextField")), Translated("best_meters"));
    engine::Object* newRecord = At(Anim("Meters/NewRecord"));
    // The resting x is read only once. Further down the label is moved to kNewRecordOutX, and
    // reading it again after that would make the parked position the target of the slide.
    if (newRecord != nullptr && !newRecordFound) {
        newRecordFound = true;
        newRecordInitX = newRecord->GetTransform().LocalPosition().x;
        SetText(uirace::detail::FieldAt(*newRecord, ""), Translated("new_record"));
        SetText(uirace::detail::FieldAt(*newRecord, "text"), Translated("new_record"));
    }

    // A runResults callback, when set, replaces the race as the source of the numbers.
    run = runResults ? runResults() : RunFromRace();
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // A record needs the stored best to equal this run's distance and the previous best to differ
    // from it. A best of 1200 with a previous 900 and a run of 1200 counts; with both stored
    // values at 1200 it does not.
    hasBeenBestScore = record.GetBestMeters() == run.interfaceDistance && record.GetPrevBestMeters() != run.interfaceDistance;
    // Taking the larger value keeps a weaker run from lowering the stored score.
    record.SetBestScore(std::max(record.GetBestScore(), run.interfaceDistanceScore));
    if (!alreadyEntered) {
        // The car stored the run's best distance and this the best score, neither saving: saved here, once
        // per run, so that a run without coins or experience to fly in keeps its record too.
        record.Save(true);
    }

    KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    tierMission = missions != nullptr ? missions->CurrentTierMission() : nullptr;
    std::int32_t expPerMeters = 0;
    if (tierMission != nullptr) {
        tierMission->Reward().metersReward = run.interfaceDistance;
        SingleRunMissionsReward& reward = tierMission->Reward();  // read again: computed with that distance
        _xpGained = reward.quantity;
        expPerMeters = reward.expPerMeters;
    } else {
        _xpGained = 0;
    }
    engine::Log::Debug(kLog, ">>>>>>>>>>>> XP GAINED: " + std::to_string(_xpGained));
    // A shown level of 4 with a stored level of 5 means a rank-up is pending. The flag later holds
    // back the skip offer and the Facebook message.
    if (!alreadyEntered) {
        // The run's experience is in the record already; the level it completes is still to be shown.
        willBeRankUp = record.ShownLevel() < record.Level();
    }

    UITextField* meters = MetersText();
    UITextField* coins = CoinsText();
    // A run that was already counted gets its final numbers at once; a new one starts at zero and
    // leaves the counting up to the sequence.
    if (alreadyEntered) {
        SetText(meters, std::to_string(run.interfaceDistance));
        SetText(coins, std::to_string(run.coinsForSession));
    } else {
        if (newRecord != nullptr) {
            const engine::Vector3 p = newRecord->GetTransform().LocalPosition();
            newRecord->GetTransform().SetLocalPosition({kNewRecordOutX, p.y, p.z});
        }
        // On a record the previous best is shown first, so that BestNumberUpdate has a visible
        // change to make when it writes the new one.
        SetText(Field(Anim("Meters/BestValueTextField")),
                root.FormatTextNumber(hasBeenBestScore ? record.GetPrevBestMeters() : record.GetBestMeters()));
        SetText(meters, "0");
        SetText(coins, "0");
        if (share != nullptr) {
            share->SetState(UIButton::StateType::Normal);
        }
        SetActive(FBIcon.Get(), true);
        SetActive(FBIconGhost.Get(), false);
        StartSequence(RewardSequence(expPerMeters, run.coinsForSession), "RewardSequence");
    }
    root.ShowOffgameBG(true);
    root.ShowPageBorders(true);
    root.ShowCommonPageElements(true, false, true, false, false);
    root.ShowPagesMarks(false, 0, 0);
}

// Waits half a second and then starts the flights of stars and coins. The two are independent: a
// run whose distance earns nothing can still fly its coins, and a run without coins can still fly
// its stars.
engine::Sequence UIRewardPage::RewardSequence(std::int32_t expForMeters, std::int32_t sessionCoins) {
    // Kept beyond the sequence because DoubleCoinAfterVideo grants and shows the same amount
    // again.
    _sessionCoins = sessionCoins;
    co_await engine::WaitSeconds{0.5f};
    UIExpAnimation* flyIns = FlyIns();
    UITextField* meters = MetersText();
    if (expForMeters < 1) {
        // The mission was completed: the distance earns nothing, so no stars fly.
        GetObject().SendMessage("StartNewRecordAnimation");
    } else if (flyIns != nullptr) {
        flyIns->StartExpAnimation(expForMeters, expForMeters, meters != nullptr ? &meters->GetObject() : nullptr, 4.0f,
                                  0.0f, true, true);
    }
    if (sessionCoins > 0) {
        if (flyIns != nullptr) {
            UITextField* coins = CoinsText();
            flyIns->StartCoinsAnimation(sessionCoins, coins != nullptr ? &coins->GetObject() : nullptr, 0.1f, 0.4f);
        }
    }
}

// Does the work that belongs to one finished run. Its order matters: Prepare supplies the run,
// UpdateMissionPanel fetches the current mission, and DecideSkipMissionPopup must have had its
// chance to open a popup before the timer is set and the mission is tracked.
void UIRewardPage::Signal_OnEnter(UIPage* /*page*/) {
    Prepare();
    if (UITextField* meters = MetersText()) {
        engine::TweenSettings bounce;
        // A tween of zero length brings the distance back to full size, as StopAllAnimations can
        // cut a ScalePair short while the text is still enlarged.
        bounce.duration = 0.0f;
        bounce.ease = Ease("easeOutBounce");
        engine::Tween::ScaleTo(meters->GetObject(), {1.0f, 1.0f, 1.0f}, bounce);
    }
    UIRankScroller* strip = rankPanel.Get();
    if (strip != nullptr) {
        if (const UIScroller* scroller = strip->Scroller()) {
            // Update sets the layer to -1 while the strip animates and needs this value to restore
            // it afterwards.
            backupScrollerInputLayer = scroller->InputLayer();
        }
        // Called, not sent: the page's enter comes while the page wakes, before its children take messages.
        strip->InitRankScroller(false);
    }
    // Returning here keeps an already counted run from being posted, tracked or added to the
    // mission series again.
    if (alreadyEntered) {
        if (strip != nullptr) {
            strip->GetObject().SetActive(false);
        }
        return;
    }
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    if (engine::Object* rootObject = root.RootObject()) {
        if (engine::Object* bar = rootObject->Find("RewarBottomBar")) {
            bar->SendMessage("ActivateContinueButton", false, engine::SendOptions::DontRequireReceiver);
        }
    }
    // The run's distance goes to the leaderboard of its location (the client posts only for a logged-in
    // player, and nothing to a location without a leaderboard).
    faces::Face<faces::IVlSocialApiManager>::Get().PostScore(
        faces::Face<faces::IKorvaneVlSocialApiData>::Get().GetLeaderboardId(run.lastGarageLocationIndex),
        run.interfaceDistance, VlSocialApiUtils::kGeoIpCountry);
    faces::Face<faces::IKorvaneOmniataManager>::Get().OnRunFinished(run.coinsForSession, run.interfaceDistance, run.carName,
                                                                     run.slipstreamCounter, run.maxCombo, run.hitsCounter,
                                                                     run.boostersAtStart);
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->OnRunFinished();
    }
    faces::Face<faces::IKorvaneRateIt>::Get().OnRunFinished();
    UpdateMissionPanel(true);

    // Passed by reference: it stays "none" unless an offer is made, then becomes "upgrade" or
    // "buy", and the tracking call below reports it.
    std::string popupType = "none";
    DecideSkipMissionPopup(popupType);
    // With a popup in front the timer starts now and Update keeps pushing it forward. Otherwise
    // the start is left to the first Update that finds no popup, so in both cases time behind
    // popups does not count.
    if (PopupInFront()) {
        if (strip != nullptr) {
            strip->tapTimer = TimeManager::Master().TotalTime();
        }
    } else {
        waitForNoPopups = true;
    }
    if (tierMission != nullptr) {
        const std::int32_t s = tierMission->Active();
        if (s >= 0 && s < 4) {
            const auto slot = static_cast<std::size_t>(s);
            // Counts how often the same mission was met in a row in its slot. A third run on one
            // mission gives 3, and a different id in that slot starts again at 1.
            if (tierMission->Id() != oldMissionId[slot]) {
                sameMissionCounter[slot] = 1;
                oldMissionId[slot] = tierMission->Id();
            } else {
                ++sameMissionCounter[slot];
            }
            faces::Face<faces::IKorvaneOmniataManager>::Get().TrackMissionCompleted(
                tierMission->Id(), tierMission->CheckCounter(), XOL::Core::Truncation::ToInt32(tierMission->Counter()),
                tierMission->Done(), sameMissionCounter[slot], popupType);
        }
    }
}

// Counts runs that leave the mission uncompleted and offers a skip at two configured points. With
// the defaults, a counter at -1 rises to 0 on the first failure and offers "upgrade"; five more
// failures bring it to 5 and offer "buy".
void UIRewardPage::DecideSkipMissionPopup(std::string& popupType) {
    if (willBeRankUp || tierMission == nullptr) {
        return;  // a run that completes the level never offers the skip; the series is left as it is
    }
    engine::Preferences& prefs = engine::Preferences::Default();
    if (tierMission->Done() || tierMission->JustPassed()) {
        // Once the first offer has been recorded the series restarts at 0, so with first_time at 0
        // the next failure gives 1 and does not repeat that offer. Before it, the restart is at -1
        // and the offer is still ahead.
        skipMissionCounter = prefs.HasKey(kSkipMissionCounterId) ? 0 : -1;
        return;
    }
    ++skipMissionCounter;
    const std::int32_t firstTime = ConfigValue("first_time", 0);
    const std::int32_t shownEvery = ConfigValue("shown_every", 5);
    const std::int32_t multiplier = ConfigValue("diamonds_to_skip_multiplier", 1);
    std::int32_t step = 0;
    std::int32_t cost = -1;
    // Tested first, so this offer wins if first_time and shown_every hold the same number. Writing
    // the key is what records that it was made.
    if (skipMissionCounter == firstTime) {
        prefs.SetInt(kSkipMissionCounterId, 0);
        step = 1;
        popupType = "upgrade";
    } else if (skipMissionCounter == shownEvery) {
        step = 2;
        // The price grows with the level: level 7 with a multiplier of 2 costs 14. The first offer
        // keeps the cost at -1.
        cost = PlayerPersistentData::Instance().Level() * multiplier;
        popupType = "buy";
    }
    if (step == 0) {
        return;
    }
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("SkipMissionPopup");
    UIManager* ui = UIManager::Get();
    UIPopup* front = ui != nullptr ? ui->FrontPopup() : nullptr;
    // The front popup is set up only if it carries the skip component, so a different popup that
    // happens to be in front is left alone.
    if (auto* skip = front != nullptr ? front->GetObject().GetComponent<UISkipMissionPopup>() : nullptr) {
        skip->SetupPopup(step, cost);
    }
}

// Drives the strip's timer and its input lock every frame. A tapTimer above zero holds the moment
// the wait began, not a remaining time; -1 means that no wait is running.
void UIRewardPage::Update() {
    UIRankScroller* strip = rankPanel.Get();
    if (strip == nullptr) {
        return;
    }
    const bool popup = PopupInFront();
    if (strip->tapTimer > 0.0f && popup) {
        // Moving the start forward by the frame's time keeps the elapsed part unchanged. A wait
        // begun at 10 that meets a popup at 12 has a start of 13 after three seconds behind it,
        // and at 15 still counts 2 seconds.
        strip->tapTimer += TimeManager::Master().DeltaTime();  // the wait stands still behind popups
    }
    if (strip->tapTimer > 0.0f && TimeManager::Master().TotalTime() - strip->tapTimer > overTapTime) {
        // Running out of time takes the same path as a tap on the strip, with a null button
        // because nobody pressed one.
        strip->Signal_OnTapScrollBar(nullptr);
        strip->updatingPlayer = false;
    }
    if (waitForNoPopups && !popup) {
        waitForNoPopups = false;
        // The wait begins here, on the first frame without a popup since the page was entered.
        strip->tapTimer = TimeManager::Master().TotalTime();
    }
    if (UIScroller* scroller = strip->Scroller()) {
        // The layer is negative while the strip animates and returns to the saved one afterwards.
        // Both branches look at the current layer first, so it is set only when the state changes.
        if (strip->IsAnimationPlaying()) {
            if (scroller->InputLayer() >= 0) {
                scroller->SetInputLayer(-1);
            }
        } else if (scroller->InputLayer() < 0) {
            scroller->SetInputLayer(backupScrollerInputLayer);
        }
    }
}

// Hands a completed mission on for evaluation as the page closes, then resets the strip and hides
// the background, borders and common elements that Prepare had shown.
void UIRewardPage::Signal_OnExit(UIPage* /*page*/) {
    KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    if (tierMission != nullptr && tierMission->Done() && missions != nullptr) {
        missions->EvaluateMissionPassed(*tierMission);
    }
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    if (engine::Object* rootObject = root.RootObject()) {
        if (engine::Object* item = rootObject->Find("RewarBottomBar/RewardWheelItem")) {
            engine::Vector3 p = item->GetTransform().LocalPosition();
            item->GetTransform().SetLocalPosition({p.x, 0.54f, p.z});
        }
    }
    if (UIRankScroller* strip = rankPanel.Get()) {
        strip->ResetRankScroller();
    }
    root.ShowOffgameBG(false);
    root.ShowPageBorders(false);
    root.ShowCommonPageElements(false, false, false, false, false);
}

// The back button acts as the bottom bar's play button by invoking its release event. With a popup
// in front the press is ignored, so the page does not leave from under it.
void UIRewardPage::OnBackButtonAction() {
    if (PopupInFront()) {
        return;
    }
    engine::Object* rootObject = faces::Face<faces::IUIRoot>::Get().RootObject();
    if (UIButton* play = rootObject != nullptr ? uirace::detail::ButtonAt(*rootObject, "RewarBottomBar/PlayButton") : nullptr) {
        play->onReleaseEvent.Invoke(play);
    }
}

void UIRewardPage::OnSpacePressed() {
    engine::Object* rootObject = faces::Face<faces::IUIRoot>::Get().RootObject();
    engine::Object* bar = rootObject != nullptr ? rootObject->Find("RewarBottomBar") : nullptr;
    // The key press is passed on only while the bar is active in the hierarchy.
    if (bar != nullptr && bar->ActiveInHierarchy()) {
        bar->SendMessage("OnSpacePressed", engine::SendOptions::DontRequireReceiver);
    }
}

// Enlarges an object and lets it bounce back to full size, using two tweens set up together. The
// second is delayed by the length of the first so that they do not overlap: with an animationTime
// of 0.4 and a delay of 0.5, growth runs from 0.5 to 0.9 and the return from 0.9 to 1.3.
void UIRewardPage::ScalePair(engine::Object& object, float delay) {
    engine::TweenSettings up;
    up.duration = animationTime;
    up.delay = delay;
    up.ease = Ease("easeInOutCubic");
    engine::Tween::ScaleTo(object, {scaleFactor, scaleFactor, scaleFactor}, up);
    engine::TweenSettings down;
    down.duration = animationTime;
    down.delay = delay + animationTime;
    down.ease = Ease("easeOutBounce");
    engine::Tween::ScaleTo(object, {1.0f, 1.0f, 1.0f}, down);
}

// Started by message, as RewardSequence does when the distance earns nothing. The record part runs
// only for a new best, while the mission panel's reward animation starts in either case.
void UIRewardPage::StartNewRecordAnimation() {
    if (hasBeenBestScore) {
        if (engine::Object* newRecord = At(Anim("Meters/NewRecord"))) {
            engine::TweenSettings slide;
            slide.duration = animationTime;
            // The label slides in after the best-distance delay plus one and a half animation
            // lengths: an animationTime of 0.4 and a delay of 1.0 give 1.6 seconds.
            slide.delay = animationTime * 1.5f + bestMetersDelay;
            slide.ease = Ease("easeOutBack");
            slide.local = true;
            engine::Tween::MoveTo(*newRecord, engine::TweenAxis::X, newRecordInitX, slide);
        }
        showFireworks = true;
        if (UITextField* meters = MetersText()) {
            ScalePair(meters->GetObject(), 0.0f);
        }
        uirace::detail::RewardSounds::WheelExtraSpin();
        // The handle is kept so that StopAllAnimations can end the sequence while it is still
        // waiting.
        partTwo = StartSequence(PartTwo(bestMetersDelay), "RecordPartTwo");
    }
    if (UINewMissionsPanel* panel = missionRewardPanel.Get()) {
        panel->StartMissionRewardAnimation(tierMission);
    }
}

// After the delay it starts the change of the best number and, alongside it, the scaling of the
// label and the value, so the new number appears as the text begins to grow.
engine::Sequence UIRewardPage::PartTwo(float delay) {
    co_await engine::WaitSeconds{delay};
    bestUpdate = StartSequence(BestNumberUpdate(0.0f), "BestNumberUpdate");
    if (UITextField* label = Field(Anim("Meters/BestLabelTextField"))) {
        ScalePair(label->GetObject(), 0.0f);
    }
    if (UITextField* best = Field(Anim("Meters/BestValueTextField"))) {
        ScalePair(best->GetObject(), 0.0f);
    }
}

engine::Sequence UIRewardPage::BestNumberUpdate(float delay) {
    co_await engine::WaitSeconds{delay};
    uirace::detail::SetText(Field(Anim("Meters/BestValueTextField")),
                            faces::Face<faces::IUIRoot>::Get().FormatTextNumber(PlayerPersistentData::Instance().GetBestMeters()));
    co_await engine::WaitSeconds{0.25f};
    // Tested after the wait and not before, because StopAllAnimations may have cleared the flag in
    // the meantime.
    if (showFireworks) {
        if (engine::Object* spots = At("fireworks")) {
            uirace::detail::StartFireworks(kRecordFireworks, *spots);
        }
    }
}

// Fetches the current mission again and refreshes the panel with its animation, as on entering the
// page.
void UIRewardPage::GiveMissionSkippedReward() { UpdateMissionPanel(true); }

void UIRewardPage::ResetRewardDiamond() {
    if (UINewMissionsPanel* panel = missionRewardPanel.Get()) {
        panel->ResetRewardDiamond();
    }
}

// Starts the delayed hiding and returns at once; the strip stays visible for another quarter of a
// second.
void UIRewardPage::SetRankPanelVisibility() { StartSequence(HideRankPanelSoon(), "SetRankPanelVisibility"); }

engine::Sequence UIRewardPage::HideRankPanelSoon() {
    co_await engine::WaitSeconds{0.25f};
    if (UIRankScroller* strip = rankPanel.Get()) {
        strip->GetObject().SetActive(false);
    }
}

void UIRewardPage::RefreshSpinWheelButton() {
    engine::Object* rootObject = faces::Face<faces::IUIRoot>::Get().RootObject();
    engine::Object* bar = rootObject != nullptr ? rootObject->Find("RewarBottomBar") : nullptr;
    if (bar != nullptr && bar->ActiveInHierarchy()) {
        bar->SendMessage("RefreshSpinWheelButton", engine::SendOptions::DontRequireReceiver);
    }
}

// Sends the rank strip on to its second step by message to its object.
void UIRewardPage::AnimationsEnded() {
    if (UIRankScroller* strip = rankPanel.Get()) {
        strip->GetObject().SendMessage("GoToSecondStep");
    }
}

// Fetches the mission again instead of reusing the stored pointer, since the current one may have
// changed since Prepare. A null mission is still passed to the panel.
void UIRewardPage::UpdateMissionPanel(bool playAnimation) {
    KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    tierMission = missions != nullptr ? missions->CurrentTierMission() : nullptr;
    if (UINewMissionsPanel* panel = missionRewardPanel.Get()) {
        panel->UpdateRewardPanel(tierMission, playAnimation);
    }
}

// Fetches the mission in the same way as UpdateMissionPanel, but has the panel treat it as passed.
void UIRewardPage::UpdateMissionPanelForcePassed() {
    KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance();
    tierMission = missions != nullptr ? missions->CurrentTierMission() : nullptr;
    if (UINewMissionsPanel* panel = missionRewardPanel.Get()) {
        panel->UpdateRewardPanelForcePassed(tierMission);
    }
}

void UIRewardPage::StopSwitchPanel() {
    firstStep = false;
    if (UIRankScroller* strip = rankPanel.Get()) {
        // The value -1 ends the wait, so Update does not trigger the automatic step afterwards.
        strip->tapTimer = -1.0f;
    }
}

// Stops the record animations at whatever point they have reached. Both sequence handles are
// needed: PartTwo starts BestNumberUpdate as a sequence of its own, so stopping only the first
// would let the second run on.
void UIRewardPage::StopAllAnimations() {
    showFireworks = false;
    for (const char* path : {"Meters/NewRecord", "Meters/ValueTextField", "Meters/BestLabelTextField", "Meters/BestValueTextField"}) {
        if (engine::Object* object = At(Anim(path))) {
            engine::Tween::Stop(*object);
        }
    }
    engine::Tween::StopAll();
    uirace::detail::RewardSounds::StopWheelExtraSpinSound();
    StopSequence(partTwo);
    StopSequence(bestUpdate);
}

// Gives the run's earnings a second time, from the amounts that RewardSequence and Prepare kept.
void UIRewardPage::DoubleCoinAfterVideo() {
    engine::Log::Debug(kLog, ">>>>>>>>>>>> DOUBLE REWARD !!!!");
    UIExpAnimation* flyIns = FlyIns();
    if (flyIns == nullptr) {
        return;
    }
    // The doubling is a grant of its own, saved as it is given; the fly-ins below only show it.
    const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const std::int32_t multiplier = gameplay != nullptr ? gameplay->ExperienceMultiplier() : 1;
    // Negative amounts are raised to zero so that the grant cannot take anything away. With 120
    // coins, 30 experience and a multiplier of 2 it gives 120 coins and 60 experience.
    PlayerPersistentData::Instance().GrantEarnings(std::max(_sessionCoins, 0), std::max(_xpGained, 0) * multiplier);
    if (_sessionCoins > 0) {
        UITextField* coins = CoinsText();
        flyIns->StartCoinsAnimation(_sessionCoins, coins != nullptr ? &coins->GetObject() : nullptr, 0.1f, 0.4f);
    }
    if (_xpGained > 0) {
        UITextField* meters = MetersText();
        flyIns->StartExpAnimation(_xpGained, _xpGained, meters != nullptr ? &meters->GetObject() : nullptr, 6.0f, 0.0f,
                                  true, true);
    }
}

void UIRewardPage::Signal_OnSubmitScoreRelease(UIButton* /*button*/) { SetActive(SubmitScoreButton.Get(), false); }

// Shows the loading popup, unless it is already in the stack, and then requests the log-in.
void UIRewardPage::Signal_OnFBLoginRelease(UIButton* /*button*/) {
    UIManager* ui = UIManager::Get();
    if (ui != nullptr && !ui->IsPopupInStack("LoadingPopup")) {
        ui->PushPopup("LoadingPopup", true);
        // The text is sent only after checking the name, as another popup may be the one in front.
        if (UIPopup* loading = ui->FrontPopup(); loading != nullptr && loading->GetObject().Name() == "LoadingPopup") {
            loading->GetObject().SendMessage("SetText", std::string(), engine::SendOptions::DontRequireReceiver);
        }
    }
    // Serves all three outcomes of the request. It looks the manager up anew and checks the stack,
    // because by the time of the answer either may have changed.
    const auto hideLoading = [] {
        if (UIManager* manager = UIManager::Get(); manager != nullptr && manager->IsPopupInStack("LoadingPopup")) {
            manager->RemovePopupFromStack("LoadingPopup");
        }
    };
    // The facade answers at once where no log-in is possible, so the loading popup never stays up for it.
    faces::Face<faces::IKorvaneFacebookManager>::Get().RequestLogin(hideLoading, hideLoading, hideLoading);
}

void UIRewardPage::Signal_SendFBMessage(UIButton* /*button*/) {
    // While a rank-up is pending the log-in sequence is not started.
    if (willBeRankUp) {
        return;
    }
    // The callback ignores its result, so the loading popup is hidden whichever value comes back.
    faces::Face<faces::IUIRoot>::Get().ShowFBLoginSequence([](bool) { faces::Face<faces::IUIRoot>::Get().HideLoadingPopup(); });
}

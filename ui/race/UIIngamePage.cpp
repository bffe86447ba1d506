/*
 * Runs the race's on-screen display. Update rewrites the texts every kTextRefresh of master time
 * and moves the sign, combo bar, chevrons and pulses each frame, reading from UISharedData and
 * from the gameplay, car and draft handles that FindReferences fills. Race and tutorial events
 * arrive as direct calls, buttons and page changes through the Signal_ methods. Parts are looked
 * up by path at each use, so a part the scene lacks is passed over. Mission row and floating
 * labels are kept by two members, which are given the page at each call.
 */
#include "ui/race/UIIngamePage.h"

#include "race/spawning/KorvaneFBFriendsSpawner.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "race/gameplay/UISharedData.h"
#include "race/tutorial/KorvaneTutorialManager.h"
#include "vehicles/PlayerDraft.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/UIIngameRanks.h"
#include "ui/race/detail/IngameText.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIManagerFace.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "core/DesktopHost.h"
#include "core/LevelRootBase.h"
#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "data/DriverMission.h"
#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIRoot.h"

#include "engine/input/Input.h"
#include "engine/text/Font.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Sounds = KorvaneInterfaceSounds::InterfaceSoundsType;
using TutorialAction = KorvaneTutorialManager::TutorialActions;

void PlayClick() {
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(Sounds::Click);
    }
}

using uirace::detail::IngameText;
using Digits = IngameText::Digits;

void SetText(UITextField* field, std::string_view text) { IngameText::SetText(field, text); }
// Passes on IngameText's reference rather than a copy; each caller here uses the result within the
// same expression.
const std::string& Composed(std::initializer_list<std::string_view> parts) { return IngameText::Composed(parts); }
std::string_view Localized(const char* key) { return IngameText::Localized(key); }
std::u32string CharactersOf(std::initializer_list<const char*> keys) { return IngameText::CharactersOf(keys); }

// The combo's fade runs this every frame: the lists live in buffers kept between calls.
// The lists a fade walks, kept between fades; the page gives them room as it loads.
struct AlphaScratch {
    std::vector<engine::SpriteRenderer*> sprites;
    std::vector<UINineSlice*> slices;
    std::vector<UITextField*> fields;
};

// One set of lists per thread. They are shared by all fades on that thread, so one SetAlphaUnder
// has to finish with them before another begins.
AlphaScratch& Faded() {
    thread_local AlphaScratch scratch;
    return scratch;
}

// Gives every sprite, nine-slice and text under the object the same alpha and leaves the rest of
// the colour alone. The alpha is set, not multiplied, so parts that had different alphas end up
// equal.
void SetAlphaUnder(engine::Object* object, float alpha) {
    if (object == nullptr) {
        return;
    }
    auto& [sprites, slices, fields] = Faded();
    object->GetComponentsInChildren(sprites, true);
    for (engine::SpriteRenderer* sprite : sprites) {
        engine::Color c = sprite->GetColor();
        c.a = alpha;
        sprite->SetColor(c);
    }
    object->GetComponentsInChildren(slices, true);
    for (UINineSlice* slice : slices) {
        // Slices and texts take the new colour only when their parameters are applied; a sprite's
        // setter needs no such second step.
        slice->color.a = alpha;
        slice->ApplyParameters();
    }
    object->GetComponentsInChildren(fields, true);
    for (UITextField* field : fields) {
        field->color.a = alpha;
        field->ApplyParameters();
    }
}

std::string Grouped(std::int32_t value) { return faces::Face<faces::IUIRoot>::Get().FormatTextNumber(value); }

}  // namespace

// Copies only what the scene sets: the label templates, the chevrons' fade settings and the number
// of turbo indicators. Handles, timers, the mission row and the floating labels start at their
// defaults, so a copied page does not share labels or run state with its source.
UIIngamePage::UIIngamePage(const UIIngamePage& other)
    : engine::Component(other),
      faces::IUIIngamePage(other),
      coinsFlyer(other.coinsFlyer),
      comboPlayerFlyer(other.comboPlayerFlyer),
      liveNewsFlyer(other.liveNewsFlyer),
      timeSavedFlyer(other.timeSavedFlyer),
      timeStoppedFlyer(other.timeStoppedFlyer),
      startButtonsAlpha(other.startButtonsAlpha),
      finishButtonAlpha(other.finishButtonAlpha),
      alphaChangingPeriod(other.alphaChangingPeriod),
      turboIndicatorsNumber(other.turboIndicatorsNumber) {}

// Registers the page behind its face, writes the two tutorial texts, hides the parts that wait for
// an event and puts out the three bolts. The numbers of the run are left to ResetDisplay and
// Signal_OnEnter.
void UIIngamePage::Awake() {
    faces::Face<faces::IUIIngamePage>::Register(this);
    // (The mission status, its banner and the progress bar's effect are laid out hidden: the page may be
    // entered before this wakes.)
    if (UITextField* text = Text("TutorialText")) {
        SetText(text, Localized("popup_tutorial_title"));
    }
    if (UITextField* tap = Text("TapToContinueText")) {
        SetText(tap, Localized("popup_tutorial_tap"));
    }
    for (const char* hidden : {"Status/ReverseMultiplier", "SpecialCarText", "ButtonsBar/ResumeButton", "TutorialText",
                               "TapToContinueText", "AllScreenButton"}) {
        if (engine::Object* object = Part(hidden)) {
            object->SetActive(false);
        }
    }
    for (int i = 1; i <= 3; ++i) {
        // SetIndicator counts from 0, while the parts are named from 1.
        SetIndicator(i - 1, false);
    }
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        engine::Object* ranks = Part("Ranks");
        // The ranks may be null here, when the page has no "Ranks" part or the part has no such
        // component.
        check->SetUIReferences(&GetObject(), ranks != nullptr ? ranks->GetComponent<UIIngameRanks>() : nullptr);
    }
}

// Once the page and everything shown on it have woken.
void UIIngamePage::Start() { ReadyForTheRace(); }

// Does the slow work while the page loads, so that the race does not pay for it: label copies, the
// first waking of hidden parts, glyphs and list space. The copies are made before the glyphs are
// asked for, and the batch below spans all the glyph requests. A new text that shows translated
// words needs its keys added here.
void UIIngamePage::ReadyForTheRace() {
    engine::World& world = GetObject().GetWorld();
    // The labels of each kind, copied and woken now rather than at the race's events.
    floatingLabels.Ready(GetObject(), LabelTemplates());
    // The parts the race shows and hides wake now too (the label templates stay as they are: only copies
    // of them are shown).
    UIWidgets::WakeHidden(GetObject(), Part("LabelTemplates"));

    // Every text with the digits and marks of numbers, those that show translations with their characters,
    // zooming ones at the sizes their zoom reaches; the glyphs made together, the atlas sized once.
    const std::shared_ptr<engine::Font> font = UITheme::Font(world);
    // Optional because there may be no font. It is declared at this level so that it lives until
    // the method ends and takes in each Ready call below.
    std::optional<engine::Font::Batch> batch;
    if (font != nullptr) {
        batch.emplace(*font);
    }
    UITextField::ReadyUnder(GetObject(), UITextField::kNumberCharacters);
    const auto ready = [this](const char* path, const std::u32string& chars, std::span<const float> zoom = {}) {
        if (UITextField* field = Text(path)) {
            field->Ready(chars, zoom);
        }
    };
    ready("Status/Multiplier", CharactersOf({"combo"}));
    // The same one and a half that UpdatePulses gives the sign as it pops in; the two have to
    // change together.
    const float signPop[] = {1.5f};  // the wrong-way sign pops in at one and a half times its size
    ready("Status/ReverseMultiplier/Text", CharactersOf({}), signPop);
    ready("SpecialCarText", CharactersOf({"destroy_them_all", "tap_to_shoot", "tap_to_cannon", "ufo_active", "plane_active"}));
    UIIngameMissionRow::Ready(GetObject());
    floatingLabels.ReadyGlyphs(LabelTemplates());
    // Room for the fades of the combo's parts and their texts' shadows.
    Faded().sprites.reserve(64);
    Faded().slices.reserve(64);
    Faded().fields.reserve(64);
    // The screens' text flyers, with what the race writes in them; room in the screens' frame for it all.
    if (UIManager* manager = UIManager::Get()) {
        manager->ReadyFrameStorage(GetObject());
        if (UIManagerFace* flyers = manager->GetObject().GetComponent<UIManagerFace>()) {
            // The last three keys are those that Label is given in this class, in
            // OnTurboBonusCollected and OnPoliceDestroyed.
            flyers->ReadyTextFlyers(CharactersOf({"go", "checkpoint", "reached", "time_extended", "timeout", "two_more",
                                                  "one_more", "police_destroyed"}));
        }
    }
}

void UIIngamePage::OnDestroy() { faces::Face<faces::IUIIngamePage>::Unregister(this); }

// Searches under the page at each call and gives null when the path does not exist, so callers
// test the result before they use it.
engine::Object* UIIngamePage::Part(const char* path) const { return GetObject().Find(path); }

UITextField* UIIngamePage::Text(const char* path) const { return IngameText::Text(GetObject(), path); }

UIIngameLabels::Templates UIIngamePage::LabelTemplates() const {
    return {coinsFlyer, comboPlayerFlyer, liveNewsFlyer, timeSavedFlyer, timeStoppedFlyer};
}

// Takes the gameplay, the object tagged "Player" and that object's draft component. With no car,
// both player and draft are cleared, so the draft never belongs to a car other than the one held.
// It runs when the page is enabled or entered and when Update sees another car.
void UIIngamePage::FindReferences() {
    gameplay = engine::Handle<KorvaneGameplay>(KorvaneGameplay::Instance());
    engine::Object* car = GetObject().GetWorld().FindWithTag("Player");
    player = car != nullptr ? car->GetHandle() : engine::Handle<engine::Object>{};
    draft = engine::Handle<PlayerDraft>(car != nullptr ? car->GetComponent<PlayerDraft>() : nullptr);
}

void UIIngamePage::OnEnable() {
    const UIManager* manager = UIManager::Get();
    // When a UIManager exists, the display is set up only if this is its active page, so waking
    // the object behind another page changes nothing. Signal_OnEnter finds the references again
    // for that reason.
    if (manager != nullptr && manager->ActivePageName() != GetObject().Name()) {
        return;
    }
    FindReferences();
    SetText(Text("Status/Meters"), Localized("meters_short"));
    SetText(Text("ProgressBar/pointer/CpMeters"), Localized("meters_short"));
    ResetDisplay();
}

// Puts the whole display back to the start of a run: full bars, zero metres, no combo, bolts as
// the gameplay counts them and chevrons at their first alpha. Fixed values go in first, and
// UpdateCheckpointData and UpdateTime then write over them with what the race has now.
void UIIngamePage::ResetDisplay() {
    SetTimeRed(false);
    if (engine::Object* bar = Part("Time/Bar/bar_orange_bg")) {
        UIWidgets::SetBarFill(*bar, 1.0f);
    }
    if (engine::Object* fill = Part("ProgressBar/bar_progress")) {
        UIWidgets::SetBarFill(*fill, 1.0f);
    }
    SetText(Text("Status/MetersValue"), "0");
    const UISharedData* shared = UISharedData::Instance();
    // Stays on screen only without UISharedData, where it shows a distance of zero; otherwise
    // UpdateCheckpointData below writes the text again.
    SetText(Text("ProgressBar/pointer/CpDistance"),
            Composed({"-", Grouped(shared != nullptr ? shared->CheckpointDistance() * 2 / 3 : 0)}));
    UpdateIngameCoinsText();
    SetText(Text("Status/Multiplier"), Composed({Localized("combo"), " 1"}));
    for (const char* hidden : {"Status/ComboBar", "Status/Multiplier", "SpecialCarText"}) {
        if (engine::Object* object = Part(hidden)) {
            object->SetActive(false);
        }
    }
    // Stops a fade halfway. The faded parts keep their alpha while hidden, and
    // OnScoreMultiplierChange sets it back to 1 when it next shows them.
    startComboFadeOut = false;
    comboAlpha = 1.0f;
    ResetTurboIndicators();
    UpdateCheckpointData();
    UpdateTime();
    startChangeAlphaTime = -1.0f;
    // No real alpha is -1, so SetArrowsAlpha cannot take the new value for the old one and skip
    // it.
    arrowsAlpha = -1.0f;
    SetArrowsAlpha(startButtonsAlpha);
}

// Makes the page ready for a run, whether new or carried on. The master clock is resumed if it was
// left paused, and the references, buttons and chevrons are set before the mission row. Bars and
// numbers are cleared only when the player has not moved yet, so coming back in the middle of a
// run keeps them.
void UIIngamePage::Signal_OnEnter(UIPage* /*page*/) {
    if (XOL::Core::TimeSource& master = TimeManager::Master(); master.IsPaused()) {
        master.Resume();
    }
    FindReferences();
    startChangeAlphaTime = -1.0f;
    ActivateResumeButton(false);
    // Cleared in case the page was left between a pause press and the end of that frame.
    pausing = false;
    // Stops both chevrons and puts them at their rest size. It has to come before the tutorial
    // starts their pulse further down, which it would otherwise cancel.
    ActivateArrowBlink(false, 0);
    if (KorvaneGameplay* controller = gameplay.Get()) {
        controller->GetObject().SendMessage("OnInitGameplayTime");
        // A distance of zero or less marks a run that has not begun.
        if (controller->PlayerKinematics().Distance() <= 0.0f) {
            // A fresh run: the run's numbers start again and the checkpoint bar is empty.
            if (UISharedData* shared = UISharedData::Instance()) {
                shared->OnRestartRace();
            }
            SetText(Text("ProgressBar/pointer/CpDistance"), "");
            if (engine::Object* fill = Part("ProgressBar/bar_progress")) {
                UIWidgets::SetBarFill(*fill, 0.0f);
            }
        }
    }
    // The tutorial shows the chevrons itself when it wants a lane tap; until then they pulse out of sight.
    const bool tutorial = InTutorial();
    ActivateArrows(!tutorial, -1);
    ActivateArrows(!tutorial, 1);
    if (tutorial) {
        ActivateArrowBlink(true, -1);
        ActivateArrowBlink(true, 1);
        DectivateTapToContinue();
    }
    SetProgressBarVisibility(!tutorial);
    // Reset hides the status and the next call decides whether to show it again. The other way
    // round, the status would stay hidden until the mission changed.
    missionRow.Reset(GetObject());
    UpdateMissionLateralPanel();
}

// Clears what the race leaves on screen and in the level: the red clock, the labels, the friends'
// objects and, through "OnReset", whatever under the level root answers it. The background is
// switched back on.
void UIIngamePage::Signal_OnExit(UIPage* /*page*/) {
    SetTimeRed(false);
    floatingLabels.DestroyAll();
    OnDestroyTimeStoppedFlyer();
    faces::Face<faces::IUIRoot>::Get().ActivateBackground(true);
    if (KorvaneGameplay* controller = gameplay.Get()) {
        if (auto* friends = controller->GetObject().GetComponent<KorvaneFBFriendsSpawner>()) {
            friends->DestroyAll();
        }
    }
    if (engine::Object* level = LevelRootBase::Find(GetObject().GetWorld())) {
        level->BroadcastMessage("OnReset", engine::SendOptions::DontRequireReceiver);
    }
}

// The order matters in two places. A car swap is noticed before the sign and the combo bar are
// updated, so they read the new car's draft. UpdatePulses comes after UpdateWrongWaySign, so a
// sign that has just appeared is drawn large in that same frame.
void UIIngamePage::Update() {
    const float step = TimeManager::Master().DeltaTime();
    updateTimer -= step;
    if (updateTimer < 0.0f) {
        updateTimer = kTextRefresh;
        RefreshTexts();
    }
    // Compares the tagged car with the one held; when both are null there is nothing to look up.
    if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player"); car != player.Get()) {
        FindReferences();  // a car swap
    }
    UpdateWrongWaySign();
    UpdateComboBar(step);
    AnswerTapPromptFromKeys();
    UpdateArrows();
    UpdateTutorialDisplay();
    UpdatePulses();
    UpdateTimedParts();
}

// Writes the texts that need no update each frame. PauseAtEndOfFrame calls it as well, so the
// figures behind the pause popup are current and not up to one kTextRefresh old.
void UIIngamePage::RefreshTexts() {
    UpdateTime();
    // The checkpoint bar is hidden in the tutorial, so its numbers are left alone.
    if (!InTutorial()) {
        UpdateCheckpointData();
    }
    if (const UISharedData* shared = UISharedData::Instance()) {
        SetText(Text("Status/MetersValue"), Grouped(shared->InterfaceDistance()));
    }
    missionRow.UpdateProgress(GetObject(), InTutorial());
}

// ---- The location's mission ---------------------------------------------------------------------------

std::int32_t UIIngamePage::ShownMissionProgress(const DriverMission& mission) {
    return UIIngameMissionRow::ShownMissionProgress(mission);
}

void UIIngamePage::UpdateMissionLateralPanel() { missionRow.UpdatePanel(GetObject(), InTutorial()); }

void UIIngamePage::StartMissionPassedAnimation() { missionRow.StartPassedAnimation(GetObject()); }

// While the effect plays, UpdateCheckpointData writes "-0" in place of the distance.
// UpdateTimedParts ends both together after kProgressEffectSeconds, and a second call meanwhile
// starts the time again.
void UIIngamePage::StartProgressBarAnimation() {
    progressEffectPlaying = true;
    progressEffectTimer = kProgressEffectSeconds;
    if (engine::Object* effect = Part("ProgressBar/FxProgressBar")) {
        effect->SetActive(true);
    }
}

void UIIngamePage::UpdateTimedParts() {
    // On the game's scaled time, so both stand still while the game is paused.
    const float dt = GetObject().GetWorld().GetTime().DeltaTime();
    missionRow.Step(GetObject(), dt);
    if (progressEffectTimer > 0.0f) {
        progressEffectTimer -= dt;
        if (progressEffectTimer <= 0.0f) {
            progressEffectPlaying = false;
            if (engine::Object* effect = Part("ProgressBar/FxProgressBar")) {
                effect->SetActive(false);
            }
        }
    }
}

// At least two digits and never below zero: 7 gives 07'', 75 gives 75'' and -3 gives 00''. The
// longest 32-bit number needs 13 characters with its marks and end, which the buffer holds.
std::string UIIngamePage::TimeText(std::int32_t wholeSeconds) {
    char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "%02d''", std::max(wholeSeconds, 0));
    return buffer;
}

bool UIIngamePage::TimeBarRed() const {
    const engine::Object* red = Part("Time/Bar/bar_red");
    return red != nullptr && red->ActiveSelf();
}

// May be called at each refresh with the same value: the text is applied again only when its
// colour changes. The flag timeRed is what makes UpdatePulses beat the clock icon.
void UIIngamePage::SetTimeRed(bool red) {
    if (engine::Object* bar = Part("Time/Bar/bar_red")) {
        bar->SetActive(red);
    }
    // Only on the change from red, because UpdatePulses stops scaling the icon at that moment and
    // would leave it at whatever size the beat had reached.
    if (timeRed && !red) {
        // The clock stops beating at its own size.
        if (engine::Object* clock = Part("Time/icon_clock_hud")) {
            clock->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        }
    }
    timeRed = red;
    if (UITextField* field = Text("Time/TextField")) {
        const engine::Color color = red ? engine::Color::FromBytes(255, 96, 80) : engine::Color::White();
        if (field->color != color) {
            field->color = color;
            field->ApplyParameters();
        }
    }
}

// Shows the time left in whole seconds, rounded down, and fills both bars with the share of the
// time granted for the checkpoint. Without a controller the time and the grant are both 0, which
// takes the full-bar branch below.
void UIIngamePage::UpdateTime() {
    const KorvaneGameplay* controller = gameplay.Get();
    const float left = controller != nullptr ? std::max(controller->GameplayTime(), 0.0f) : 0.0f;
    // Whole seconds, never wrapped at a minute: a run can hold more than sixty seconds.
    const auto seconds = static_cast<std::int32_t>(std::floor(left));
    SetText(Text("Time/TextField"), TimeText(seconds));
    const float granted = controller != nullptr ? controller->GameplayTimeForCheckpoint() : 0.0f;
    engine::Object* orange = Part("Time/Bar/bar_orange_bg");
    engine::Object* red = Part("Time/Bar/bar_red");
    // Leaving here also keeps a grant of zero out of the division below.
    if (granted <= 0.0f || InTutorial()) {  // the tutorial's time stands still: its bar stays full
        SetTimeRed(false);
        if (orange != nullptr) {
            UIWidgets::SetBarFill(*orange, 1.0f);
        }
        return;
    }
    // Time above the grant keeps the bar full: 45 s left of 30 s granted is 1.5, held at 1. With
    // 15 s left the bar is half full.
    const float share = std::clamp(left / granted, 0.0f, 1.0f);
    if (orange != nullptr) {
        UIWidgets::SetBarFill(*orange, share);
    }
    if (red != nullptr) {
        UIWidgets::SetBarFill(*red, share);
    }
    // At exactly the limit neither branch runs and the colour stays as it was. Counting down, the
    // bar turns red one second below the limit; after a gain it turns back one second above.
    if (seconds < static_cast<std::int32_t>(kTimeRedTimeout)) {
        SetTimeRed(true);
    } else if (seconds > static_cast<std::int32_t>(kTimeRedTimeout)) {
        SetTimeRed(false);
    }
}

// Writes the distance to the checkpoint and turns it into the bar's fill and the flag's place. The
// distance is multiplied by 2 before the division by 3, so little is lost to rounding: 1000 shows
// as 666. Without UISharedData the bar keeps what it had.
void UIIngamePage::UpdateCheckpointData() {
    const UISharedData* shared = UISharedData::Instance();
    const KorvaneGameplay* controller = gameplay.Get();
    if (shared == nullptr) {
        return;
    }
    const std::int32_t distance = shared->CheckpointDistance();
    const std::int32_t b = shared->BaseCheckPointDistance();
    // The text shows the whole distance to go; only the fill wraps at the spacing.
    SetText(Text("ProgressBar/pointer/CpDistance"),
            progressEffectPlaying ? std::string_view("-0")
                                  : std::string_view(Composed({"-", Grouped(std::max(distance, 0) * 2 / 3)})));
    std::int32_t c = distance;
    // Wraps only once the race runs and only above the spacing. With a spacing of 1000, a distance
    // of 2500 becomes 500 and the bar is half full; a distance of exactly 1000 is not wrapped and
    // gives an empty bar.
    if (controller != nullptr && controller->Gameplaystarted() && b > 0 && c > b) {
        c %= b;
    }
    // With no spacing the share to go counts as 0, which avoids the division and leaves the bar
    // full.
    const float f = b > 0 ? static_cast<float>(c) / static_cast<float>(b) : 0.0f;
    const float fill = std::clamp(1.0f - f, 0.0f, 1.0f);
    if (engine::Object* bar = Part("ProgressBar/bar_progress")) {
        UIWidgets::SetBarFill(*bar, fill);
    }
    if (engine::Object* pointer = Part("ProgressBar/pointer")) {
        // The flag rides the fill's right end.
        const float half = kProgressBarWidthPx * 0.5f * UIWidgets::kUnitsPerPixel;
        engine::Vector3 at = pointer->GetTransform().LocalPosition();
        // A fill of 0 puts the flag at the left end, 0.5 in the middle and 1 at the right end.
        at.x = -half + 2.0f * half * fill;
        pointer->GetTransform().SetLocalPosition(at);
    }
}

// Full while the car is in a draft and the end timer is below zero, that is, not counting.
// Otherwise the bar shows how much of the duration is left: 1.5 s of 2 s gives 0.75. Out of a
// draft, a timer below zero gives an empty bar.
float UIIngamePage::ComboBarShare(bool inDraft, float endTimer, float duration) {
    if (inDraft && endTimer < 0.0f) {
        return 1.0f;
    }
    if (duration <= 0.0f) {
        return inDraft ? 1.0f : 0.0f;  // no duration to measure the timer against
    }
    return std::clamp(endTimer / duration, 0.0f, 1.0f);
}

bool UIIngamePage::IsComboBarActive() const {
    const engine::Object* bar = Part("Status/ComboBar");
    return bar != nullptr && bar->ActiveSelf();
}

// Does two separate things: it follows the draft's timer while the bar shows, and it carries out
// the fade that OnScoreMultiplierChange asked for. While DraftUSAActive holds, the fill is left
// alone but a fade still goes on.
void UIIngamePage::UpdateComboBar(float step) {
    engine::Object* bar = Part("Status/ComboBar");
    if (bar == nullptr) {
        return;
    }
    const PlayerDraft* slipstream = draft.Get();
    if (bar->ActiveSelf() && slipstream != nullptr && !slipstream->DraftUSAActive()) {
        const float share = ComboBarShare(slipstream->IsInDraft(), slipstream->DraftTimer(), slipstream->draftDuration);
        UIWidgets::SetBarFill(*bar, share);
        if (share > 0.0f && !startComboFadeOut) {
            comboAlpha = 1.0f;
        }
    }
    if (startComboFadeOut) {
        // Two units of alpha a second, so a fade from full takes half a second of master time.
        comboAlpha = std::clamp(comboAlpha - 2.0f * step, 0.0f, 1.0f);
        SetAlphaUnder(bar, comboAlpha);
        SetAlphaUnder(Part("Status/Multiplier"), comboAlpha);
        if (comboAlpha <= 0.0f) {
            startComboFadeOut = false;
            // At zero the bar and its text are switched off together; the inactive bar then makes
            // IsComboBarActive false, and no new fade can start until a combo shows it again.
            bar->SetActive(false);
            if (engine::Object* text = Part("Status/Multiplier")) {
                text->SetActive(false);
            }
        }
    }
}

// Shows the combo or starts its fade. At zero or below nothing is hidden here: UpdateComboBar
// fades the parts and then switches them off. A new combo during the fade cancels it and brings
// both parts back to full alpha. A multiplier of 3 reads as the translated word followed by " x3".
void UIIngamePage::OnScoreMultiplierChange() {
    const UISharedData* shared = UISharedData::Instance();
    const std::int32_t combo = shared != nullptr ? shared->ScoreDistanceMultiplier() : 0;
    if (combo <= 0) {
        if (IsComboBarActive()) {
            startComboFadeOut = true;
        }
        return;
    }
    startComboFadeOut = false;
    comboAlpha = 1.0f;
    for (const char* path : {"Status/ComboBar", "Status/Multiplier"}) {
        if (engine::Object* object = Part(path)) {
            object->SetActive(true);
            SetAlphaUnder(object, 1.0f);
        }
    }
    SetText(Text("Status/Multiplier"), Composed({Localized("combo"), " x", Digits(combo).View()}));
}

// Fades the chevrons from startButtonsAlpha to finishButtonAlpha over alphaChangingPeriod, once
// the race has started. With alphas of 1 and 0.2 over 10 s, 5 s gives 0.6. A period of zero or
// less goes straight to the end value.
void UIIngamePage::UpdateArrows() {
    const KorvaneGameplay* controller = gameplay.Get();
    const XOL::Core::TimeSource& master = TimeManager::Master();
    if (controller == nullptr || !controller->Gameplaystarted()) {
        return;
    }
    // Below zero means not started; the first frame of the race sets the starting time, so waiting
    // before the start uses up none of the fade.
    if (startChangeAlphaTime < 0.0f) {
        startChangeAlphaTime = master.TotalTime();
    }
    const float t = alphaChangingPeriod > 0.0f
                        ? std::clamp((master.TotalTime() - startChangeAlphaTime) / alphaChangingPeriod, 0.0f, 1.0f)
                        : 1.0f;
    const float alpha = startButtonsAlpha + (finishButtonAlpha - startButtonsAlpha) * t;
    SetArrowsAlpha(alpha);
}

void UIIngamePage::SetArrowsAlpha(float alpha) {
    // Only a change is applied: applying rebuilds the chevrons' texts and panels.
    if (alpha == arrowsAlpha) {
        return;
    }
    arrowsAlpha = alpha;
    SetAlphaUnder(Part("ArrowLeftButton"), alpha);
    SetAlphaUnder(Part("ArrowRightButton"), alpha);
}

void UIIngamePage::UpdateIngameCoinsText() {
    // Asks for the instance rather than the page's handle, so the text can be written before
    // FindReferences has run.
    const KorvaneGameplay* controller = KorvaneGameplay::Instance();
    SetText(Text("Status/Coins"), Grouped(controller != nullptr ? controller->CoinsCollected() : 0));
}

void UIIngamePage::SetProgressBarVisibility(bool visible) {
    if (engine::Object* bar = Part("ProgressBar")) {
        bar->SetActive(visible);
    }
}

// ---- Bolts and turbo ----------------------------------------------------------------------------------

void UIIngamePage::SetIndicator(int index, bool lit) {
    // Index 0 is the part "Turbo/BonusTurbo1". Of its two pictures one shows at a time: the ghost
    // while unlit, the normal one while lit.
    const Digits number(index + 1);
    if (engine::Object* ghost = Part(Composed({"Turbo/BonusTurbo", number.View(), "/Ghost"}).c_str())) {
        ghost->SetActive(!lit);
    }
    if (engine::Object* normal = Part(Composed({"Turbo/BonusTurbo", number.View(), "/Normal"}).c_str())) {
        normal->SetActive(lit);
    }
}

// Plays a text through the screens' shared "SimpleFlyer", a given number of units above the
// labels' common offset. Without a manager or its flyers no label appears.
void UIIngamePage::Label(std::string_view text, float unitsUp) const {
    if (UIManager* manager = UIManager::Get()) {
        if (auto* flyers = manager->GetObject().GetComponent<UIManagerFace>()) {
            flyers->PlayTextFlyer("SimpleFlyer", floatingLabels.Offset() + engine::Vector3{0.0f, unitsUp, 0.0f}, text,
                                  nullptr, "");
        }
    }
}

void UIIngamePage::OnTurboBonusCollected(int count) {
    // How many bolts are still missing for the turbo; the third starts it without a label. The tutorial's
    // bolts go without one (its popup explains them).
    if ((count == 1 || count == 2) && !InTutorial()) {
        // Three bolts are needed, so the first announces two more and the second one more.
        Label(Localized(count == 1 ? "two_more" : "one_more"), 1.0f);
    }
    // Counts start at 1 and indicators at 0; a count outside the indicators lights nothing.
    if (count >= 1 && count <= turboIndicatorsNumber) {
        SetIndicator(count - 1, true);
    }
}

void UIIngamePage::OnTimeSaved(int seconds) { floatingLabels.ShowTimeSaved(GetObject(), LabelTemplates(), seconds); }

void UIIngamePage::OnPoliceDestroyed() {
    // The police car has had the race credit its bounty; the page shows it.
    Label(Localized("police_destroyed"), 2.0f);
}

// Lights as many bolts as the gameplay has counted: with a count of 2 the first two are lit and
// the third is not. The turbo bar is hidden whatever the count.
void UIIngamePage::ResetTurboIndicators() {
    const KorvaneGameplay* controller = KorvaneGameplay::Instance();
    const std::int32_t lit = controller != nullptr ? controller->TurboCounter() : 0;
    for (int i = 0; i < turboIndicatorsNumber; ++i) {
        SetIndicator(i, i < lit);
    }
    OnTurboActive(false);
}

void UIIngamePage::OnTurboActive(bool active) {
    if (engine::Object* bar = Part("Turbo/TurboBar")) {
        bar->SetActive(active);
        if (active) {
            // Starts the bar full, so it does not show the last turbo's remainder until
            // OnTurboBarUpdate first runs.
            UIWidgets::SetBarFill(*bar, 1.0f);
        }
    }
}

void UIIngamePage::OnTurboBarUpdate(float ratio) {
    if (engine::Object* bar = Part("Turbo/TurboBar")) {
        UIWidgets::SetBarFill(*bar, std::clamp(ratio, 0.0f, 1.0f));
    }
}

void UIIngamePage::OnTurboEnd() {
    if (engine::Object* bar = Part("Turbo/TurboBar")) {
        bar->SetActive(false);
    }
}

void UIIngamePage::ActivateSpecialPowerText(bool active, int transformType) {
    engine::Object* hint = Part("SpecialCarText");
    if (hint == nullptr) {
        return;
    }
    // By transform type: bigfoot 0, tank 1, fire truck 2, saucer 3, plane 4; no hint for any other.
    static constexpr std::array<const char*, 5> kHints = {"destroy_them_all", "tap_to_shoot", "tap_to_cannon", "ufo_active",
                                                          "plane_active"};
    // Checked before the table is read, since the type comes from the caller. An unknown type
    // empties the text, but the part still follows the active argument.
    const bool known = transformType >= 0 && transformType < static_cast<int>(kHints.size());
    SetText(hint->GetComponent<UITextField>(), known ? Localized(kHints[static_cast<std::size_t>(transformType)]) : "");
    hint->SetActive(active);
}

// ---- The wrong-way sign and the time-stopped label ---------------------------------------------------------

bool UIIngamePage::WrongWaySignShown() const {
    const engine::Object* sign = Part("Status/ReverseMultiplier");
    return sign != nullptr && sign->ActiveSelf();
}

// Acts only when the wrong-way state differs from what the sign shows, so the pop-in starts once
// for each appearance.
void UIIngamePage::UpdateWrongWaySign() {
    engine::Object* sign = Part("Status/ReverseMultiplier");
    const KorvaneGameplay* controller = gameplay.Get();
    if (sign == nullptr || controller == nullptr) {
        return;
    }
    // Against the traffic the metres count twice; a special vehicle drives where it likes.
    const bool wrongWay = !controller->IsSpecialCarActive() &&
                          controller->IsInWrongDirection(controller->PlayerKinematics().CurrentLane());
    if (wrongWay != sign->ActiveSelf()) {
        sign->SetActive(wrongWay);
        // Hiding the sign sets the timer to zero, so UpdatePulses stops scaling it; the scale is
        // put back to 1 on the next line.
        signPopTimer = wrongWay ? kSignPopSeconds : 0.0f;
        sign->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

void UIIngamePage::OnLaunchTimeStoppedFlyer() { floatingLabels.LaunchTimeStopped(GetObject(), LabelTemplates()); }

void UIIngamePage::OnDestroyTimeStoppedFlyer() { floatingLabels.DestroyTimeStopped(); }

// Sets the sizes of the clock icon, the sign and the time-stopped label. It runs on unscaled time,
// so the beats do not slow down or stop with the game's time scale.
void UIIngamePage::UpdatePulses() {
    pulseClock += GetObject().GetWorld().GetTime().UnscaledDeltaTime();
    // The absolute value turns each half wave into a beat, so the argument is the number of beats
    // a second. A beat of 2 swells the clock icon twice a second, up to 1.18 of its size.
    const auto beat = [this](float perSecond) { return std::abs(std::sin(pulseClock * perSecond * 3.14159265f)); };
    const auto scale = [](engine::Object* object, float s) {
        if (object != nullptr) {
            object->GetTransform().SetLocalScale({s, s, 1.0f});
        }
    };
    // Only pictures beat all along; a text is drawn again at each new size, so the sign pops in once.
    if (timeRed) {
        scale(Part("Time/icon_clock_hud"), 1.0f + 0.18f * beat(2.0f));
    }
    if (signPopTimer > 0.0f) {
        // Shrinks the sign evenly from about 1.5 to exactly 1, which it reaches when the timer is
        // held at zero.
        signPopTimer = std::max(signPopTimer - GetObject().GetWorld().GetTime().UnscaledDeltaTime(), 0.0f);
        scale(Part("Status/ReverseMultiplier"), 1.0f + 0.5f * signPopTimer / kSignPopSeconds);
    }
    // The label is null while it does not show, which the scale function allows for.
    scale(floatingLabels.TimeStoppedLabel(), 1.0f + 0.08f * beat(1.0f));
}

// ---- Floating labels -----------------------------------------------------------------------------------

int UIIngamePage::LabelsPlaying() const { return floatingLabels.Playing(); }

void UIIngamePage::OnCoinsForCollision(engine::Vector3 worldPosition, int coins, bool waterfall) {
    // The race credits them and has this page show the label (ShowCoinsForCollision).
    if (KorvaneGameplay* controller = KorvaneGameplay::Instance()) {
        controller->CreditCoinsForCollision(worldPosition, coins, waterfall);
    }
}

void UIIngamePage::ShowCoinsForCollision(engine::Vector3 worldPosition, int gained, bool waterfall) {
    floatingLabels.ShowCoins(GetObject(), LabelTemplates(), worldPosition, gained, waterfall);
}

// Without a car nothing is started. Without UISharedData the combo counts as 0, for which no label
// is shown.
void UIIngamePage::StartPlayerComboFlyier(float direction) {
    const UISharedData* shared = UISharedData::Instance();
    if (const engine::Object* car = player.Get()) {
        floatingLabels.StartCombo(GetObject(), LabelTemplates(), shared != nullptr ? shared->ScoreDistanceMultiplier() : 0,
                                  *car, direction);
    }
}

void UIIngamePage::DestroyPlayerComboFlyier() { floatingLabels.DestroyCombo(); }

void UIIngamePage::OnLiveNews(int duration) {
    const DriverMission* mission = UIIngameMissionRow::CurrentMission();
    floatingLabels.ShowLiveNews(GetObject(), LabelTemplates(), duration, mission != nullptr && mission->Done());
}

void UIIngamePage::DestroyLiveNewsFlyer() { floatingLabels.DestroyLiveNews(); }

// ---- Input ----------------------------------------------------------------------------------------------

void UIIngamePage::SendToCar(const char* message) const {
    // The car comes from the gameplay at each message, not from the page's player handle, which is
    // refreshed only by FindReferences. A car with no method for the message is allowed.
    const KorvaneGameplay* controller = KorvaneGameplay::Instance();
    if (engine::Object* car = controller != nullptr ? controller->PlayerObject() : nullptr) {
        car->SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

void UIIngamePage::Signal_OnLeftPressed(UIButton* /*button*/) { SendToCar("OnLeftInputDown"); }
void UIIngamePage::Signal_OnRightPressed(UIButton* /*button*/) { SendToCar("OnRightInputDown"); }

void UIIngamePage::Signal_OnLeftReleased(UIButton* /*button*/) {
    // The tutorial counts a tap when the button is let go, not when it goes down, and hears of it
    // before the car does.
    TellTutorial(TutorialAction::TapLeft);
    SendToCar("OnLeftInputUp");
}

void UIIngamePage::Signal_OnRightReleased(UIButton* /*button*/) {
    TellTutorial(TutorialAction::TapRight);
    SendToCar("OnRightInputUp");
}

void UIIngamePage::Signal_OnAllScreenReleased(UIButton* /*button*/) { TellTutorial(TutorialAction::TapEverywhere); }

// Runs each frame and passes a key press on as a release of the full-screen button, so the
// tutorial cannot tell the two apart.
void UIIngamePage::AnswerTapPromptFromKeys() {
    // On a keyboard, Space and Return are the tap anywhere that the tutorial's prompt asks for, under the same
    // rules as the full-screen button: only while it is shown and the screens take input.
    const engine::Object* all = GetObject().Find("AllScreenButton");
    const UIManager* screens = UIManager::Get();
    if (all == nullptr || !all->ActiveInHierarchy() || screens == nullptr || screens->disableInputs) {
        return;
    }
    engine::World& world = GetObject().GetWorld();
    if (const DesktopHost* host = world.FindService<DesktopHost>(); host != nullptr && host->HoldsInput()) {
        return;  // the key answers the host's alert
    }
    const engine::Input& input = world.GetInput();
    if (input.GetKeyDown(engine::KeyCode::Space) || input.GetKeyDown(engine::KeyCode::Return)) {
        // The handler does not use its argument, so null will do.
        Signal_OnAllScreenReleased(nullptr);
    }
}

// ---- What the tutorial drives -------------------------------------------------------------------------

bool UIIngamePage::InTutorial() {
    const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance();
    return tutorial != nullptr && tutorial->TutorialActive();
}

void UIIngamePage::TellTutorial(TutorialAction action) {
    if (KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance()) {
        tutorial->OnInputProcessed(action);
    }
}

void UIIngamePage::ActivateTapToContinue(bool value) {
    for (const char* path : {"AllScreenButton", "TapToContinueText"}) {
        if (engine::Object* object = Part(path)) {
            object->SetActive(value);
        }
    }
}

void UIIngamePage::DectivateTapToContinue() { ActivateTapToContinue(false); }

// Below 0 is the left chevron, above 0 the right one, and 0 is the full-screen button.
void UIIngamePage::ActivateArrows(bool value, int side) {
    const char* path = side < 0 ? "ArrowLeftButton" : side > 0 ? "ArrowRightButton" : "AllScreenButton";
    if (engine::Object* object = Part(path)) {
        object->SetActive(value);
    }
}

// Starts one chevron's pulse or stops both: with value false the side is not looked at. When
// starting, any side not below 0 means the right chevron. The pulse moves only while
// UpdateTutorialDisplay lets it.
void UIIngamePage::ActivateArrowBlink(bool value, int side) {
    if (!value) {
        animateArrowLeft = false;
        animateArrowRight = false;
        animateLeftArrowTimer = -1.0f;
        animateRightArrowTimer = -1.0f;
        // Back to rest: as built.
        for (const bool left : {true, false}) {
            ScaleArrow(left, 1.0f);
        }
        return;
    }
    if (side < 0) {
        animateArrowLeft = true;
        animateLeftArrowTimer = 0.0f;
        animateLeftArrowDirection = true;
    } else {
        animateArrowRight = true;
        animateRightArrowTimer = 0.0f;
        animateRightArrowDirection = true;
    }
}

// Changes only a chevron that is in the Pressed state; one in another state keeps it.
void UIIngamePage::ForceLeftRightButtonsReleaseIfPressed() {
    for (const char* path : {"ArrowLeftButton", "ArrowRightButton"}) {
        engine::Object* object = Part(path);
        UIButton* button = object != nullptr ? object->GetComponent<UIButton>() : nullptr;
        if (button != nullptr && button->State() == UIButton::StateType::Pressed) {
            button->SetState(UIButton::StateType::Normal);
        }
    }
}

// Only shows or hides the hint; its words are those ActivateSpecialPowerText last wrote. A
// TransformInto below zero leaves the part as it is.
void UIIngamePage::ActivateSpecialVehicleTextForTutorial(bool active) {
    const KorvaneGameplay* controller = gameplay.Get();
    if (controller == nullptr || controller->PlayerKinematics().TransformInto() < 0) {
        return;
    }
    if (engine::Object* hint = Part("SpecialCarText")) {
        hint->SetActive(active);
    }
}

// Moves the timer up and down between 0 and 0.1 and adds it to a scale of 1. At 0.35 a second each
// way takes about 0.29 s, so a whole pulse to 1.1 and back lasts about 0.57 s.
void UIIngamePage::PulseArrow(bool left, float step) {
    float& timer = left ? animateLeftArrowTimer : animateRightArrowTimer;
    bool& growing = left ? animateLeftArrowDirection : animateRightArrowDirection;
    timer += (growing ? 1.0f : -1.0f) * 0.35f * step;
    if (timer >= 0.1f) {
        timer = 0.1f;
        growing = false;
    } else if (timer <= 0.0f) {
        timer = 0.0f;
        growing = true;
    }
    ScaleArrow(left, 1.0f + timer);
}

void UIIngamePage::ScaleArrow(bool left, float factor) {
    engine::Object* arrow =
        Part(left ? "ArrowLeftButton/corner/arrow_big_up_left" : "ArrowRightButton/corner/arrow_big_up_right");
    if (arrow == nullptr) {
        return;
    }
    // From its scale as built, read before its first pulse: its size, and for the right chevron the mirror in
    // x its art has (the left one's art, mirrored).
    std::optional<engine::Vector3>& rest = left ? leftArrowRest : rightArrowRest;
    if (!rest) {
        rest = arrow->GetTransform().LocalScale();
    }
    // Multiplying keeps the sign of x, so a mirrored chevron stays mirrored: -1 at a factor of 1.1
    // becomes -1.1.
    arrow->GetTransform().SetLocalScale({rest->x * factor, rest->y * factor, rest->z});
}

// Outside the tutorial it only makes sure the text is off. Inside, it pulses the chevrons that
// ActivateArrowBlink has started and blinks the text; under the pause popup both stand still and
// the text stays as it was, shown or hidden.
void UIIngamePage::UpdateTutorialDisplay() {
    engine::Object* text = Part("TutorialText");
    if (!InTutorial()) {
        if (text != nullptr && text->ActiveSelf()) {
            text->SetActive(false);
        }
        return;
    }
    // The interface clock, standing still while the pause popup is up.
    const UIManager* manager = UIManager::Get();
    const bool paused = manager != nullptr && manager->IsPopupInStack("PausePopup");
    const float step = paused ? 0.0f : GetObject().GetWorld().GetTime().UnscaledDeltaTime();
    // The chevrons pulse once the tutorial's popup may be answered.
    if (const KorvaneTutorialManager* tutorial = KorvaneTutorialManager::Instance(); tutorial != nullptr && tutorial->CanBeSkipped()) {
        if (animateArrowLeft) {
            PulseArrow(true, step);
        }
        if (animateArrowRight) {
            PulseArrow(false, step);
        }
    }
    if (text != nullptr && !paused) {
        tutorialBLinkingTimer -= step;
        if (tutorialBLinkingTimer < 0.0f) {
            // The text changes over every 0.3 s, so one blink, on and off, takes about 0.6 s.
            tutorialBLinkingTimer = 0.3f;
            text->SetActive(!text->ActiveSelf());
        }
    }
}

// ---- Pause and resume -----------------------------------------------------------------------------------

void UIIngamePage::Signal_OnPauseRelease(UIButton* /*button*/) {
    // A second press in the same frame is dropped; otherwise two sequences would each push a pause
    // popup.
    if (pausing) {
        return;
    }
    PlayClick();
    pausing = true;
    StartSequence(PauseAtEndOfFrame(), "PauseAtEndOfFrame");
}

// Waits for the end of the frame, so the rest of that frame runs as usual before the race stops.
// The texts are refreshed while the race is still in its old state, and only then come the Paused
// state, the resume button and the popup.
engine::Sequence UIIngamePage::PauseAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    pausing = false;
    RefreshTexts();
    if (KorvaneGameplay* controller = gameplay.Get()) {
        controller->ChangeState(KorvaneGameplay::GameplayStates::Paused);
    }
    // This hides the pause button too, so the back key does not pause a second time.
    ActivateResumeButton(true);
    if (UIManager* manager = UIManager::Get()) {
        manager->PushPopup("PausePopup", false);
    }
    // The tutorial keeps its music through the master clock's pauses (its popups stop the game); the pause
    // button stops it too.
    if (InTutorial()) {
        if (KorvaneSoundsManager* sounds = KorvaneSoundsManager::Instance()) {
            sounds->PauseMusicForced();
        }
    }
}

// Undoes the pause step by step: the pause button returns, the top popup is removed and the race
// goes back to Racing. In the tutorial the music is started again by force, to match the forced
// pause in PauseAtEndOfFrame.
void UIIngamePage::Signal_OnResumeRelease(UIButton* /*button*/) {
    ActivateResumeButton(false);
    PlayClick();
    if (UIManager* manager = UIManager::Get()) {
        manager->PopPopup();
    }
    if (KorvaneGameplay* controller = gameplay.Get()) {
        controller->ChangeState(KorvaneGameplay::GameplayStates::Racing);
    }
    if (InTutorial()) {
        if (KorvaneSoundsManager* sounds = KorvaneSoundsManager::Instance()) {
            sounds->ResumeForced();
        }
    }
}

void UIIngamePage::OnBackButtonAction() {
    // The back key is the pause button while the page is in front.
    if (engine::Object* pause = Part("ButtonsBar/PauseButton"); pause != nullptr && pause->ActiveInHierarchy()) {
        Signal_OnPauseRelease(pause->GetComponent<UIButton>());
    }
}

// Switches the two buttons opposite to each other, so pause and resume do not show together.
void UIIngamePage::ActivateResumeButton(bool active) {
    if (engine::Object* pause = Part("ButtonsBar/PauseButton")) {
        pause->SetActive(!active);
    }
    if (engine::Object* resume = Part("ButtonsBar/ResumeButton")) {
        resume->SetActive(active);
    }
}

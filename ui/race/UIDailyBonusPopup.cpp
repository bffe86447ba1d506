/*
 * Runs the daily bonus calendar: it builds the day cells, marks today's from the streak, hands out
 * the reward and closes itself after the player collects. OnShow does the work of an opening: it
 * dresses the cells, draws a mystery reward if today has one and passes the day to the manager, so
 * the collect handlers only play effects, report and start the close timer. Update runs the
 * mystery icon's fade and that timer. The collect button's active flag doubles as state: while it
 * is off, presses are ignored.
 */
#include "ui/race/UIDailyBonusPopup.h"

#include "ui/race/UIDailyBonusDay.h"
#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "data/KorvaneAchievements.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneDataLoader.h"
#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

namespace {

using gamedata::DailyBonus;
constexpr const char* kLog = "UIDailyBonusPopup";

const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
const engine::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// Accepts null, so lookups can be passed straight in, and skips a call that would change nothing.
void SetActive(engine::Object* object, bool active) {
    if (object != nullptr && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

void Write(UITextField* field, const std::string& text, engine::Color color) {
    if (field != nullptr) {
        field->color = color;
        uirace::detail::SetText(field, text);
    }
}

}  // namespace

// Only the configured references and settings are copied. The cell list is left out, so a copy
// starts with none and builds its own in OnEnable instead of pointing at the original's cells.
UIDailyBonusPopup::UIDailyBonusPopup(const UIDailyBonusPopup& other)
    : engine::Component(other),
      itemRef(other.itemRef),
      dailyBonusIcons(other.dailyBonusIcons),
      misteryItemIcon(other.misteryItemIcon),
      dailyBonusBoosterIcons(other.dailyBonusBoosterIcons),
      carIcons(other.carIcons),
      animationDelay(other.animationDelay),
      alphaSpeed(other.alphaSpeed) {}

// The index counts the copies, so 0 is day two; day one has FirstCellPosition. With ten days,
// indices 0 to 3 finish the upper row and 4 to 8 fill the lower: 3 (day five) gives (3.5, 0.815),
// 4 (day six) gives (-3.5, -1.3). With five days there is a single row at y 0. The clamp keeps the
// index inside the table.
engine::Vector3 UIDailyBonusPopup::CellPosition(std::int32_t i, std::int32_t days) {
    static constexpr float kX[] = {-1.75f, 0.0f, 1.75f, 3.5f, -3.5f, -1.75f, 0.0f, 1.75f, 3.5f};
    const std::size_t n = static_cast<std::size_t>(std::clamp(i, 0, 8));
    const float y = days == 5 ? 0.0f : (n < 4 ? 0.815f : -1.3f);
    return {kX[n], y, 0.0f};
}

engine::Vector3 UIDailyBonusPopup::FirstCellPosition(std::int32_t days) {
    return days == 5 ? engine::Vector3{-3.5f, 0.0f, 0.0f} : engine::Vector3{-3.5f, 0.815f, 0.0f};
}

// A booster icon's position in the list is taken as its BoosterType value, so the list must follow
// the order of that enum. The cells are built only when there are none, so enabling the popup
// again keeps them.
void UIDailyBonusPopup::OnEnable() {
    dailyBonusBoosterIconsDictionary.clear();
    for (std::size_t i = 0; i < dailyBonusBoosterIcons.size(); ++i) {
        dailyBonusBoosterIconsDictionary[static_cast<gamedata::BoosterType>(i)] = dailyBonusBoosterIcons[i];
    }
    closeDailyBonusPopupTimer = -1.0f;
    if (daysObjects.empty()) {
        BuildCells();
    }
}

// The template itself serves as day one, and the copies make up the other days. Copy i is day i +
// 2, which gives the name suffix: i = 0 ends in "_2".
void UIDailyBonusPopup::BuildCells() {
    engine::Object* templ = itemRef.Get();
    engine::Object* items = GetObject().Find("content/Items");
    if (templ == nullptr || items == nullptr) {
        engine::Log::Warning(kLog, "no day cell template or no \"content/Items\"; the calendar has no cells");
        return;
    }
    constexpr std::int32_t days = KorvaneDailyBonusManager::MaxDailyBonusDays;
    daysObjects.push_back(templ->GetHandle());
    templ->GetTransform().SetLocalPosition(FirstCellPosition(days));
    for (std::int32_t i = 0; i < days - 1; ++i) {
        engine::Object& copy = GetObject().GetWorld().Instantiate(*templ, items);
        copy.SetName(templ->Name() + "_" + std::to_string(i + 2));
        copy.GetTransform().SetLocalPosition(CellPosition(i, days));
        copy.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        // Copy days - 2 is the last day. It is tested first, so in a five-day calendar, where
        // index 3 is also the last, the last day's look wins over the fifth day's.
        if (i == days - 2) {
            SetActive(copy.Find("dayten_bg"), true);
            SetActive(copy.Find("fireworks"), true);
        } else if (i == 3) {
            SetActive(copy.Find("dayfive_bg"), true);
            SetActive(copy.Find("normal_bg"), false);
        }
        daysObjects.push_back(copy.GetHandle());
    }
}

void UIDailyBonusPopup::Start() {
    engine::Object* background = GetObject().Find("Backgrounds/bg_black_gradient");
    if (background == nullptr) {
        background = GetObject().Find("background/bg_black_gradient");  // the backdrop the theme's popups have
    }
    if (background != nullptr) {
        faces::Face<faces::IKorvaneUITransitionManager>::Get().InitializeBackground(background->GetTransform());
    }
}

// Null for an index past the end, for a cell whose object is gone and for an object without the
// component, so callers need only one check.
UIDailyBonusDay* UIDailyBonusPopup::Cell(std::size_t k) const {
    engine::Object* object = k < daysObjects.size() ? daysObjects[k].Get() : nullptr;
    return object != nullptr ? object->GetComponent<UIDailyBonusDay>() : nullptr;
}

engine::Object* UIDailyBonusPopup::CollectButton() const { return GetObject().Find("content/CollectButton"); }

// Reads the button's own flag, so the answer does not depend on whether its parents are active.
bool UIDailyBonusPopup::CollectShown() const {
    const engine::Object* button = CollectButton();
    return button != nullptr && button->ActiveSelf();
}

void UIDailyBonusPopup::ShowCollect(bool shown) {
    engine::Object* button = CollectButton();
    SetActive(button, shown);
    if (shown && button != nullptr) {
        uirace::detail::SetText(uirace::detail::FieldAt(*button, "tfTextfield"), uirace::detail::Translated("collect"));
    }
}

void UIDailyBonusPopup::OnShow(UIPopup* /*popup*/) {
    // One opening hands out one reward: uncovered again by a popup that closed over it, the calendar stays
    // as it is.
    if (shownThisOpening) {
        return;
    }
    shownThisOpening = true;
    // Covers a show that comes before any cells exist, whatever the order of the enable and show
    // calls.
    if (daysObjects.empty()) {
        OnEnable();
    }
    closeDailyBonusPopupTimer = -1.0f;
    uirace::detail::ClearFireworks();
    // Off and then on, so that a button left active goes through a real activation; SetActive
    // alone would skip the call.
    ShowCollect(false);
    ShowCollect(true);
    uirace::detail::SetText(uirace::detail::FieldAt(GetObject(), "content/title"),
                            uirace::detail::Translated("daily_bonus_title"));
    uirace::detail::SetText(uirace::detail::FieldAt(GetObject(), "content/subTitle"),
                            uirace::detail::Translated("daily_bonus_descr"));

    KorvaneDailyBonusManager* manager = KorvaneDailyBonusManager::Instance();
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    // The streak counts from 1 and the cells from 0: a streak of 4 makes k = 3 today, k = 0 to 2
    // passed, and the rest still to come. A streak of 0, or one beyond the last cell, leaves no
    // cell as today.
    const std::int32_t a = manager != nullptr ? manager->DaysInARow() : 0;
    currentDayIdx = -1;
    misteryReward.reset();
    alphaFade = 0;
    engine::Object* todayCell = nullptr;
    for (std::size_t k = 0; k < daysObjects.size(); ++k) {
        UIDailyBonusDay* cell = Cell(k);
        if (cell == nullptr) {
            continue;
        }
        const std::int32_t day = static_cast<std::int32_t>(k) + 1;
        const bool today = day == a;
        const bool passed = day < a;
        static const DailyBonusData kNoData;
        const DailyBonusData& data = loader != nullptr ? loader->GetBonusDataById(static_cast<std::int32_t>(k)) : kNoData;
        std::string dayText = uirace::detail::Translated("day") + " " + std::to_string(day);
        std::string prizeText = uirace::detail::FormatNumber(data.quantity);
        if (today) {
            currentDayIdx = static_cast<std::int32_t>(k);
            // Today's cell shows its "today" text in place of the day number.
            dayText.clear();
            todayCell = &cell->GetObject();
        }
        SetActive(cell->passedGraphic(), passed);
        SetActive(cell->todayGraphic(), today);
        // Passed days keep the normal graphic as well, with the passed one shown in addition to
        // it.
        SetActive(cell->normalGraphic(), !today);
        if (passed) {
            prizeText.clear();
        }
        // A mystery prize shows no quantity. When it is today's, the collect button is hidden and
        // a fade-out is armed to start after animationDelay; FadeInCompleted brings the button
        // back once the prize has been revealed.
        if (data.bonusType == DailyBonus::Mistery) {
            prizeText.clear();
            if (today) {
                ShowCollect(false);
                itemAnimated = cell->icon() != nullptr ? cell->icon()->GetHandle() : engine::Handle<engine::Object>();
                alphaFade = -1;
                alphaAnimationDelay = animationDelay;
                alphaValue = 1.0f;
                SetActive(cell->GetObject().Find("fireworks"), true);
            }
        } else {
            misteryReward.reset();
        }
        // Passed cells have their icon hidden, though its sprite and scale are still set.
        SetDayIcon(cell->iconRenderer(), data, !passed);
        const engine::Color dayColor = passed ? kYellow : kWhite;
        const engine::Color prizeColor = passed ? kYellow : today ? kBlack : kYellow;
        Write(cell->dayTextField(), dayText, dayColor);
        Write(cell->prizeTextField(), prizeText, prizeColor);
        uirace::detail::SetText(cell->todayTextField(), uirace::detail::Translated("today"));
    }
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        if (a == 5) {
            achievements->AchievementEvent(KorvaneAchievements::AchievementType::COME_BACK_MEDIUM, 1.0f);
        } else if (a == 10) {
            achievements->AchievementEvent(KorvaneAchievements::AchievementType::COME_BACK_HARD, 1.0f);
        }
    }
    if (todayCell == nullptr) {
        // No cell is today: there is no day to pulse, and none to reward (a day index of -1 would mean the
        // calendar's last day).
        engine::Log::Warning(kLog, "no calendar day is today (days in a row: " + std::to_string(a) + "); nothing granted");
        return;
    }
    // Ping-pong keeps today's cell pulsing until PlayCollect stops it.
    engine::TweenSettings pulse;
    pulse.duration = 0.3f;
    pulse.loop = engine::TweenLoop::PingPong;
    engine::Tween::ScaleTo(*todayCell, {1.1f, 1.1f, 1.1f}, pulse);
    // The button was shown before the loop and only a mystery day hides it, so a hidden button
    // here means today's prize must be drawn. The draw comes before the fade, as FadeOutCompleted
    // needs the result to swap the icon. An empty pool leaves the reward unset.
    if (!CollectShown() && loader != nullptr) {
        const std::vector<DailyBonusData>& pool =
            loader->GetBonusDataById(currentDayIdx).misteryRewards;
        if (!pool.empty()) {
            misteryReward = pool[static_cast<std::size_t>(draws.Range(0, static_cast<int>(pool.size())))];
        }
    }
    // The day is handed to the manager on opening, not on collecting, so closing without a press
    // does not lose it. This is also why shownThisOpening must block a second pass.
    if (manager != nullptr) {
        manager->AssignDailyBonusReward(currentDayIdx, misteryReward);
    }
}

// Picks a sprite and scale from the prize's type and size. The sprite list needs at least ten
// entries, as indices up to 9 are read. An invalid sprite leaves the old one in place but still
// applies the scale.
void UIDailyBonusPopup::SetDayIcon(engine::SpriteRenderer* icon, const DailyBonusData& data, bool active) {
    if (icon == nullptr) {
        return;
    }
    SetActive(&icon->GetObject(), active);
    engine::Transform& t = icon->GetTransform();
    // Cells are dressed again on later openings, so the last scale is cleared first; a booster
    // without an icon keeps this 1.0.
    t.SetLocalScale({1.0f, 1.0f, 1.0f});
    const auto set = [&](const engine::Sprite& sprite, float scale) {
        if (sprite.IsValid()) {
            icon->SetSprite(sprite);
        }
        t.SetLocalScale({scale, scale, scale});
    };
    const std::int32_t q = data.quantity;
    switch (data.bonusType) {
        case DailyBonus::Coin:
            // Upper bounds are inclusive: 100 coins take icon 0, 101 to 500 take icon 3, and 501
            // to 5000 take icon 8.
            if (q <= 100) {
                set(dailyBonusIcons[0], 0.7f);
            } else if (q <= 500) {
                set(dailyBonusIcons[3], 0.7f);
            } else if (q <= 5000) {
                set(dailyBonusIcons[8], 0.7f);
            } else {
                t.SetLocalScale({0.7f, 0.7f, 0.7f});  // the sprite the cell had stays
            }
            break;
        // Five diamonds take icon 4 at 0.9, six take icon 9 at 0.7.
        case DailyBonus::Diamond: q < 6 ? set(dailyBonusIcons[4], 0.9f) : set(dailyBonusIcons[9], 0.7f); break;
        case DailyBonus::Fuel: set(q < 3 ? dailyBonusIcons[1] : dailyBonusIcons[6], 1.0f); break;
        case DailyBonus::ExtraSpin: set(q < 2 ? dailyBonusIcons[2] : dailyBonusIcons[7], 1.0f); break;
        case DailyBonus::Boost: {
            // The booster is read from the manager, not from the cell's data; if it has no icon,
            // the sprite is left alone.
            const KorvaneDailyBonusManager* manager = KorvaneDailyBonusManager::Instance();
            const auto found = manager != nullptr ? dailyBonusBoosterIconsDictionary.find(manager->CurrentRewardBooster())
                                                  : dailyBonusBoosterIconsDictionary.end();
            if (found != dailyBonusBoosterIconsDictionary.end()) {
                set(found->second, 1.0f);
            }
            break;
        }
        case DailyBonus::SpecialCar: {
            const KorvaneDailyBonusManager* manager = KorvaneDailyBonusManager::Instance();
            // Until the manager names a car, the cell falls back to a general icon at a smaller
            // scale.
            if (manager != nullptr && manager->CurrentRewardCar() != gamedata::CarId::None) {
                set(GetCarSprite(), 1.0f);
            } else {
                set(dailyBonusIcons[9], 0.7f);
            }
            break;
        }
        case DailyBonus::Mistery: set(misteryItemIcon, 1.0f); break;
    }
}

// A car without an entry in carIcons gets the same general icon, so the caller receives a sprite
// either way.
engine::Sprite UIDailyBonusPopup::GetCarSprite() const {
    const KorvaneDailyBonusManager* manager = KorvaneDailyBonusManager::Instance();
    const gamedata::CarId car = manager != nullptr ? manager->CurrentRewardCar() : gamedata::CarId::None;
    for (const UIWheelPopup::CarSprite& entry : carIcons) {
        if (entry.type == car) {
            return entry.icon;
        }
    }
    return dailyBonusIcons[9];
}

// Changes only the alpha, keeping the renderer's tint, and does nothing if the animated icon is
// gone.
void UIDailyBonusPopup::setAlpha(float alpha) {
    engine::Object* object = itemAnimated.Get();
    auto* renderer = object != nullptr ? object->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (renderer != nullptr) {
        engine::Color c = renderer->GetColor();
        c.a = alpha;
        renderer->SetColor(c);
    }
}

// Called with the icon at alpha 0, so the change from the mystery sprite to the drawn prize is not
// seen. It then turns the fade around. If nothing was drawn, the mystery icon itself fades back
// in.
void UIDailyBonusPopup::FadeOutCompleted() {
    UIDailyBonusDay* cell = currentDayIdx >= 0 ? Cell(static_cast<std::size_t>(currentDayIdx)) : nullptr;
    if (cell != nullptr && misteryReward) {
        SetDayIcon(cell->iconRenderer(), *misteryReward, true);
        uirace::detail::SetText(cell->GetObject(), "tfPrize", std::to_string(misteryReward->quantity));
    }
    alphaFade = 1;
    alphaValue = 0.0f;
}

// Ends the reveal: a direction of 0 stops the fade in Update, and only now can the player collect.
void UIDailyBonusPopup::FadeInCompleted() {
    alphaValue = -1.0f;
    alphaFade = 0;
    ShowCollect(true);
    UIDailyBonusDay* cell = currentDayIdx >= 0 ? Cell(static_cast<std::size_t>(currentDayIdx)) : nullptr;
    if (cell != nullptr) {
        SetActive(cell->GetObject().Find("fireworks"), false);
    }
}

void UIDailyBonusPopup::Update() {
    // alphaFade is the direction: -1 fades out, 1 fades in, 0 is idle. The delay runs once, before
    // the fade-out; it stays negative afterwards, so the fade-in follows directly. With an
    // alphaSpeed of 2 and a dt of 0.02, alpha moves 0.04 a frame, about 25 frames each way.
    if (alphaFade != 0) {
        const float dt = TimeManager::Master().DeltaTime();
        if (alphaAnimationDelay >= 0.0f) {
            alphaAnimationDelay -= dt;
        } else {
            alphaValue += alphaSpeed * dt * static_cast<float>(alphaFade);
            if (alphaValue <= 0.0f) {
                alphaValue = 0.0f;
                setAlpha(alphaValue);
                FadeOutCompleted();
            } else if (alphaValue >= 1.0f) {
                alphaValue = 1.0f;
                setAlpha(alphaValue);
                FadeInCompleted();
            } else {
                setAlpha(alphaValue);
            }
        }
    }
    // The timer holds an absolute time, and -1 means it is off. If another popup is in front when
    // it expires, closing waits until this one is in front again, as ClosePopup is not told which
    // popup to close.
    if (closeDailyBonusPopupTimer > 0.0f && TimeManager::Master().TotalTime() >= closeDailyBonusPopupTimer &&
        uirace::detail::FrontPopupName() == GetObject().Name()) {
        // Cleared before the close request, so later frames do not ask again.
        closeDailyBonusPopupTimer = -1.0f;
        faces::Face<faces::IKorvaneUITransitionManager>::Get().ClosePopup(nullptr);
    }
}

void UIDailyBonusPopup::PlayCollect() {
    // Stopping the pulse can leave the cell at any size between 1.0 and 1.1, hence the scale reset
    // below. StopAll is given no target, so it is not limited to this popup's tween.
    engine::Tween::StopAll();
    if (UIDailyBonusDay* cell = currentDayIdx >= 0 ? Cell(static_cast<std::size_t>(currentDayIdx)) : nullptr) {
        cell->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    uirace::detail::RewardSounds::Click();
}

void UIDailyBonusPopup::Signal_OnOkRelease(UIButton* /*button*/) {
    // ShowCollect(false) further down makes a second press end here, so effects and tracking run
    // once per opening.
    if (!CollectShown()) {
        return;
    }
    PlayCollect();
    faces::Face<faces::IUIRoot>::Get().RefreshSpinWheelButton();
    if (engine::Object* spots = GetObject().Find("content/fireworks")) {
        uirace::detail::StartFireworks(kFireworks, *spots);
    }
    ShowCollect(false);
    closeDailyBonusPopupTimer = TimeManager::Master().TotalTime() + kCloseDelay;
    if (const KorvaneDailyBonusManager* manager = KorvaneDailyBonusManager::Instance()) {
        // Reported as a day number counting from 1: index 6 is sent as 7.
        faces::Face<faces::IKorvaneOmniataManager>::Get().TrackDailyBonus(currentDayIdx + 1, manager->streakType,
                                                                           manager->streakDays);
    }
    if (UIManager* ui = UIManager::Get()) {
        if (UIPage* page = ui->ActivePage()) {
            // The garage page, when it is the one shown, records the unlock of a region's last car.
            page->GetObject().SendMessage("CheckForLastCarUnlockedTracking", engine::SendOptions::DontRequireReceiver);
        }
    }
}

void UIDailyBonusPopup::Signal_OnDailyItemPressed(UIButton* button) {
    if (button == nullptr || !CollectShown()) {
        return;
    }
    auto* cell = button->GetObject().GetComponent<UIDailyBonusDay>();
    // Only today's cell reacts, recognised by its active "today" graphic; a press on another day
    // does nothing.
    engine::Object* today = cell != nullptr ? cell->todayGraphic() : nullptr;
    if (today == nullptr || !today->ActiveSelf()) {
        return;
    }
    PlayCollect();
    if (engine::Object* spots = GetObject().Find("content/fireworks")) {
        uirace::detail::StartFireworks(kFireworks, *spots);
    }
    ShowCollect(false);
    closeDailyBonusPopupTimer = TimeManager::Master().TotalTime() + kCloseDelay;
}

void UIDailyBonusPopup::Signal_OnExit(UIPopup* /*popup*/) { uirace::detail::ClearFireworks(); }

void UIDailyBonusPopup::OnDisable() {
    // Messages do not reach an object that has just gone inactive, so the popup's hide and removal signals
    // never arrive here: the exit is taken from the disabling itself. Off the stack, the opening is over.
    Signal_OnExit(nullptr);
    // Tells a popup that is merely covered from one that was closed. While it is still in the
    // stack the flag stays set, so being shown again grants nothing; otherwise the next show
    // counts as a new opening. A missing manager or frame is treated as closed.
    const UIManager* ui = UIManager::Get();
    const auto* frame = GetObject().GetComponent<UIPopup>();
    if (ui == nullptr || frame == nullptr || !ui->IsPopupInStack(*frame)) {
        shownThisOpening = false;
    }
}

// Back acts as a press on the collect button, through the same event. While the button is hidden,
// during a mystery reveal or after collecting, it does nothing.
void UIDailyBonusPopup::OnBackButtonAction() {
    UIButton* collect = uirace::detail::ButtonAt(GetObject(), "content/CollectButton");
    if (collect != nullptr && collect->GetObject().ActiveSelf()) {
        collect->onReleaseEvent.Invoke(collect);
    }
}

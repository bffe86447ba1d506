/*
 * Shows the race's short-lived labels from copies that are kept and reused. Ready fills the pool
 * with hidden copies of the templates, and ReadyGlyphs, which walks that pool, has to come after
 * it. The show calls take a hidden copy through Spawn, fill a CoinsFlyerData and hand it to the
 * label's UICoinsFlyer. A copy counts as free while it is inactive, so switching a label off is
 * what gives it back. Combo, news and time-stopped labels are also remembered by handle, so that a
 * new one replaces the one showing.
 */
#include "ui/race/UIIngameLabels.h"

#include "ui/race/UICoinsFlyer.h"
#include "ui/race/detail/IngameText.h"

#include "race/gameplay/KorvaneGameplay.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"

#include "engine/math/RandomStream.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <utility>

using uirace::detail::IngameText;

namespace {

engine::RandomStream& WaterfallDraws() {
    static engine::RandomStream stream("UIIngamePage.waterfall");
    return stream;
}

}  // namespace

// Counts the entries already listed for each template and copies only the shortfall, so a repeated
// call adds nothing once the numbers are met.
void UIIngameLabels::Ready(engine::Object& page, const Templates& templates) {
    const std::pair<const engine::Handle<engine::Object>*, int> pools[] = {{&templates.coins, kCoinsLabels},
                                                                           {&templates.timeSaved, kTimeSavedLabels},
                                                                           {&templates.combo, kComboLabels},
                                                                           {&templates.liveNews, kNewsLabels}};
    for (const auto& [templ, count] : pools) {
        auto have = std::count_if(labels.begin(), labels.end(), [templ](const SpawnedLabel& l) { return l.from == *templ; });
        // Copy returns null when the template is gone; without that test the count would never be
        // reached and the loop would not end.
        while (have < count && Copy(page, *templ) != nullptr) {
            ++have;
        }
    }
    // The time-stopped label has a single copy of its own outside the labels list, so Spawn,
    // Playing and DestroyAll don't touch it.
    if (engine::Object* source = templates.timeStopped.Get(); source != nullptr && timeStoppedCopy.Get() == nullptr) {
        engine::Object& copy = page.GetWorld().Instantiate(*source, &page);
        copy.SetActive(true);
        copy.SetActive(false);
        timeStoppedCopy = copy.GetHandle();
    }
}

// Readies the characters of each label's localised wording ahead of its first showing. The keys
// are the ones StartCombo, ShowTimeSaved and ShowLiveNews look up, so a key changed there has to
// change here too. Coin labels match no branch and are passed over.
void UIIngameLabels::ReadyGlyphs(const Templates& templates) {
    const float comboFlash[] = {1.25f};  // the combo's label flashes a quarter larger
    for (const SpawnedLabel& l : labels) {
        engine::Object* label = l.object.Get();
        if (label == nullptr) {
            continue;
        }
        if (l.from == templates.combo) {
            UITextField::ReadyUnder(*label, IngameText::CharactersOf({"combo"}), comboFlash);
        } else if (l.from == templates.timeSaved) {
            UITextField::ReadyUnder(*label, IngameText::CharactersOf({"time_saved"}));
        } else if (l.from == templates.liveNews) {
            UITextField::ReadyUnder(*label, IngameText::CharactersOf({"news"}));
        }
    }
}

// Returns an active label, or null when the template is gone. The page matters only when a new
// copy has to be made; a reused label keeps the parent it was copied under.
engine::Object* UIIngameLabels::Spawn(engine::Object& page, const engine::Handle<engine::Object>& templ) {
    if (templ.Get() == nullptr) {
        return nullptr;
    }
    // Dead entries must go first: the loop below calls ActiveSelf on each matching label without a
    // null check.
    std::erase_if(labels, [](const SpawnedLabel& l) { return l.object.Get() == nullptr; });
    for (const SpawnedLabel& l : labels) {
        if (engine::Object* idle = l.object.Get(); l.from == templ && !idle->ActiveSelf()) {
            idle->SetActive(true);
            return idle;
        }
    }
    // More at once than the page copied as it loaded: one more, kept for the rest of the game.
    engine::Object* label = Copy(page, templ);
    if (label != nullptr) {
        label->SetActive(true);
    }
    return label;
}

// Returns the new copy hidden, and the caller switches it on. The template's handle is stored
// beside it as the key by which Spawn finds copies of the right sort.
engine::Object* UIIngameLabels::Copy(engine::Object& page, const engine::Handle<engine::Object>& templ) {
    engine::Object* source = templ.Get();
    if (source == nullptr) {
        return nullptr;
    }
    engine::Object& label = page.GetWorld().Instantiate(*source, &page);
    // Switched on once and off again, so that whatever a first activation sets up is done now and
    // not when the label is first shown.
    label.SetActive(true);
    label.SetActive(false);
    labels.push_back({label.GetHandle(), templ});
    return &label;
}

int UIIngameLabels::Playing() const {
    return static_cast<int>(std::count_if(labels.begin(), labels.end(), [](const SpawnedLabel& l) {
        const engine::Object* label = l.object.Get();
        return label != nullptr && label->ActiveSelf();
    }));
}

// Nothing is destroyed: the labels are hidden and stay listed for Spawn to hand out again.
void UIIngameLabels::DestroyAll() {
    for (const SpawnedLabel& l : labels) {
        if (engine::Object* label = l.object.Get()) {
            label->SetActive(false);
        }
    }
    comboLabel = {};
    liveNewsLabel = {};
}

// Here w is half the width of the UI camera's view, and the limits lie around the world origin.
// With an aspect of 1.6 and an orthographic size of 5, w is 8, so x stays within 6.8 and y within
// 5 either way.
engine::Vector3 UIIngameLabels::ClampToScreen(engine::Vector3 at, float w) {
    at.x = std::clamp(at.x, -0.85f * w, 0.85f * w);
    at.y = std::clamp(at.y, -0.625f * w, 0.625f * w);
    return at;
}

// Carries a race position to the UI by way of the viewport: race camera to viewport, viewport to
// the UI camera's world, then clamped and set at the page's depth. With either camera missing
// there is nothing to project through and gOffset is returned.
engine::Vector3 UIIngameLabels::OnScreen(const engine::Object& page, engine::Vector3 world) const {
    const KorvaneGameplay* controller = KorvaneGameplay::Instance();
    const engine::Camera* race = controller != nullptr ? controller->MainCamera() : nullptr;
    const UIManager* manager = UIManager::Get();
    const engine::Camera* ui = manager != nullptr ? manager->UICamera() : nullptr;
    if (race == nullptr || ui == nullptr) {
        return gOffset;
    }
    engine::Vector3 viewport = race->WorldToViewportPoint(world);
    // The race camera's z is a distance along its own view and means nothing to the UI camera; the
    // final z comes from the page.
    viewport.z = 0.0f;
    engine::Vector3 at = ClampToScreen(ui->ViewportToWorldPoint(viewport), ui->Aspect() * ui->OrthographicSize());
    at.z = page.GetTransform().Position().z;
    return at;
}

void UIIngameLabels::ShowCoins(engine::Object& page, const Templates& templates, engine::Vector3 worldPosition,
                               std::int32_t coins, bool waterfall) {
    engine::Object* label = Spawn(page, templates.coins);
    if (label == nullptr) {
        return;
    }
    UICoinsFlyer::CoinsFlyerData data;
    data.text.assign(IngameText::Digits(coins).View());
    data.initPosition = OnScreen(page, worldPosition) + gOffset;
    // The goal lies 2 units below the start. A waterfall label also drifts sideways by up to 0.75,
    // so a start at (1, 3) may end at (1.4, 1); other labels make no draw and fall straight.
    data.goalPosition =
        data.initPosition + engine::Vector3{waterfall ? WaterfallDraws().Range(-0.75f, 0.75f) : 0.0f, -2.0f, 0.0f};
    data.scaleSpeed = 7.0f;
    data.timeInIdle = 0.0f;
    data.timeToExit = 0.85f;
    // The template must carry a UICoinsFlyer, as the result is used unchecked; the combo,
    // time-saved and news templates are held to the same rule.
    label->GetComponent<UICoinsFlyer>()->Initialize(data);
}

// A combo of zero or less returns before DestroyCombo, so it leaves a label already showing alone.
void UIIngameLabels::StartCombo(engine::Object& page, const Templates& templates, std::int32_t combo,
                                const engine::Object& car, float direction) {
    if (combo <= 0) {
        return;
    }
    // Hiding the old label before Spawn frees its copy, so a run of combos can go on using the
    // same one.
    DestroyCombo();
    engine::Object* label = Spawn(page, templates.combo);
    if (label == nullptr) {
        return;
    }
    comboLabel = label->GetHandle();
    UICoinsFlyer::CoinsFlyerData data;
    data.text.assign(IngameText::Composed({IngameText::Localized("combo"), " ", IngameText::Digits(combo).View()}));
    // Starts from a point 2.5 units behind the car. The direction sets side and distance of the
    // move: -1 gives a goal 2 units to the left, 1 the same to the right.
    data.initPosition = OnScreen(page, car.GetTransform().Position() - car.GetTransform().Forward() * 2.5f) + gOffset;
    data.goalPosition = data.initPosition + engine::Vector3{2.0f * direction, 0.0f, 0.0f};
    data.scaleSpeed = 7.0f;
    data.timeInIdle = 0.6f;
    data.fadeAfter = 0.2f;
    data.fadeSpeed = 10.0f;
    data.flashColor = UITheme::kGold;
    data.flashAfter = 0.0f;
    data.flashTime = 0.5f;
    label->GetComponent<UICoinsFlyer>()->Initialize(data);
}

void UIIngameLabels::DestroyCombo() {
    if (engine::Object* label = comboLabel.Get()) {
        label->SetActive(false);  // handed out again for the next combo
    }
    comboLabel = {};
}

// No handle is kept, so a second call doesn't replace the first label: each takes a copy of its
// own.
void UIIngameLabels::ShowTimeSaved(engine::Object& page, const Templates& templates, int seconds) {
    engine::Object* label = Spawn(page, templates.timeSaved);
    if (label == nullptr) {
        return;
    }
    UICoinsFlyer::CoinsFlyerData data;
    data.text.assign(
        IngameText::Composed({IngameText::Localized("time_saved"), ": ", IngameText::Digits(seconds).View()}));
    // Under the checkpoint bar, clear of the seconds it adds to and of the checkpoint's own flyer in the
    // middle; it rests there, then leaves through the top.
    data.initPosition = {0.0f, kTimeSavedHeight, 0.0f};
    data.goalPosition = {0.0f, 3.0f, 0.0f};
    data.scaleSpeed = 2.5f;
    data.timeInIdle = 0.5f;
    label->GetComponent<UICoinsFlyer>()->InitializeWithPercentage(data);
}

void UIIngameLabels::ShowLiveNews(engine::Object& page, const Templates& templates, int duration, bool missionDone) {
    DestroyLiveNews();
    engine::Object* label = Spawn(page, templates.liveNews);
    if (label == nullptr) {
        return;
    }
    liveNewsLabel = label->GetHandle();
    if (engine::Object* badge = label->Find("Badge")) {
        IngameText::SetText(badge->GetComponent<UITextField>(), IngameText::Localized("news"));
    }
    // News shown with a completed mission sits higher. Both heights share the same short slide of
    // 0.22 units, from x = -2.42 to -2.2.
    const float height = missionDone ? 0.5f : 0.07f;
    UICoinsFlyer::CoinsFlyerData data;
    data.initPosition = {-2.42f, height, 0.0f};
    data.goalPosition = {-2.2f, height, 0.0f};
    data.timeInIdle = static_cast<float>(duration);
    data.scaleSpeed = 4.0f;
    data.timeToExit = 0.85f;
    data.flyerWidth = 1.8f;
    label->GetComponent<UICoinsFlyer>()->InitializeWithPercentageY2(data);
}

void UIIngameLabels::DestroyLiveNews() {
    if (engine::Object* label = liveNewsLabel.Get()) {
        label->SetActive(false);  // handed out again for the next news
    }
    liveNewsLabel = {};
}

// Hides a label still showing before it starts over, and makes the copy itself when Ready has not
// or when the earlier one is gone.
void UIIngameLabels::LaunchTimeStopped(engine::Object& page, const Templates& templates) {
    DestroyTimeStopped();
    engine::Object* source = templates.timeStopped.Get();
    if (source == nullptr) {
        return;
    }
    engine::Object* label = timeStoppedCopy.Get();
    if (label == nullptr) {
        label = &page.GetWorld().Instantiate(*source, &page);
        timeStoppedCopy = label->GetHandle();
    }
    // Place and size are taken from the template at each launch, so nothing an earlier showing
    // changed in them carries over.
    label->GetTransform().SetLocalPosition(source->GetTransform().LocalPosition() + gOffset);
    label->GetTransform().SetLocalScale(source->GetTransform().LocalScale());
    label->SetActive(true);
    timeStoppedLabel = label->GetHandle();
}

void UIIngameLabels::DestroyTimeStopped() {
    // Switched off, shown again at the next launch.
    if (engine::Object* label = timeStoppedLabel.Get()) {
        label->SetActive(false);
    }
    // Only the mark of the label being shown is cleared; timeStoppedCopy still holds the object
    // for the next launch.
    timeStoppedLabel = {};
}

/*
 * Shows the desktop host's open alert in a panel and sends the chosen button back to the host.
 * Awake builds the panel once, inactive; Update then polls the host and compares the alert's
 * serial with the one on show to decide whether to fill and reveal the panel, hide it, or read
 * keys and touches. An answer goes to the host by button index and hides the panel. Two fields tie
 * these steps together: shownSerial, 0 while nothing is on show, and shownButtons, which bounds
 * hit tests and button lookups.
 */
#include "ui/framework/UIAlertPresenter.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"

#include "core/DesktopHost.h"

#include "engine/input/Input.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

namespace {

constexpr engine::Vector2 kButtonSizePx{190.0f, 76.0f};
constexpr float kButtonRowYPx = -100.0f;
constexpr float kButtonGapPx = 30.0f;
constexpr std::array<UITheme::Tone, UIAlertPresenter::kMaxButtons> kTones = {
    UITheme::Tone::Blue, UITheme::Tone::Green, UITheme::Tone::Orange};

DesktopHost* HostOf(const engine::World& world) { return world.FindService<DesktopHost>(); }

}  // namespace

// Unused slots keep their buttons, so the shown count, not the handle, decides what a caller may
// get.
UIButton* UIAlertPresenter::Button(std::size_t index) const {
    return index < shownButtons ? buttons[index].Get() : nullptr;
}

void UIAlertPresenter::Awake() { Build(); }

void UIAlertPresenter::Build() {
    engine::World& world = GetObject().GetWorld();
    engine::Object& alert = world.CreateObject("NativeAlert", &GetObject());
    alert.SetActive(false);  // the parts wake when the first alert shows, with its texts in place
    alert.SetLayer(engine::PhysicsLayers::kUI);
    alert.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.2f});
    root = alert.GetHandle();

    engine::Object& dim = world.CreateObject("Backdrop", &alert);
    dim.SetLayer(engine::PhysicsLayers::kUI);
    dim.GetTransform().SetLocalScale({40.0f, 10.0f, 1.0f});  // wide enough for any window shape
    auto& image = dim.AddComponent<engine::SpriteRenderer>(UITheme::PopupBackdrop());
    image.SetSortingLayerID(kAlertLayer);
    image.SetSortingOrder(-100);

    // The panel's art lets a little through; a question that stops everything hides what is behind it.
    engine::Object& backing = world.CreateObject("PanelBacking", &alert);
    backing.SetLayer(engine::PhysicsLayers::kUI);
    // 16 px less than the panel each way leaves 8 px inside every edge, so the opaque fill does
    // not stick out past the panel.
    backing.GetTransform().SetLocalScale(UIWidgets::Px({kPanelWidthPx - 16.0f, kPanelHeightPx - 16.0f}, 1.0f));
    auto& fill = backing.AddComponent<engine::SpriteRenderer>(UITheme::White());
    fill.SetColor({UITheme::kPanel.r, UITheme::kPanel.g, UITheme::kPanel.b, 1.0f});
    fill.SetSortingLayerID(kAlertLayer);
    // Within the alert layer the order runs backdrop -100, this fill -1, panel 0, which puts the
    // fill over the dimming and under the panel's art.
    fill.SetSortingOrder(-1);
    UIWidgets::Panel(world, alert, "Panel", {kPanelWidthPx, kPanelHeightPx}, {0.0f, 0.0f}, kAlertLayer, 0);

    UIWidgets::LabelStyle titleStyle;
    titleStyle.size = 34;
    titleStyle.box = {kPanelWidthPx - 60.0f, 50.0f};
    titleStyle.fit = true;
    titleStyle.layer = kAlertLayer;
    title = UIWidgets::Label(world, alert, "Title", "", {0.0f, 118.0f}, titleStyle).HandleAs<UITextField>();

    UIWidgets::LabelStyle messageStyle;
    messageStyle.size = 28;
    messageStyle.bold = false;
    messageStyle.box = {kPanelWidthPx - 60.0f, 130.0f};
    messageStyle.wrap = true;
    messageStyle.fit = true;
    messageStyle.layer = kAlertLayer;
    message = UIWidgets::Label(world, alert, "Message", "", {0.0f, 25.0f}, messageStyle).HandleAs<UITextField>();

    for (std::size_t i = 0; i < kMaxButtons; ++i) {
        // A placeholder label, so each button has its text field; the shown alert writes its titles.
        UIButton& button = UIWidgets::Button(world, alert, "Button" + std::to_string(i), " ", kTones[i],
                                             kButtonSizePx, {0.0f, kButtonRowYPx}, kAlertLayer,
                                             kAlertLayer + 10);
        buttons[i] = button.HandleAs<UIButton>();
        if (engine::Object* label = button.GetObject().Find("label")) {
            labels[i] = label->GetComponent<UITextField>()->HandleAs<UITextField>();
        }
    }
}

void UIAlertPresenter::Update() {
    engine::World& world = GetObject().GetWorld();
    DesktopHost* host = HostOf(world);
    const DesktopHost::Alert* alert = host != nullptr ? host->OpenAlert() : nullptr;
    if (alert == nullptr) {
        // The alert went away without an answer from here. Hiding resets the serial to 0, so later
        // idle frames do nothing.
        if (shownSerial != 0) {
            Hide();
        }
        return;
    }
    // A differing serial also covers one alert replacing another between two frames: the panel is
    // refilled without being hidden first.
    if (host->AlertSerial() != shownSerial) {
        // The input of the frame the alert opens in was meant for what opened it, not for the alert.
        Show();
        return;
    }
    const engine::Input& input = world.GetInput();
    if (input.GetKeyDown(engine::KeyCode::Escape)) {
        Answer(0);
        return;
    }
    // Return takes the second button when there are two or more, else the first; Escape takes the
    // first either way.
    if (input.GetKeyDown(engine::KeyCode::Return)) {
        Answer(shownButtons > 1 ? 1 : 0);
        return;
    }
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        // The finger id indexes pressedUnderFinger, so ids outside the array are dropped.
        if (touch.fingerId < 0 || static_cast<std::size_t>(touch.fingerId) >= pressedUnderFinger.size()) {
            continue;
        }
        std::optional<std::size_t>& pressed = pressedUnderFinger[static_cast<std::size_t>(touch.fingerId)];
        if (touch.phase == engine::TouchPhase::Began) {
            pressed = ButtonAt(touch.position);
        } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
            const std::optional<std::size_t> under = ButtonAt(touch.position);
            // Counts only if the finger went down and came up on the same button: down on 0 and up
            // on 1, or a cancelled touch, answers nothing. A finger already down when the alert
            // opened has no recorded press, so its release is ignored too.
            const bool answers = touch.phase == engine::TouchPhase::Ended && pressed && under == pressed;
            pressed.reset();
            if (answers) {
                Answer(*under);
                // Answer has cleared the recorded presses and the shown count, so the remaining
                // touches have nothing left to act on.
                return;
            }
        }
    }
}

void UIAlertPresenter::Show() {
    DesktopHost* host = HostOf(GetObject().GetWorld());
    engine::Object* alertRoot = root.Get();
    if (host == nullptr || host->OpenAlert() == nullptr || alertRoot == nullptr) {
        return;
    }
    const DesktopHost::Alert& alert = *host->OpenAlert();
    shownSerial = host->AlertSerial();
    pressedUnderFinger.fill(std::nullopt);
    // Titles beyond kMaxButtons get no button.
    shownButtons = std::min(alert.buttons.size(), kMaxButtons);
    if (UITextField* field = title.Get()) {
        field->text = alert.title;
        field->GetObject().SetActive(!alert.title.empty());
    }
    if (UITextField* field = message.Get()) {
        field->text = alert.message;
    }
    const float count = static_cast<float>(shownButtons);
    // Centres the row on x = 0. Two buttons make 2 * 190 + 30 = 410 px with centres at -110 and
    // 110; three make 630 px with centres at -220, 0 and 220.
    const float rowWidth = count * kButtonSizePx.x + std::max(0.0f, count - 1.0f) * kButtonGapPx;
    for (std::size_t i = 0; i < kMaxButtons; ++i) {
        UIButton* button = buttons[i].Get();
        if (button == nullptr) {
            continue;
        }
        const bool shown = i < shownButtons;
        button->GetObject().SetActive(shown);
        if (!shown) {
            continue;
        }
        const float x = -rowWidth * 0.5f + kButtonSizePx.x * 0.5f + static_cast<float>(i) * (kButtonSizePx.x + kButtonGapPx);
        button->GetObject().GetTransform().SetLocalPosition(UIWidgets::Px({x, kButtonRowYPx}));
        if (UITextField* label = labels[i].Get()) {
            label->text = alert.buttons[i];
        }
    }
    // Has to come before the loop below, which passes over fields that are not active in the
    // hierarchy; under an inactive root that would be all of them. An empty title and unused
    // buttons' labels are still passed over.
    alertRoot->SetActive(true);
    for (const auto& field : {title, message, labels[0], labels[1], labels[2]}) {
        if (UITextField* shownField = field.Get(); shownField != nullptr && shownField->GetObject().ActiveInHierarchy()) {
            shownField->ApplyParameters(true);
        }
    }
}

void UIAlertPresenter::Hide() {
    shownSerial = 0;
    shownButtons = 0;
    pressedUnderFinger.fill(std::nullopt);
    if (engine::Object* alertRoot = root.Get()) {
        alertRoot->SetActive(false);
    }
}

// Hides at once instead of waiting for the next Update to find the alert gone, which also forgets
// presses held by other fingers.
void UIAlertPresenter::Answer(std::size_t index) {
    DesktopHost* host = HostOf(GetObject().GetWorld());
    if (host == nullptr) {
        return;
    }
    host->PressAlertButton(index);
    Hide();
}

std::optional<std::size_t> UIAlertPresenter::ButtonAt(engine::Vector2 screenPoint) const {
    const UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return std::nullopt;
    }
    const engine::Vector3 world = manager->ScreenToWorld(screenPoint);
    // Bounded by shownButtons, so a hidden button still standing at its old position cannot be
    // hit.
    for (std::size_t i = 0; i < shownButtons; ++i) {
        if (const UIButton* button = buttons[i].Get(); button != nullptr && button->Contains(world)) {
            return i;
        }
    }
    return std::nullopt;
}

#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/math/Vector2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class UIButton;
class UITextField;

namespace engine {
class Object;
}

// Draws the host's native alert (the quit question, the rate prompt) over every screen: a dimmed backdrop,
// a panel, the title, the message and up to kMaxButtons buttons, the first (the dismissing one) on the
// left. It answers the alert through the host: a click on a button presses it, Return presses the first of
// the other buttons (or the only one) and Escape the dismissing one. While the alert is open the host holds
// the input, so the screens behind take no touch and no back key. On the UI manager's object.
class UIAlertPresenter final : public engine::Component {
public:
    static constexpr std::size_t kMaxButtons = 3;
    static constexpr int kAlertLayer = 1000;  // above every popup band, the flyers and the effects
    static constexpr float kPanelWidthPx = 620.0f;
    static constexpr float kPanelHeightPx = 330.0f;

    UIAlertPresenter() = default;
    UIAlertPresenter(const UIAlertPresenter& other) = default;

    /// The drawn alert's root ("NativeAlert"), active while an alert is shown; null before it is built.
    [[nodiscard]] engine::Object* AlertRoot() const { return root.Get(); }
    /// The shown button of that index, or null.
    [[nodiscard]] UIButton* Button(std::size_t index) const;

    void Awake() override;
    void Update() override;

private:
    void Build();
    void Show();
    void Hide();
    void Answer(std::size_t index);
    /// The index of the shown button under the screen point, if any.
    [[nodiscard]] std::optional<std::size_t> ButtonAt(engine::Vector2 screenPoint) const;

    engine::Handle<engine::Object> root;
    engine::Handle<UITextField> title;
    engine::Handle<UITextField> message;
    std::array<engine::Handle<UIButton>, kMaxButtons> buttons;
    std::array<engine::Handle<UITextField>, kMaxButtons> labels;
    std::array<std::optional<std::size_t>, 4> pressedUnderFinger;  // fingers 0 to 3
    std::size_t shownButtons = 0;
    std::uint64_t shownSerial = 0;  // the host's serial of the alert shown; 0: none
};

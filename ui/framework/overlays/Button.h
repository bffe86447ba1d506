#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/overlays/BitmapFontText.h"
#include "ui/framework/overlays/UIElement.h"

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

class BitmapFont;

// A button of the overlay toolkit: one visual element per state (only the current state's is shown), an
// optional bitmap-font label, a hit rectangle in pixel space under a transform, and an input layer. State
// changes call the events of the transition. It can grow with its label (AutoResize). Registered with and
// owned by the overlay manager (shared), which presses and releases it from the touches.
namespace XOL::UI {

class Button final {
public:
    enum class StateType { Normal = 0, MouseOver = 1, Pressed = 2, Disabled = 3, StateCount = 4 };
    enum class Autoresize { Fixed = 0, ExpandFromCenter = 1, ExpandRight = 2, ExpandLeft = 3 };
    using Event = std::function<void(Button&)>;
    using Elements = std::array<std::shared_ptr<UIElement>, static_cast<std::size_t>(StateType::StateCount)>;

    /// Each state's element (any may be missing, one may serve several states) is laid over `baseRect`.
    Button(Elements elements, const engine::Rect& baseRect);
    ~Button();
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // Events, called with the button after its state changed.
    Event onPressed;
    Event onRelease;
    Event onReleaseOutside;
    Event onMouseOver;
    Event onMouseOut;

    [[nodiscard]] const engine::Matrix4x4& Transform() const { return transform; }
    void SetTransform(const engine::Matrix4x4& value);
    [[nodiscard]] const Elements& GetElements() const { return elements; }
    /// It has something to show in its normal state.
    [[nodiscard]] bool IsValid() const { return elements[0] != nullptr && !destroyed; }

    // The label.
    [[nodiscard]] BitmapFont* Font() const { return text != nullptr ? text->Font() : nullptr; }
    void SetFont(BitmapFont& font);
    [[nodiscard]] std::string Text() const { return text != nullptr ? text->Text() : std::string(); }
    /// Needs a font first (SetFont); resizes the button when it auto-resizes.
    void SetText(std::string value);
    [[nodiscard]] BitmapFontText* Label() const { return text.get(); }
    [[nodiscard]] BitmapFontText::TextAlign TextAlign() const { return textAlign; }
    void SetTextAlign(BitmapFontText::TextAlign value);
    [[nodiscard]] engine::Color TextColor() const { return textColor; }
    void SetTextColor(engine::Color value);
    [[nodiscard]] engine::Color TextDisabledColor() const { return textDisabledColor; }
    void SetTextDisabledColor(engine::Color value);
    /// Room around the label, in pixels across and down (split evenly between both sides).
    [[nodiscard]] engine::Vector2 TextPadding() const { return textPadding; }
    void SetTextPadding(engine::Vector2 value);
    [[nodiscard]] bool MultiLine() const { return multiLine; }
    void SetMultiLine(bool value);

    // Size.
    [[nodiscard]] float MinWidth() const { return baseRect.width; }
    void SetMinWidth(float value);
    [[nodiscard]] float MinHeight() const { return baseRect.height; }
    void SetMinHeight(float value);
    [[nodiscard]] Autoresize AutoResize() const { return autoResize; }
    void SetAutoResize(Autoresize value);
    /// Grows the rectangle from its base to fit the label (nothing when Fixed) and lays the elements over it.
    void UpdateSize();
    /// The rectangle touches are tested against, before the transform.
    [[nodiscard]] const engine::Rect& HitRect() const { return rect; }
    /// The base rectangle's top-left corner.
    [[nodiscard]] engine::Vector2 Position() const { return {baseRect.x, baseRect.y}; }
    void SetPosition(engine::Vector2 value);

    [[nodiscard]] bool Visibility() const { return visible; }
    void SetVisibility(bool value);
    [[nodiscard]] int Depth() const { return depth; }
    void SetDepth(int value);
    [[nodiscard]] int InputLayer() const { return inputLayer; }
    void SetInputLayer(int value) { inputLayer = value; }
    [[nodiscard]] StateType State() const { return state; }
    void SetState(StateType value);

    // Clipping.
    void SetScissorRectWithTransform(const std::string& name, const engine::Rect& rect,
                                     const engine::Matrix4x4& clipTransform);
    void RemoveScissorRect();
    [[nodiscard]] const std::string& ScissorRectName() const { return scissorRectName; }
    [[nodiscard]] const engine::Rect& ScissorRect() const { return scissorRect; }
    /// Wholly outside its clip rectangle where it shows on screen (its clip layer may have moved it).
    [[nodiscard]] bool Clipped() const;

    /// The screen point (pixels from the top left) lies on the button as it shows.
    [[nodiscard]] bool Contains(engine::Vector2 point) const;

    void Destroy();
    [[nodiscard]] bool IsDestroyed() const { return destroyed; }

private:
    void ApplyRect();
    void ShowState();
    void PlaceLabel();

    Elements elements;
    std::unique_ptr<BitmapFontText> text;
    StateType state = StateType::Normal;
    engine::Vector2 textPadding;
    bool visible = true;
    engine::Rect baseRect;
    engine::Rect rect;  // after resizing
    Autoresize autoResize = Autoresize::Fixed;
    engine::Matrix4x4 transform = engine::Matrix4x4::Identity();
    engine::Matrix4x4 invTransform = engine::Matrix4x4::Identity();
    int inputLayer = 0;
    int depth = 0;
    engine::Color textColor = engine::Color::White();
    engine::Color textDisabledColor = engine::Color::Gray();
    BitmapFontText::TextAlign textAlign = BitmapFontText::TextAlign::MiddleCenter;
    bool multiLine = false;
    std::string scissorRectName;
    engine::Rect scissorRect;
    bool destroyed = false;
};

}  // namespace XOL::UI

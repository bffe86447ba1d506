#pragma once

#include "core/IntrusiveListNode.h"
#include "core/Signal.h"

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/text/Font.h"
#include "engine/scene/Handle.h"
#include "engine/render/Material.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/text/TextLayout.h"
#include "engine/math/Vector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Object;
class TextMesh;
}  // namespace engine
class UIButton;
class UINineSlice;

// A text of the screens: it owns a text-mesh object of its own ("<name>_text", not a child, placed from
// the field's transform each time the text is placed), puts it in a box by one of nine anchors, wraps it
// at word ends to the box's width, optionally shrinks it to fit the box, and can fit its parent button
// around the text. Screens set `text` and call ApplyParameters, or mark the field dynamic so changes show
// every frame. All measuring and wrapping works on code points.
class UITextField final : public IntrusiveListNode<UITextField> {
public:
    enum class ApplyTypes { APPLY_ON_CHANGE = 0, ALWAYS_APPLY = 1 };

    /// The characters after which a word may end: line feed, tab, space, full stop, comma, semicolon, colon,
    /// hyphen.
    static constexpr std::array<char32_t, 8> lineEndingChars = {U'\n', U'\t', U' ', U'.', U',', U';', U':', U'-'};

    UITextField() = default;
    /// Copies the scene settings and the resize signal's targets; the copy builds a text object of its own.
    UITextField(const UITextField& other);

    // Scene settings.
    std::string text;
    std::shared_ptr<engine::Font> font;          // none: the field shows and builds nothing
    std::shared_ptr<engine::Material> material;  // none: the text's default
    engine::FontStyle style = engine::FontStyle::Normal;
    std::int32_t size = 8;  // the font size (see BaseCharacterSize)
    float scaling = 0.5f;
    float lineSpacing = 1.0f;
    engine::Color color = engine::Color::White();
    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
    bool wordWrap = false;    // rich-text tags are read only without wrapping
    bool dynamic = false;     // text changes are picked up every frame
    bool scaleToFit = false;  // the text shrinks (never grows) to fit the box
    float width = 1.0f;       // the box in local units, from -pivot to (width, height) - pivot
    float height = 1.0f;
    engine::Vector2 pivot{};
    bool resizeButton = false;  // fit the parent object's button around the text
    int sortingLayerID = 0;
    int sortingOrder = 0;
    ApplyTypes ApplyParametersType = ApplyTypes::APPLY_ON_CHANGE;
    XOL::Core::Signal onResize = XOL::Core::Signal::Create<UITextField*>();  // after the button was fitted

    /// Rebuilds the text object from the settings (only once the field has woken), forgetting the measured
    /// character widths first when asked; the text object is active exactly while the field is enabled.
    void ApplyParameters(bool resetCharSize = false);
    /// The UI manager's step after every object's frame step.
    void UpdateText();

    // Measuring.
    /// World units per font pixel before any fitting.
    [[nodiscard]] float BaseCharacterSize() const;
    /// Twice the text's half-extents, in world units.
    [[nodiscard]] engine::Vector2 GetTextSize() const;
    /// The text's size in its own units, placed around the drawn text's world centre.
    [[nodiscard]] engine::Rect GetTextBounds() const;
    /// The drawn text's world box, or an empty box at the field when there is no text object.
    [[nodiscard]] engine::Bounds GetRendererBounds() const;
    /// With scaleToFit, the base size shrunk until the text fits the box; else the base size.
    [[nodiscard]] float GetCharacterSize();

    // Layout.
    /// Wraps `text` at word ends to the width (empty lines stay), shows it and returns it.
    std::string FitToWidth(float maxWidth);
    /// Moves the text object to the anchor point of the box, with the field's rotation and scale.
    void PlaceText();
    /// Fits the parent object's button (its collider and nine-slices) around the text; nothing when the
    /// parent has no button or the text is empty.
    void ResizeButton();

    [[nodiscard]] engine::Object* TextObject() const { return textGO.Get(); }
    [[nodiscard]] engine::TextMesh* TextMesh() const;

    // Readying, as a page loads.
    /// The characters numbers are written with: digits, their separators and signs, the "x" of a factor and
    /// the marks of seconds.
    static constexpr std::u32string_view kNumberCharacters = U"0123456789,.:;-+x/%' ";
    /// A value of this many characters, or fewer, takes no storage later.
    static constexpr std::size_t kReadyGlyphs = 48;
    /// Readies a woken field to show later values with nothing left to make or to allocate: its text is
    /// placed, and its glyphs and those of `alsoDrawn` made at the size it is drawn at, also at each step
    /// a zoom passes up to each of `upToScales`; room is kept for values of `glyphs` characters.
    void Ready(std::u32string_view alsoDrawn, std::span<const float> upToScales = {}, std::size_t glyphs = kReadyGlyphs);
    /// Ready for every woken field under `root` (inactive ones too).
    static void ReadyUnder(engine::Object& root, std::u32string_view alsoDrawn, std::span<const float> upToScales = {},
                           std::size_t glyphs = kReadyGlyphs);

    /// A text from outside (a player's or a server's name) that shows as written inside rich text: no tag
    /// in it takes effect.
    [[nodiscard]] static std::string EscapeMarkup(std::string_view outsideText);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CreateTextMesh();
    void SetShownText();
    void WrapLine(std::u32string_view line, float maxWidth, std::u32string& out);
    [[nodiscard]] float CharacterWidth(char32_t c);
    [[nodiscard]] float MeasureWidth(std::string_view utf8) const;
    void SeedWidths();

    engine::Handle<engine::Object> textGO;
    engine::Matrix4x4 placedFrom = engine::Matrix4x4::Identity();  // the field's world matrix at the last placing
    std::unordered_map<char32_t, float> charSize;  // measured widths, in the text's local units
    engine::Handle<UIButton> parentButton;
    std::vector<engine::Handle<UINineSlice>> buttonNineSlices;
    bool awakeCalled = false;
    std::string prevText;  // the text last laid out
};

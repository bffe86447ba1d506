#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/overlays/Overlay.h"
#include "ui/framework/overlays/UIElement.h"

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

class BitmapFont;
class OverlaysBatch;

// A text of the overlay toolkit drawn with a bitmap font, one quad per character. It is placed in its
// screen rectangle by its alignment (unless a position was forced) and redrawn whenever its text, font,
// rectangle, alignment or line breaking changes; colour, visibility, transform, clip and depth only update
// the quads. Owns its quads; the font is held weakly.
namespace XOL::UI {

class BitmapFontText final : public UIElement {
public:
    enum class TextAlign {
        UpLeft = 0, UpCenter = 1, UpRight = 2,
        MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
        DownLeft = 6, DownCenter = 7, DownRight = 8,
    };

    BitmapFontText(BitmapFont& font, std::string text, TextAlign align = TextAlign::UpLeft,
                   const engine::Rect& screenRect = {}, bool multiline = false);
    ~BitmapFontText() override;

    /// The batch of the font's first page (null without a font).
    [[nodiscard]] OverlaysBatch* Batch() const;
    [[nodiscard]] BitmapFont* Font() const;
    void SetFont(BitmapFont& value);
    [[nodiscard]] engine::Color Color() const { return color; }
    void SetColor(engine::Color value);
    [[nodiscard]] const std::string& Text() const { return text; }
    void SetText(std::string value);
    /// The text's top-left corner on screen.
    [[nodiscard]] engine::Vector2 Position() const { return position; }
    /// Forces the top-left corner: alignment no longer places the text.
    void SetPosition(engine::Vector2 value);
    [[nodiscard]] engine::Vector2 TextSize() const { return textSize; }
    [[nodiscard]] engine::Rect ScreenRect() const override { return scrRect; }
    void SetScreenRect(const engine::Rect& rect) override;
    [[nodiscard]] TextAlign Align() const { return align; }
    void SetAlign(TextAlign value);
    [[nodiscard]] bool MultiLine() const { return multiline; }
    /// Multi-line texts break at the screen rectangle's width.
    void SetMultiLine(bool value);
    [[nodiscard]] bool UseKerning() const { return useKerning; }
    void SetUseKerning(bool value);
    [[nodiscard]] bool Visibility() const override { return visible; }
    void SetVisibility(bool value) override;
    [[nodiscard]] const engine::Matrix4x4& Transform() const override { return transform; }
    void SetTransform(const engine::Matrix4x4& value) override;
    [[nodiscard]] int Depth() const override { return depth; }
    void SetDepth(int value) override;
    [[nodiscard]] const std::vector<int>& LineEndIndices() const { return lineEndIndices; }

    /// The screen rectangle of the index-th drawn quad (characters without a picture, such as spaces, draw
    /// none); empty past the end.
    [[nodiscard]] engine::Rect GetCharacterRect(int index) const;
    [[nodiscard]] int QuadCount() const { return static_cast<int>(overlays.size()); }

    void SetScissorRect(const std::string& name, const engine::Rect& rect) override;
    void RemoveScissorRect() override;
    [[nodiscard]] const std::string& GetScissorRectName() const override { return scissorRectName; }

    void Destroy() override;

private:
    void Redraw();

    engine::Handle<BitmapFont> font;
    engine::Color color = engine::Color::White();
    std::string text;
    engine::Vector2 position;
    bool forcedPosition = false;
    engine::Vector2 textSize;
    engine::Rect scrRect;
    TextAlign align = TextAlign::UpLeft;
    bool multiline = false;
    std::vector<int> lineEndIndices;
    bool visible = true;
    std::vector<std::unique_ptr<Overlay>> overlays;
    engine::Matrix4x4 transform = engine::Matrix4x4::Identity();
    std::string scissorRectName;
    engine::Rect scissorRect;
    int depth = 0;
    bool useKerning = true;
    bool destroyed = false;
};

}  // namespace XOL::UI

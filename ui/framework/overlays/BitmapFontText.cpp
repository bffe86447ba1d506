/*
 * Turns a UTF-8 string into font quads from settings kept in the object. Setters that affect the
 * layout store their value and run Redraw, which measures the text, collects the line ends, places
 * the block and lets the font add quads to one shared list. Setters that only affect the look
 * store their value as well as passing it to the present quads, since Redraw starts from an empty
 * list and must give the new quads the same look.
 */
#include "ui/framework/overlays/BitmapFontText.h"

#include <algorithm>
#include <utility>

#include "ui/framework/overlays/BitmapFont.h"
#include "ui/framework/overlays/detail/PixelRound.h"
#include "ui/framework/overlays/detail/Utf8.h"

namespace XOL::UI {

BitmapFontText::BitmapFontText(BitmapFont& onFont, std::string value, TextAlign alignment,
                               const engine::Rect& screenRect, bool multiLine)
    : font(onFont.HandleAs<BitmapFont>()), text(std::move(value)), scrRect(screenRect), align(alignment),
      multiline(multiLine) {
    Redraw();
}

BitmapFontText::~BitmapFontText() { Destroy(); }

BitmapFont* BitmapFontText::Font() const { return font.Get(); }

OverlaysBatch* BitmapFontText::Batch() const {
    const BitmapFont* f = font.Get();
    return f != nullptr ? f->GetBatch(0) : nullptr;
}

void BitmapFontText::SetFont(BitmapFont& value) {
    font = value.HandleAs<BitmapFont>();
    Redraw();
}

void BitmapFontText::SetColor(engine::Color value) {
    color = value;
    for (auto& o : overlays) {
        o->SetColor(color);
    }
}

void BitmapFontText::SetText(std::string value) {
    text = std::move(value);
    Redraw();
}

// Ends placement by alignment for good: no method clears forcedPosition, so a later change of
// rectangle or alignment leaves the corner here.
void BitmapFontText::SetPosition(engine::Vector2 value) {
    position = value;
    forcedPosition = true;
    Redraw();
}

void BitmapFontText::SetScreenRect(const engine::Rect& rect) {
    scrRect = rect;
    Redraw();
}

void BitmapFontText::SetAlign(TextAlign value) {
    align = value;
    Redraw();
}

void BitmapFontText::SetMultiLine(bool value) {
    multiline = value;
    Redraw();
}

void BitmapFontText::SetUseKerning(bool value) {
    useKerning = value;
    Redraw();
}

void BitmapFontText::SetVisibility(bool value) {
    visible = value;
    for (auto& o : overlays) {
        o->SetVisibility(visible);
    }
}

void BitmapFontText::SetTransform(const engine::Matrix4x4& value) {
    transform = value;
    for (auto& o : overlays) {
        o->SetTransform(transform);
    }
}

void BitmapFontText::SetDepth(int value) {
    depth = value;
    for (auto& o : overlays) {
        o->SetDepth(depth);
    }
}

engine::Rect BitmapFontText::GetCharacterRect(int index) const {
    return index >= 0 && index < static_cast<int>(overlays.size()) ? overlays[static_cast<std::size_t>(index)]->ScreenRect()
                                                                    : engine::Rect{};
}

void BitmapFontText::SetScissorRect(const std::string& name, const engine::Rect& rect) {
    scissorRectName = name;
    scissorRect = rect;
    for (auto& o : overlays) {
        o->SetScissorRect(name, rect);
    }
}

void BitmapFontText::RemoveScissorRect() {
    scissorRectName.clear();
    scissorRect = {};
    for (auto& o : overlays) {
        o->RemoveScissorRect();
    }
}

// The flag stays set, so a setter called afterwards still stores its value but Redraw leaves the
// list empty.
void BitmapFontText::Destroy() {
    overlays.clear();
    destroyed = true;
}

void BitmapFontText::Redraw() {
    overlays.clear();
    lineEndIndices.clear();
    const BitmapFont* f = font.Get();
    // With no live font the size becomes zero, while the position keeps its last value.
    if (f == nullptr || destroyed) {
        textSize = {};
        return;
    }
    // The multi-line measurement also fills lineEndIndices, which the drawing loop below relies
    // on; the single-line one does not, so its line ends are gathered separately.
    textSize = multiline ? f->GetMultilineTextSize(text, scrRect.width, useKerning, lineEndIndices)
                         : f->GetTextSize(text, useKerning);
    if (!multiline) {
        // Single-line texts still start a new line at each line feed.
        const std::vector<char32_t> codes = detail::DecodeUtf8(text);
        for (int i = 0; i < static_cast<int>(codes.size()); ++i) {
            if (codes[static_cast<std::size_t>(i)] == U'\n') {
                lineEndIndices.push_back(i);
            }
        }
    }
    if (!forcedPosition) {
        // The enum is a 3 by 3 grid counted row by row: MiddleRight = 5 gives column 5 % 3 = 2 and
        // row 5 / 3 = 1. The block is aligned as a whole, and each of its lines starts at the same
        // left edge.
        const int column = static_cast<int>(align) % 3;
        const int row = static_cast<int>(align) / 3;
        const float x = column == 0   ? scrRect.x
                        : column == 1 ? scrRect.x + detail::RoundHalfToEven((scrRect.width - textSize.x) * 0.5f)
                                      : scrRect.x + scrRect.width - textSize.x;
        const float y = row == 0   ? scrRect.y
                        : row == 1 ? scrRect.y + detail::RoundHalfToEven((scrRect.height - textSize.y) * 0.5f)
                                   : scrRect.y + scrRect.height - textSize.y;
        position = {x, y};
    }
    // Line ends count decoded characters, not bytes: in "é\n" the feed is at index 1 although é
    // takes two bytes.
    const std::vector<char32_t> codes = detail::DecodeUtf8(text);
    const float lineStep = f->lineHeight * f->MetricScale();
    engine::Vector2 pen = position;
    std::size_t nextEnd = 0;
    char32_t previous = 0;
    for (int i = 0; i < static_cast<int>(codes.size()); ++i) {
        const char32_t c = codes[static_cast<std::size_t>(i)];
        if (c != U'\n') {
            pen.x += useKerning ? f->DrawCharacterWithKerning(previous, c, pen, color, transform, depth, overlays)
                                : f->DrawCharacter(c, pen, color, transform, depth, overlays);
            previous = c;
        }
        // The character at a line end is handled before the pen moves, so a visible one still
        // belongs to the old line. For "ab\ncd" the end is index 2: the feed draws nothing, then c
        // starts the next line. Clearing previous keeps kerning from pairing characters across the
        // break. The ends must be in ascending order, as nextEnd only advances on a match.
        if (nextEnd < lineEndIndices.size() && lineEndIndices[nextEnd] == i) {
            ++nextEnd;
            pen = {position.x, pen.y + lineStep};
            previous = 0;
        }
    }
    // The font's draw calls take colour, transform and depth but not visibility or clip, so these
    // are set on the finished quads.
    for (auto& o : overlays) {
        o->SetVisibility(visible);
        if (!scissorRectName.empty()) {
            o->SetScissorRect(scissorRectName, scissorRect);
        }
    }
}

}  // namespace XOL::UI

/*
 * Draws a field's text through a TextMesh on a separate object, which CreateTextMesh builds on
 * demand and fills from the field's settings. The text goes in first, wrapped if asked, then it is
 * shrunk to fit, placed and used to resize a parent button, since each step measures the result of
 * the one before. UpdateText repeats only the needed steps afterwards: a static field follows its
 * transform, a dynamic one also compares its text with prevText. The cached character widths hold
 * for one font, style and size, so a change to these needs ApplyParameters(true).
 */
#include "ui/framework/UITextField.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/detail/Utf8.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/TextMesh.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using uiframework::detail::AppendUtf8;
using uiframework::detail::DecodeUtf8;
using uiframework::detail::EncodeUtf8;

constexpr float kDefaultPixelsPerUnit = 100.0f;

// The result is above zero even without a manager or with a bad setting, so callers can divide by
// it.
float PixelsPerUnit() {
    const UIManager* manager = UIManager::Get();
    return manager != nullptr && manager->pixelsPerUnit > 0.0f ? manager->pixelsPerUnit : kDefaultPixelsPerUnit;
}

bool EndsWord(char32_t c) {
    return std::find(UITextField::lineEndingChars.begin(), UITextField::lineEndingChars.end(), c) !=
           UITextField::lineEndingChars.end();
}

engine::TextAlignment JustificationOf(engine::TextAnchor anchor) {
    // Anchors are numbered row by row, three to a row, so the remainder is the column: 5 is the
    // middle row's third anchor and gives Right. PlaceText splits the value the same way.
    switch (static_cast<int>(anchor) % 3) {
        case 0: return engine::TextAlignment::Left;
        case 1: return engine::TextAlignment::Center;
        default: return engine::TextAlignment::Right;
    }
}

}  // namespace

// The text object, the width cache, the placement and the awake flag are left out on purpose of
// this list: the copy starts without them and builds a text object of its own, so two fields never
// drive one mesh.
UITextField::UITextField(const UITextField& other)
    : IntrusiveListNode<UITextField>(other),
      text(other.text),
      font(other.font),
      material(other.material),
      style(other.style),
      size(other.size),
      scaling(other.scaling),
      lineSpacing(other.lineSpacing),
      color(other.color),
      alignment(other.alignment),
      wordWrap(other.wordWrap),
      dynamic(other.dynamic),
      scaleToFit(other.scaleToFit),
      width(other.width),
      height(other.height),
      pivot(other.pivot),
      resizeButton(other.resizeButton),
      sortingLayerID(other.sortingLayerID),
      sortingOrder(other.sortingOrder),
      ApplyParametersType(other.ApplyParametersType),
      onResize(other.onResize) {}

engine::TextMesh* UITextField::TextMesh() const {
    engine::Object* object = textGO.Get();
    return object != nullptr ? object->GetComponent<engine::TextMesh>() : nullptr;
}

// The text size mapping. `size` is the font's pixel size, and at the default `scaling` of 0.5 one font
// pixel spans one design pixel (2 x scaling / pixelsPerUnit world units), so a field of size 28 reads as a
// 28-pixel text on the 960 x 640 design screen whatever the window's size, and the engine rasterises its
// glyphs at the size they cover on screen. Read in our text meshes' units (world units per font pixel),
// the product scaling x size / pixelsPerUnit would count the size twice and draw a size-28 text 14 times
// as large.
float UITextField::BaseCharacterSize() const { return scaling * 2.0f / PixelsPerUnit(); }

// ---- Building -----------------------------------------------------------------------------------------

void UITextField::ApplyParameters(bool resetCharSize) {
    // Before waking, changed settings are just stored; the CreateTextMesh call in Awake applies
    // them.
    if (!awakeCalled) {
        return;
    }
    // An empty cache makes CreateTextMesh seed the widths again at the new size.
    if (resetCharSize) {
        charSize.clear();
    }
    CreateTextMesh();
    // The text object is a root of its own: it shows only while the field itself does (a field readied
    // under a hidden part gets its values and must stay out of sight with the part).
    if (engine::Object* object = textGO.Get()) {
        object->SetActive(Enabled() && GetObject().ActiveInHierarchy());
    }
}

void UITextField::CreateTextMesh() {
    // Without a font nothing is built. UpdateText finds no text object and tries again at each
    // call, so a font set later still takes effect.
    if (font == nullptr) {
        return;
    }
    engine::Object* object = textGO.Get();
    if (object == nullptr) {
        object = &GetObject().GetWorld().CreateObject(GetObject().Name() + "_text");
        object->AddComponent<engine::TextMesh>();
        textGO = object->GetHandle();
    }
    object->SetLayer(GetObject().Layer());
    engine::TextMesh& mesh = *object->GetComponent<engine::TextMesh>();
    if (material != nullptr) {
        mesh.SetSharedMaterial(material);
    }
    mesh.SetSortingLayerID(sortingLayerID);
    mesh.SetSortingOrder(sortingOrder);
    mesh.SetAnchor(alignment);
    mesh.SetAlignment(JustificationOf(alignment));
    // The base size goes in before any measuring, because the cached widths and the wrapping are
    // in base-size units. A fitted size replaces it further down.
    mesh.SetCharacterSize(BaseCharacterSize());
    mesh.SetLineSpacing(lineSpacing);
    mesh.SetColor(color);
    mesh.SetFont(font);
    mesh.SetFontSize(size);
    mesh.SetFontStyle(style);
    // Wrapping counts the characters of a tag like any others and could break inside one, so a
    // wrapped field shows its text literally.
    mesh.SetRichText(!wordWrap);
    // Seeding reads the font size, style and character size back from the mesh, so it has to
    // follow the setters above.
    if (charSize.empty()) {
        SeedWidths();
    }
    SetShownText();
    // The fit measures the text now shown, so it comes after SetShownText; the button's size in
    // turn depends on the fitted and placed text.
    if (scaleToFit) {
        mesh.SetCharacterSize(GetCharacterSize());
    }
    PlaceText();
    if (resizeButton) {
        ResizeButton();
    }
    prevText = text;
}

void UITextField::SetShownText() {
    engine::TextMesh* mesh = TextMesh();
    if (mesh == nullptr) {
        return;
    }
    if (wordWrap && !text.empty()) {
        FitToWidth(width);
    } else {
        mesh->SetText(text);
    }
}

// ---- Measuring ----------------------------------------------------------------------------------------

float UITextField::MeasureWidth(std::string_view utf8) const {
    // Lays the string out at the mesh's current font and character size, so a result is comparable
    // only with others taken at that size. Gives 0 without a font or a mesh.
    const engine::TextMesh* mesh = TextMesh();
    if (font == nullptr || mesh == nullptr) {
        return 0.0f;
    }
    engine::TextLayout::Settings settings;
    settings.fontSize = mesh->FontSize();
    settings.style = mesh->GetFontStyle();
    settings.characterSize = mesh->CharacterSize();
    settings.tabSize = mesh->TabSize();
    settings.richText = false;
    // Laid out in storage kept between measures, so measuring a new character allocates nothing.
    thread_local engine::TextLayout measure;
    measure.Rebuild(*font, utf8, settings);
    return measure.GetBounds().size.x;
}

void UITextField::SeedWidths() {
    const float a = MeasureWidth("a");
    charSize[U'a'] = a;
    // The space is measured between two letters, as its share of a visible run: with "a" at 0.12
    // and "a a" at 0.30 it is 0.06.
    charSize[U' '] = MeasureWidth("a a") - 2.0f * a;
}

float UITextField::CharacterWidth(char32_t c) {
    const auto found = charSize.find(c);
    // A stored width of zero counts as unknown and is measured again, so a character first
    // measured without a font or mesh does not stay at zero.
    if (found != charSize.end() && found->second >= std::numeric_limits<float>::min()) {
        return found->second;
    }
    std::string alone;
    AppendUtf8(alone, c);
    const float w = MeasureWidth(alone);
    charSize[c] = w;
    return w;
}

engine::Vector2 UITextField::GetTextSize() const {
    const engine::TextMesh* mesh = TextMesh();
    if (mesh == nullptr) {
        return {};
    }
    const engine::Vector3 s = mesh->GetBounds().Size();
    return {s.x, s.y};
}

engine::Rect UITextField::GetTextBounds() const {
    const engine::TextMesh* mesh = TextMesh();
    if (mesh == nullptr) {
        return {};
    }
    // The size is taken before the object's scale while the centre is the world box's, so a text 2
    // units wide reports 2 at half scale as well.
    const engine::TextLayout::Bounds local = mesh->LocalTextBounds();
    const engine::Vector3 scale = mesh->GetTransform().LossyScale();
    // A squashed axis measures nothing rather than a division by its scale.
    const float w = std::fabs(scale.x) > 0.001f ? local.size.x : 0.0f;
    const float h = std::fabs(scale.y) > 0.001f ? local.size.y : 0.0f;
    const engine::Vector3 centre = mesh->GetBounds().center;
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

engine::Bounds UITextField::GetRendererBounds() const {
    if (const engine::TextMesh* mesh = TextMesh()) {
        return mesh->GetBounds();
    }
    return {GetTransform().Position(), {}};
}

float UITextField::GetCharacterSize() {
    const float base = BaseCharacterSize();
    engine::TextMesh* mesh = TextMesh();
    if (!scaleToFit || mesh == nullptr) {
        return base;
    }
    // Measured at the base size each time; starting from an already shrunk mesh would compound the
    // factor. The mesh is left at the base size, so the caller must set the returned one.
    mesh->SetCharacterSize(base);
    const engine::TextLayout::Bounds bounds = mesh->LocalTextBounds();
    // An empty text fits any box: it keeps the base size instead of dividing by a size of zero.
    if (bounds.size.x <= 0.0f || bounds.size.y <= 0.0f) {
        return base;
    }
    // The tighter axis decides and text is never enlarged: a 5 by 0.8 text in a 4 by 1 box gives
    // 0.8 and 1.25, so the size becomes 0.8 of the base.
    const float f = std::min(width / bounds.size.x, height / bounds.size.y);
    return base * std::min(f, 1.0f);
}

// ---- Wrapping -----------------------------------------------------------------------------------------

std::string UITextField::FitToWidth(float maxWidth) {
    // Works on code points, so a break cannot fall inside a multi-byte character. The field's own
    // text keeps its unwrapped form; only the mesh gets the breaks.
    const std::u32string cps = DecodeUtf8(text);
    std::u32string out;
    std::size_t begin = 0;
    // The bound includes the end so that a closing line break still yields its empty last line:
    // "ab\n" gathers "ab\n\n", and the pop below leaves "ab\n".
    while (begin <= cps.size()) {
        const std::size_t end = std::min(cps.find(U'\n', begin), cps.size());
        const std::u32string_view line(cps.data() + begin, end - begin);
        // An empty line is kept as one, and the lines after it wrap as well.
        if (line.empty()) {
            out.push_back(U'\n');
        } else {
            WrapLine(line, maxWidth, out);
        }
        if (end == cps.size()) {
            break;
        }
        begin = end + 1;
    }
    if (!out.empty() && out.back() == U'\n') {
        out.pop_back();
    }
    std::string wrapped = EncodeUtf8(out);
    if (engine::TextMesh* mesh = TextMesh()) {
        mesh->SetText(wrapped);
    }
    return wrapped;
}

void UITextField::WrapLine(std::u32string_view line, float maxWidth, std::u32string& out) {
    // Greedy wrapping: characters gather in a word until one that ends it, then the word joins the
    // line or starts the next. With every letter and space 1 wide and a limit of 5, "ab cd ef"
    // fills "ab " to 3, takes "cd" to 5 without its space, and moves "ef" to a second line.
    std::u32string word;
    float wordWidth = 0.0f;
    float lineWidth = 0.0f;
    const auto breakLine = [&] {
        // No break is added at the start of a line, so a first word wider than the limit leaves no
        // blank line above it. Such a word is not split and runs past the limit.
        if (!out.empty() && out.back() != U'\n') {
            out.push_back(U'\n');
        }
        const std::size_t start = word.find_first_not_of(U' ');
        out.append(start == std::u32string::npos ? std::u32string_view() : std::u32string_view(word).substr(start));
        lineWidth = wordWidth;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        const float w = CharacterWidth(c);
        // The last character closes its word even if it is no ending character; otherwise the
        // final word would never be written out.
        if (!EndsWord(c) && i + 1 != line.size()) {
            word.push_back(c);
            wordWidth += w;
            continue;
        }
        word.push_back(c);
        if (c == U' ') {
            // The word is tested without its space first, since a space hanging over the edge is
            // no reason to move the word down.
            if (lineWidth + wordWidth <= maxWidth) {
                if (lineWidth + wordWidth + w <= maxWidth) {
                    lineWidth += wordWidth + w;
                } else {
                    word.pop_back();  // a space that would overflow the line is dropped
                    lineWidth += wordWidth;
                }
                out.append(word);
            } else {
                wordWidth += w;
                breakLine();
            }
        } else {
            // Any other ending character is visible or belongs to the word, so its width counts in
            // the test and it moves with the word.
            wordWidth += w;
            lineWidth += wordWidth;
            if (lineWidth <= maxWidth) {
                out.append(word);
            } else {
                breakLine();
            }
        }
        word.clear();
        wordWidth = 0.0f;
    }
    // Each wrapped line closes with a break, which separates it from the next; FitToWidth removes
    // the one after the last.
    out.push_back(U'\n');
}

// ---- Readying -----------------------------------------------------------------------------------------

void UITextField::Ready(std::u32string_view alsoDrawn, std::span<const float> upToScales, std::size_t glyphs) {
    engine::TextMesh* mesh = TextMesh();
    if (!awakeCalled || mesh == nullptr) {
        return;
    }
    // A code point takes at most four bytes in UTF-8, so later texts of up to that many glyphs fit
    // without growing the strings.
    text.reserve(glyphs * 4);
    prevText.reserve(glyphs * 4);
    PlaceText();
    mesh->Warm(GetObject().GetWorld().Service<engine::RenderDevice>(), alsoDrawn, upToScales, glyphs);
    if (wordWrap) {
        // Wrapping measures each character once; these are measured now.
        charSize.reserve(charSize.size() + alsoDrawn.size());
        for (const char32_t c : alsoDrawn) {
            (void)CharacterWidth(c);
        }
    }
}

void UITextField::ReadyUnder(engine::Object& root, std::u32string_view alsoDrawn, std::span<const float> upToScales,
                             std::size_t glyphs) {
    // Covers fields on inactive objects too; those that have not woken or have no mesh are passed
    // over by Ready.
    for (UITextField* field : root.GetComponentsInChildren<UITextField>(true)) {
        field->Ready(alsoDrawn, upToScales, glyphs);
    }
}

// ---- Placing ------------------------------------------------------------------------------------------

void UITextField::PlaceText() {
    engine::Object* object = textGO.Get();
    if (object == nullptr) {
        return;
    }
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // The pivot is the field's origin, measured from the box's lower left corner. For a 4 by 1 box
    // with pivot (2, 0.5), the middle centre anchor lands at (0, 0) and the upper left one at (-2,
    // 0.5).
    const float x = column == 0 ? -pivot.x : (column == 1 ? width * 0.5f - pivot.x : width - pivot.x);
    const float y = row == 0 ? height - pivot.y : (row == 1 ? height * 0.5f - pivot.y : -pivot.y);
    const engine::Transform& own = GetTransform();
    engine::Transform& t = object->GetTransform();
    t.SetPosition(own.TransformPoint({x, y, 0.0f}));
    t.SetRotation(own.Rotation());
    // The text object has no parent to inherit from, so the field's full world scale becomes its
    // local scale.
    t.SetLocalScale(own.LossyScale());
    // Remembered so that UpdateText can tell whether a static field has moved since.
    placedFrom = own.LocalToWorld();
}

void UITextField::ResizeButton() {
    engine::Object* parent = GetObject().Parent();
    UIButton* button = parent != nullptr ? parent->GetComponent<UIButton>() : nullptr;
    engine::TextMesh* mesh = TextMesh();
    if (button == nullptr || mesh == nullptr) {
        return;
    }
    // The nine-slice pieces are gathered once for each parent button, not on every resize, which
    // for a dynamic field happens at each update.
    if (parentButton.Get() != button) {
        parentButton = button->HandleAs<UIButton>();
        buttonNineSlices.clear();
        for (UINineSlice* slice : parent->GetComponentsInChildren<UINineSlice>(true)) {
            buttonNineSlices.push_back(slice->HandleAs<UINineSlice>());
        }
    }
    engine::Transform& buttonTransform = button->GetTransform();
    engine::Transform& textTransform = mesh->GetTransform();
    const engine::Quaternion buttonRotation = buttonTransform.Rotation();
    const engine::Quaternion textRotation = textTransform.Rotation();
    // World boxes are axis-aligned, so a tilted text would measure too large. Both rotations are
    // cleared while measuring, and every way out from here must call restore.
    buttonTransform.SetRotation(engine::Quaternion::Identity());
    textTransform.SetRotation(engine::Quaternion::Identity());
    const auto restore = [&] {
        buttonTransform.SetRotation(buttonRotation);
        textTransform.SetRotation(textRotation);
    };

    // The images' borders, in design pixels: a sprite drawn at another density counts its pixels at the
    // screens' density.
    const float ppu = PixelsPerUnit();
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    for (const auto& handle : buttonNineSlices) {
        const UINineSlice* slice = handle.Get();
        if (slice == nullptr || !slice->sprite.IsValid()) {
            continue;
        }
        // With 100 pixels per unit on screen and a sprite at 200, the factor is 0.5, so a 24-pixel
        // border counts as 12. The widest border on each side wins across the pieces.
        const float toDesign = ppu / slice->sprite.PixelsPerUnit();
        const engine::Rect area = slice->sprite.TextureRect();
        left = std::max(left, slice->coreRect.x * toDesign);
        bottom = std::max(bottom, slice->coreRect.y * toDesign);
        right = std::max(right, (area.width - slice->coreRect.XMax()) * toDesign);
        top = std::max(top, (area.height - slice->coreRect.YMax()) * toDesign);
    }

    const engine::Rect r = GetTextBounds();
    // Empty text leaves the button at its last size and raises no onResize.
    if (r.width < 1e-5f && r.height < 1e-5f) {
        restore();
        return;
    }
    const UIButton::Margins& offset = button->resizeOffset;
    // From here the box is in design pixels. At 100 pixels per unit, text from -0.5 to 0.5 with
    // borders of 12 and no extra margins spans -62 to 62, 124 wide.
    float xMin = r.x * ppu - left - offset.left;
    float xMax = r.XMax() * ppu + right + offset.right;
    float yMin = r.y * ppu - bottom - offset.bottom;
    float yMax = r.YMax() * ppu + top + offset.top;
    // The missing width is split between both sides to keep the centre: a minimum of 150 adds 13
    // to each side of that 124, giving -75 to 75.
    if (xMax - xMin < button->minSize.x) {
        const float grow = (button->minSize.x - (xMax - xMin)) * 0.5f;
        xMin -= grow;
        xMax += grow;
    }
    if (yMax - yMin < button->minSize.y) {
        const float grow = (button->minSize.y - (yMax - yMin)) * 0.5f;
        yMin -= grow;
        yMax += grow;
    }
    const float w = (xMax - xMin) / ppu;
    const float h = (yMax - yMin) / ppu;
    const engine::Vector3 centre{(xMin + xMax) * 0.5f / ppu, (yMin + yMax) * 0.5f / ppu, mesh->GetBounds().center.z};

    if (auto* collider = button->GetObject().GetComponent<engine::BoxCollider2D>()) {
        // The centre is a world point, so the collider and each piece convert it into their own
        // space, while the button's rotation is still cleared.
        const engine::Vector3 local = buttonTransform.InverseTransformPoint(centre);
        collider->SetOffset({local.x, local.y});
        collider->SetSize({w, h});
    }
    for (const auto& handle : buttonNineSlices) {
        if (UINineSlice* slice = handle.Get()) {
            const engine::Vector3 local = slice->GetTransform().InverseTransformPoint(centre);
            slice->width = w;
            slice->height = h;
            // Shifts the pivot so the box is centred on the text: with a width of 1.5 and a local
            // centre at 0.1 it is 0.65, and the box runs from -0.65 to 0.85.
            slice->pivot = {w * 0.5f - local.x, h * 0.5f - local.y};
        }
    }
    // Rotations return before the event, so listeners see the button as it is drawn.
    restore();
    onResize.Invoke(this);
}

std::string UITextField::EscapeMarkup(std::string_view outsideText) {
    // A zero-width space after every '<' keeps any bracketed part from reading as a tag, and draws nothing.
    std::string out;
    out.reserve(outsideText.size());
    // Walking bytes is enough: in UTF-8 the byte for '<' never occurs inside a longer character.
    for (const char c : outsideText) {
        out.push_back(c);
        if (c == '<') {
            out += "\u200B";
        }
    }
    return out;
}

// ---- Per frame and lifecycle --------------------------------------------------------------------------

void UITextField::UpdateText() {
    engine::TextMesh* mesh = TextMesh();
    // These fields push the four values below at each update; their other settings still wait for
    // ApplyParameters.
    if (ApplyParametersType == ApplyTypes::ALWAYS_APPLY && awakeCalled && mesh != nullptr) {
        mesh->SetCharacterSize(GetCharacterSize());
        mesh->SetColor(color);
        mesh->SetFontSize(size);
        mesh->SetLineSpacing(lineSpacing);
    }
    if (textGO.Get() == nullptr) {
        CreateTextMesh();
        if (engine::Object* object = textGO.Get()) {
            object->SetActive(Enabled() && GetObject().ActiveInHierarchy());
        }
        return;
    }
    // A static field does not look at its text here; a new text shows after ApplyParameters.
    if (!dynamic) {
        // The text is drawn by an object of its own: it follows a field that moved (a scroller's content).
        if (!(GetTransform().LocalToWorld() == placedFrom)) {
            PlaceText();
        }
        return;
    }
    if (text != prevText) {
        // Back to the base size before wrapping, so that newly measured characters match the
        // cached widths; the fit follows once the new text is in.
        if (scaleToFit && mesh != nullptr) {
            mesh->SetCharacterSize(BaseCharacterSize());
        }
        SetShownText();
        if (scaleToFit && mesh != nullptr) {
            mesh->SetCharacterSize(GetCharacterSize());
        }
        prevText = text;
    }
    // Done even when the text is unchanged, so a dynamic field and its button follow movement and
    // new box settings.
    PlaceText();
    if (resizeButton) {
        ResizeButton();
    }
}

void UITextField::Awake() {
    CreateTextMesh();
    if (engine::Object* object = textGO.Get()) {
        object->SetActive(Enabled());
    }
    // Set last, so an ApplyParameters call made from an onResize listener during this first build
    // returns at once.
    awakeCalled = true;
}

void UITextField::OnEnable() {
    if (engine::Object* object = textGO.Get()) {
        object->SetActive(true);
        // Width, height or scaling may have changed while the field was off, so the fit is worked
        // out again.
        if (scaleToFit) {
            if (engine::TextMesh* mesh = TextMesh()) {
                mesh->SetCharacterSize(GetCharacterSize());
            }
        }
    } else {
        CreateTextMesh();
    }
    if (UIManager* manager = UIManager::Get()) {
        manager->AddTextField(*this);
    }
}

void UITextField::OnDisable() {
    if (UIManager* manager = UIManager::Get()) {
        manager->RemoveTextField(*this);
    }
    if (engine::Object* object = textGO.Get()) {
        object->SetActive(false);
    }
}

void UITextField::OnDestroy() {
    if (engine::Object* object = textGO.Get()) {
        // The text object is not a child of the field's object, so it has to be destroyed
        // explicitly or it would stay in the world.
        GetObject().GetWorld().DestroyImmediate(*object);
    }
    textGO.Reset();
}

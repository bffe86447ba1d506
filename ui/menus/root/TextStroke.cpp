/*
 * Mirrors one text field into another by polling. Awake empties the stroke and decides once
 * whether colour and size are followed too. Start, a language change and the first Update copy the
 * text, and later Updates copy it when the two differ. OnDisable empties the stroke, and the next
 * Update with a visible stroke refills it because the texts then differ.
 */
#include "ui/menus/root/TextStroke.h"

#include "ui/framework/UITextField.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

namespace {

// One channel off by 1/255 gives about 1.5e-5, well above this, and counts as a change.
constexpr float kSameColour = 1e-10f;  // squared distance under which two colours are the same

float SquaredDistance(engine::Color a, engine::Color b) {
    const float r = a.r - b.r;
    const float g = a.g - b.g;
    const float bl = a.b - b.b;
    const float al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

}  // namespace

bool TextStroke::Missing() const { return RealText.Get() == nullptr || Stroke.Get() == nullptr; }

void TextStroke::WarnMissing() const {
    engine::Log::Warning("TextStroke", "TextStroke on object [ " + GetObject().Name() + " ] is missing references!");
}

void TextStroke::CopyText() {
    if (!Missing()) {
        Stroke.Get()->text = RealText.Get()->text;
    }
}

void TextStroke::Awake() {
    if (Missing()) {
        WarnMissing();
        return;
    }
    Stroke.Get()->text.clear();
    m_bUpdateAlpha = RealText.Get()->ApplyParametersType == UITextField::ApplyTypes::ALWAYS_APPLY;
}

void TextStroke::Start() { CopyText(); }

void TextStroke::OnLanguageChanged(std::string /*language*/) { CopyText(); }

void TextStroke::OnDisable() {
    if (UITextField* stroke = Stroke.Get()) {
        stroke->text.clear();
    }
}

void TextStroke::Update() {
    if (Missing()) {
        WarnMissing();
        return;
    }
    UITextField& real = *RealText.Get();
    UITextField& stroke = *Stroke.Get();
    // This first copy also reaches a stroke with zero alpha, which the comparison below skips.
    if (!m_bInitialized) {
        m_bInitialized = true;
        stroke.text = real.text;
    }
    if (stroke.color.a > 0.0f && stroke.text != real.text) {
        stroke.text = real.text;
        stroke.ApplyParameters();
    }
    if (!m_bUpdateAlpha) {
        return;
    }
    // Compared before StrokeColor takes the new alpha: when the real alpha goes from 1 to 0.5,
    // this frame sets StrokeColor.a, and the next finds a squared distance of 0.25 and recolours
    // the stroke.
    const bool colourChanged = SquaredDistance(stroke.color, StrokeColor) >= kSameColour;
    const bool alphaChanged = StrokeColor.a != real.color.a;
    if (alphaChanged) {
        StrokeColor.a = real.color.a;
    }
    if (colourChanged) {
        stroke.color = StrokeColor;
    }
    const bool sizeChanged = stroke.size != real.size;
    if (sizeChanged) {
        stroke.size = real.size;
    }
    // The real text's new alpha reaches the stroke's colour on the following frame.
    if (sizeChanged || alphaChanged || colourChanged) {
        stroke.ApplyParameters();
    }
}

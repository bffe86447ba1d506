#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <string>

class UITextField;

// An outline drawn behind a text: the text field `Stroke` follows `RealText` (its text every frame, and its
// alpha and size too when the real text re-applies itself every frame), in its own colour.
class TextStroke final : public engine::Component {
public:
    TextStroke() = default;
    TextStroke(const TextStroke& other)
        : engine::Component(other), RealText(other.RealText), Stroke(other.Stroke), StrokeColor(other.StrokeColor) {}

    // Scene settings.
    engine::Handle<UITextField> RealText;
    engine::Handle<UITextField> Stroke;
    engine::Color StrokeColor{0.0f, 0.0f, 0.0f, 1.0f};

    bool m_bInitialized = false;
    bool m_bUpdateAlpha = false;  // the real text re-applies every frame, so its alpha may change any time

    // Messages.
    void OnLanguageChanged(std::string language);
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnLanguageChanged", &TextStroke::OnLanguageChanged>>{};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    [[nodiscard]] bool Missing() const;
    void WarnMissing() const;
    void CopyText();
};

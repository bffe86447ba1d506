#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <vector>

namespace engine {
class Animation;
}
class UIButton;

// Stops a button's animations (a pulse, a shine) while the button is disabled and plays them again when it
// is enabled, each from its start unless told otherwise.
class StopAnimOnButtonDisable final : public engine::Component {
public:
    StopAnimOnButtonDisable() = default;
    StopAnimOnButtonDisable(const StopAnimOnButtonDisable& other) = default;

    // Scene settings.
    engine::Handle<UIButton> Button;
    std::vector<engine::Handle<engine::Animation>> Animations;
    bool ResumeOnEnable = true;  // kept for the scene; enabling always plays again
    bool RewindOnStop = true;
    bool RewindOnEnable = true;

    // Messages (the button's disable and enable signals).
    void StopAnim(UIButton* button);
    void ResumeAnim(UIButton* button);
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"StopAnim", &StopAnimOnButtonDisable::StopAnim>,
                        engine::Answer<"ResumeAnim", &StopAnimOnButtonDisable::ResumeAnim>>{};

    void Start() override;
};

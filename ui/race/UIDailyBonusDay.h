#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Object;
class SpriteRenderer;
}  // namespace engine
class UITextField;

// One day cell of the daily bonus calendar: its passed, normal and today looks, the day, prize and "today"
// texts and the prize's icon. Each cell (the template and its copies) finds its own parts by name.
class UIDailyBonusDay final : public engine::Component {
public:
    UIDailyBonusDay() = default;
    /// A copy finds the parts of its own object.
    UIDailyBonusDay(const UIDailyBonusDay& other) : engine::Component(other) {}

    [[nodiscard]] engine::Object* passedGraphic();
    [[nodiscard]] engine::Object* normalGraphic();
    [[nodiscard]] engine::Object* todayGraphic();
    [[nodiscard]] UITextField* dayTextField();
    [[nodiscard]] UITextField* prizeTextField();
    [[nodiscard]] UITextField* todayTextField();
    /// The object of the prize's sprite renderer.
    [[nodiscard]] engine::Object* icon();
    [[nodiscard]] engine::SpriteRenderer* iconRenderer();

    void Awake() override;

private:
    void TakeParts();

    engine::Handle<engine::Object> passed;
    engine::Handle<engine::Object> normal;
    engine::Handle<engine::Object> today;
    engine::Handle<UITextField> dayText;
    engine::Handle<UITextField> prizeText;
    engine::Handle<UITextField> todayText;
    engine::Handle<engine::Object> iconObject;
    bool partsTaken = false;
};

#pragma once

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/menus/root/UIStartPage.h"

#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <optional>

// The player of the tests' runs: taps the start page's Play as soon as it takes a press, through the input
// queue as a finger does (down in one frame, up in the next), so a start of the game races as a player would
// start it; by default only once, so that a run left for the start page stays there. On an object kept across
// loads.
class PlayTapper final : public engine::Component {
public:
    static constexpr int kExecutionOrder = engine::kExecutionOrderLast;  // after the screens' layout

    PlayTapper() = default;
    PlayTapper(const PlayTapper& other) : engine::Component(other), tapsLeft(other.tapsLeft) {}

    int tapsLeft = 1;  // taps still to make; negative: every time Play takes a press
    [[nodiscard]] int Taps() const { return taps; }

    /// The start page's Play button when a tap on it would start a run now, else null.
    [[nodiscard]] static const UIButton* PlayToPress(engine::World& world) {
        engine::Object* start = world.Find("StartPage");
        const UIStartPage* page = start != nullptr ? start->GetComponent<UIStartPage>() : nullptr;
        const UIButton* button = page != nullptr ? page->PlayButton() : nullptr;
        const UIManager* manager = UIManager::Get();
        const bool ready = button != nullptr && manager != nullptr && start->ActiveInHierarchy() && page->CanPlay() &&
                           button->State() != UIButton::StateType::Disabled && !manager->disableInputs;
        return ready ? button : nullptr;
    }

    void LateUpdate() override {
        engine::World& world = GetObject().GetWorld();
        if (down) {
            world.GetInput().TouchUp(0, *down);
            down.reset();
            return;
        }
        if (tapsLeft == 0) {
            return;
        }
        const UIButton* play = PlayToPress(world);
        const engine::Camera* camera = UIManager::Get() != nullptr ? UIManager::Get()->UICamera() : nullptr;
        if (play == nullptr || camera == nullptr) {
            return;
        }
        const engine::Vector3 p = camera->WorldToScreenPoint(play->GetObject().GetTransform().Position());
        down = engine::Vector2{p.x, p.y};
        world.GetInput().TouchDown(0, *down);
        ++taps;
        if (tapsLeft > 0) {
            --tapsLeft;
        }
    }

private:
    std::optional<engine::Vector2> down;  // the tap's point while the finger is down
    int taps = 0;
};

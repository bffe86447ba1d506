#pragma once

#include "app/InputScript.h"
#include "app/PointerClick.h"

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class World;
}
class UIButton;

// Plays a timed input script (InputScript) into the world's input, the same raw events a person's
// keys, mouse and touches make, so the screens cannot tell them apart: an event written for frame N enters
// the queue at the end of frame N and is seen from frame N + 1 on. A click finds its object by path and
// presses the centre of its button as the screens' camera shows it; the mouse is finger 0. On an object kept
// across loads; the app owns the script.
namespace app {

class InputScriptPlayer final : public engine::Component {
public:
    // After the screens have laid themselves out for the frame, so a click finds its button where it is drawn.
    static constexpr int kExecutionOrder = engine::kExecutionOrderLast;

    InputScriptPlayer() = default;
    InputScriptPlayer(const InputScriptPlayer& other) = default;

    void Play(InputScript script);
    /// Called for the window's own keys (F11); unset in a headless run, where they do nothing.
    std::function<void(std::string_view key)> windowKey;

    /// The screen point a click on that path presses now, or none (the path names no object, or the object
    /// no button, or the screens have no camera). Also for tests.
    [[nodiscard]] static std::optional<engine::Vector2> ClickPoint(engine::World& world, std::string_view path);
    /// The button a click on that path presses: the object's own, else the first under it; or null.
    [[nodiscard]] static UIButton* ButtonAt(engine::World& world, std::string_view path);

    void LateUpdate() override;

private:
    void Apply(const InputScript::Event& event);
    void Press(engine::Vector2 screenPoint);

    InputScript script;
    std::size_t next = 0;                           // the first event not yet played
    PointerClick click;  // a press of the frame before is let go in the next
};

}  // namespace app

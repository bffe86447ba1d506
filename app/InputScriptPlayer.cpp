/*
 * Plays script events as raw input. A late update first lets go of a click still held, then works
 * through the due events in order, turning them into key changes, a call to the window's callback
 * or a left press through the click helper. A click's path is resolved only when its event falls
 * due, so a script may name objects that do not exist when it starts. A click that finds no button
 * is logged and skipped, and the events after it still play.
 */
#include "app/InputScriptPlayer.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"

#include "engine/physics/Collider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>
#include <utility>

namespace app {
namespace {

constexpr const char* kLog = "InputScriptPlayer";

// The object that the path's first name names: a root of that name, else any object of it (inactive ones
// too, as the rest of the path reaches them); then the rest of the path below it.
engine::Object* Resolve(engine::World& world, std::string_view path) {
    // One leading slash is dropped, so "/Menu/Play" and "Menu/Play" resolve alike.
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    // "A/B/C" splits into "A" and "B/C". With no slash the cut is npos, so the first name takes
    // the whole path and the rest stays empty.
    const std::size_t cut = path.find('/');
    const std::string_view first = path.substr(0, cut);
    const std::string_view rest = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    engine::Object* root = nullptr;
    engine::Object* named = nullptr;
    world.ForEachObject(
        [&](engine::Object& object) {
            if (object.Name() != first) {
                return;
            }
            // The walk may meet a nested object of this name before the root, so both candidates
            // are kept until it ends and the root wins afterwards.
            if (root == nullptr && object.GetTransform().Parent() == nullptr) {
                root = &object;
            }
            if (named == nullptr) {
                named = &object;
            }
        },
        true);
    engine::Object* start = root != nullptr ? root : named;
    if (start == nullptr || rest.empty()) {
        return start;
    }
    // The search below uses this one start only; another object of the same first name is not
    // tried when the rest is missing here.
    return start->Find(rest);
}

}  // namespace

void InputScriptPlayer::Play(InputScript played) {
    // Replaces whatever was left of an earlier script. Events whose frame has already passed play
    // together at the next update. A click still held is kept, so its release still comes.
    script = std::move(played);
    next = 0;
}

UIButton* InputScriptPlayer::ButtonAt(engine::World& world, std::string_view path) {
    engine::Object* object = Resolve(world, path);
    if (object == nullptr) {
        return nullptr;
    }
    if (UIButton* button = object->GetComponent<UIButton>()) {
        return button;
    }
    const auto inChildren = object->GetComponentsInChildren<UIButton>(true);
    return inChildren.empty() ? nullptr : inChildren.front();
}

std::optional<engine::Vector2> InputScriptPlayer::ClickPoint(engine::World& world, std::string_view path) {
    const UIButton* button = ButtonAt(world, path);
    const UIManager* manager = UIManager::Get();
    const engine::Camera* camera = manager != nullptr ? manager->UICamera() : nullptr;
    if (button == nullptr || camera == nullptr) {
        return std::nullopt;
    }
    const engine::Collider2D* collider = button->GetObject().GetComponent<engine::Collider2D>();
    // The offset is in the object's own space, so it goes through the transform with the position,
    // and scale or rotation moves it too. Without a collider the object's origin is the point.
    const engine::Vector2 offset = collider != nullptr ? collider->Offset() : engine::Vector2{};
    const engine::Vector3 centre = button->GetObject().GetTransform().TransformPoint({offset.x, offset.y, 0.0f});
    const engine::Vector3 screen = camera->WorldToScreenPoint(centre);
    return engine::Vector2{screen.x, screen.y};
}

void InputScriptPlayer::LateUpdate() {
    engine::World& world = GetObject().GetWorld();
    // Has to come before the events: after them, it would let go of a press made in this same
    // frame, and the screens would get no frame with the button down.
    click.ReleaseDue(world.GetInput());
    const std::int64_t frame = world.GetTime().FrameCount();
    const auto& events = script.Events();
    // At or before, not equal, so a frame number that was passed over is caught up. With events at
    // frames 3, 3 and 5 and the count at 4, two play and next stops at 2.
    while (next < events.size() && events[next].frame <= frame) {
        Apply(events[next]);
        ++next;
    }
}

void InputScriptPlayer::Apply(const InputScript::Event& event) {
    using Kind = InputScript::Kind;
    engine::World& world = GetObject().GetWorld();
    engine::Input& input = world.GetInput();
    switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            input.SetKey(event.key, event.kind == Kind::KeyDown);
            return;
        case Kind::WindowKeyDown:
            // Calling an empty std::function throws, so a run without the callback takes the log
            // branch instead.
            if (windowKey) {
                windowKey(event.name);
            } else {
                engine::Log::Debug(kLog, "line " + std::to_string(event.line) + ": " + event.name +
                                             " belongs to the window, and this run has none");
            }
            return;
        case Kind::Click:
            if (const std::optional<engine::Vector2> point = ClickPoint(world, event.name)) {
                Press(*point);
            } else {
                engine::Log::Error(kLog, "line " + std::to_string(event.line) + ": no button at \"" + event.name +
                                             "\" to click; line skipped");
            }
            return;
        case Kind::Tap: {
            // The size is read when the tap plays, so a resized window is followed. A tap at 0.25
            // 0.25 in an 800 by 600 window presses x 200, y 450, since input counts y from the
            // bottom.
            const engine::RenderDevice& device = world.Service<engine::RenderDevice>();
            const float width = static_cast<float>(device.ScreenWidth());
            const float height = static_cast<float>(device.ScreenHeight());
            // Fractions count from the top left, as the window and its screenshots do.
            Press({event.fraction.x * width, (1.0f - event.fraction.y) * height});
            return;
        }
    }
}

void InputScriptPlayer::Press(engine::Vector2 screenPoint) { click.Press(GetObject().GetWorld().GetInput(), screenPoint); }

}  // namespace app

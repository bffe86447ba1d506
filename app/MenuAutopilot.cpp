/*
 * Clicks through the menus between runs. A late update lets go of the last click, clears the
 * pressed marks if the page history has changed size, then goes down the table for the active page
 * and presses the first unpressed button that can take it. A button that is not ready stays
 * unmarked and is tried again in later frames.
 */
#include "app/MenuAutopilot.h"

#include "app/InputScriptPlayer.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"

#include "core/DesktopHost.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <string>

namespace app {

std::optional<engine::Vector2> MenuAutopilot::PressablePoint(engine::World& world, std::string_view path) {
    const UIManager* manager = UIManager::Get();
    const UIButton* button = InputScriptPlayer::ButtonAt(world, path);
    if (manager == nullptr || manager->disableInputs || button == nullptr ||
        !button->GetObject().ActiveInHierarchy() || button->State() == UIButton::StateType::Disabled) {
        return std::nullopt;
    }
    if (const DesktopHost* host = world.FindService<DesktopHost>(); host != nullptr && host->HoldsInput()) {
        return std::nullopt;
    }
    const std::optional<engine::Vector2> point = InputScriptPlayer::ClickPoint(world, path);
    // The screens' own hit test has to give back this very button, which also rules out a centre
    // that lies outside what can be hit.
    if (!point || manager->GetButton(point->x, point->y) != button) {
        return std::nullopt;
    }
    return point;
}

void MenuAutopilot::LateUpdate() {
    engine::World& world = GetObject().GetWorld();
    click.ReleaseDue(world.GetInput());
    const UIManager* manager = UIManager::Get();
    if (manager == nullptr) {
        return;
    }
    // Each button once per page shown: a press that the page is still answering is not repeated.
    const std::size_t pageChanges = manager->History().Pages().size();
    // The initial maximum matches no real history size, so the first update with a manager clears
    // the marks too.
    if (pageChanges != shownPage) {
        shownPage = pageChanges;
        pressed.fill(false);
    }
    const std::string active = manager->ActivePageName();
    for (std::size_t i = 0; i < kPresses.size(); ++i) {
        if (pressed[i] || active != kPresses[i].page || (!leaveResults && kPresses[i].button == kResultsPlay)) {
            continue;
        }
        if (const std::optional<engine::Vector2> point = PressablePoint(world, kPresses[i].button)) {
            click.Press(world.GetInput(), *point);
            pressed[i] = true;
            ++presses;
            // One press a frame: a second would make the click helper let go of the first at once.
            return;
        }
    }
}

}  // namespace app

/*
 * Reads a location number from the name of the pressed button, drops the press if the game data
 * marks that location as coming soon, and otherwise messages the active page's object.
 */
#include "ui/menus/garage/UILocationTrigger.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"

#include "data/KorvaneDataLoader.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr const char* kLog = "UILocationTrigger";
constexpr std::string_view kPrefix = "location";

}  // namespace

std::optional<int> UILocationTrigger::LocationOf(std::string_view buttonName) {
    // A name that is just the prefix is refused too, so the character read below exists.
    if (buttonName.size() <= kPrefix.size() || buttonName.substr(0, kPrefix.size()) != kPrefix) {
        return std::nullopt;
    }
    const char digit = buttonName[kPrefix.size()];
    // The upper bound is '4'. Characters after the digit are not looked at, so "location12" gives
    // 1.
    if (digit < '1' || digit > '0' + kLocations) {
        return std::nullopt;
    }
    return digit - '0';
}

void UILocationTrigger::Signal_OnLocationButtonPressed(UIButton* button) {
    if (button == nullptr) {
        return;
    }
    const std::string& name = button->GetObject().Name();
    const std::optional<int> location = LocationOf(name);
    if (!location) {
        engine::Log::Warning(kLog, "the button \"" + name + "\" names no location 1 to 4; ignored");
        return;
    }
    if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
        const std::vector<bool>& comingSoon = loader->GetTiersComingSoon();
        // Locations count from 1 and the flags from 0, so location 4 reads element 3.
        const auto index = static_cast<std::size_t>(*location - 1);
        if (index >= comingSoon.size()) {
            engine::Log::Warning(kLog, "the game data says nothing of location " + std::to_string(*location) +
                                           " coming soon; it is taken as open");
        } else if (comingSoon[index]) {
            return;
        }
    }
    UIManager* manager = UIManager::Get();
    // Without a manager or an active page the press is dropped silently.
    if (UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr) {
        page->GetObject().SendMessage("OnLocationReleased", static_cast<std::int32_t>(*location),
                                      engine::SendOptions::DontRequireReceiver);
    }
}

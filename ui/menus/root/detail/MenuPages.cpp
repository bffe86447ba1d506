/*
 * Resolves where a menu flow may lead by asking the UIManager what exists, with function-local
 * statics that keep each notice from repeating while the program runs.
 */
#include "ui/menus/root/detail/MenuPages.h"

#include "ui/framework/UIManager.h"

#include "engine/platform/Log.h"

#include <set>

namespace uimenus::detail {

std::string PageOrStartPage(const UIManager& manager, std::string_view page) {
    if (page != "GaragePage" || manager.GetPage(page) != nullptr) {
        return std::string(page);
    }
    static bool said = false;
    if (!said) {
        said = true;
        engine::Log::Info("UIRoot", "no garage page in the scene: the menus go to the start page instead");
    }
    return "StartPage";
}

bool ScreenExists(const UIManager& manager, std::string_view name, std::string_view caller) {
    if (manager.GetPage(name) != nullptr || manager.HasPopup(name)) {
        return true;
    }
    // The set is shared by all callers and keyed by name alone, so a name already reported for one
    // caller stays quiet for the next.
    static std::set<std::string, std::less<>> said;
    if (said.insert(std::string(name)).second) {
        engine::Log::Info(caller, "no page or popup \"" + std::string(name) + "\" in the scene; the press does nothing");
    }
    return false;
}

}  // namespace uimenus::detail

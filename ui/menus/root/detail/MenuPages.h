#pragma once

#include <string>
#include <string_view>

class UIManager;

// What the chrome's buttons share about the pages they lead to while some menus are still missing.
namespace uimenus::detail {

/// The page a flow goes to: the page asked for, but the start page in place of a garage the scene does not
/// have (said once at info), so that no way back from a page dead-ends.
[[nodiscard]] std::string PageOrStartPage(const UIManager& manager, std::string_view page);

/// Whether a page or popup of that name is there to go to; an absent one is said once at info.
[[nodiscard]] bool ScreenExists(const UIManager& manager, std::string_view name, std::string_view caller);

}  // namespace uimenus::detail

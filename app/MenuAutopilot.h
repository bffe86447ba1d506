#pragma once

#include "app/PointerClick.h"

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

namespace engine {
class World;
}

// The autopilot's hand on the screens between runs: it presses the buttons that lead from one run to the
// next as a person would, with a click on the button's centre through the input queue (as the mouse and
// --input do): the start page's Play on the start page and the results' Play (the reward bar's) on the
// results page. Each is pressed on the first frame it can take a press, once per page shown. On an object kept across loads, beside the driver.
namespace app {

class MenuAutopilot final : public engine::Component {
public:
    // After the screens have laid themselves out for the frame, so it presses buttons where they are drawn.
    static constexpr int kExecutionOrder = engine::kExecutionOrderLast;
    static constexpr std::string_view kStartPagePlay = "StartPage/AnchorBottomRight/PlayButton";
    static constexpr std::string_view kResultsPlay = "RewarBottomBar/PlayButton";
    // What it presses, on which page: the rank popup that the results may open over the bar is collected
    // first, as a player must before the bar's Play can be reached.
    struct Press {
        std::string_view page;
        std::string_view button;
    };
    static constexpr std::array<Press, 3> kPresses = {{{"StartPage", kStartPagePlay},
                                                       {"RewardPage", "RankFeedbackPopup/content/CollectButton"},
                                                       {"RewardPage", kResultsPlay}}};

    MenuAutopilot() = default;
    MenuAutopilot(const MenuAutopilot& other) : engine::Component(other), leaveResults(other.leaveResults) {}

    /// The screen point to click for the button at the path when a press there reaches that button now: it
    /// is shown and enabled, the screen input is on, and no other button (a popup's) lies over its centre.
    [[nodiscard]] static std::optional<engine::Vector2> PressablePoint(engine::World& world, std::string_view path);
    [[nodiscard]] int Presses() const { return presses; }

    bool leaveResults = true;  // presses the results' Play; a single autoplayed run stays on its results

    void LateUpdate() override;

private:
    PointerClick click;
    std::size_t shownPage = std::numeric_limits<std::size_t>::max();  // the page changes seen: which page shows
    std::array<bool, kPresses.size()> pressed{};                      // pressed since that page showed
    int presses = 0;
};

}  // namespace app

#pragma once

#include "engine/math/Vector3.h"

#include <string>
#include <string_view>

namespace engine {
class Object;
}

// The screen system's manager as the race and the vehicles reach it: the active page and the text flyers.
// UIManager registers it when it wakes; without screens no page is active and no flyer plays.
namespace faces {

class IUIManager {
public:
    virtual ~IUIManager() = default;

    /// The active page's object, or null.
    [[nodiscard]] virtual engine::Object* ActivePageObject() const { return nullptr; }
    /// The active page's object name, or "".
    [[nodiscard]] virtual std::string ActivePageName() const { return {}; }
    /// Plays the registered flyer with the text at a position relative to the manager. When the flyer ends,
    /// endMethod is sent to endTarget with the flyer (when given). False when no flyer could play.
    virtual bool PlayTextFlyer(std::string_view /*flyerName*/, engine::Vector3 /*localPosition*/,
                               std::string_view /*text*/, engine::Object* /*endTarget*/,
                               std::string_view /*endMethod*/) {
        return false;
    }
};

}  // namespace faces

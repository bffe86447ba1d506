#pragma once

#include "engine/scene/Component.h"

// Base of the component that routes the device back key to the screens (the popups, the pages, the start
// page's quit question). While one exists in the loaded scenes, the time manager leaves the key to it
// instead of quitting the game from any screen.
class BackKeyRouter : public engine::Component {
protected:
    BackKeyRouter() = default;
    BackKeyRouter(const BackKeyRouter& other) = default;
};

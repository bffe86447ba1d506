#pragma once

#include "engine/Component.h"

// The component on the root object of the race's level hierarchy: race events, and the master clock's
// "OnPause" and "OnResume", are broadcast from its object down the whole level. It tells the framework how
// to find it through LevelRootLocator.
class LevelRoot : public engine::Component {
public:
    LevelRoot();
};

#pragma once

#include "core/LevelRootBase.h"

// A level root as the framework below the race finds it, without the race's spatial index.
class FakeLevelRoot final : public LevelRootBase {};

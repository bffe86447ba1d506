#pragma once

#include "engine/scene/Component.h"

// A component of the main scene without behaviour.
class timeScale final : public engine::Component {};

#pragma once

#include "faces/UIGaragePageTypes.h"

#include "engine/scene/Component.h"

// The garage page: four locations of five cars, buying, upgrading and starting a run. Its screens come with
// the menus; what the progression sets for it (lastWonCarId, declared with UIGaragePageTypes) is already here.
class UIGaragePage final : public engine::Component, public UIGaragePageTypes {};

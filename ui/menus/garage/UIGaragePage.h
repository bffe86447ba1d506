#pragma once

#include "data/GameDataTypes.h"

#include "engine/Component.h"

// The garage page: four locations of five cars, buying, upgrading and starting a run. Its screens come with
// the menus; what the progression sets for it is already here.
class UIGaragePage final : public engine::Component {
public:
    /// The car just won outside the garage (daily bonus, prize wheel); the garage records it and resets it.
    static inline gamedata::CarId lastWonCarId = gamedata::CarId::None;
};

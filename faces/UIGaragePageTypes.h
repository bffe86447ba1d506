#pragma once

#include "faces/GameDataTypes.h"

// The garage page's static state that the progression sets before any garage exists, declared apart from the
// page. UIGaragePage derives from this type, so UIGaragePage::lastWonCarId and
// UIGaragePageTypes::lastWonCarId are the same variable.
class UIGaragePageTypes {
public:
    /// The car just won outside the garage (daily bonus, prize wheel); the garage records it and resets it.
    static inline gamedata::CarId lastWonCarId = gamedata::CarId::None;

protected:
    UIGaragePageTypes() = default;
};

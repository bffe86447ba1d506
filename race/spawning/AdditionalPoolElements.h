#pragma once

#include "race/spawning/KorvaneObjectsPool.h"

#include "engine/scene/Component.h"

#include <vector>

// The pool entries an environment adds to the race's pools (on the child "AdditionalItems" of the
// environment's root object); the race controller hands them to KorvaneObjectsPool::AddNewItems when the
// environment loads.
class AdditionalPoolElements final : public engine::Component {
public:
    std::vector<KorvaneObjectsPool::PoolData> additionalPoolList;
};

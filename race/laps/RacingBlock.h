#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class Token;

// A road block of a lap circuit: where its road begins and ends, so blocks can be chained by hand.
class RacingBlock final : public engine::Component {
public:
    RacingBlock() = default;
    RacingBlock(const RacingBlock&) = default;

    engine::Handle<Token> firstToken;
    engine::Handle<Token> lastToken;
};

/*
 * Names the game's physics layers for the engine.
 */
#include "faces/GameLayers.h"

#include "engine/physics/PhysicsLayers.h"

// Checking the lowest number is enough: the other three, 9 to 11, lie above it.
static_assert(GameLayers::kPlayer >= engine::PhysicsLayers::kFirstGameLayer, "the game's layers follow the engine's");

void GameLayers::Register() {
    engine::PhysicsLayers::RegisterName(kPlayer, "Player");
    engine::PhysicsLayers::RegisterName(kBlocks, "Blocks");
    engine::PhysicsLayers::RegisterName(kBonus, "Bonus");
    engine::PhysicsLayers::RegisterName(kScreenPhysics, "ScreenPhysics");
}

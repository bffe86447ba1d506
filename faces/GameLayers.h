#pragma once

// The game's physics layers, by number, from the first number the engine leaves to the game. The car is on
// "Player", the road's solid blocks on "Blocks", the pick-ups on "Bonus". Start-up registers their names with
// the engine (Register), so scenes and masks may name them too.
class GameLayers final {
public:
    GameLayers() = delete;

    static constexpr int kPlayer = 8;
    static constexpr int kBlocks = 9;
    static constexpr int kBonus = 10;

    /// Registers "Player", "Blocks" and "Bonus" with engine::PhysicsLayers; registering again changes nothing.
    static void Register();
};

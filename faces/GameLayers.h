#pragma once

// The game's physics layers, by number, from the first number the engine leaves to the game. The car is on
// "Player", the road's solid blocks on "Blocks", the pick-ups on "Bonus", and the screens' own 2D bodies (the
// prize wheel's pins and pointer), which touch nothing else in the plane, on "ScreenPhysics". Start-up
// registers their names with the engine (Register), so scenes and masks may name them too.
class GameLayers final {
public:
    GameLayers() = delete;

    static constexpr int kPlayer = 8;
    static constexpr int kBlocks = 9;
    static constexpr int kBonus = 10;
    static constexpr int kScreenPhysics = 11;

    /// Registers "Player", "Blocks", "Bonus" and "ScreenPhysics" with engine::PhysicsLayers; registering again changes nothing.
    static void Register();
};

#pragma once

#include <string_view>
#include <vector>

// The recipes of the game's placeholder sounds, by the names the game's sound components give their clips:
// music and loops loop cleanly, pickups chime, crashes are noise, the reporter mumbles. Registered with the
// engine's clip library at start-up, before any clip is asked for.
namespace content {

class GameSounds {
public:
    GameSounds() = delete;

    /// Registers every recipe with engine::ClipLibrary; registering again changes nothing.
    static void Register();
    /// The names with a recipe of their own.
    [[nodiscard]] static std::vector<std::string_view> Names();
};

}  // namespace content

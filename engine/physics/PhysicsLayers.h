#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// The 32 object layers by name and number, and the collision matrix that says which layer pairs touch.
// Names are the same for the whole program: the engine's own layers (0 to 7), then the ones the game
// registers at start-up (8 on); the matrix belongs to one physics device, so each world (and each test)
// starts with everything colliding.
namespace engine {

class PhysicsLayers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    /// The first layer the engine leaves to the game.
    static constexpr int kFirstGameLayer = 8;

    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    /// What a ray cast tests when no mask is given: every layer but "Ignore Raycast".
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);

    // Names.
    /// Names a layer from kFirstGameLayer on (a later name replaces an earlier one); the engine's own layers
    /// and numbers outside 0..31 are refused with a log line.
    static void RegisterName(int layer, std::string_view name);
    /// The layer's number, or -1 for an unknown name.
    [[nodiscard]] static int NameToLayer(std::string_view name);
    /// The layer's name, or "" for an unnamed or out-of-range layer.
    [[nodiscard]] static std::string_view LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing (and are logged).
    [[nodiscard]] static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// The bit of a layer; 0 for a layer outside 0..31.
    [[nodiscard]] static constexpr std::uint32_t Bit(int layer) {
        return layer >= 0 && layer < kCount ? (1u << layer) : 0u;
    }
    /// Layers outside 0..31 behave as "Default" in the physics.
    [[nodiscard]] static constexpr int Sanitize(int layer) { return layer >= 0 && layer < kCount ? layer : kDefault; }

    // The collision matrix (symmetric; every pair collides at first).
    PhysicsLayers();
    [[nodiscard]] bool Collides(int a, int b) const { return (rows[Sanitize(a)] & Bit(Sanitize(b))) != 0; }
    void SetCollides(int a, int b, bool collide);
    /// The layers that touch this one.
    [[nodiscard]] std::uint32_t CollisionMask(int layer) const { return rows[Sanitize(layer)]; }

private:
    std::array<std::uint32_t, kCount> rows{};
};

}  // namespace engine

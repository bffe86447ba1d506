#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LevelRoot;

// The registry of the layer names used by level objects' layer masks: the i-th registered name is bit i.
// Owned by its level root, which fills it from the scene's list when the index is built. It can also map
// a layer mask onto one of the engine's 32 object layers (a scene tool; the game only registers names).
namespace XOL::Level {

class Layers final {
public:
    static constexpr int kCapacity = 32;  // one name per bit of an int mask

    /// `owner` is the level root whose objects a mapping moves; it owns this registry and outlives it.
    explicit Layers(const LevelRoot* owner = nullptr);
    Layers(const Layers&) = delete;
    Layers& operator=(const Layers&) = delete;

    // Names.
    /// The name's bit (1 << n for the n-th name). A 33rd name has no bit left: it is refused (logged) and
    /// 0 is returned, so it can never alias the first layer.
    int Register(std::string name);
    [[nodiscard]] bool Exist(std::string_view name) const;
    [[nodiscard]] int Count() const { return static_cast<int>(names.size()); }
    /// Name i; empty outside 0..Count-1.
    [[nodiscard]] const std::string& Item(int index) const;
    /// ORs 1 << (index of each ';'-separated part). An unregistered part has index -1, which as a shift
    /// count modulo 32 is bit 31.
    [[nodiscard]] int StringToMask(std::string_view text) const;

    // Mapping masks to the engine's object layers (every entry is -1 until mapped).
    /// The first engine layer whose mapped mask equals the mask, or -1.
    [[nodiscard]] int GetEngineLayer(int mask) const;
    /// The mask mapped to an engine layer; 0 (logged) for a layer outside 0..31 or an unknown name.
    [[nodiscard]] int GetMappedMask(int engineLayer) const;
    [[nodiscard]] int GetMappedMask(std::string_view engineLayerName) const;
    /// Stores the mask for the engine layer and moves every indexed level object whose mask shares a bit
    /// with it onto that layer. Nothing happens for mask 0 or a mask already mapped there; an engine layer
    /// outside 0..31 or an unknown name is refused (logged).
    void MapToEngineLayer(int mask, int engineLayer);
    void MapToEngineLayer(int mask, std::string_view engineLayerName);

private:
    [[nodiscard]] static bool IsEngineLayer(int engineLayer);

    const LevelRoot* owner;
    std::uint32_t uniqueLayerBit = 1;  // the bit the next name receives; unsigned so the 32nd doubling is defined
    std::vector<std::string> names;
    std::array<int, kCapacity> maps{};  // per engine layer: the mask mapped to it, -1 when none
};

}  // namespace XOL::Level

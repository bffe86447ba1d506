/*
 * Resolves layer names, numbers and mask bits through one program-wide name table, and edits the
 * collision matrix that each PhysicsLayers object holds. A matrix row is a 32-bit mask of the
 * layers its own layer touches. Each pair is stored in two rows, so Collides and CollisionMask
 * need to read just one of them.
 */
#include "engine/physics/PhysicsLayers.h"

#include <array>
#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Empty entries are unnamed layers. The engine's own layers keep their customary numbers.
std::array<std::string, PhysicsLayers::kCount>& Names() {
    // Built on first use, so a call from another file's static initialiser still finds the table
    // ready. Entries past "UI" start as empty strings.
    static std::array<std::string, PhysicsLayers::kCount> names = {"Default", "TransparentFX", "Ignore Raycast", "",
                                                                   "Water",   "UI"};
    return names;
}

}  // namespace

void PhysicsLayers::RegisterName(int layer, std::string_view name) {
    if (layer < kFirstGameLayer || layer >= kCount) {
        Log::Warning("PhysicsLayers", "layer " + std::to_string(layer) + " cannot be named \"" + std::string(name) +
                                          "\": the game's layers are " + std::to_string(kFirstGameLayer) + " to " +
                                          std::to_string(kCount - 1));
        return;
    }
    Names()[static_cast<std::size_t>(layer)] = std::string(name);
}

int PhysicsLayers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match layer 3.
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        if (names[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string_view PhysicsLayers::LayerToName(int layer) {
    // The view borrows the table's string; use it before that layer is named again.
    return layer >= 0 && layer < kCount ? std::string_view(Names()[static_cast<std::size_t>(layer)]) : std::string_view{};
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warning("PhysicsLayers", "no layer named \"" + std::string(name) + "\"");
            continue;
        }
        // "Default" and "Water" give 1 | 16 = 17.
        mask |= Bit(layer);
    }
    return mask;
}

PhysicsLayers::PhysicsLayers() { rows.fill(kAllLayers); }

void PhysicsLayers::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) {
        Log::Warning("PhysicsLayers", "layer pair " + std::to_string(a) + ", " + std::to_string(b) +
                                          " is outside 0..31; the matrix is unchanged");
        return;
    }
    // Both rows must change together to stay symmetric: clearing 2, 5 drops bit 5 of row 2 and bit
    // 2 of row 5.
    if (collide) {
        rows[static_cast<std::size_t>(a)] |= Bit(b);
        rows[static_cast<std::size_t>(b)] |= Bit(a);
    } else {
        rows[static_cast<std::size_t>(a)] &= ~Bit(b);
        rows[static_cast<std::size_t>(b)] &= ~Bit(a);
    }
}

}  // namespace engine

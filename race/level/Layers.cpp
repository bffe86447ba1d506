/*
 * Turns registered names into mask bits and ties masks to engine layers. Registration order
 * decides the bits: a name's position in the list is its bit number, so StringToMask can rebuild a
 * mask from positions alone. The mapping table is separate from the names. Storing an entry in it
 * also queries the owner's index, so objects must be filed before MapToEngineLayer can move them.
 */
#include "race/level/Layers.h"

#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/PhysicsLayers.h"

namespace XOL::Level {

namespace {

// Item returns a reference, so its out-of-range result needs a string that outlives the call.
const std::string kNoName;

}  // namespace

Layers::Layers(const LevelRoot* owner) : owner(owner) { maps.fill(-1); }

int Layers::Register(std::string name) {
    if (names.size() >= static_cast<std::size_t>(kCapacity)) {
        engine::Log::Warning("Layers", "no layer bit left for \"" + name + "\"; it is not registered");
        return 0;
    }
    // Taken before the doubling: the first name gets 1, the third 4. The 32nd gets the sign bit, a
    // negative int; the doubling then leaves 0, which the capacity check keeps from being handed
    // out.
    const int bit = static_cast<int>(uniqueLayerBit);
    uniqueLayerBit <<= 1;
    names.push_back(std::move(name));
    return bit;
}

bool Layers::Exist(std::string_view name) const {
    for (const std::string& n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

const std::string& Layers::Item(int index) const {
    return index >= 0 && index < Count() ? names[static_cast<std::size_t>(index)] : kNoName;
}

int Layers::StringToMask(std::string_view text) const {
    std::uint32_t mask = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? end : end - start);
        int index = -1;
        for (int i = 0; i < Count(); ++i) {
            if (names[static_cast<std::size_t>(i)] == part) {
                index = i;
                break;
            }
        }
        // Keeps the shift count in 0..31, as shifting by the whole converted -1 would be
        // undefined. With the names A, B and C, "A;C" gives 1 | 4 = 5.
        mask |= 1u << (static_cast<unsigned>(index) & 31u);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return static_cast<int>(mask);
}

bool Layers::IsEngineLayer(int engineLayer) { return engineLayer >= 0 && engineLayer < kCapacity; }

int Layers::GetEngineLayer(int mask) const {
    for (int layer = 0; layer < kCapacity; ++layer) {
        // Equality, not a shared bit: a layer mapped to 3 is not found by asking for 1.
        if (maps[static_cast<std::size_t>(layer)] == mask) {
            return layer;
        }
    }
    return -1;
}

int Layers::GetMappedMask(int engineLayer) const {
    if (!IsEngineLayer(engineLayer)) {
        engine::Log::Warning("Layers", "no engine layer " + std::to_string(engineLayer));
        return 0;
    }
    return maps[static_cast<std::size_t>(engineLayer)];
}

int Layers::GetMappedMask(std::string_view engineLayerName) const {
    return GetMappedMask(engine::PhysicsLayers::NameToLayer(engineLayerName));
}

void Layers::MapToEngineLayer(int mask, int engineLayer) {
    if (!IsEngineLayer(engineLayer)) {
        engine::Log::Warning("Layers", "no engine layer " + std::to_string(engineLayer) + " to map a mask to");
        return;
    }
    int& mapped = maps[static_cast<std::size_t>(engineLayer)];
    if (mask == 0 || mapped == mask) {
        return;
    }
    mapped = mask;
    if (owner == nullptr) {
        return;
    }
    // Runs once over what is filed now; an object filed later is not moved by this call.
    for (LevelObject* object : owner->Query(mask)) {
        object->GetObject().SetLayer(engineLayer);
    }
}

void Layers::MapToEngineLayer(int mask, std::string_view engineLayerName) {
    MapToEngineLayer(mask, engine::PhysicsLayers::NameToLayer(engineLayerName));
}

}  // namespace XOL::Level

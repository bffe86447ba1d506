/*
 * Computes each material's texture offset from the master clock's total time and writes it into
 * the material on Update. texShiftDescs holds the entries, and texShiftDict maps a material to its
 * entry's index so that AddMaterial and RemoveMaterial need not search the list; whatever changes
 * the list's positions must correct those indices. Awake builds the map from the scene's list, so
 * it has to run before those two can find the scene's entries. OnDestroy sets the offsets back to
 * zero.
 */
#include "core/TexShiftManager.h"

#include "core/TimeManager.h"
#include "core/Truncation.h"
#include "core/XOLMath.h"

#include "engine/platform/Log.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The offset of one entry at game time t, or false when it has none (a smooth entry with a period of 0).
bool OffsetAt(const TexShiftDesc& d, float t, engine::Vector2& out) {
    // A period of 0 makes this infinite, or NaN at t 0; the smooth branch then refuses, and the
    // stepped one uses a constant, so its offset stands still.
    const float q = t / d.dt;
    float steps = 0.0f;
    if (d.smooth) {
        if (d.dt == 0.0f) {
            return false;  // t / 0 has no fraction to show
        }
        steps = q;
    } else {
        // Whole periods; an infinite (or undefined) quotient counts as the smallest 32-bit integer.
        steps = std::isfinite(q) ? static_cast<float>(XOL::Core::Truncation::ToInt32(std::floor(q)))
                                 : static_cast<float>(std::numeric_limits<std::int32_t>::min());
    }
    // With dt 2, shift.x 0.25 and t 9, q is 4.5: a smooth entry passes 1.125 to Frac, a stepped
    // one 4 * 0.25 = 1.
    out = {XOL::Math::XOLMath::Frac(d.shift.x * steps), XOL::Math::XOLMath::Frac(d.shift.y * steps)};
    return true;
}

}  // namespace

TexShiftManager* TexShiftManager::Instance() { return static_cast<TexShiftManager*>(instance.Get()); }

void TexShiftManager::Awake() {
    instance = GetHandle();  // a second manager is a scene error; the newer one answers from now on
    texShiftDict.clear();
    for (std::size_t i = 0; i < texShiftDescs.size(); ++i) {
        const engine::Material* m = texShiftDescs[i].material.get();
        if (m == nullptr) {
            engine::Log::Warning("TexShiftManager", "an entry without material is ignored");
            continue;
        }
        if (!texShiftDict.emplace(m, i).second) {
            engine::Log::Warning("TexShiftManager", "material \"" + m->name + "\" is listed twice; the first entry is kept");
        }
    }
}

void TexShiftManager::AddMaterial(const std::shared_ptr<engine::Material>& material, float dt, float shiftX,
                                  float shiftY, bool smooth) {
    if (material == nullptr) {
        engine::Log::Warning("TexShiftManager", "no material given to shift; ignored");
        return;
    }
    const auto it = texShiftDict.find(material.get());
    if (it != texShiftDict.end()) {
        TexShiftDesc& d = texShiftDescs[it->second];
        d.dt = dt;
        d.shift = {shiftX, shiftY};
        d.smooth = smooth;
        return;
    }
    texShiftDescs.push_back({material, dt, {shiftX, shiftY}, smooth});
    // The raw pointer stays valid as a key because the entry just appended shares ownership of the
    // material.
    texShiftDict.emplace(material.get(), texShiftDescs.size() - 1);
}

void TexShiftManager::RemoveMaterial(const engine::Material* material) {
    const auto it = texShiftDict.find(material);
    if (material == nullptr || it == texShiftDict.end()) {
        return;
    }
    const std::size_t index = it->second;
    // Done before the erase, which may release the last reference to the material.
    texShiftDescs[index].material->textureOffset = {0.0f, 0.0f};
    texShiftDescs.erase(texShiftDescs.begin() + static_cast<std::ptrdiff_t>(index));
    texShiftDict.erase(it);
    // Entries behind the erased one moved down by one: removing index 1 of four turns 2 and 3 into
    // 1 and 2.
    for (auto& [key, i] : texShiftDict) {
        if (i > index) {
            --i;
        }
    }
}

void TexShiftManager::Update() {
    const TimeManager* clock = TimeManager::Instance();
    if (clock == nullptr || clock->MasterSource() == nullptr) {
        if (!warnedNoClock) {
            warnedNoClock = true;
            engine::Log::Warning("TexShiftManager", "no time manager; textures stay where they are");
        }
        return;
    }
    // Offsets are worked out afresh from total time, not added up per frame, so a changed dt or
    // shift can make a texture jump.
    const float t = clock->MasterSource()->TotalTime();
    for (const TexShiftDesc& d : texShiftDescs) {
        if (d.material == nullptr) {
            continue;
        }
        engine::Vector2 v;
        if (!OffsetAt(d, t, v)) {
            if (!warnedZeroPeriod) {
                warnedZeroPeriod = true;
                engine::Log::Warning("TexShiftManager", "material \"" + d.material->name +
                                                            "\" has a smooth shift with a period of 0; not shifted");
            }
            continue;
        }
        const engine::Vector2 scale = d.material->textureScale;
        // An axis with a scale of 0 or below is held at offset 0.
        d.material->textureOffset = {scale.x > 0.0f ? v.x : 0.0f, scale.y > 0.0f ? v.y : 0.0f};
    }
}

void TexShiftManager::OnDestroy() {
    for (const TexShiftDesc& d : texShiftDescs) {
        if (d.material != nullptr) {
            d.material->textureOffset = {0.0f, 0.0f};
        }
    }
    if (instance.Get() == this) {
        instance.Reset();  // a newer manager keeps answering
    }
}

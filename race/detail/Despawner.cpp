#include "race/detail/Despawner.h"

#include <algorithm>

namespace race::detail {

bool Despawner::PassDue(float dt) {
    updateTimer -= dt;
    if (updateTimer < 0.0f) {
        updateTimer = kPassInterval;
        return true;
    }
    return false;
}

std::optional<Despawner::Range> Despawner::NextRange(int count, int perPass) {
    if (count < 2) {
        return std::nullopt;
    }
    if (carCounter >= count) {
        carCounter = 0;
    }
    const int begin = carCounter;
    const int end = std::clamp(begin + perPass, 0, count - 1);
    carCounter = end == count - 1 ? 0 : end;
    return Range{begin, end};
}

Despawner::Verdict Despawner::Decide(const Subject& s, float playerZ, float behindForOthers) {
    if (s.turboBonusInTurbo) {
        return Verdict::Remove;
    }
    const engine::Vector3 p = s.position;
    if (s.pursuer) {
        // A pursuer leaves by its own decision or thrown off the road, never by distance.
        return p.y > kThrownHeight || s.pursuerMayLeave ? Verdict::RemovePursuer : Verdict::Keep;
    }
    if (s.kind == ObjectType::TrafficVehicle) {
        // A car that drove off ahead leaves by its distance from the car alone, never by the run's (which
        // stands at 0 through a free drive): one that came nearer than the leaving distance and fell back to
        // it. One placed beyond that distance (the start's cars) stays until it has come near.
        const bool outran = s.minDistanceFromPlayer > 0.0f && s.minDistanceFromPlayer < kTrafficGone &&
                            s.distanceFromPlayer >= kTrafficGone;
        const bool gone = playerZ - p.z > kTrafficBehind || p.y > kThrownHeight || outran;
        return gone ? Verdict::Remove : Verdict::Keep;
    }
    if (s.hasBody) {
        return playerZ - p.z > behindForOthers || p.y > kThrownHeight ? Verdict::Remove : Verdict::Keep;
    }
    return Verdict::Keep;
}

}  // namespace race::detail

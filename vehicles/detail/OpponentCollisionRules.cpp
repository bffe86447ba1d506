#include "vehicles/detail/OpponentCollisionRules.h"

#include <algorithm>
#include <cmath>

namespace vehicles::detail {

bool OpponentCollisionRules::IsSide(float normalX) { return std::fabs(normalX) >= 0.9f; }

OpponentCollisionRules::Response OpponentCollisionRules::Decide(const Contact& c) {
    Response r;
    const bool side = IsSide(c.normalX);
    const bool edge = c.lane == 0 || c.lane == c.lanes - 1;
    const bool player = c.otherIsPlayer;
    // A truck brushed by a pursuer lets the pursuer deal with it.
    if (c.isTruck && side && c.otherIsBadGuy) {
        r.tellOtherLateral = true;
        return r;
    }
    if ((c.otherIsTruck && !side && !c.isTruck) || c.wandering) {
        r.explode = true;
        return r;
    }
    if (c.otherIsMine) {
        return r;
    }
    // Two cars keep touching after their first contact: only the player's contacts count again.
    if (!player && c.lastCollisionTime != -1.0f) {
        return r;
    }
    if (player && c.playerJumping && !c.isTruck) {
        r.letJumperOver = true;
        return r;
    }
    const bool recent = player && c.now - c.lastLateralCollisionTime < 2.0f;
    // An edge car just shoved and still wobbling from a knock ignores the contacts of its own shove.
    if (c.now - c.lastLateralCollisionTime < 0.1f && c.backCollisionTime > 0.0f && edge) {
        return r;
    }
    if (player) {
        if (side) {
            r.moveAwayTrafficMission = true;
        } else {
            r.bumpOnTrafficMission = true;
            r.destroyTrafficMission = c.wrongDirection && !c.playerDead;
        }
    }
    if (c.otherIsBadGuy && !c.isTruck && !c.isBadGuy) {
        r.explode = true;
        return r;
    }
    if (c.isBadGuy) {
        r.contactEffects = true;
        return r;
    }
    if (c.isTruck) {
        r.tellOtherLateral = side && player;
        r.contactEffects = side;
        return r;
    }
    r.contactEffects = true;
    if (side && c.backCollisionTime < 1.3f) {
        r.backCollisionTime = -1.0f;
        r.lastCollisionTime = c.now;
        r.sideAcc = SideAcc::Restore;
        if (c.changingLaneCollision) {
            return r;
        }
        if (edge) {
            // Nowhere to be shoved to: the car is crushed against the road's edge.
            r.destroyedCarEvents = player;
            r.reward = true;
            r.explode = true;
            return r;
        }
        const int away = c.normalX > 0.0f ? 1 : -1;
        r.lastLateralCollisionTime = c.now;
        r.lastCollisionTime = -1.0f;
        r.impulseX = static_cast<float>(away) * kShoveImpulse;
        r.lane = std::clamp(c.lane + away, 0, c.lanes - 1);
        if (recent) {
            r.lateralCollisionTime = c.now;
        }
    } else if (!side && c.backCollisionTime < 0.0f) {
        if (player && c.wrongDirection) {
            // Head-on with the player on an oncoming lane.
            r.reward = true;
            r.stopBody = true;
            r.explode = true;
        } else {
            r.backCollisionTime = kWobbleTime;
            r.sideAcc = SideAcc::Wobble;
            r.knockImpulse = true;
        }
    }
    return r;
}

}  // namespace vehicles::detail

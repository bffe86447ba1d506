#pragma once

#include "faces/IKorvaneNotificationManager.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>

// Gifts and invitations between friends, a scene component that registers itself as the instance (and its
// face) when it wakes. Its limits and lists come with the online services; until then both calls do nothing.
class KorvaneNotificationManager final : public engine::Component, public faces::IKorvaneNotificationManager {
public:
    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneNotificationManager* Instance();

    /// Counts the days until the gift and invitation limits reset down by the days passed.
    void ResetGiftAndInviteDone(std::int32_t daysPassed) override;
    /// Checks pending invitations against the friend list.
    void CheckForInviteAccepted() override;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};

#pragma once

#include <cstdint>

namespace faces {

// Gifts and invitations between friends (KorvaneNotificationManager, services/gifts) as the layers below the
// services call them. Absent, both calls do nothing.
class IKorvaneNotificationManager {
public:
    using FaceInterface = IKorvaneNotificationManager;  // opts in as a face (faces/Face.h)

    virtual ~IKorvaneNotificationManager() = default;

    /// Counts the days until the gift and invitation limits reset down by the days passed.
    virtual void ResetGiftAndInviteDone(std::int32_t /*daysPassed*/) {}
    /// Checks pending invitations against the friend list.
    virtual void CheckForInviteAccepted() {}
};

}  // namespace faces

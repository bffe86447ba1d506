#pragma once

#include <optional>

namespace faces {

// The in-app purchase manager (KorvaneInAppManager, services/store) as the layers below the services read it.
// Absent, there is no manager to ask.
class IKorvaneInAppManager {
public:
    using FaceInterface = IKorvaneInAppManager;  // opts in as a face (faces/Face.h)

    virtual ~IKorvaneInAppManager() = default;

    /// KorvaneInAppManager::userIsPurchaser (the user has bought something); none while no manager exists.
    [[nodiscard]] virtual std::optional<bool> UserIsPurchaser() const { return std::nullopt; }
};

}  // namespace faces

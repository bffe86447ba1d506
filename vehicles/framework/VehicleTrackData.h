#pragma once

#include <memory>

#include "core/XOLVector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class Token;
namespace XOL::Racing {
class TrackBranch;
}  // namespace XOL::Racing

// Where a framework vehicle is on the road: the road token under it with its local coordinates and the
// road's direction there, and, on a token of a track branch, its distance along the circuit. The drivers,
// the racing AI and the chase camera read it.
class VehicleTrackData final : public engine::Component {
public:
    // The last token found under the vehicle, with the road point there.
    struct TokenHit {
        engine::Handle<Token> token;
        XOL::Math::XOLVector3 position;
        XOL::Math::XOLVector3 tangent;
        float longitudinal = 0.0f;
        float trasversal = 0.0f;
    };

    VehicleTrackData() = default;
    VehicleTrackData(const VehicleTrackData& other)
        : Component(other), branchesMask(other.branchesMask), alwaysUpdate(other.alwaysUpdate) {}

    int branchesMask = -1;     // the branches it follows; -1: all
    bool alwaysUpdate = true;  // searched again every frame

    void Update() override;

    /// Finds the token under the vehicle (from the last one; the first time from wherever the search starts).
    void UpdateTrackData();
    /// The same at once, when it updates at all.
    void ForceUpdate();

    [[nodiscard]] Token* GetToken() const;
    [[nodiscard]] float Trasversal() const { return lastTokenHit.trasversal; }
    [[nodiscard]] float Longitudinal() const { return lastTokenHit.longitudinal; }
    [[nodiscard]] XOL::Math::XOLVector3 TokenPosition() const { return lastTokenHit.position; }
    [[nodiscard]] XOL::Math::XOLVector3 TokenTangent() const { return lastTokenHit.tangent; }
    /// A token was found by the last search.
    [[nodiscard]] bool IsOnToken() const { return onToken && GetToken() != nullptr; }
    /// A branch is known (the vehicle has been on a track token).
    [[nodiscard]] bool IsOnTrack() const { return !trackBranch.expired(); }
    [[nodiscard]] XOL::Racing::TrackBranch* TrackBranch() const { return trackBranch.lock().get(); }
    /// Metres along the branch, or on a lap circuit from its start line, within one lap.
    [[nodiscard]] float TrackPosition() const { return trackPos; }

private:
    std::weak_ptr<XOL::Racing::TrackBranch> trackBranch;
    float trackPos = 0.0f;
    TokenHit lastTokenHit;
    bool onToken = false;
    bool firstFrame = true;
};

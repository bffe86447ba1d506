#pragma once

namespace engine {
class Transform;
}  // namespace engine

namespace faces {

// The reward screens' fireworks (KorvaneFireworks, race) as the progression reaches them: a booster pack
// celebrates on the active page. Absent, nothing bursts.
class IKorvaneFireworks {
public:
    using FaceInterface = IKorvaneFireworks;  // opts in as a face (faces/Face.h)

    virtual ~IKorvaneFireworks() = default;

    /// `count` bursts at distinct children of `placeholders`.
    virtual void StartFireworksEffect(int /*count*/, engine::Transform& /*placeholders*/) {}
    virtual void ClearFireworks() {}
};

}  // namespace faces

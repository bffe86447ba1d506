#pragma once

#include "faces/TruckBehaviourTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>

class KorvaneSpawnManager;
class OpponentKinematics;

// A carrier truck: a traffic vehicle with a ramp at its back, beside the truck's OpponentKinematics.
// When the player's car, settled in the truck's lane, comes within a few metres of the truck it starts the
// car's climb up the ramp (once per pass) and counts the jump for the missions; a transform truck carries
// a model of the special vehicle the car will get. Right after it is placed it asks the car following it in
// its lane to move over.
class TruckBehaviour final : public engine::Component, public TruckBehaviourTypes {
public:
    enum class TruckType : std::int32_t { None = -1, Normal = 0, Turbo = 1, Transform = 2 };

    TruckBehaviour() = default;
    TruckBehaviour(const TruckBehaviour& other);
    ~TruckBehaviour() override;

    // Template settings.
    TruckType truckType = TruckType::Normal;
    engine::Handle<engine::Object> bigFootRef, tankRef, firetruckRef, ufoRef, planeRef;  // the cargo models
    float distanceCheck = 7.0f;

    static inline std::int32_t tutorialTruckCount = 0;
    /// The child of a transform truck holding the ramp's ChangeCarBehaviour.
    static constexpr const char* kChangeCarTrigger = "changeCarTrigger";

    // Messages.
    void OnReset();
    void RemoveFakeCar();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnReset", &TruckBehaviour::OnReset>,
                                                      engine::Answer<"RemoveFakeCar", &TruckBehaviour::RemoveFakeCar>>{};

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    [[nodiscard]] TruckType TypeOfTruck() const { return truckType; }
    [[nodiscard]] TrasformType CarOverTruckType() const { return fakeCarType; }
    void SetCarOverTruckType(TrasformType type) { fakeCarType = type; }
    /// The cargo's world position; zero without one.
    [[nodiscard]] engine::Vector3 FakeCarPosition() const;
    [[nodiscard]] bool JumpStarted() const { return jumpStarted; }

private:
    void ReplaceFakeCar();
    /// Asks the car following the truck in its lane, if any, to move over.
    void FollowerCheck();
    [[nodiscard]] engine::Object* CargoTemplate(TrasformType type) const;
    /// The truck's model of the vehicle, made (hidden) if it has none yet; null without a template.
    engine::Object* KeptCargo(TrasformType type);

    engine::Handle<KorvaneSpawnManager> spawnManager;
    engine::Handle<OpponentKinematics> truckKin;
    engine::Handle<engine::Object> playerRef;
    engine::Handle<engine::Object> fakeCarInstance;
    // One model per vehicle kind, all made when a transform truck wakes (with its pool, at load) and each
    // hidden while it carries another or none: a pooled truck comes back every few hundred metres, and a
    // copy made when placed would build the model's whole hierarchy on that frame.
    std::array<engine::Handle<engine::Object>, static_cast<std::size_t>(TrasformType::Count)> keptCargo{};
    TrasformType fakeCarType = TrasformType::None;
    // The follower check half a second after a placement, timed here rather than as a sequence of its own
    // (a truck is placed every few hundred metres): due from this scaled time, in a later frame than this.
    double followerCheckAt = -1.0;
    std::int64_t followerCheckFrame = 0;
    bool jumpStarted = false;
};

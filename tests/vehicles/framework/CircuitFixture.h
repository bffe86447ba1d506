#pragma once

#include "engine/math/Vector3.h"
#include "tests/race/laps/LapCircuit.h"
#include "tests/vehicles/framework/VehicleTestWorld.h"

// The lap circuit, 16 m wide, initialised, on flat ground, for the racing components of the vehicles.
namespace vehicle_test {

class CircuitFixture : public VehicleTestWorld, public LapCircuit {
public:
    using LapCircuit::manager;  // the racing manager; the vehicles' manager is reached through Manager()

    CircuitFixture() {
        BuildCircuit(world, 16.0f);
        root->Initialize();
        // Flat ground under the whole circuit (it spans x 0..220, z -30..130 or so).
        engine::Object& g = world.CreateObject("ground");
        g.GetTransform().SetPosition({100, -0.5f, 50});
        g.AddComponent<engine::BoxCollider>(engine::Vector3{400, 1, 400});
    }

    /// The point `trackPos` metres round from the start line, `trasversal` across (−1 left .. 1 right).
    [[nodiscard]] engine::Vector3 At(float trackPos, float trasversal = 0.0f) const {
        XOL::Math::XOLVector3 pos;
        XOL::Math::XOLVector3 tang;
        track->EvaluateAt(track->GetRootBranch().get(), trackPos, trasversal, -1, pos, tang);
        return pos.ToEngine();
    }
};

}  // namespace vehicle_test

#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"
#include "vehicles/VehicleUtils.h"
#include "vehicles/framework/Brake.h"
#include "vehicles/framework/Differential.h"
#include "vehicles/framework/Engine.h"
#include "vehicles/framework/Friction.h"
#include "vehicles/framework/Gearbox.h"
#include "vehicles/framework/Suspension.h"
#include "vehicles/framework/Tyre.h"
#include "vehicles/framework/Wheel.h"
#include "vehicles/framework/Wing.h"

// Everything a vehicle description sets for the drivetrain model, with built-in values for a rear-driven
// car of 1200 kg. Read sets a copy from an XML description and is all or nothing: a description with any
// fault is logged and leaves the setup as it was.
//
// The description: a root "Vehicle" whose elements hold their values as inner texts (numbers with a '.'
// decimal point, vectors as "x,y,z"); only the elements present change anything.
struct VehicleSetup {
    VehicleSetup();

    VehicleUtils::Traction traction = VehicleUtils::Traction::RWD;
    float mass = 1200.0f;
    engine::Vector3 centerOfMass{0.0f, 0.25f, 0.0f};
    float minSteeringAngle = 10.0f;    // degrees, the least the steering allows at speed
    float maxSteeringAngle = 35.0f;    // degrees, at standstill
    float steeringSpeedRatio = 0.2f;   // degrees less per km/h above steeringMinSpeed
    float steeringMinSpeed = 20.0f;    // km/h
    float engineTorqueCoeff = 1.0f;

    XOL::Racing::Engine engine;
    XOL::Racing::Friction clutch;
    XOL::Racing::Gearbox gearbox;
    std::array<XOL::Racing::Differential, 3> differentials;  // by VehicleUtils::DifferentialPos
    std::array<XOL::Racing::Suspension, 4> suspensions;      // by VehicleUtils::WheelPos
    std::array<XOL::Racing::Tyre, 4> tyres;
    std::array<XOL::Racing::Wheel, 4> wheels;
    std::array<XOL::Racing::Brake, 4> brakes;
    std::vector<XOL::Racing::Wing> wings;

    /// Reads a description over a copy of this setup; on success the copy replaces it. `owner` names the
    /// vehicle in the log lines.
    bool Read(std::string_view xml, std::string_view owner);
};

#pragma once

#include "faces/GameDataTypes.h"

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds cars out of compound primitive meshes, since the game ships no models: a painted body with
// bumpers, a cabin with dark windows, four wheels as children that spin about their axles, head and tail
// light quads, and a blob shadow under the car. The same builder makes the twenty garage cars (four
// families of five, told apart by proportion and colour), the traffic and the pursuers. It adds no driving
// components: the caller does. Dimensions are metres; the car faces +z with its wheels on y = 0.
class CarModelBuilder final {
public:
    /// The family shapes: Europe's compact hatchbacks, the USA's long sedans, Asia's low sports coupés and
    /// New York's wide muscle cars.
    enum class Family { Europe = 0, American = 1, Oriental = 2, Muscle = 3 };

    /// What makes a car look the way it does.
    struct CarLook {
        Family family = Family::Europe;
        float length = 4.0f;
        float width = 1.8f;
        float bodyHeight = 0.55f;      // from the underside to the belt line
        float groundClearance = 0.22f;
        float cabinLength = 2.0f;
        float cabinHeight = 0.55f;
        float cabinOffset = -0.2f;     // cabin centre along z, from the body's centre (negative: rearward)
        float hoodDrop = 0.1f;         // how much lower the nose sits than the belt line
        float wheelRadius = 0.34f;
        float wheelWidth = 0.26f;
        engine::Color paint = engine::Color::Red();
        engine::Color accent = engine::Color::White();  // stripes and spoiler
        bool stripes = false;
        bool spoiler = false;
        bool roofBar = false;          // a light bar or roof rack on top
        engine::Color roofColor = engine::Color::Gray();
    };

    /// Names of the children the driving and the effects look for.
    static constexpr const char* kVisualRoot = "PlayerCar";
    static constexpr const char* kShadow = "Shadow";

    CarModelBuilder() = delete;

    /// The look of a garage car: its family from the id, its proportions and colour from its number.
    /// Special vehicles and None get the first European car's look.
    [[nodiscard]] static CarLook GarageLook(gamedata::CarId car);
    /// A traffic car's look, varied by its index (0..5) within the environment's family.
    [[nodiscard]] static CarLook TrafficLook(Family family, int index);

    /// Builds the car's visual hierarchy under `root`: the visual root "PlayerCar" holding the body, the
    /// cabin, the wheels ("Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"), the lights and the effects'
    /// placeholders, and the blob shadow "Shadow". Returns the visual root.
    static engine::Object& Build(engine::World& world, engine::Object& root, const CarLook& look);
    /// The box a collider of the car should have, centred at its returned centre.
    [[nodiscard]] static engine::Vector3 ColliderSize(const CarLook& look);
    [[nodiscard]] static engine::Vector3 ColliderCenter(const CarLook& look);

    // The special vehicles the player drives for a few seconds. Names of the parts their behaviours move:
    static constexpr const char* kTankTurret = "tank_turret";      // under the visual root; turns about y
    static constexpr const char* kTankMuzzle = "TankMuzzle";       // the flash at the barrel's end
    static constexpr const char* kWaterCannon = "water_cannon";    // on the fire truck's roof; turns about y
    static constexpr const char* kWaterStream = "water_stream";    // the jet, a child of the cannon
    static constexpr const char* kUfoBody = "pl_ufo";              // the saucer's disc and dome
    static constexpr const char* kUfoBeam = "ufo_beam";            // the tractor beam's cone under the saucer
    static constexpr const char* kPlaneBody = "pl_biplane";        // the plane's fuselage and wings
    static constexpr const char* kPlaneBlade = "pl_biplane_blade"; // the propeller disc, a child of the body
    static constexpr const char* kPlaneMuzzle = "PlaneMuzzle";     // the gun flashes, "PlaneMuzzle_L" and "_R"

    /// Whether the id is one of the five special vehicles with a model of their own.
    [[nodiscard]] static bool HasSpecialModel(gamedata::CarId car);
    /// Builds a special vehicle's visual hierarchy under `root` (bigfoot, tank with its turret, fire truck
    /// with its water cannon, flying saucer, plane), the visual root "PlayerCar" and the blob shadow "Shadow"
    /// as for a car, and the placeholders of the car's effects. Returns the visual root. Ids without a
    /// special model get the first European car.
    static engine::Object& BuildSpecial(engine::World& world, engine::Object& root, gamedata::CarId car);
    /// Only the special vehicle's visual root "PlayerCar" and its parts (the model a transform truck carries).
    static engine::Object& BuildSpecialModel(engine::World& world, engine::Object& root, gamedata::CarId car);
    /// The box a collider of the special vehicle should have, and its centre.
    [[nodiscard]] static engine::Vector3 SpecialColliderSize(gamedata::CarId car);
    [[nodiscard]] static engine::Vector3 SpecialColliderCenter(gamedata::CarId car);
};

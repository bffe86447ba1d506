/*
 * Turns an XML vehicle description into the values of a VehicleSetup, or leaves the setup as it
 * stood. The constructor fills in a complete set of built-in values; Read then lets a Reader write
 * over a copy of them, section by section, and moves the copy into place when no fault was met.
 * The ok flag of the Reader ties the sections together: the first fault clears it and the sections
 * after it are skipped. Hinges are settled after the sections, since they depend on suspensions
 * and wheels alike.
 */
#include "vehicles/framework/VehicleSetup.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/XMLNode.h"
#include "core/XMLReader.h"
#include "core/XMLUtils.h"
#include "engine/platform/Log.h"

using XOL::XML::XMLNode;

namespace {

constexpr std::string_view kCategory = "VehiclePhysics";
constexpr int kFL = static_cast<int>(VehicleUtils::WheelPos::FR_LEFT);
constexpr int kFR = static_cast<int>(VehicleUtils::WheelPos::FR_RIGHT);
constexpr int kRL = static_cast<int>(VehicleUtils::WheelPos::RR_LEFT);
constexpr int kRR = static_cast<int>(VehicleUtils::WheelPos::RR_RIGHT);

// The element as written, for the log: its tag and attributes.
std::string Describe(const XMLNode& node) {
    std::string s(node.tagName());
    for (const auto& a : node.attributes()) {
        s += " ";
        s += a.name;
        s += "=\"";
        s += a.value;
        s += "\"";
    }
    return s;
}

// Cuts blanks and line breaks off both ends: for a blank, RWD and a line break, first is 1, the
// last kept character is at 3 and the length is 3 - 1 + 1 = 3. Text of blanks alone gives an empty
// view. The result points into s and lives no longer than the text behind it.
std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// One description being read: the first fault is logged and ends the reading.
class Reader {
public:
    explicit Reader(VehicleSetup& setup) : setup(setup) {}

    // Logs just the first message, because an element goes on reading its other values after a
    // fault and may find more. Nothing sets ok back to true, so one fault condemns the whole
    // description.
    bool Fail(std::string message) {
        if (ok) {
            engine::Log::Warning(kCategory, message);
        }
        ok = false;
        return false;
    }

    // An absent element and a malformed one both give nullopt; the malformed one has also called
    // Fail, so the difference shows in ok. A count of 0 accepts a list of whatever length.
    std::optional<std::vector<float>> Numbers(const XMLNode& parent, std::string_view name, std::size_t count) {
        const XMLNode* n = parent.Item(name);
        if (n == nullptr) {
            return std::nullopt;
        }
        auto values = XOL::XML::XMLUtils::ParseFloatArray(n);
        bool finite = values.has_value();
        if (values) {
            for (float v : *values) {
                finite = finite && std::isfinite(v);
            }
        }
        // finite is false when parsing gave nothing, so values is not dereferenced then. An
        // infinity or NaN is a fault as well, as it would spread through later calculations.
        if (!finite || (count != 0 && values->size() != count)) {
            Fail("Malformed value in: " + Describe(*n) + " of " + Describe(parent));
            return std::nullopt;
        }
        return values;
    }
    // Leaves the target alone when the element is absent.
    void Float(const XMLNode& parent, std::string_view name, float& target, bool positive = false) {
        if (auto v = Numbers(parent, name, 1)) {
            // Numbers has already turned away NaN, so this refuses zero and negatives; the target
            // then keeps its former value.
            if (positive && !((*v)[0] > 0.0f)) {
                Fail("Value must be positive in: " + std::string(name) + " of " + Describe(parent));
                return;
            }
            target = (*v)[0];
        }
    }
    void Vector(const XMLNode& parent, std::string_view name, engine::Vector3& target) {
        if (auto v = Numbers(parent, name, 3)) {
            target = {(*v)[0], (*v)[1], (*v)[2]};
        }
    }
    template <std::size_t N>
    void Params(const XMLNode& parent, std::string_view name, std::array<float, N>& target) {
        if (auto v = Numbers(parent, name, N)) {
            for (std::size_t i = 0; i < N; ++i) {
                target[i] = (*v)[i];
            }
        }
    }
    // The wheels an element names by its "axle" (and, when asked, "side") attribute; empty after a fault.
    std::vector<int> Wheels(const XMLNode& node, bool sideRequired, bool sideOptional) {
        const auto axle = node.GetAttributeAsString("axle");
        if (!axle) {
            Fail("Missing axle attribute in: " + Describe(node));
            return {};
        }
        if (*axle != "front" && *axle != "rear") {
            Fail("Invalid axle attribute in: " + Describe(node));
            return {};
        }
        const bool front = *axle == "front";
        const auto side = node.GetAttributeAsString("side");
        if (!side && sideRequired) {
            Fail("Missing side attribute in: " + Describe(node));
            return {};
        }
        // For callers that pass neither flag, an element without a side stands for both wheels of
        // its axle: axle="rear" gives kRL and kRR, while axle="rear" with side="left" gives kRL
        // alone.
        if (!side && !sideOptional) {
            return front ? std::vector<int>{kFL, kFR} : std::vector<int>{kRL, kRR};
        }
        const bool left = side && *side == "left";
        return {front ? (left ? kFL : kFR) : (left ? kRL : kRR)};
    }

    void Chassis(const XMLNode& n) {
        if (const XMLNode* t = n.Item("Traction")) {
            const std::string_view text = Trimmed(t->innerText());
            // The match is exact, capitals included, so rwd is a fault; blanks around the word do
            // no harm.
            if (text == "FWD") {
                setup.traction = VehicleUtils::Traction::FWD;
            } else if (text == "RWD") {
                setup.traction = VehicleUtils::Traction::RWD;
            } else if (text == "AWD") {
                setup.traction = VehicleUtils::Traction::AWD;
            } else {
                Fail("Malformed value in: " + Describe(*t) + " of " + Describe(n));
            }
        }
        Float(n, "Mass", setup.mass, true);
        Vector(n, "CenterOfMass", setup.centerOfMass);
    }

    void Steering(const XMLNode& n) {
        Float(n, "MinAngle", setup.minSteeringAngle);
        Float(n, "MaxAngle", setup.maxSteeringAngle);
        Float(n, "SpeedRatio", setup.steeringSpeedRatio);
        Float(n, "MinSpeed", setup.steeringMinSpeed);
    }

    void EngineElement(const XMLNode& n) {
        XOL::Racing::Engine& e = setup.engine;
        Float(n, "Mass", e.mass);
        Vector(n, "Position", e.position);
        // Inertia sits behind a getter and a setter, so it is read through a local: an absent
        // element hands the current value back, and a refused one leaves the local at that value
        // too.
        float inertia = e.Inertia();
        Float(n, "Inertia", inertia, true);
        e.SetInertia(inertia);
        Float(n, "RPMStart", e.rpmStart);
        Float(n, "RPMStall", e.rpmStall);
        Float(n, "RPMRedline", e.rpmRedline);
        Float(n, "RPMLimit", e.rpmLimit);
        Float(n, "IdleThrottle", e.idleThrottle);
        Float(n, "TorqueFriction", e.friction);
        Float(n, "TorqueCoeff", e.torqueCoeff);
        Float(n, "EngineTorqueCoeff", setup.engineTorqueCoeff);
        Float(n, "RPMCoeff", e.rpmCoeff, true);
        // An Engine element must bring its own curve, although a description with no Engine
        // element at all keeps the built-in one.
        const XMLNode* curve = n.Item("TorqueCurve");
        if (curve == nullptr) {
            Fail("Missing TorqueCurve node in: " + Describe(n));
            return;
        }
        std::vector<engine::AnimationCurve::Key> keys;
        for (const XMLNode* sample : curve->children()) {
            if (sample->tagName() != "Sample") {
                continue;
            }
            auto v = XOL::XML::XMLUtils::ParseFloatArray(sample);
            if (!v || v->size() != 2 || !std::isfinite((*v)[0]) || !std::isfinite((*v)[1])) {
                Fail("Malformed value in: " + Describe(*sample) + " of TorqueCurve");
                return;
            }
            keys.push_back({(*v)[0], (*v)[1]});
        }
        if (keys.size() < 2) {
            Fail("Must be defined at leat 2 curve samples in: " + Describe(n));
            return;
        }
        e.SetTorqueCurve(VehicleUtils::CreateCurve(std::move(keys), VehicleUtils::CurveSmooth::Linear));
    }

    void Clutch(const XMLNode& n) {
        Float(n, "FrictionCoeff", setup.clutch.frictionCoeff);
        Float(n, "MaxPressure", setup.clutch.maxPressure);
        Float(n, "Radius", setup.clutch.radius);
        Float(n, "Area", setup.clutch.area);
    }

    void GearboxElement(const XMLNode& n) {
        Float(n, "ShiftDelay", setup.gearbox.shiftDelay);
        const XMLNode* ratios = n.Item("Ratios");
        if (ratios == nullptr) {
            Fail("Missing Ratios node in: " + Describe(n));
            return;
        }
        // The ratios go into a fresh box with no gears, so the list replaces the earlier gears
        // instead of mixing with them. shiftDelay is carried over by hand because the whole box is
        // assigned at the end.
        XOL::Racing::Gearbox box;
        box.shiftDelay = setup.gearbox.shiftDelay;
        box.InitGears(0, 0);
        int forward = 0;
        int reverse = 0;
        for (const XMLNode* r : ratios->children()) {
            if (r->tagName() != "Ratio") {
                continue;
            }
            auto v = XOL::XML::XMLUtils::ParseFloatArray(r);
            if (!v || v->size() != 1 || !std::isfinite((*v)[0])) {
                Fail("Malformed value in: " + Describe(*r) + " of Ratios");
                return;
            }
            const float ratio = (*v)[0];
            // The sign picks the direction and document order the number: ratios -3.2, 3.5, 0 and
            // 2.1 become gears -1, 1, 2 and 3. A 0 is not below zero, so it takes a forward number
            // and counts towards the forward gear demanded below.
            const int gear = ratio < 0.0f ? -(++reverse) : ++forward;
            if (ratio == 0.0f) {
                // Accepted, but it drives nothing: the automatic shifting passes it by.
                engine::Log::Warning(kCategory, "Gear " + std::to_string(gear) + " has the ratio 0 in: " +
                                                    Describe(n) + "; it works as neutral");
            }
            box.SetGearRatio(gear, ratio);
        }
        if (forward == 0) {
            Fail("No forward gear in: " + Describe(n));
            return;
        }
        setup.gearbox = box;
    }

    void DifferentialElement(const XMLNode& n) {
        // Entries 0 and 1 share one final drive and one anti-slip, with entry 0 as the source when
        // an element is absent, so both are equal afterwards even if they differed before. Entry 2
        // takes just the torque split.
        float finalDrive = setup.differentials[0].finalDrive;
        Float(n, "FinalDrive", finalDrive, true);
        float antiSlip = setup.differentials[0].antiSlip;
        Float(n, "AntiSlip", antiSlip);
        for (int i = 0; i < 2; ++i) {
            setup.differentials[i].finalDrive = finalDrive;
            setup.differentials[i].antiSlip = antiSlip;
        }
        Float(n, "CentralSplit", setup.differentials[2].torqueSplit);
    }

    void SuspensionElement(const XMLNode& n) {
        for (int w : Wheels(n, false, true)) {
            XOL::Racing::Suspension& s = setup.suspensions[w];
            Vector(n, "Hinge", s.hinge);
            Float(n, "SpringCoeff", s.springCoeff);
            Float(n, "Bounce", s.bounce);
            Float(n, "Rebound", s.rebound);
            Float(n, "Travel", s.travel);
            Float(n, "MaxForce", s.maxForce);
            Float(n, "Restitution", s.restitution);
            Float(n, "Penalty", s.penalty);
            Float(n, "AntirollCoeff", s.antirollCoeff);
            Float(n, "Camber", s.camber);
            Float(n, "Caster", s.caster);
            Float(n, "Toe", s.toe);
        }
    }

    void TyreElement(const XMLNode& n) {
        for (int w : Wheels(n, false, false)) {
            XOL::Racing::Tyre& t = setup.tyres[w];
            Float(n, "Radius", t.radius, true);
            Float(n, "Tread", t.tread);
            Float(n, "RollResistance", t.rollResistance);
            Float(n, "RollResistanceCoeff", t.rollResistanceCoeff);
            Float(n, "SlideBias", t.slideBias);
            Params(n, "LongitudinalParams", t.longitudinalParams);
            Params(n, "LateralParams", t.lateralParams);
            Params(n, "AlignParams", t.alignParams);
            // Refresh runs after the fields are set, so that it works from the new values.
            t.Refresh();
        }
    }

    void WheelElement(const XMLNode& n) {
        for (int w : Wheels(n, true, false)) {
            XOL::Racing::Wheel& wheel = setup.wheels[w];
            Vector(n, "Position", wheel.relaxPosition);
            Float(n, "Mass", wheel.mass);
            float inertia = wheel.Inertia();
            Float(n, "Inertia", inertia, true);
            wheel.SetInertia(inertia);
            Float(n, "RollHeight", wheel.rollHeight);
        }
    }

    void BrakeElement(const XMLNode& n) {
        for (int w : Wheels(n, false, false)) {
            XOL::Racing::Brake& b = setup.brakes[w];
            Float(n, "Friction", b.friction);
            Float(n, "MaxPressure", b.maxPressure);
            Float(n, "Radius", b.radius);
            Float(n, "Area", b.area);
            Float(n, "Bias", b.bias);
            if (const XMLNode* h = n.Item("Handbrake")) {
                const std::string_view text = Trimmed(h->innerText());
                // An absent Handbrake leaves the flag alone; a present one with other text, such
                // as 0 or True, clears it without a fault.
                b.handbrake = text == "1" || text == "true";
            }
        }
    }

    void WingElement(const XMLNode& n) {
        // Starts from a default Wing, not from one already in the setup, and is gathered in the
        // Reader; Read swaps the whole list in once the group is done.
        XOL::Racing::Wing wing;
        Vector(n, "Position", wing.position);
        Float(n, "DragArea", wing.dragArea);
        Float(n, "Drag", wing.dragCoeff);  // the older name of DragCoeff
        // Read second, so it wins when both names are present: Drag 0.3 with DragCoeff 0.35 leaves
        // 0.35.
        Float(n, "DragCoeff", wing.dragCoeff);
        Float(n, "LiftArea", wing.liftArea);
        Float(n, "LiftCoeff", wing.liftCoeff);
        Float(n, "LiftEfficiency", wing.liftEfficiency);
        wings.push_back(wing);
    }

    // Runs a member function on the group's children of the given tag. ok is tested before each
    // child, so a fault in the first Tyre keeps the second from being read; an absent group is no
    // fault.
    template <class F>
    void Each(const XMLNode& root, std::string_view group, std::string_view item, F f) {
        if (const XMLNode* g = root.Item(group)) {
            for (const XMLNode* child : g->children()) {
                if (child->tagName() == item && ok) {
                    (this->*f)(*child);
                }
            }
        }
    }

    VehicleSetup& setup;
    std::vector<XOL::Racing::Wing> wings;
    bool ok = true;
};

}  // namespace

VehicleSetup::VehicleSetup() {
    constexpr float kHalfTrack = 0.78f;
    constexpr float kHalfBase = 1.3f;
    // The rows follow the order of WheelPos, as i indexes them and the wheel arrays alike. The
    // halves give wheels 1.56 apart across and 2.6 along. Hinges start above the wheels by the
    // travel, the rule Read applies again, and the front brakes get a bias of 0.6 against 0.4 for
    // the rear, which alone has the handbrake.
    const engine::Vector3 at[4] = {{-kHalfTrack, 0.32f, kHalfBase}, {kHalfTrack, 0.32f, kHalfBase},
                                   {-kHalfTrack, 0.32f, -kHalfBase}, {kHalfTrack, 0.32f, -kHalfBase}};
    for (int i = 0; i < 4; ++i) {
        wheels[i].relaxPosition = at[i];
        suspensions[i].hinge = at[i] + engine::Vector3{0.0f, suspensions[i].travel, 0.0f};
        const bool front = i == kFL || i == kFR;
        brakes[i].bias = front ? 0.6f : 0.4f;
        brakes[i].handbrake = !front;
    }
    differentials[static_cast<int>(VehicleUtils::DifferentialPos::CENTRAL)].finalDrive = 1.0f;
    differentials[static_cast<int>(VehicleUtils::DifferentialPos::CENTRAL)].torqueSplit = 0.4f;
    wings.push_back(XOL::Racing::Wing{});  // the body
}

bool VehicleSetup::Read(std::string_view xml, std::string_view owner) {
    const auto document = XOL::XML::XMLReader::read(xml);
    const XMLNode* root = document ? document->Item("Vehicle") : nullptr;
    if (root == nullptr) {
        engine::Log::Warning(kCategory, "Invalid Vehicle xml");
        engine::Log::Warning(kCategory, "the description of \"" + std::string(owner) + "\" is not read; its built-in values stay");
        return false;
    }
    VehicleSetup copy = *this;
    Reader r(copy);
    // A wheel whose position is given but not its hinge gets its hinge above it by the travel.
    std::array<bool, 4> hingeGiven{};
    if (const XMLNode* n = root->Item("Chassis")) r.Chassis(*n);
    if (const XMLNode* n = root->Item("Steering"); n && r.ok) r.Steering(*n);
    if (const XMLNode* n = root->Item("Engine"); n && r.ok) r.EngineElement(*n);
    if (const XMLNode* n = root->Item("Friction"); n && r.ok) r.Clutch(*n);
    if (const XMLNode* n = root->Item("Gearbox"); n && r.ok) r.GearboxElement(*n);
    if (const XMLNode* n = root->Item("Differential"); n && r.ok) r.DifferentialElement(*n);
    if (const XMLNode* g = root->Item("Suspensions"); g && r.ok) {
        for (const XMLNode* child : g->children()) {
            if (child->tagName() == "Suspension" && r.ok) {
                if (child->Item("Hinge") != nullptr) {
                    // These are the same wheels SuspensionElement will use; if Wheels fails here,
                    // the call below fails again without a second log line.
                    for (int w : r.Wheels(*child, false, true)) {
                        hingeGiven[w] = true;
                    }
                }
                r.SuspensionElement(*child);
            }
        }
    }
    r.Each(*root, "Tyres", "Tyre", &Reader::TyreElement);
    r.Each(*root, "Wheels", "Wheel", &Reader::WheelElement);
    r.Each(*root, "Brakes", "Brake", &Reader::BrakeElement);
    // Wings replace the list rather than add to it: an empty Wings element leaves no wing at all,
    // not even the one for the body, while a missing one keeps the list.
    if (root->Item("Wings") != nullptr) {
        r.Each(*root, "Wings", "Wing", &Reader::WingElement);
        copy.wings = r.wings;
    }
    if (!r.ok) {
        engine::Log::Warning(kCategory, "the description of \"" + std::string(owner) + "\" is not read; its built-in values stay");
        return false;
    }
    // Done after both groups, because the hinge needs the final wheel position and the final
    // travel, and Suspensions are read before Wheels. A wheel at height 0.3 with a travel of 0.2
    // gets its hinge at 0.5.
    for (int i = 0; i < 4; ++i) {
        if (!hingeGiven[i]) {
            copy.suspensions[i].hinge = copy.wheels[i].relaxPosition + engine::Vector3{0.0f, copy.suspensions[i].travel, 0.0f};
        }
    }
    copy.engine.Refresh();
    *this = std::move(copy);
    return true;
}

#pragma once

#include <map>

// The gearbox: a ratio per gear (reverse gears negative, 0 neutral), a delay per shift and the gear in.
// A ratio of 0 disconnects, whatever the gear's number.
namespace XOL::Racing {

class Gearbox {
public:
    Gearbox() { InitGears(5, 1); }

    float shiftDelay = 0.3f;  // seconds without drive while shifting

    /// forward gears 1..forward with ratios falling from 3.5 towards 0.8, reverse gears -1..-reverse at -3.5;
    /// the gear in becomes neutral.
    void InitGears(int forward, int reverse);
    void SetGearRatio(int gear, float ratio);
    /// 0 for neutral and for gears the box does not have.
    [[nodiscard]] float GetGearRatio(int gear) const;
    /// Refused (false) for a gear the box does not have.
    bool ChangeGear(int gear);
    [[nodiscard]] int CurrentGear() const { return currentGear; }
    [[nodiscard]] int ForwardGears() const { return forwardGears; }
    [[nodiscard]] int ReverseGears() const { return reverseGears; }
    /// Torque out for the torque in, in the gear in.
    [[nodiscard]] float GetTorque(float torqueIn) const { return torqueIn * GetGearRatio(currentGear); }
    /// The clutch-side speed for the driveshaft's speed, in the gear in.
    [[nodiscard]] float GetClutchSpeed(float driveshaftSpeed) const {
        return driveshaftSpeed * GetGearRatio(currentGear);
    }
    [[nodiscard]] const std::map<int, float>& GearRatios() const { return gearRatios; }

private:
    std::map<int, float> gearRatios;
    int forwardGears = 0;
    int reverseGears = 0;
    int currentGear = 0;
};

}  // namespace XOL::Racing

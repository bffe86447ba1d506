#pragma once

#include "engine/math/Vector3.h"

// The in-race display as the race and the vehicles reach it (UIIngamePage registers it when it wakes): the
// labels and indicators they drive. It only shows: what a label stands for is credited by the race before it
// is shown, so without the display nothing is shown and everything is still credited.
namespace faces {

class IUIIngamePage {
public:
    using FaceInterface = IUIIngamePage;  // opts in as a face (faces/Face.h)

    virtual ~IUIIngamePage() = default;

    /// A label of coins already credited, rising from a world point (spread sideways with `waterfall`).
    virtual void ShowCoinsForCollision(engine::Vector3 /*worldPosition*/, int /*coinsCredited*/, bool /*waterfall*/) {}
    /// The combo label beside the car, moving toward the direction (+1 right, -1 left).
    virtual void StartPlayerComboFlyier(float /*direction*/) {}
    virtual void DestroyPlayerComboFlyier() {}
    [[nodiscard]] virtual bool IsComboBarActive() const { return false; }
    /// The count-th bolt of a series was collected (1 to 3).
    virtual void OnTurboBonusCollected(int /*count*/) {}
    virtual void OnTurboActive(bool /*active*/) {}
    virtual void OnTurboBarUpdate(float /*ratio*/) {}
    virtual void ResetTurboIndicators() {}
    /// The special vehicle's hint (truck transform type) shown or hidden.
    virtual void ActivateSpecialPowerText(bool /*active*/, int /*transformType*/) {}

    // The tutorial's hooks.
    /// The full-screen button and the tap-to-continue prompt shown or hidden.
    virtual void ActivateTapToContinue(bool /*value*/) {}
    virtual void DectivateTapToContinue() {}
    /// The left arrow button (side < 0), the right one (side > 0) or the full-screen button (side 0).
    virtual void ActivateArrows(bool /*value*/, int /*side*/) {}
    /// The pulse of one arrow started, or with false both stopped.
    virtual void ActivateArrowBlink(bool /*value*/, int /*side*/) {}
    virtual void ActivateSpecialVehicleTextForTutorial(bool /*active*/) {}
};

}  // namespace faces

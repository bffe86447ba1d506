#pragma once

namespace faces {

// The garage page (UIGaragePage, ui/menus/garage) as the screen root calls it. Absent, there is no garage to
// restart a run through: RestartSession answers false and the caller restarts the run its own way.
class IUIGaragePage {
public:
    using FaceInterface = IUIGaragePage;  // opts in as a face (faces/Face.h)

    virtual ~IUIGaragePage() = default;

    /// Starts the run again in the location last raced in; false when nothing was started.
    virtual bool RestartSession() { return false; }
};

}  // namespace faces

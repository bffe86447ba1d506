#pragma once

#include <functional>

// The older overlay toolkit's manager (UIManager_OLD) as the layers below the screens see it: its full-screen
// fade. The absent manager fades nothing and answers false at once, calling nothing; the caller then times
// its own wait.
namespace faces {

class IUIManager_OLD {
public:
    using FaceInterface = IUIManager_OLD;  // opts in as a face (faces/Face.h)

    virtual ~IUIManager_OLD() = default;

    /// Fades the screen to black over `duration` seconds, then calls `completed`; false: no manager.
    virtual bool FadeScreenOut(float /*duration*/, std::function<void()> /*completed*/) { return false; }
    /// Fades the screen back in over `duration` seconds, then calls `completed`; false: no manager.
    virtual bool FadeScreenIn(float /*duration*/, std::function<void()> /*completed*/) { return false; }
};

}  // namespace faces

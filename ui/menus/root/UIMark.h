#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

// One page dot of the page marks (UIPageMarks): its children "active" and "inactive" show or hide together,
// so the dot's own picture is what every page shows and the children are the current page's highlight.
class UIMark final : public engine::Component {
public:
    UIMark() = default;
    /// The copy finds its own children when it wakes.
    UIMark(const UIMark& other) : engine::Component(other) {}

    engine::Handle<engine::Object> activeObj;    // child "active"
    engine::Handle<engine::Object> inactiveObj;  // child "inactive"

    /// Shows (true) or hides (false) both children.
    void SetMarkActive(bool active);

    void Awake() override;

private:
    void FindChildren();
};

#include "ui/menus/root/UIMark.h"

#include "engine/scene/Object.h"

void UIMark::Awake() { FindChildren(); }

void UIMark::FindChildren() {
    engine::Object& own = GetObject();
    if (engine::Object* active = own.Find("active")) {
        activeObj = active->GetHandle();
    }
    if (engine::Object* inactive = own.Find("inactive")) {
        inactiveObj = inactive->GetHandle();
    }
}

void UIMark::SetMarkActive(bool active) {
    // Asked before it woke (a copy made under a hidden parent): the children are found now.
    if (activeObj.Get() == nullptr && inactiveObj.Get() == nullptr) {
        FindChildren();
    }
    for (const engine::Handle<engine::Object>& child : {activeObj, inactiveObj}) {
        if (engine::Object* object = child.Get()) {
            object->SetActive(active);
        }
    }
}

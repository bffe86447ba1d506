/*
 * Gives access to one calendar cell's graphics, texts and icon, looked up by child name and kept
 * as handles. The lookup runs once, from Awake or from the first accessor called, whichever comes
 * first, so a cell can be used before it has woken. A part that is absent at that moment is not
 * searched for again.
 */
#include "ui/race/UIDailyBonusDay.h"

#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UITextField.h"

#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// A missing child becomes an empty handle, so callers of the accessors must be ready for null.
engine::Handle<engine::Object> ObjectAt(const engine::Object& cell, std::string_view path) {
    engine::Object* object = cell.Find(path);
    return object != nullptr ? object->GetHandle() : engine::Handle<engine::Object>();
}

engine::Handle<UITextField> FieldHandle(const engine::Object& cell, std::string_view path) {
    UITextField* field = uirace::detail::FieldAt(cell, path);
    return field != nullptr ? field->HandleAs<UITextField>() : engine::Handle<UITextField>();
}

}  // namespace

void UIDailyBonusDay::Awake() { TakeParts(); }

void UIDailyBonusDay::TakeParts() {
    if (partsTaken) {
        return;
    }
    partsTaken = true;
    const engine::Object& cell = GetObject();
    passed = ObjectAt(cell, "passed");
    normal = ObjectAt(cell, "normal");
    today = ObjectAt(cell, "today");
    dayText = FieldHandle(cell, "tfDay");
    prizeText = FieldHandle(cell, "tfPrize");
    todayText = FieldHandle(cell, "today/tfToday");
    iconObject = ObjectAt(cell, "iconHolder/icon");
}

engine::Object* UIDailyBonusDay::passedGraphic() {
    TakeParts();
    return passed.Get();
}
engine::Object* UIDailyBonusDay::normalGraphic() {
    TakeParts();
    return normal.Get();
}
engine::Object* UIDailyBonusDay::todayGraphic() {
    TakeParts();
    return today.Get();
}
UITextField* UIDailyBonusDay::dayTextField() {
    TakeParts();
    return dayText.Get();
}
UITextField* UIDailyBonusDay::prizeTextField() {
    TakeParts();
    return prizeText.Get();
}
UITextField* UIDailyBonusDay::todayTextField() {
    TakeParts();
    return todayText.Get();
}
engine::Object* UIDailyBonusDay::icon() {
    TakeParts();
    return iconObject.Get();
}
// Fetched from the icon object on each call; null when either the object or its renderer is
// missing.
engine::SpriteRenderer* UIDailyBonusDay::iconRenderer() {
    engine::Object* object = icon();
    return object != nullptr ? object->GetComponent<engine::SpriteRenderer>() : nullptr;
}

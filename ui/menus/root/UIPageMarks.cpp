/*
 * Builds the row of page dots and lights the current one. ShowMarks checks its numbers, rebuilds
 * the row through CreateMarks and then picks a dot through SetPageMark. They share the marks
 * vector, in which a dot's index is its page number, counted from 0.
 */
#include "ui/menus/root/UIPageMarks.h"

#include "ui/menus/root/UIMark.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>

namespace {

constexpr const char* kLog = "UIPageMarks";

}  // namespace

void UIPageMarks::ShowMarks(std::int32_t pagesNumber, std::int32_t currentPage) {
    if (pagesNumber <= 0) {
        engine::Log::Warning(kLog, "Impossible to set marks with number of page = 0");
        return;
    }
    // Only the lower bound is tested here. A page past the end, such as page 5 of 5, is caught by
    // SetPageMark once the dots exist.
    if (currentPage < 0) {
        engine::Log::Warning(kLog, "WARNING: currentPage can't be < 0");
        return;
    }
    CreateMarks(pagesNumber);
    SetPageMark(currentPage);
}

void UIPageMarks::CreateMarks(std::int32_t marksNumber) {
    // The dots of an earlier call go: a screen that shows its marks again must not pile up rows.
    DestroyMarks();
    const engine::Object* original = markTemplate.Get();
    if (original == nullptr) {
        engine::Log::Warning(kLog, "no mark template on " + GetObject().Name() + "; no marks made");
        return;
    }
    const std::int32_t count = marksNumber > 0 ? marksNumber : 0;
    marks.reserve(static_cast<std::size_t>(count));
    engine::World& world = GetObject().GetWorld();
    // Centred under this object, markWidth apart, on its own plane.
    const float first = -markWidth * static_cast<float>(count - 1) * 0.5f;
    for (std::int32_t i = 0; i < count; ++i) {
        engine::Object& mark = world.Instantiate(*original, &GetObject());
        mark.SetName("mark" + std::to_string(i));
        // Example: three dots 26 apart give first = -26 * 2 * 0.5 = -26, so they stand at -26, 0
        // and 26; a single dot stands at 0.
        mark.GetTransform().SetLocalPosition({first + markWidth * static_cast<float>(i), 0.0f, 0.0f});
        mark.SetActive(true);
        UIMark* component = mark.GetComponent<UIMark>();
        if (component == nullptr) {
            engine::Log::Warning(kLog, "the mark template has no UIMark; its copy is not a mark");
            world.Destroy(mark);
            continue;
        }
        component->SetMarkActive(false);
        marks.push_back(component->HandleAs<UIMark>());
    }
}

void UIPageMarks::SetPageMark(std::int32_t page) {
    // The page lit before is not remembered, so the whole row is put out first; a page without a
    // dot therefore leaves it dark.
    for (const engine::Handle<UIMark>& handle : marks) {
        if (UIMark* mark = handle.Get()) {
            mark->SetMarkActive(false);
        }
    }
    if (page < 0 || static_cast<std::size_t>(page) >= marks.size()) {
        engine::Log::Warning(kLog, "page " + std::to_string(page) + " has no mark (" + std::to_string(marks.size()) +
                                       " marks); none is highlighted");
        return;
    }
    if (UIMark* mark = marks[static_cast<std::size_t>(page)].Get()) {
        mark->SetMarkActive(true);
    }
}

void UIPageMarks::DestroyMarks() {
    engine::World& world = GetObject().GetWorld();
    for (const engine::Handle<UIMark>& handle : marks) {
        if (UIMark* mark = handle.Get()) {
            // Hidden at once: the destroy itself waits for the end of the frame.
            mark->GetObject().SetActive(false);
            world.Destroy(mark->GetObject());
        }
    }
    marks.clear();
}

// Lets go of the handles without destroying the dots, which were made as children of this object.
void UIPageMarks::OnDestroy() { marks.clear(); }

#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <vector>

class UIMark;

// The page dots under a paged screen ("PagesMarks" under the screen root): one dot per page, copied from a
// template, laid out in a row centred under this object, the current page's dot highlighted. The screen
// root shows them for the pages that have pages (UIRoot::ShowPagesMarks).
class UIPageMarks final : public engine::Component {
public:
    UIPageMarks() = default;
    /// Copies the scene settings; the copy makes dots of its own.
    UIPageMarks(const UIPageMarks& other)
        : engine::Component(other), markTemplate(other.markTemplate), markWidth(other.markWidth) {}

    // Scene settings.
    engine::Handle<engine::Object> markTemplate;  // one dot (with a UIMark), kept hidden; its copies are shown
    float markWidth = 26.0f;                      // the distance between two dots' centres, in local units

    /// Makes pagesNumber dots and highlights currentPage; with no pages or a negative page it only warns.
    void ShowMarks(std::int32_t pagesNumber, std::int32_t currentPage);
    /// Replaces the dots by marksNumber new ones, none highlighted.
    void CreateMarks(std::int32_t marksNumber);
    /// Highlights the dot of that page alone; a page without a dot is ignored (and logged).
    void SetPageMark(std::int32_t page);

    [[nodiscard]] const std::vector<engine::Handle<UIMark>>& Marks() const { return marks; }

    void OnDestroy() override;

private:
    void DestroyMarks();

    std::vector<engine::Handle<UIMark>> marks;
};

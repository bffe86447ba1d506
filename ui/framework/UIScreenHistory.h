#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the screens did, in order, for a run's report: each page change as (the page now, the page before,
// "init" for the first) and each popup opened. The UI manager writes it; only a change writes, so frames that
// change nothing cost nothing.
class UIScreenHistory final {
public:
    static constexpr std::string_view kNoPage = "init";  // the page before the first one

    struct PageChange {
        std::string current;
        std::string past;
    };

    void PageChanged(std::string_view current, std::string_view past);
    void PopupOpened(std::string_view popup);

    [[nodiscard]] const std::vector<PageChange>& Pages() const { return pages; }
    [[nodiscard]] const std::vector<std::string>& Popups() const { return popups; }

private:
    std::vector<PageChange> pages;
    std::vector<std::string> popups;
};

/*
 * Keeps owned copies of page changes and popup names, each list in call order.
 */
#include "ui/framework/UIScreenHistory.h"

void UIScreenHistory::PageChanged(std::string_view current, std::string_view past) {
    pages.push_back({std::string(current), std::string(past.empty() ? kNoPage : past)});
}

void UIScreenHistory::PopupOpened(std::string_view popup) { popups.emplace_back(popup); }

/*
 * Keeps popups by name and a stack of names that decides which one shows. Push, Pop and Remove
 * change the stack, and ShowFront then looks up the last name, stores it in frontPopup and shows
 * it with its own item. The stack and items vectors run in parallel, so each change must touch
 * both at the same index. Update and GUIUpdate go through all popups, stacked or not.
 */
#include "ui/framework/overlays/PopupsHolder.h"

#include <algorithm>

namespace XOL::UI {

PopupsHolder::~PopupsHolder() { Destroy(); }

Popup& PopupsHolder::CreatePopup(const std::string& name) {
    std::unique_ptr<Popup>& slot = popups[name];
    if (slot == nullptr) {
        slot = std::make_unique<Popup>(name);
    }
    return *slot;
}

void PopupsHolder::DestroyPopup(const std::string& name) {
    // A name can be stacked several times, so this runs until none is left. Erasing the popup
    // first would leave frontPopup dangling.
    while (Remove(name)) {
    }
    popups.erase(name);
}

Popup* PopupsHolder::GetPopup(const std::string& name) const {
    const auto it = popups.find(name);
    return it != popups.end() ? it->second.get() : nullptr;
}

void PopupsHolder::ShowFront() {
    frontPopup = stack.empty() ? nullptr : GetPopup(stack.back());
    if (frontPopup != nullptr) {
        frontPopup->Show(items.back());
    }
}

bool PopupsHolder::Push(const std::string& name, const std::string& item) {
    Popup* popup = GetPopup(name);
    if (popup == nullptr) {
        return false;
    }
    // Hidden before ShowFront overwrites the pointer. Pushing the front's own name also works: it
    // is hidden, then shown with the new item.
    if (frontPopup != nullptr) {
        frontPopup->Hide();
    }
    stack.push_back(name);
    items.push_back(item);
    ShowFront();
    return true;
}

bool PopupsHolder::Pop() {
    if (stack.empty()) {
        return false;
    }
    if (frontPopup != nullptr) {
        frontPopup->Hide();
    }
    stack.pop_back();
    items.pop_back();
    ShowFront();
    return true;
}

bool PopupsHolder::Remove(const std::string& name) {
    // Searches from the front down, so one call takes out the topmost occurrence. The index is
    // tested before it is decremented, which ends the unsigned loop at 0.
    for (std::size_t i = stack.size(); i-- > 0;) {
        if (stack[i] != name) {
            continue;
        }
        if (i + 1 == stack.size()) {
            return Pop();
        }
        // A lower entry is not on display, so nothing needs hiding or showing.
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

void PopupsHolder::Clear() {
    while (Pop()) {
    }
}

bool PopupsHolder::IsInStack(const std::string& name) const {
    return std::find(stack.begin(), stack.end(), name) != stack.end();
}

void PopupsHolder::Update() {
    for (auto& [name, popup] : popups) {
        popup->Update();
    }
}

void PopupsHolder::GUIUpdate(ImmediateGUI& gui) {
    for (auto& [name, popup] : popups) {
        popup->GUIUpdate(gui);
    }
}

void PopupsHolder::Destroy() {
    stack.clear();
    items.clear();
    frontPopup = nullptr;
    popups.clear();
}

}  // namespace XOL::UI

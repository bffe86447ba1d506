#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/overlays/Popup.h"

class ImmediateGUI;

// The overlay toolkit's popups by name and their stack: the front popup is shown with its item, the ones
// below it hidden until they are the front again. Owns its popups; registered with and owned by the
// overlay manager, which steps it.
namespace XOL::UI {

class PopupsHolder final {
public:
    PopupsHolder() = default;
    ~PopupsHolder();
    PopupsHolder(const PopupsHolder&) = delete;
    PopupsHolder& operator=(const PopupsHolder&) = delete;

    /// The popup of that name, made when missing.
    Popup& CreatePopup(const std::string& name);
    /// Takes it off the stack first.
    void DestroyPopup(const std::string& name);
    /// Null when there is none of that name.
    [[nodiscard]] Popup* GetPopup(const std::string& name) const;

    /// Hides the front popup and shows the named one with `item` on top; false for an unknown name.
    bool Push(const std::string& name, const std::string& item = {});
    /// Hides and removes the front popup and shows the one below again with its item; false when empty.
    bool Pop();
    /// Takes the popup out of any place in the stack (showing the new front when it was the front).
    bool Remove(const std::string& name);
    void Clear();
    [[nodiscard]] bool IsInStack(const std::string& name) const;
    /// Null while the stack is empty.
    [[nodiscard]] Popup* FrontPopup() const { return frontPopup; }
    [[nodiscard]] std::size_t StackSize() const { return stack.size(); }

    void Update();
    void GUIUpdate(ImmediateGUI& gui);
    void Destroy();

private:
    void ShowFront();

    std::map<std::string, std::unique_ptr<Popup>> popups;
    std::vector<std::string> stack;  // names, the front last
    std::vector<std::string> items;  // the item each stacked popup shows
    Popup* frontPopup = nullptr;
};

}  // namespace XOL::UI

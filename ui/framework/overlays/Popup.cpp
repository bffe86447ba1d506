/*
 * Groups screen elements, each tagged with an item name, and shows those that match the item
 * currently chosen. Adding an element, Show, ChangeItem and Hide all end in Apply, which works out
 * every element's visibility afresh. Overlays and texts belong to the popup, while buttons are
 * held weakly. Immediate-mode buttons and labels ignore the item and are drawn by GUIUpdate, which
 * records a clicked button's name until Update or Hide clears it.
 */
#include "ui/framework/overlays/Popup.h"

#include <utility>

#include "ui/framework/overlays/ImmediateGUI.h"
#include "ui/framework/overlays/UIManager_OLD.h"

namespace XOL::UI {

Popup::Popup(std::string popupName) : name(std::move(popupName)) {}

Popup::~Popup() { Destroy(); }

void Popup::AddGUIButton(GUIButton button) { guiButtons.push_back(std::move(button)); }

void Popup::AddGUIText(GUIText text) { guiTexts.push_back(std::move(text)); }

void Popup::AddOverlay(const std::string& entryItem, std::unique_ptr<UIElement> overlay) {
    AddOverlay(entryItem, std::move(overlay), ItemDesc{});
}

void Popup::AddText(const std::string& entryItem, std::unique_ptr<BitmapFontText> text) {
    AddText(entryItem, std::move(text), ItemDesc{});
}

void Popup::AddButton(const std::string& entryItem, const std::shared_ptr<Button>& button) {
    AddButton(entryItem, button, ItemDesc{});
}

void Popup::AddOverlay(const std::string& entryItem, std::unique_ptr<UIElement> overlay, ItemDesc desc) {
    if (overlay == nullptr) {
        return;
    }
    overlays.push_back({entryItem, std::move(overlay), std::move(desc)});
    // Applied at once, so an element added to a hidden popup does not stay visible.
    Apply();
}

void Popup::AddText(const std::string& entryItem, std::unique_ptr<BitmapFontText> text, ItemDesc desc) {
    if (text == nullptr) {
        return;
    }
    texts.push_back({entryItem, std::move(text), std::move(desc)});
    Apply();
}

void Popup::AddButton(const std::string& entryItem, const std::shared_ptr<Button>& button, ItemDesc desc) {
    if (button == nullptr) {
        return;
    }
    // Only a weak reference is kept: the caller must keep the button alive.
    buttons.push_back({entryItem, button, std::move(desc)});
    Apply();
}

// An empty name matches everything on either side. With item "a", entries tagged "a" or untagged
// show and "b" does not.
bool Popup::Shows(const std::string& entryItem, const ItemDesc& desc) const {
    return visible && desc.visible && (item.empty() || entryItem.empty() || entryItem == item);
}

void Popup::Apply() {
    for (auto& e : overlays) {
        e.element->SetVisibility(Shows(e.item, e.desc));
    }
    for (auto& e : texts) {
        const bool shown = Shows(e.item, e.desc);
        // The described text is written only when the entry shows and differs, so text set
        // directly on the element is replaced at the next Apply. An empty description leaves the
        // element's text alone.
        if (shown && !e.desc.text.empty() && e.element->Text() != e.desc.text) {
            e.element->SetText(e.desc.text);
        }
        e.element->SetVisibility(shown);
    }
    for (auto& e : buttons) {
        if (const auto b = e.element.lock()) {
            b->SetVisibility(Shows(e.item, e.desc));
        }
    }
}

void Popup::Show(const std::string& shownItem) {
    visible = true;
    item = shownItem;
    Apply();
}

void Popup::ChangeItem(const std::string& shownItem) {
    if (!visible) {
        return;
    }
    item = shownItem;
    Apply();
}

void Popup::Hide() {
    visible = false;
    guiButtonClicked.clear();
    Apply();
}

void Popup::Update() { guiButtonClicked.clear(); }

void Popup::GUIUpdate(ImmediateGUI& gui) {
    if (!visible) {
        return;
    }
    for (const GUIButton& b : guiButtons) {
        if (b.visible && gui.Button(b.position, b.text, b.style)) {
            // If several buttons report a click in one pass, the last one wins.
            guiButtonClicked = b.name;
        }
    }
    for (const GUIText& t : guiTexts) {
        if (t.visible) {
            gui.Label(t.position, t.text, t.style);
        }
    }
}

// Clearing the list would leave the weakly held buttons existing, so live ones are destroyed
// explicitly, through the manager if there is one. A second call, such as the destructor's, finds
// empty lists.
void Popup::Destroy() {
    overlays.clear();
    texts.clear();
    UIManager_OLD* manager = UIManager_OLD::Instance();
    for (auto& e : buttons) {
        if (const auto b = e.element.lock()) {
            if (manager != nullptr) {
                manager->DestroyButton(*b);
            } else {
                b->Destroy();
            }
        }
    }
    buttons.clear();
    guiButtons.clear();
    guiTexts.clear();
    visible = false;
}

}  // namespace XOL::UI

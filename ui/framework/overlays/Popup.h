#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/overlays/BitmapFontText.h"
#include "ui/framework/overlays/Button.h"
#include "ui/framework/overlays/UIElement.h"

#include "engine/math/Rect.h"

class ImmediateGUI;

// A popup of the overlay toolkit: overlays, bitmap texts and buttons, each under an item name (several
// looks of one popup), plus immediate-mode buttons and texts drawn while it is shown. Show(item) shows the
// entries of that item (every entry for ""), Hide hides them all. A clicked immediate-mode button's name is
// kept in GUIButtonClicked until the popup's next update. Owns its overlays and texts; buttons belong to the
// overlay manager. Made and owned by a popups holder.
namespace XOL::UI {

class Popup final {
public:
    struct GUIButton {
        std::string name;
        engine::Rect position;  // pixels from the top left
        std::string text;
        std::string style;
        bool visible = true;
    };
    struct GUIText {
        int uniqueId = 0;
        engine::Rect position;
        std::string text;
        std::string style;
        bool visible = true;
    };
    /// How an entry shows within its item: whether at all, and (for texts, when not empty) with which text.
    struct ItemDesc {
        bool visible = true;
        std::string text;
    };

    explicit Popup(std::string name);
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    void AddGUIButton(GUIButton button);
    void AddGUIText(GUIText text);
    void AddOverlay(const std::string& item, std::unique_ptr<UIElement> overlay);
    void AddOverlay(const std::string& item, std::unique_ptr<UIElement> overlay, ItemDesc desc);
    void AddText(const std::string& item, std::unique_ptr<BitmapFontText> text);
    void AddText(const std::string& item, std::unique_ptr<BitmapFontText> text, ItemDesc desc);
    void AddButton(const std::string& item, const std::shared_ptr<Button>& button);
    void AddButton(const std::string& item, const std::shared_ptr<Button>& button, ItemDesc desc);

    void Show(const std::string& item = {});
    /// Switches the shown item (nothing while hidden).
    void ChangeItem(const std::string& item);
    void Hide();
    /// The per-frame step: forgets the last click.
    void Update();
    /// Draws the immediate-mode buttons and texts while shown, recording a clicked button's name.
    void GUIUpdate(ImmediateGUI& gui);
    void Destroy();

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] bool IsVisible() const { return visible; }
    [[nodiscard]] const std::string& CurrentItem() const { return item; }
    /// "" when no immediate-mode button was clicked since the last update.
    [[nodiscard]] const std::string& GUIButtonClicked() const { return guiButtonClicked; }
    [[nodiscard]] std::vector<GUIButton>& GUIButtons() { return guiButtons; }
    [[nodiscard]] std::vector<GUIText>& GUITexts() { return guiTexts; }

private:
    template <class T>
    struct Entry {
        std::string item;
        T element;
        ItemDesc desc;
    };

    void Apply();
    [[nodiscard]] bool Shows(const std::string& entryItem, const ItemDesc& desc) const;

    std::string name;
    std::vector<GUIButton> guiButtons;
    std::vector<GUIText> guiTexts;
    std::vector<Entry<std::unique_ptr<UIElement>>> overlays;
    std::vector<Entry<std::unique_ptr<BitmapFontText>>> texts;
    std::vector<Entry<std::weak_ptr<Button>>> buttons;
    std::string guiButtonClicked;
    std::string item;
    bool visible = false;
};

}  // namespace XOL::UI

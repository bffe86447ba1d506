/*
 * Applies one transform, clip, visibility or destruction to a whole group of named elements and
 * buttons. Elements are owned, while buttons are weak references, so each pass locks them and
 * skips those that are gone. Entries sit in vectors in the order they were added and are searched
 * linearly; a replacement keeps the old entry's place. Buttons are destroyed through the overlay
 * manager while there is one, and directly otherwise.
 */
#include "ui/framework/overlays/UICollection.h"

#include <algorithm>

#include "ui/framework/overlays/UIManager_OLD.h"
#include "ui/framework/overlays/UIVector2.h"

namespace XOL::UI {

// Elements go with their owning pointers, but dropping a weak pointer does not end a button; that
// takes Destroy or RemoveButton.
UICollection::~UICollection() = default;

void UICollection::AddElement(const std::string& name, std::unique_ptr<UIElement> element) {
    if (element == nullptr) {
        return;
    }
    for (auto& [key, value] : elements) {
        if (key == name) {
            value = std::move(element);
            return;
        }
    }
    elements.emplace_back(name, std::move(element));
}

void UICollection::RemoveElement(const std::string& name) {
    std::erase_if(elements, [&name](const auto& e) { return e.first == name; });
}

UIElement* UICollection::GetElement(const std::string& name) const {
    for (const auto& [key, value] : elements) {
        if (key == name) {
            return value.get();
        }
    }
    return nullptr;
}

void UICollection::AddButton(const std::string& name, const std::shared_ptr<Button>& button) {
    if (button == nullptr) {
        return;
    }
    for (auto& [key, value] : buttons) {
        if (key == name) {
            value = button;
            return;
        }
    }
    buttons.emplace_back(name, button);
}

void UICollection::RemoveButton(const std::string& name) {
    const auto it = std::find_if(buttons.begin(), buttons.end(), [&name](const auto& b) { return b.first == name; });
    if (it == buttons.end()) {
        return;
    }
    // Locked before the erase, which invalidates the iterator. The shared pointer also keeps the
    // button alive until its destruction has finished.
    const std::shared_ptr<Button> button = it->second.lock();
    buttons.erase(it);
    if (button != nullptr) {
        if (UIManager_OLD* manager = UIManager_OLD::Instance()) {
            manager->DestroyButton(*button);
        } else {
            button->Destroy();
        }
    }
}

Button* UICollection::GetButton(const std::string& name) const {
    for (const auto& [key, value] : buttons) {
        if (key == name) {
            const std::shared_ptr<Button> b = value.lock();
            // Another holder can keep a destroyed button in memory, so a successful lock is not
            // enough. The returned raw pointer does not extend the button's life, so callers
            // should not keep it.
            return b != nullptr && !b->IsDestroyed() ? b.get() : nullptr;
        }
    }
    return nullptr;
}

void UICollection::SetTransform(const engine::Matrix4x4& transform) {
    for (auto& [key, e] : elements) {
        e->SetTransform(transform);
    }
    for (auto& [key, b] : buttons) {
        if (const auto button = b.lock()) {
            button->SetTransform(transform);
        }
    }
}

void UICollection::SetScissorRect(const std::string& name, const engine::Rect& rect) {
    for (auto& [key, e] : elements) {
        e->SetScissorRect(name, rect);
    }
    for (auto& [key, b] : buttons) {
        if (const auto button = b.lock()) {
            // The identity leaves the rectangle unchanged, so buttons get the same clip as the
            // elements.
            button->SetScissorRectWithTransform(name, rect, engine::Matrix4x4::Identity());
        }
    }
}

// Replaces the whole transform, so a rotation or scale set earlier is lost. Calling the virtual
// SetTransform lets a derived class react, as Scroller does by moving its clip.
void UICollection::SetPosition(float x, float y, float z) {
    const engine::Vector2 pixels = UIVector2{x, y}.ToPixels();
    SetTransform(engine::Matrix4x4::Translate({pixels.x, pixels.y, z}));
}

void UICollection::SetVisibility(bool visible) {
    for (auto& [key, e] : elements) {
        e->SetVisibility(visible);
    }
    for (auto& [key, b] : buttons) {
        if (const auto button = b.lock()) {
            button->SetVisibility(visible);
        }
    }
}

void UICollection::Destroy() {
    for (auto& [key, e] : elements) {
        e->Destroy();
    }
    elements.clear();
    // The list is emptied before the first button is destroyed. Code that reaches back into this
    // collection during the loop then finds no buttons and cannot change the vector being walked.
    std::vector<std::pair<std::string, std::weak_ptr<Button>>> taken;
    taken.swap(buttons);
    UIManager_OLD* manager = UIManager_OLD::Instance();
    for (auto& [key, b] : taken) {
        if (const auto button = b.lock()) {
            if (manager != nullptr) {
                manager->DestroyButton(*button);
            } else {
                button->Destroy();
            }
        }
    }
}

}  // namespace XOL::UI

#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/framework/overlays/Button.h"
#include "ui/framework/overlays/UIElement.h"

#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"

// A named set of overlay elements and buttons moved, clipped, shown and destroyed together. It owns its
// elements; buttons belong to the overlay manager and are held weakly (removing one destroys it through
// the manager). Names are unique: adding under a taken name replaces the old entry.
namespace XOL::UI {

class UICollection {
public:
    UICollection() = default;
    virtual ~UICollection();
    UICollection(const UICollection&) = delete;
    UICollection& operator=(const UICollection&) = delete;

    virtual void AddElement(const std::string& name, std::unique_ptr<UIElement> element);
    void RemoveElement(const std::string& name);
    /// Null when there is none of that name.
    [[nodiscard]] UIElement* GetElement(const std::string& name) const;
    virtual void AddButton(const std::string& name, const std::shared_ptr<Button>& button);
    void RemoveButton(const std::string& name);
    /// Null when there is none of that name (or it was destroyed).
    [[nodiscard]] Button* GetButton(const std::string& name) const;

    virtual void SetTransform(const engine::Matrix4x4& transform);
    void SetScissorRect(const std::string& name, const engine::Rect& rect);
    /// x and y in fractions of the screen, z as it is: every element and button is translated there.
    void SetPosition(float x, float y, float z);
    virtual void SetVisibility(bool visible);
    virtual void Destroy();

    [[nodiscard]] std::size_t ElementCount() const { return elements.size(); }
    [[nodiscard]] std::size_t ButtonCount() const { return buttons.size(); }

protected:
    std::vector<std::pair<std::string, std::unique_ptr<UIElement>>> elements;
    std::vector<std::pair<std::string, std::weak_ptr<Button>>> buttons;
};

}  // namespace XOL::UI

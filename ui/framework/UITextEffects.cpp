/*
 * Builds tinted copies of the text field found on the same object when the component wakes: one
 * for the shadow and eight for the outline. Each copy lives on a child object and sorts below the
 * field. LateUpdate then hands the field's text and layout values to the copies, whose own text
 * fields redraw them. Without a text field on the object nothing is built and LateUpdate returns
 * early.
 */
#include "ui/framework/UITextEffects.h"

#include "ui/framework/UITextField.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <string>

namespace {
constexpr float kUnitsPerDesignPixel = 0.01f;
}

void UITextEffects::Awake() {
    UITextField* own = GetObject().GetComponent<UITextField>();
    if (own == nullptr) {
        return;
    }
    field = own->HandleAs<UITextField>();
    if (shadow) {
        // The default offset of 3 puts the shadow 0.03 units right and 0.03 down. Two orders below
        // the field leaves the order between them to the outline.
        AddCopy(shadowOffset, -shadowOffset, shadowColor, 2);
    }
    if (outline) {
        for (int i = 0; i < 8; ++i) {
            // The diagonals use 0.7071 so every copy sits equally far out: a width of 2 gives
            // 1.4142 on both axes, a length of 2.
            static constexpr float kDirections[8][2] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                                                        {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
            AddCopy(kDirections[i][0] * outlineWidth, kDirections[i][1] * outlineWidth, outlineColor, 1);
        }
    }
}

void UITextEffects::AddCopy(float dx, float dy, engine::Color color, int orderBelow) {
    UITextField* own = field.Get();
    engine::World& world = GetObject().GetWorld();
    engine::Object& object = world.CreateObject(GetObject().Name() + "_fx" + std::to_string(copies.size()), &GetObject());
    object.SetLayer(GetObject().Layer());
    object.GetTransform().SetLocalPosition({dx * kUnitsPerDesignPixel, dy * kUnitsPerDesignPixel, 0.0f});
    UITextField& copy = object.AddComponent<UITextField>(*own);
    copy.color = color;
    copy.sortingOrder = own->sortingOrder - orderBelow;
    copy.resizeButton = false;
    // UpdateText ignores text changes on a field that is not dynamic, so LateUpdate's writes would
    // never show.
    copy.dynamic = true;
    copy.ApplyParameters();
    copies.push_back(copy.HandleAs<UITextField>());
}

void UITextEffects::LateUpdate() {
    const UITextField* own = field.Get();
    if (own == nullptr) {
        return;
    }
    for (const auto& handle : copies) {
        UITextField* copy = handle.Get();
        if (copy == nullptr) {
            continue;
        }
        copy->text = own->text;
        if (copy->size != own->size || copy->alignment != own->alignment || copy->width != own->width ||
            copy->height != own->height || copy->scaling != own->scaling || copy->sortingLayerID != own->sortingLayerID) {
            copy->size = own->size;
            copy->alignment = own->alignment;
            copy->width = own->width;
            copy->height = own->height;
            copy->pivot = own->pivot;
            copy->scaling = own->scaling;
            copy->sortingLayerID = own->sortingLayerID;
            // Passing true drops the cached character widths, which were measured at the old size
            // or scaling.
            copy->ApplyParameters(true);
        }
    }
}

void UITextEffects::OnDestroy() { copies.clear(); }

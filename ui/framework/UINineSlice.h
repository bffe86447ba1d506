#pragma once

#include "core/IntrusiveListNode.h"

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/render/Material.h"
#include "engine/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/math/Vector2.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {
class Animation;
class Object;
class SpriteRenderer;
}  // namespace engine

// A resizable framed image cut from one sprite: the four corners keep their pixel size, the edges stretch
// in one direction and the centre in both. It draws through nine sprite renderers on an object of its own
// ("<name>_slices") that follows the image's transform; the UI manager lays the slices out each frame.
// Slices are numbered row by row from the bottom: 0 lower left ... 8 upper right.
class UINineSlice final : public IntrusiveListNode<UINineSlice> {
public:
    UINineSlice() = default;
    /// Copies the scene settings; the copy builds slices of its own when it wakes.
    UINineSlice(const UINineSlice& other);

    // Scene settings.
    std::shared_ptr<engine::Material> material;  // null: the sprites' default
    engine::Sprite sprite;
    engine::Color color = engine::Color::White();
    engine::Rect coreRect;  // the stretchable centre, in the sprite's texture pixels
    float width = 1.0f;     // the image's size in local units; it spans -pivot to (width, height) - pivot
    float height = 1.0f;
    engine::Vector2 pivot{};
    int sortingLayerID = 0;
    int sortingOrder = 0;

    /// Copies the colour, material and sorting to the nine renderers (screens call it after changing them).
    void ApplyParameters();
    /// The manager's frame step: lays the slices out when the size or pivot changed.
    void UpdateSlices();
    /// After every object's frame step: the slices follow a moved image, and take animated colours.
    void LateUpdateSlices();
    /// The world box around the image's four corners.
    [[nodiscard]] engine::Bounds GetBounds() const;
    /// Slice i's rectangle in the texture (0 to 8).
    [[nodiscard]] engine::Rect GetSliceRect(int index) const;
    [[nodiscard]] engine::Object* SlicesParent() const { return slicesParent.Get(); }
    /// The slices' horizontal and vertical stretch of the core, as last laid out.
    [[nodiscard]] engine::Vector2 MiddleScale() const { return middleScale; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Build();
    void SetSlicesActive(bool active);
    [[nodiscard]] engine::SpriteRenderer* Renderer(int index) const;

    float prevWidth = -1.0f;  // the size and pivot last laid out; impossible at first, so the first lays out
    float prevHeight = -1.0f;
    engine::Vector2 prevPivot{};
    engine::Handle<engine::Object> slicesParent;
    float pixelsToUnit = 0.01f;  // world units per texture pixel, and the inverse
    float unitsToPixel = 100.0f;
    std::array<engine::Handle<engine::Object>, 9> sliceObjects;
    engine::Rect spriteTexRect;
    engine::Handle<engine::Animation> anim;
    std::uint64_t followedStamp = 0;  // the image's transform as the slices last followed it
    bool followedOnce = false;
    engine::Vector2 middleScale{1.0f, 1.0f};
};

#pragma once

#include "core/XOLBounds.h"
#include "core/XOLMatrix4x4.h"

#include "engine/scene/Component.h"

#include <optional>
#include <string>

namespace XOL::Level {
class LevelCell;
}

// The base of every object the level root indexes: a world box filed in the smallest quadtree cell that
// contains it, a category name and a mask of the level's named layers. Initialize caches the object's
// matrices and box and files it; changing the box, category or mask keeps the cell counts right. An object
// unfiles itself when it is destroyed, so queries never hand out a dead object.
class LevelObject : public engine::Component {
public:
    LevelObject() = default;
    /// A copy (a template's or a pool's) starts unfiled: it is indexed once its own Initialize runs.
    LevelObject(const LevelObject& other);
    ~LevelObject() override;

    /// Subclasses that override it call it.
    void OnDestroy() override;

    /// Caches the matrices and the box (the renderer's world box, else the collider's, else a point at the
    /// object's position) and, once the level root has built its index, files the object and sends it
    /// "OnInit". Objects created after the index was built call it themselves.
    virtual void Initialize();
    [[nodiscard]] virtual bool IsMovable() const { return false; }

    // Cached pose (as of the last Initialize or, for movable objects, the last frame).
    [[nodiscard]] engine::Transform& Transform() const { return GetTransform(); }
    [[nodiscard]] const XOL::Math::XOLMatrix4x4& LocalToWorld() const { return localToWorld; }
    [[nodiscard]] const XOL::Math::XOLMatrix4x4& WorldToLocal() const { return worldToLocal; }

    // Indexed state.
    [[nodiscard]] const XOL::Math::XOLBounds& Bounds() const { return bounds; }
    /// Re-files a filed object when the new box belongs in another cell.
    void SetBounds(const XOL::Math::XOLBounds& value);
    /// None means the object has no category and is found only by queries that ask for none.
    [[nodiscard]] const std::optional<std::string>& Category() const { return category; }
    void SetCategory(std::optional<std::string> value);
    /// Bit i stands for the level's i-th registered layer name.
    [[nodiscard]] int LayersMask() const { return layersMask; }
    void SetLayersMask(int value);
    /// The cell the object is filed in; null while it is not indexed.
    [[nodiscard]] XOL::Level::LevelCell* Cell() const { return cell; }
    /// Takes the object out of the index (until its next Initialize), for objects that leave the level
    /// without being destroyed.
    void RemoveFromIndex() { Unfile(); }

protected:
    /// The box step of Initialize: the renderer's, else the collider's, else a point at the position.
    [[nodiscard]] XOL::Math::XOLBounds MeasureBounds() const;
    void CacheMatrices();
    /// The root cell of the current level root's index; null before it is built or without a level root.
    [[nodiscard]] static XOL::Level::LevelCell* IndexRootCell();

private:
    friend class XOL::Level::LevelCell;  // keeps `cell` in step with its own object list

    void Unfile();

    std::optional<std::string> category;
    int layersMask = 0;
    XOL::Math::XOLMatrix4x4 localToWorld = XOL::Math::XOLMatrix4x4::identity;
    XOL::Math::XOLMatrix4x4 worldToLocal = XOL::Math::XOLMatrix4x4::identity;
    XOL::Math::XOLBounds bounds;
    XOL::Level::LevelCell* cell = nullptr;  // the cell's list holds this object exactly while this is set
};

#pragma once

#include "core/XOLBounds.h"
#include "core/XOLMath.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LevelObject;

// One cell of the level root's quadtree: a box, the level objects filed here (not in the children), and
// per-category and per-layer-bit counts of the objects in this cell and every cell below it, which let a
// query skip a subtree that holds nothing it asks for. A cell owns its children; the root cell is owned by
// the level root. Filed objects are borrowed: a level object unfiles itself when it goes away, and a cell
// that goes away unfiles the objects still in it, so neither side ever points at the other after it dies.
namespace XOL::Level {

class LevelCell final {
public:
    static constexpr int kMaskBits = 32;

    explicit LevelCell(const Math::XOLBounds& bounds) : bounds(bounds) {}
    ~LevelCell();
    LevelCell(const LevelCell&) = delete;
    LevelCell& operator=(const LevelCell&) = delete;

    /// A quadtree of `levels` levels over the box, split in the x-z plane: every cell above the last level
    /// has four children of half its x and z size and its full y size, in the order (min x, min z),
    /// (max x, min z), (max x, max z), (min x, max z). Five levels give 1 + 4 + 16 + 64 + 256 cells.
    [[nodiscard]] static std::unique_ptr<LevelCell> BuildQuadtree(const Math::XOLBounds& bounds, int levels);

    // Tree.
    [[nodiscard]] const Math::XOLBounds& Bounds() const { return bounds; }
    [[nodiscard]] const std::vector<LevelObject*>& Objects() const { return objects; }
    [[nodiscard]] LevelCell* Parent() const { return parent; }
    [[nodiscard]] const std::vector<std::unique_ptr<LevelCell>>& Children() const { return children; }
    /// Appends a new child over the box and returns it; its parent is set before anything is added below it.
    LevelCell& AddChild(const Math::XOLBounds& childBounds);

    // Filing. Counts change in this cell and every ancestor.
    /// Files the object here; one filed elsewhere is unfiled there first, one already here is left alone.
    void AttachObject(LevelObject& object);
    /// Unfiles the object; nothing happens when it is not filed in this cell.
    void DetachObject(LevelObject& object);
    /// Moves one count from the old category to the new one (an absent category counts nowhere).
    void NotifyObjectCategory(const std::optional<std::string>& oldCategory,
                              const std::optional<std::string>& newCategory);
    void NotifyObjectLayersMask(int oldMask, int newMask);

    // Counts over this cell and its subtree.
    [[nodiscard]] int GetNumObjectsOfCategory(std::string_view category) const;
    /// The sum of the per-bit counts of the mask's set bits.
    [[nodiscard]] int GetNumObjectsWithMask(int mask) const;

    // Look-ups.
    /// The smallest cell containing the object's box, searched up from here and then down: the root is
    /// taken when no cell contains it.
    [[nodiscard]] LevelCell& FindObjectContainmentCell(const LevelObject& object);
    /// Appends the objects of this subtree that pass the filters: a category (none: any), a mask (-1: any)
    /// and the box. `clipStatus` Inside means this cell lies inside the query box, so no box tests are made.
    void RecurseQuery(const Math::XOLBounds& queryBounds, Math::XOLMath::ClipStatus clipStatus,
                      std::optional<std::string_view> category, int mask, std::vector<LevelObject*>& result) const;

private:
    void CountCategory(const std::optional<std::string>& category, int delta);
    void CountMask(int mask, int delta);

    Math::XOLBounds bounds;
    std::vector<LevelObject*> objects;  // in filing order; query results keep it
    std::map<std::string, int, std::less<>> numObjectsByCat;  // a key stays once created, at 0 if need be
    std::array<int, kMaskBits> numObjectsByMask{};
    LevelCell* parent = nullptr;
    std::vector<std::unique_ptr<LevelCell>> children;
};

}  // namespace XOL::Level

/*
 * Files objects by box in a tree of cells and answers box, category and mask queries by walking it
 * downwards. Attaching and detaching keep the object's cell pointer, the cell's list and the
 * counts up the parent chain in step, and the Notify methods shift those counts when a filed
 * object's category or mask changes. RecurseQuery drops subtrees whose count is 0, so a missed
 * update would hide objects from queries.
 */
#include "race/level/LevelCell.h"

#include "race/level/LevelObject.h"

#include <algorithm>
#include <cstdint>

namespace XOL::Level {

namespace {

using Math::XOLBounds;
using Math::XOLMath;
using Math::XOLVector3;

// Depth is 0 at the root: with five levels, depths 0 to 3 are split and depth 4 stays a leaf. One
// level or fewer leaves the root alone.
void Split(LevelCell& cell, int depth, int levels) {
    if (depth >= levels - 1) {
        return;
    }
    const XOLBounds& box = cell.Bounds();
    const XOLVector3 m = box.min;
    const XOLVector3 big = box.max;
    const XOLVector3 c = box.center();
    const XOLVector3 size{(big.x - m.x) / 2.0f, big.y - m.y, (big.z - m.z) / 2.0f};
    // Child centres lie midway between the parent's centre and its edges: for x from 0 to 100 they
    // are 25 and 75, with size 50, so the children meet at 50.
    const float lowX = (c.x + m.x) / 2.0f;
    const float highX = (c.x + big.x) / 2.0f;
    const float lowZ = (c.z + m.z) / 2.0f;
    const float highZ = (c.z + big.z) / 2.0f;
    const std::array<XOLVector3, 4> centres{XOLVector3{lowX, c.y, lowZ}, XOLVector3{highX, c.y, lowZ},
                                            XOLVector3{highX, c.y, highZ}, XOLVector3{lowX, c.y, highZ}};
    for (const XOLVector3& centre : centres) {
        Split(cell.AddChild(XOLBounds(centre, size)), depth + 1, levels);
    }
}

}  // namespace

LevelCell::~LevelCell() {
    // Clears only the back pointers. No counts change, since a cell goes together with the cells
    // above it.
    for (LevelObject* object : objects) {
        object->cell = nullptr;
    }
}

std::unique_ptr<LevelCell> LevelCell::BuildQuadtree(const XOLBounds& bounds, int levels) {
    auto root = std::make_unique<LevelCell>(bounds);
    Split(*root, 0, levels);
    return root;
}

LevelCell& LevelCell::AddChild(const XOLBounds& childBounds) {
    auto child = std::make_unique<LevelCell>(childBounds);
    child->parent = this;
    children.push_back(std::move(child));
    // Refers to the heap cell, so it stays valid when the list of children grows.
    return *children.back();
}

void LevelCell::AttachObject(LevelObject& object) {
    if (object.cell == this) {
        return;  // counting it twice would break every count along the path
    }
    if (object.cell != nullptr) {
        // Takes the object's counts off the old path first, so ancestors shared by both paths do
        // not count it twice.
        object.cell->DetachObject(object);
    }
    objects.push_back(&object);
    object.cell = this;
    CountCategory(object.Category(), 1);
    CountMask(object.LayersMask(), 1);
}

void LevelCell::DetachObject(LevelObject& object) {
    const auto it = std::find(objects.begin(), objects.end(), &object);
    if (it == objects.end()) {
        return;
    }
    objects.erase(it);
    object.cell = nullptr;
    // Subtracts by the object's present category and mask, so these must be the ones last counted.
    CountCategory(object.Category(), -1);
    CountMask(object.LayersMask(), -1);
}

void LevelCell::NotifyObjectCategory(const std::optional<std::string>& oldCategory,
                                     const std::optional<std::string>& newCategory) {
    // Equal categories cancel out. The object must be filed in this cell, as the change climbs
    // from here.
    CountCategory(oldCategory, -1);
    CountCategory(newCategory, 1);
}

void LevelCell::NotifyObjectLayersMask(int oldMask, int newMask) {
    CountMask(oldMask, -1);
    CountMask(newMask, 1);
}

void LevelCell::CountCategory(const std::optional<std::string>& category, int delta) {
    if (!category.has_value()) {
        return;
    }
    for (LevelCell* c = this; c != nullptr; c = c->parent) {
        auto it = c->numObjectsByCat.find(*category);
        if (it == c->numObjectsByCat.end()) {
            it = c->numObjectsByCat.emplace(*category, 0).first;
        }
        it->second += delta;
    }
}

void LevelCell::CountMask(int mask, int delta) {
    // Unsigned, so that bit 31, which makes the mask negative, is tested like the others.
    const auto bits = static_cast<std::uint32_t>(mask);
    if (bits == 0) {
        return;
    }
    for (LevelCell* c = this; c != nullptr; c = c->parent) {
        for (int i = 0; i < kMaskBits; ++i) {
            if ((bits & (1u << i)) != 0) {
                c->numObjectsByMask[static_cast<std::size_t>(i)] += delta;
            }
        }
    }
}

int LevelCell::GetNumObjectsOfCategory(std::string_view category) const {
    const auto it = numObjectsByCat.find(category);
    return it != numObjectsByCat.end() ? it->second : 0;
}

int LevelCell::GetNumObjectsWithMask(int mask) const {
    const auto bits = static_cast<std::uint32_t>(mask);
    // An object is counted once for each of its bits: one object with mask 3 gives 2 for mask 3.
    // The sum is no object count, but it is 0 exactly when no object shares a bit with the mask,
    // which is what RecurseQuery needs.
    int sum = 0;
    for (int i = 0; i < kMaskBits; ++i) {
        if ((bits & (1u << i)) != 0) {
            sum += numObjectsByMask[static_cast<std::size_t>(i)];
        }
    }
    return sum;
}

LevelCell& LevelCell::FindObjectContainmentCell(const LevelObject& object) {
    const XOLBounds& box = object.Bounds();
    LevelCell* cell = this;
    while (cell->parent != nullptr && !cell->bounds.Contains(box)) {
        cell = cell->parent;
    }
    // Goes down one level per pass while a child contains the whole box. A box across a split line
    // fits no child and stays in the parent; if two children contain it, the first wins.
    for (bool descended = true; descended;) {
        descended = false;
        for (const auto& child : cell->children) {
            if (child->bounds.Contains(box)) {
                cell = child.get();
                descended = true;
                break;
            }
        }
    }
    return *cell;
}

void LevelCell::RecurseQuery(const XOLBounds& queryBounds, XOLMath::ClipStatus clipStatus,
                             std::optional<std::string_view> category, int mask,
                             std::vector<LevelObject*>& result) const {
    if (category.has_value() && GetNumObjectsOfCategory(*category) == 0) {
        return;
    }
    if (mask != -1 && GetNumObjectsWithMask(mask) == 0) {
        return;
    }
    XOLMath::ClipStatus status = clipStatus;
    // Once a cell is Inside, that status is passed down and no cell below it is compared with the
    // query box again.
    if (status == XOLMath::ClipStatus::Overlapping) {
        status = XOLMath::GetClipStatus(queryBounds, bounds);
    }
    if (status == XOLMath::ClipStatus::Outside) {
        return;
    }
    // A cell inside the query box needs no box tests for its objects, since it contains them; the root is
    // the exception, as it also holds the objects outside the world box.
    const bool testBoxes = status == XOLMath::ClipStatus::Overlapping || parent == nullptr;
    for (LevelObject* object : objects) {
        if (mask != -1 && (object->LayersMask() & mask) == 0) {
            continue;
        }
        if (category.has_value() && object->Category() != *category) {
            continue;
        }
        if (testBoxes && XOLMath::GetClipStatus(queryBounds, object->Bounds()) == XOLMath::ClipStatus::Outside) {
            continue;
        }
        result.push_back(object);
    }
    for (const auto& child : children) {
        child->RecurseQuery(queryBounds, status, category, mask, result);
    }
}

}  // namespace XOL::Level

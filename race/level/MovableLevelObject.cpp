/*
 * Re-files a moving object by its fresh bounds on each LateUpdate and shifts its matrices back one
 * frame.
 */
#include "race/level/MovableLevelObject.h"

#include "race/level/LevelCell.h"

void MovableLevelObject::Initialize() {
    LevelObject::Initialize();
    prevLocalToWorld = LocalToWorld();
    prevWorldToLocal = WorldToLocal();
}

void MovableLevelObject::LateUpdate() {
    const XOL::Math::XOLBounds box = MeasureBounds();
    if (Cell() == nullptr) {
        if (XOL::Level::LevelCell* root = IndexRootCell()) {
            root->AttachObject(*this);
        }
    }
    SetBounds(box);  // re-files from the current cell
    // Copied before CacheMatrices renews the current pair; the other order would lose the movement
    // between them.
    prevLocalToWorld = LocalToWorld();
    prevWorldToLocal = WorldToLocal();
    CacheMatrices();
}

/*
 * Measures an object's world box, files the object in the current level root's quadtree and keeps
 * it filed correctly as its state changes. The box decides the cell, so SetBounds may refile,
 * while category and mask only affect counts, so their setters just notify the cell. While the
 * cell pointer is null the setters only store their value; a later Initialize files the object
 * with that category and mask but measures the box anew.
 */
#include "race/level/LevelObject.h"

#include "race/level/LevelCell.h"
#include "race/level/LevelRoot.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/render/Renderer.h"

#include <utility>

using XOL::Level::LevelCell;
using XOL::Math::XOLBounds;
using XOL::Math::XOLMatrix4x4;
using XOL::Math::XOLVector3;

// The cell stays null, because the source's cell lists the source's address and not the copy's.
LevelObject::LevelObject(const LevelObject& other)
    : Component(other),
      category(other.category),
      layersMask(other.layersMask),
      localToWorld(other.localToWorld),
      worldToLocal(other.worldToLocal),
      bounds(other.bounds) {}

// Does nothing if OnDestroy has already unfiled the object. The category and mask, which
// DetachObject reads, still exist while this body runs.
LevelObject::~LevelObject() { Unfile(); }

// Unfiled at once rather than when the scene goes: a query must not return an object that is gone.
void LevelObject::OnDestroy() { Unfile(); }

void LevelObject::Unfile() {
    if (cell != nullptr) {
        cell->DetachObject(*this);
    }
}

void LevelObject::Initialize() {
    CacheMatrices();
    bounds = MeasureBounds();
    LevelCell* root = IndexRootCell();
    if (root == nullptr) {
        return;  // no index yet: stays unfiled and gets no "OnInit"
    }
    root->FindObjectContainmentCell(*this).AttachObject(*this);
    // Sent after filing, so a handler can already find this object by a query.
    SendMessage("OnInit", engine::SendOptions::DontRequireReceiver);
}

void LevelObject::SetBounds(const XOLBounds& value) {
    bounds = value;
    if (cell == nullptr) {
        return;
    }
    LevelCell& target = cell->FindObjectContainmentCell(*this);
    if (&target != cell) {
        target.AttachObject(*this);  // unfiles it from the old cell first
    }
}

void LevelObject::SetCategory(std::optional<std::string> value) {
    if (cell != nullptr) {
        // Told before the assignment, while the field still holds the category the cell has
        // counted.
        cell->NotifyObjectCategory(category, value);
    }
    category = std::move(value);
}

void LevelObject::SetLayersMask(int value) {
    if (cell != nullptr) {
        // As with the category, the old mask must still be in the field here.
        cell->NotifyObjectLayersMask(layersMask, value);
    }
    layersMask = value;
}

XOLBounds LevelObject::MeasureBounds() const {
    const engine::Object& object = GetObject();
    if (const auto* renderer = object.GetComponent<engine::Renderer>()) {
        const engine::Bounds box = renderer->GetBounds();
        XOLBounds result;
        result.min = XOLVector3::FromEngine(box.Min());
        result.max = XOLVector3::FromEngine(box.Max());
        return result;
    }
    if (const auto* collider = object.GetComponent<engine::Collider>()) {
        const engine::Collider::Bounds box = collider->GetBounds();
        XOLBounds result;
        result.min = XOLVector3::FromEngine(box.Min());
        result.max = XOLVector3::FromEngine(box.Max());
        return result;
    }
    // A box of zero size is filed like any other, by its position alone.
    return XOLBounds(XOLVector3::FromEngine(GetTransform().Position()), XOLVector3::zero);
}

void LevelObject::CacheMatrices() {
    const engine::Transform& transform = GetTransform();
    localToWorld = XOLMatrix4x4::FromEngine(transform.LocalToWorld());
    worldToLocal = XOLMatrix4x4::FromEngine(transform.WorldToLocal());
}

LevelCell* LevelObject::IndexRootCell() {
    const LevelRoot* root = LevelRoot::Instance();
    return root != nullptr ? root->RootCell() : nullptr;
}

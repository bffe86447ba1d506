#pragma once

#include "race/level/LevelObject.h"

#include "core/XOLMatrix4x4.h"

// A level object that moves: once a frame it measures its box again, re-files itself, and keeps the
// matrices of the previous frame beside the current ones, so gates can tell where it came from.
class MovableLevelObject : public LevelObject {
public:
    MovableLevelObject() = default;
    MovableLevelObject(const MovableLevelObject& other) = default;

    void Initialize() override;
    [[nodiscard]] bool IsMovable() const override { return true; }

    /// After every update has moved things, so the previous and current matrices span one whole frame of
    /// movement whatever order the movers ran in.
    void LateUpdate() override;

    [[nodiscard]] const XOL::Math::XOLMatrix4x4& PrevLocalToWorld() const { return prevLocalToWorld; }
    [[nodiscard]] const XOL::Math::XOLMatrix4x4& PrevWorldToLocal() const { return prevWorldToLocal; }

private:
    XOL::Math::XOLMatrix4x4 prevLocalToWorld = XOL::Math::XOLMatrix4x4::identity;
    XOL::Math::XOLMatrix4x4 prevWorldToLocal = XOL::Math::XOLMatrix4x4::identity;
};

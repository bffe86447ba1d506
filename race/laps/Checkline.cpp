/*
 * Sizes the level object's box equally on all axes, whichever way the gate faces; without a
 * LevelObject it does nothing.
 */
#include "race/laps/Checkline.h"

#include "race/level/LevelObject.h"

#include "core/XOLBounds.h"

#include "engine/scene/Object.h"

void Checkline::OnInit() {
    if (LevelObject* level = GetComponent<LevelObject>()) {
        const XOL::Math::XOLVector3 at = level->LocalToWorld().position();
        level->SetBounds(XOL::Math::XOLBounds(at, XOL::Math::XOLVector3{width, width, width}));
    }
}

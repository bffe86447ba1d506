#include "race/laps/Checkpoint.h"

#include "race/level/LevelObject.h"

#include "core/XOLBounds.h"

#include "engine/scene/Object.h"

void Checkpoint::OnInit() {
    if (LevelObject* level = GetComponent<LevelObject>()) {
        const XOL::Math::XOLVector3 at = level->LocalToWorld().position();
        // The cube around the whole sphere: a cube only `radius` across would leave the outer half of the
        // sphere untested, and a slow mover would be inside before it was ever tested, so never "entered".
        const float side = 2.0f * radius;
        level->SetBounds(XOL::Math::XOLBounds(at, XOL::Math::XOLVector3{side, side, side}));
    }
}

#pragma once

#include "core/EffectShader.h"

#include <memory>

namespace XOL::ImageEffects {

// A material of an image effect's shader. Effects make their own at run time; such a material is never
// saved with the scene.
struct EffectMaterial {
    std::shared_ptr<const EffectShader> shader;
    bool dontSave = false;  // made at run time, not part of the scene
};

}  // namespace XOL::ImageEffects

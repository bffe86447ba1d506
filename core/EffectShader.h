#pragma once

#include <string>

namespace XOL::ImageEffects {

// A shader an image effect draws with: its name, its source text (for shaders built from text) and
// whether this machine can run it. Shared by the materials made from it.
struct EffectShader {
    std::string name;
    std::string source;
    bool isSupported = false;
};

}  // namespace XOL::ImageEffects

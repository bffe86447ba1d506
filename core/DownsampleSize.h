#pragma once

namespace XOL::ImageEffects {

// How much an effect shrinks the image it blurs: by 2 to the power of the value.
enum class DownsampleSize { x1 = 0, x2 = 1, x4 = 2, x8 = 3 };

}  // namespace XOL::ImageEffects

#pragma once

namespace XOL::ImageEffects {

// The blur's kernel width; the value is the blur shader's pass (x0: no blur at all).
enum class GaussianBlurKernelSize { x0 = -1, x3 = 0, x5 = 1, x7 = 2 };

}  // namespace XOL::ImageEffects

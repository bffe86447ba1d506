#pragma once

namespace XOL::Core {

// How a blit combines its source with what the target holds.
enum class BlitOpType { Copy = 0, Blend = 1, Multiply = 2, Add = 3, CopyAlpha = 4, Count = 5 };

}  // namespace XOL::Core

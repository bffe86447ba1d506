#pragma once

// Host utilities; fixed answers on the desktop.
namespace XOL::Velmora {

class UtilsBindings final {
public:
    UtilsBindings() = delete;

    /// Whether another application plays music; the desktop never says so.
    [[nodiscard]] static bool IsMusicPlaying() { return false; }
};

}  // namespace XOL::Velmora

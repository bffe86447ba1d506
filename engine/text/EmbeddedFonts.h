#pragma once

#include <span>

// The font files built into the program, copied from the build machine's fonts-dejavu-core at build time,
// so text draws on any machine, whatever fonts it has (the license goes with the installed game).
namespace engine {

class EmbeddedFonts {
public:
    EmbeddedFonts() = delete;

    /// DejaVuSans.ttf's bytes.
    [[nodiscard]] static std::span<const unsigned char> DejaVuSans();
    /// DejaVuSans-Bold.ttf's bytes.
    [[nodiscard]] static std::span<const unsigned char> DejaVuSansBold();
};

}  // namespace engine

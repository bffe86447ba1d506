#include "engine/text/EmbeddedFonts.h"

// The build names the files (KORVANE_FONT_REGULAR, KORVANE_FONT_BOLD: CMakeLists.txt). The assembler copies
// them into the object as they are, which costs nothing at compile time, unlike a generated array.
#if !defined(KORVANE_FONT_REGULAR) || !defined(KORVANE_FONT_BOLD)
#error "the build names the font files to embed (KORVANE_FONT_REGULAR, KORVANE_FONT_BOLD)"
#endif

#define KORVANE_EMBED_FILE(symbol, path)          \
    ".pushsection .rodata.korvane_fonts, \"a\"\n" \
    ".balign 16\n"                                \
    ".globl " #symbol "_begin\n"                  \
    ".hidden " #symbol "_begin\n"                 \
    #symbol "_begin:\n"                           \
    ".incbin \"" path "\"\n"                      \
    ".globl " #symbol "_end\n"                    \
    ".hidden " #symbol "_end\n"                   \
    #symbol "_end:\n"                             \
    ".popsection\n"

__asm__(KORVANE_EMBED_FILE(korvane_font_regular, KORVANE_FONT_REGULAR)
            KORVANE_EMBED_FILE(korvane_font_bold, KORVANE_FONT_BOLD));

extern "C" {
extern const unsigned char korvane_font_regular_begin[];
extern const unsigned char korvane_font_regular_end[];
extern const unsigned char korvane_font_bold_begin[];
extern const unsigned char korvane_font_bold_end[];
}

namespace engine {

std::span<const unsigned char> EmbeddedFonts::DejaVuSans() {
    return {korvane_font_regular_begin, korvane_font_regular_end};
}

std::span<const unsigned char> EmbeddedFonts::DejaVuSansBold() {
    return {korvane_font_bold_begin, korvane_font_bold_end};
}

}  // namespace engine

// Writes the game's icon in the icon theme's sizes, as the build's install step wants them:
//   korvane-icons FOLDER  ->  FOLDER/<n>x<n>/apps/korvane.png for each size
#include "content/GameIcon.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: korvane-icons FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const int size : content::GameIcon::kThemeSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = folder / name / "apps" / "korvane.png";
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec || !content::GameIcon::Draw(size).SavePng(file)) {
            std::fprintf(stderr, "korvane-icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}

#pragma once

#include <string>

// Answers about the application that the Android host would give; fixed on the desktop.
class AndroidUtils final {
public:
    AndroidUtils() = delete;

    /// The version the game reports wherever it shows or sends one.
    [[nodiscard]] static std::string GetVersionName() { return "1.0"; }
    [[nodiscard]] static bool HasFocus() { return true; }
    static void Quit() {}
};

#pragma once

#include "engine/platform/Window.h"

#include <string>

// The window the window tests draw in: small, and not paced by the display.
inline engine::WindowSettings TestWindow(std::string title) {
    engine::WindowSettings settings;
    settings.title = std::move(title);
    settings.width = 640;
    settings.height = 400;
    settings.vsync = false;
    return settings;
}

/*
 * Runs the main scene's start-up steps and then, if enabled, averages the frame rate over windows
 * of a little more than a second and writes it to the label.
 */
#include "race/gameplay/KorvaneCore.h"

#include "race/level/LevelRoot.h"

#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <cmath>
#include <string>

void KorvaneCore::Awake() { PlayerPersistentData::Instance().Load(); }

void KorvaneCore::Start() {
    engine::Application::SetTargetFrameRate(60);
    // The screen never sleeping is the desktop's default; there is nothing to switch off here.
    if (LevelRoot* level = LevelRoot::Instance()) {
        level->Initialize();
    } else {
        engine::Log::Warning("KorvaneCore", "no level root to initialise");
    }
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    fpsIsEnabled = loader != nullptr && loader->GetFpsIsEnabled();
    // A missing loader counts as disabled. The label is hidden once here, because Update returns
    // at its first test from then on.
    if (!fpsIsEnabled) {
        if (engine::TextMesh* text = fpsText.Get()) {
            text->GetObject().SetActive(false);
        }
    }
}

void KorvaneCore::Update() {
    if (!fpsIsEnabled) {
        return;
    }
    ++frameCount;
    totalTime += GetObject().GetWorld().GetTime().DeltaTime();
    // Frames and seconds gather until the window is full, then both restart from zero: 61 frames
    // in 1.02 seconds give 59.8, shown as 60.
    if (totalTime > 1.0f) {
        // The default rounding mode rounds halves to even.
        fps = std::nearbyint(static_cast<float>(frameCount) / totalTime);
        if (engine::TextMesh* text = fpsText.Get()) {
            text->SetText("FPS: " + std::to_string(static_cast<int>(fps)));
        }
        frameCount = 0;
        totalTime = 0.0f;
    }
}

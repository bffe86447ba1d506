#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/text/TextMesh.h"

// The main scene's core: loads the player's saved state when it wakes (which makes the configuration loader
// read the game data), asks for 60 frames a second and builds the level root's index when it starts, and
// shows the frame rate when the game data enables it.
class KorvaneCore final : public engine::Component {
public:
    KorvaneCore() = default;
    KorvaneCore(const KorvaneCore& other) = default;

    engine::Handle<engine::TextMesh> fpsText;  // the frame-rate label, set in the scene

    [[nodiscard]] float Fps() const { return fps; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    int frameCount = 0;
    float totalTime = 0.0f;
    float fps = 0.0f;
    bool fpsIsEnabled = false;
};

// A holder of three scene values that nothing in the game reads.
class LevelSettings final : public engine::Component {
public:
    float playerSpeed = 30.0f;
    float playerMaxEnergy = 100.0f;
    float maxPlayerSpeed = 50.0f;

    [[nodiscard]] float MaxPlayerSpeed() const { return maxPlayerSpeed; }
};

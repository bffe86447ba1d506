#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/Vector3.h"

class PlayerKinematics;

// The keyboard's two lane inputs: the left arrow or A, the right arrow or D, each sent to the car's object
// as a press and a release ("OnLeftInputDown" ...), where every drivable vehicle reacts to them. The touch
// halves of the in-race page send the same messages. On each car template; silent from waking until the
// car starts running.
class PlayerInputs final : public engine::Component {
public:
    PlayerInputs() = default;
    PlayerInputs(const PlayerInputs& other) : engine::Component(other) {}

    // Messages.
    void OnStartRunning() { stopInputs = false; }
    void OnStartGameplay() { stopInputs = false; }
    void OnInitSession() { stopInputs = false; }
    void OnResume() { stopInputs = false; }
    void OnPause() { stopInputs = true; }
    void OnDead() { stopInputs = true; }
    void OnSlideShow() { stopInputs = true; }
    void OnReset();
    void OnFinished();
    void OnTimeout();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnStartRunning", &PlayerInputs::OnStartRunning>,
        engine::Answer<"OnStartGameplay", &PlayerInputs::OnStartGameplay>,
        engine::Answer<"OnInitSession", &PlayerInputs::OnInitSession>,
        engine::Answer<"OnResume", &PlayerInputs::OnResume>, engine::Answer<"OnPause", &PlayerInputs::OnPause>,
        engine::Answer<"OnDead", &PlayerInputs::OnDead>, engine::Answer<"OnSlideShow", &PlayerInputs::OnSlideShow>,
        engine::Answer<"OnReset", &PlayerInputs::OnReset>, engine::Answer<"OnFinished", &PlayerInputs::OnFinished>,
        engine::Answer<"OnTimeout", &PlayerInputs::OnTimeout>>{};

    /// Back from a pause.
    void ReturnFromPause();
    [[nodiscard]] bool StopInputs() const { return stopInputs; }

    void Awake() override;
    void Update() override;

private:
    engine::Handle<PlayerKinematics> playerKinematics;
    engine::Vector3 newDirection{};
    bool stopInputs = true;
    bool isTimeout = false;
    bool isFinished = false;
    bool wasPaused = false;
    float pauseTimer = -1.0f;
};

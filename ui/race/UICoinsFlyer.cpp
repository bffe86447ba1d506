/*
 * Runs one floating label through three states: it scales up from a tenth of its size, rests, then
 * eases to a goal and deactivates its object. An initializer calls Begin first, to reset the run's
 * state, and then sets the start and goal in its own units. Update drives the states, with a
 * colour flash that runs beside them and a fade that runs only while the label moves.
 */
#include "ui/race/UICoinsFlyer.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace {

engine::Color Blend(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Without a manager or camera it falls back to 3.2 and an aspect of 1.5, giving (3.2, 4.8). Height
// comes first in the pair, so callers unpack [h, w].
std::pair<float, float> UICoinsFlyer::HalfScreen() {
    const UIManager* manager = UIManager::Get();
    const engine::Camera* camera = manager != nullptr ? manager->UICamera() : nullptr;
    const float h = camera != nullptr ? camera->OrthographicSize() : 3.2f;
    return {h, h * (camera != nullptr ? camera->Aspect() : 1.5f)};
}

UITextField* UICoinsFlyer::Text() const {
    engine::Object* text = GetObject().Find("Text");
    return text != nullptr ? text->GetComponent<UITextField>() : nullptr;
}

void UICoinsFlyer::Begin(const CoinsFlyerData& data) {
    if (UITextField* field = Text()) {
        field->text = data.text;
        field->ApplyParameters();
        baseColor = field->color;
    }
    state = FlyerState::SCALING;
    flashing = false;  // a label handed out again starts as a fresh copy would
    flashLerp = 0.0f;
    currentFlashTimer = -1.0f;
    timeToFlash = -1.0f;
    GetTransform().SetLocalScale({0.1f, 0.1f, 1.0f});
    scaleSpeed = data.scaleSpeed;
    timeInIdle = data.timeInIdle;
    timeToExit = data.timeToExit > 0.0f ? data.timeToExit : 1.0f;  // the move is divided by it
    currentAlpha = 1.0f;
    currentAlphaTimer = data.fadeAfter;
    currentAlphaSpeed = data.fadeSpeed;
}

void UICoinsFlyer::Initialize(CoinsFlyerData data) {
    // Begin switches the flash off by setting timeToFlash to -1, so the flash values must be
    // written after it.
    Begin(data);
    GetTransform().SetPosition(data.initPosition);
    goalPosition = data.goalPosition;
    flashColor = data.flashColor;
    timeToFlash = data.flashAfter;
    flashTime = data.flashTime;
}

void UICoinsFlyer::InitializeWithPercentage(CoinsFlyerData data) {
    Begin(data);
    const auto [h, w] = HalfScreen();
    // Fractions count from the origin: with h 3.2 and w 4.8, (0.5, -0.5) lands at (2.4, -1.6).
    GetTransform().SetPosition({w * data.initPosition.x, h * data.initPosition.y, 0.0f});
    goalPosition = {w * data.goalPosition.x, h * data.goalPosition.y, 0.0f};
}

void UICoinsFlyer::InitializeWithPercentageY(CoinsFlyerData data) {
    Begin(data);
    const auto [h, w] = HalfScreen();
    // The start's x is ignored here: the label begins flyerWidth in from the left edge.
    GetTransform().SetPosition({-(w - data.flyerWidth), h * data.initPosition.y, 0.0f});
    goalPosition = {w / h * data.goalPosition.x, 0.0f, 0.0f};
}

void UICoinsFlyer::InitializeWithPercentageY2(CoinsFlyerData data) {
    Begin(data);
    const auto [h, w] = HalfScreen();
    // Same idea from the right edge: with w 4.8 and a flyerWidth of 1.0, x is 4.7.
    GetTransform().SetPosition({w - data.flyerWidth + 0.9f, h * data.initPosition.y, 0.0f});
    goalPosition = {-(w / h) * data.goalPosition.x, h * data.goalPosition.y, 0.0f};
}

void UICoinsFlyer::SetAlpha(float alpha) {
    if (UITextField* field = Text()) {
        field->color.a = alpha;
        field->ApplyParameters();
    }
}

void UICoinsFlyer::Update() {
    const float dt = TimeManager::Master().DeltaTime();
    engine::Transform& transform = GetTransform();
    float flashScale = 1.0f;
    // A negative timeToFlash means no flash is pending, so a flash fires once per run; a
    // flashAfter of 0 starts it on the first frame in which time passes.
    if (timeToFlash >= 0.0f && !flashing) {
        timeToFlash -= dt;
        if (timeToFlash < 0.0f) {
            flashing = true;
            currentFlashTimer = flashTime;
        }
    }
    if (flashing) {
        currentFlashTimer -= dt;
        // The blend climbs at 16 per second, full after 0.0625 s, holds until flashTime runs out,
        // then falls at the same rate. The flash ends only when the blend is back at 0, so its
        // last write restores the base colour.
        flashLerp = currentFlashTimer > 0.0f ? std::min(flashLerp + 16.0f * dt, 1.0f) : std::max(flashLerp - 16.0f * dt, 0.0f);
        if (currentFlashTimer <= 0.0f && flashLerp <= 0.0f) {
            flashing = false;
        }
        if (UITextField* field = Text()) {
            engine::Color c = Blend(baseColor, flashColor, flashLerp);
            // Keeps a flash from undoing a fade already in progress.
            c.a = currentAlpha;
            field->color = c;
            field->ApplyParameters();
        }
        flashScale = 1.0f + 0.25f * flashLerp;
    }
    switch (state) {
        case FlyerState::SCALING: {
            const float s = transform.LocalScale().x + scaleSpeed * dt;
            if (s >= 1.0f) {
                transform.SetLocalScale({flashScale, flashScale, 1.0f});
                state = FlyerState::IDLE;
                timeToMove = timeInIdle;
            } else {
                transform.SetLocalScale({s, s, 1.0f});
            }
            break;
        }
        case FlyerState::IDLE:
            transform.SetLocalScale({flashScale, flashScale, 1.0f});
            timeToMove -= dt;
            if (timeToMove < 0.0f) {
                state = FlyerState::MOVING;
            }
            break;
        case FlyerState::MOVING: {
            transform.SetLocalScale({flashScale, flashScale, 1.0f});
            engine::Vector3 at = transform.Position();
            const float dx = goalPosition.x - at.x;
            const float dy = goalPosition.y - at.y;
            if (std::sqrt(dx * dx + dy * dy) <= kArrivedWithin) {
                GetObject().SetActive(false);  // its page hands the copy out again
                return;
            }
            // Each step covers a share of the distance left, 4 * dt / timeToExit: with 1 s and a
            // dt of 0.02, that is 8%. The label slows as it nears the goal, which is why arrival
            // is tested with a radius.
            at.x += dt * dx / timeToExit * kMoveSpeed;
            at.y += dt * dy / timeToExit * kMoveSpeed;
            transform.SetPosition(at);
            if (currentAlphaSpeed > 0.0f) {
                currentAlphaTimer -= dt;
                if (currentAlphaTimer < 0.0f && currentAlpha > 0.0f) {
                    currentAlpha = std::max(currentAlpha - currentAlphaSpeed * dt, 0.0f);
                    SetAlpha(currentAlpha);
                }
            }
            break;
        }
    }
}

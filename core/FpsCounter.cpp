/*
 * Measures and shows the frame rate in two separate paths. Update adds each frame's rate to a
 * running sum, and the Refresh sequence turns that sum into text once per period and starts a new
 * one. LateUpdate draws the latest text while the read-out is shown, so the picture follows the
 * screen every frame although the number changes only per period.
 */
#include "core/FpsCounter.h"

#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kOverlayDepth = 1000000.0f;               // drawn after every other camera
constexpr engine::Vector3 kOverlayPlace{0.0f, -100000.0f, 0.0f};  // far below any scene, out of other views
constexpr int kFontSize = 14;

}  // namespace

// The overlay handles are left out on purpose: with a shared handle, destroying one counter would
// take away the other's overlay.
FpsCounter::FpsCounter(const FpsCounter& other)
    : engine::Component(other),
      startRect(other.startRect),
      color(other.color),
      frequency(other.frequency),
      nbDecimal(other.nbDecimal),
      showGUI(other.showGUI) {}

void FpsCounter::SetGUIVisibility(bool visible) { showGUI = visible; }

void FpsCounter::Start() { StartSequence(Refresh(), "Refresh"); }

void FpsCounter::Update() {
    const engine::Time& time = GetObject().GetWorld().GetTime();
    // A frame that took no time (time stands still) has no rate: counting it would divide by zero.
    if (time.DeltaTime() > 0.0f) {
        // Multiplying by the time scale takes slow motion out of the rate: at scale 0.5 a delta of
        // 0.01 adds 50, where 1 / delta alone would give 100.
        accum += time.TimeScale() / time.DeltaTime();
        ++frames;
    }
    // Kept outside the test above, so the key also works while time stands still.
    if (GetObject().GetWorld().GetInput().GetKeyDown(engine::KeyCode::F1)) {
        SetGUIVisibility(!showGUI);
    }
}

engine::Sequence FpsCounter::Refresh() {
    for (;;) {
        // Read anew each round, so a changed frequency takes effect after the wait already under
        // way.
        if (frequency > 0.0f) {
            co_await engine::WaitSeconds{frequency};
        } else {
            co_await engine::NextFrame{};  // a zero period would spin within one frame
        }
        Publish();
    }
}

void FpsCounter::Publish() {
    // A period without counted frames keeps the last text and avoids dividing by zero.
    if (frames > 0) {
        const int decimals = std::clamp(nbDecimal, 0, 10);
        // Room for the longest finite rate: 39 digits, the point, 10 decimals and the terminator
        // come to 51 characters.
        char text[64];
        // This is the mean of the single rates, not frames over time: at scale 1, frames of 10 ms
        // and 30 ms give (100 + 33.3) / 2 = 66.7.
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(accum / static_cast<float>(frames)));
        sFPS = text;
    }
    accum = 0.0f;
    frames = 0;
}

void FpsCounter::LateUpdate() {
    if (showGUI) {
        Draw();
    } else if (engine::Object* o = overlay.Get()) {
        // Hiding only deactivates the overlay, so the next Draw can use it again.
        o->SetActive(false);
    }
}

void FpsCounter::Draw() {
    engine::World& world = GetObject().GetWorld();
    engine::Object* root = overlay.Get();
    // True on the first draw, and again if the overlay was destroyed from elsewhere; both handles
    // are then set anew.
    if (root == nullptr) {
        root = &world.CreateObject("FpsCounterOverlay");
        root->SetLayer(kOverlayLayer);
        root->GetTransform().SetPosition(kOverlayPlace);
        engine::Camera& camera = root->AddComponent<engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetDepth(kOverlayDepth);
        // Clearing depth alone keeps the picture the earlier cameras have drawn.
        camera.SetClearFlags(engine::CameraClearFlags::DepthOnly);
        camera.SetCullingMask(1u << kOverlayLayer);
        engine::Object& label = world.CreateObject("FpsCounterText", root);
        label.SetLayer(kOverlayLayer);
        engine::TextMesh& text = label.AddComponent<engine::TextMesh>();
        text.SetFont(world.Service<engine::RenderDevice>().DefaultFont());
        text.SetFontSize(kFontSize);
        text.SetCharacterSize(1.0f);  // one unit is one screen pixel under this camera
        text.SetAnchor(engine::TextAnchor::MiddleCenter);
        text.SetAlignment(engine::TextAlignment::Center);
        overlay = root->GetHandle();
        style = text.HandleAs<engine::TextMesh>();
    }
    root->SetActive(true);
    const engine::RenderDevice& device = world.Service<engine::RenderDevice>();
    const auto width = static_cast<float>(device.ScreenWidth());
    const auto height = static_cast<float>(device.ScreenHeight());
    if (engine::Camera* camera = root->GetComponent<engine::Camera>()) {
        // The size is half the view's height, so a screen 1080 pixels high gives 540 and one unit
        // per pixel. It is set on every draw to follow a resized window; the lower bound keeps it
        // above zero when the height is 0.
        camera->SetOrthographicSize(std::max(height, 1.0f) * 0.5f);
    }
    if (engine::TextMesh* text = style.Get()) {
        text->SetText(sFPS + " FPS");
        text->SetColor(engine::Color::White() * color);
        // The rectangle's centre, from the screen's centre, with y turned to point up.
        const float x = startRect.x + startRect.width * 0.5f - width * 0.5f;
        // With the default rectangle on a 1920 x 1080 screen, x is 10 + 37.5 - 960 = -912.5 and y
        // is 540 - (10 + 25) = 505.
        const float y = height * 0.5f - (startRect.y + startRect.height * 0.5f);
        text->GetObject().GetTransform().SetLocalPosition({x, y, 1.0f});
    }
}

void FpsCounter::OnDisable() {
    // The overlay is a separate object, not a child of this one, so it has to be switched off
    // explicitly.
    if (engine::Object* o = overlay.Get()) {
        o->SetActive(false);
    }
}

void FpsCounter::OnDestroy() {
    if (engine::Object* o = overlay.Get()) {
        GetObject().GetWorld().Destroy(*o);
    }
}

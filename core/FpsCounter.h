#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/math/Rect.h"
#include "engine/scene/Sequence.h"
#include "engine/text/TextMesh.h"

#include <string>

// A frame-rate read-out for debugging: averages the frame rate over `frequency` seconds and, while shown,
// draws it as "<rate> FPS" in a small screen rectangle, on an overlay camera of its own above every other.
// Hidden until SetGUIVisibility(true) or the F1 key; the overlay is made the first time it shows.
class FpsCounter final : public engine::Component {
public:
    static constexpr int kOverlayLayer = 31;  // only the overlay camera draws it

    FpsCounter() = default;
    /// Copies the settings; the copy counts afresh and makes its own overlay.
    FpsCounter(const FpsCounter& other);

    // Settings.
    engine::Rect startRect{10.0f, 10.0f, 75.0f, 50.0f};  // screen pixels from the top-left corner
    engine::Color color = engine::Color::White();
    float frequency = 0.5f;  // seconds between read-outs
    int nbDecimal = 1;       // decimals shown (0..10)

    // Run time.
    float accum = 0.0f;  // frame rates summed since the last read-out
    int frames = 0;
    std::string sFPS;    // the rate as shown
    bool showGUI = false;

    void SetGUIVisibility(bool visible);

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Sequence Refresh();
    void Publish();
    void Draw();

    engine::Handle<engine::Object> overlay;  // the overlay camera's object, with the text below it
    engine::Handle<engine::TextMesh> style;  // the text, made on first draw
};

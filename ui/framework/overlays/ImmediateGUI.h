#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {
class Camera;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

// Immediate-mode buttons and labels for the overlay toolkit's popups and state machine. The engine has no
// immediate-mode drawing, so each call of a pass reuses (or makes) a retained text mesh, with a box behind
// buttons, on a camera of its own above every other; what a pass does not call is hidden. A button is
// clicked when finger 0 went down and came up inside its box; Button returns true in that pass, and the
// caller records the name. Rectangles are pixels from the top left. Owned by the overlay manager's object.
class ImmediateGUI final : public engine::Component {
public:
    static constexpr int kDefaultLayer = 30;
    static constexpr int kFontSize = 16;

    ImmediateGUI() = default;
    ImmediateGUI(const ImmediateGUI&) = delete;

    int guiLayer = kDefaultLayer;  // the only layer its camera draws

    /// Starts a pass: reads this frame's touch of finger 0 and fits the camera to the screen.
    void BeginPass();
    /// A button with a label; true when this pass saw it clicked.
    bool Button(const engine::Rect& position, const std::string& text, const std::string& style);
    void Label(const engine::Rect& position, const std::string& text, const std::string& style);
    /// Hides the controls this pass did not draw.
    void EndPass();

    /// How many controls the last pass drew.
    [[nodiscard]] std::size_t DrawnCount() const { return used; }

    void Awake() override;

private:
    struct Control {
        engine::Handle<engine::Object> object;
        engine::Handle<engine::TextMesh> text;
        engine::Handle<engine::SpriteRenderer> box;
    };

    Control& Next(bool withBox);
    void Place(Control& control, const engine::Rect& position, const std::string& text, bool centred);

    engine::Handle<engine::Camera> camera;
    std::vector<Control> controls;
    std::size_t used = 0;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    bool began = false;    // finger 0 went down this frame
    bool ended = false;    // finger 0 came up this frame
    engine::Vector2 beganAt;
    engine::Vector2 endedAt;
    int armed = -1;  // the button finger 0 went down on, by its place in the pass
};

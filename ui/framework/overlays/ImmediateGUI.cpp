/*
 * Draws buttons and labels from a pool of retained objects, one pass at a time. A pass runs
 * BeginPass, then the Button and Label calls, then EndPass. Each call takes the next pooled
 * control from Next and lays it out with Place; EndPass hides the remainder. A press is carried
 * between passes in `armed`, which holds a button's position in the call order, so press and
 * release match only while the same number of controls comes before that button.
 */
#include "ui/framework/overlays/ImmediateGUI.h"

#include <limits>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextMesh.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

constexpr int kBoxSide = 32;

// Made on first use and shared by the boxes of all controls; Place stretches it to each rectangle.
const engine::Sprite& BoxSprite() {
    static const engine::Sprite sprite = engine::Sprite::FromTexture(
        engine::TextureGenerator::RoundedPanel(kBoxSide, kBoxSide, 6, 2, engine::Color::FromBytes(24, 34, 64, 235),
                                               engine::Color::FromBytes(120, 150, 210), "ImmediateGUIBox"),
        {0.5f, 0.5f}, 1.0f, "ImmediateGUIBox");
    return sprite;
}

}  // namespace

void ImmediateGUI::Awake() {
    engine::Camera& cam = GetObject().AddComponent<engine::Camera>();
    cam.SetOrthographic(true);
    // Clearing nothing keeps what other cameras drew, and the greatest depth makes this one draw
    // on top of them.
    cam.SetClearFlags(engine::CameraClearFlags::Nothing);
    cam.SetDepth(std::numeric_limits<float>::max());
    // Controls sit at z 1 with their text 0.01 nearer, so both fall between these planes.
    cam.SetNearClipPlane(0.0f);
    cam.SetFarClipPlane(2.0f);
    cam.SetCullingMask(1u << guiLayer);
    camera = cam.HandleAs<engine::Camera>();
}

void ImmediateGUI::BeginPass() {
    used = 0;
    engine::World& world = GetObject().GetWorld();
    const auto& device = world.Service<engine::RenderDevice>();
    screenWidth = static_cast<float>(device.ScreenWidth());
    screenHeight = static_cast<float>(device.ScreenHeight());
    if (engine::Camera* cam = camera.Get()) {
        cam->SetOrthographicSize(screenHeight * 0.5f);  // one unit per pixel
    }
    began = false;
    ended = false;
    const engine::Input& input = world.GetInput();
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch touch = input.GetTouch(i);
        if (touch.fingerId != 0) {
            continue;
        }
        // Touches count y from the bottom, rectangles from the top: on a screen 1080 high, a touch
        // at 1000 becomes 80.
        const engine::Vector2 p{touch.position.x, screenHeight - touch.position.y};
        if (touch.phase == engine::TouchPhase::Began) {
            began = true;
            beganAt = p;
        } else if (touch.phase == engine::TouchPhase::Ended) {
            ended = true;
            endedAt = p;
        } else if (touch.phase == engine::TouchPhase::Canceled) {
            // A cancelled touch drops the press, so a later release cannot click the button.
            armed = -1;
        }
    }
}

// The pool grows only when a pass needs more controls than it holds. The reference points into
// `controls`, so it must not be kept across another call, which may reallocate the vector.
ImmediateGUI::Control& ImmediateGUI::Next(bool withBox) {
    if (used == controls.size()) {
        engine::Object& object =
            GetObject().GetWorld().CreateObject("GUIControl" + std::to_string(controls.size()), &GetObject());
        object.SetLayer(guiLayer);
        Control control;
        control.object = object.GetHandle();
        engine::Object& textObject = GetObject().GetWorld().CreateObject("Text", &object);
        textObject.SetLayer(guiLayer);
        engine::TextMesh& text = textObject.AddComponent<engine::TextMesh>();
        text.SetFont(GetObject().GetWorld().Service<engine::RenderDevice>().DefaultFont());
        text.SetFontSize(kFontSize);
        text.SetCharacterSize(1.0f);
        text.SetRichText(false);
        text.SetSortingOrder(1);
        control.text = text.HandleAs<engine::TextMesh>();
        engine::Object& boxObject = GetObject().GetWorld().CreateObject("Box", &object);
        boxObject.SetLayer(guiLayer);
        control.box = boxObject.AddComponent<engine::SpriteRenderer>(BoxSprite()).HandleAs<engine::SpriteRenderer>();
        controls.push_back(control);
    }
    Control& control = controls[used++];
    if (engine::Object* o = control.object.Get()) {
        o->SetActive(true);
    }
    // A reused control may have been a button last pass and a plain label now, so the box is
    // switched on each call.
    if (engine::SpriteRenderer* box = control.box.Get()) {
        box->GetObject().SetActive(withBox);
    }
    return control;
}

void ImmediateGUI::Place(Control& control, const engine::Rect& position, const std::string& label, bool centred) {
    engine::Object* object = control.object.Get();
    if (object == nullptr) {
        return;
    }
    // Pixels from the top left, seen from the camera at the screen's centre one unit away.
    object->GetTransform().SetLocalPosition({position.x - screenWidth * 0.5f, screenHeight * 0.5f - position.y, 1.0f});
    if (engine::TextMesh* text = control.text.Get()) {
        text->SetText(label);
        text->SetAnchor(centred ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::UpperLeft);
        text->SetAlignment(centred ? engine::TextAlignment::Center : engine::TextAlignment::Left);
        text->GetObject().GetTransform().SetLocalPosition(
            centred ? engine::Vector3{position.width * 0.5f, -position.height * 0.5f, -0.01f}
                    : engine::Vector3{0.0f, 0.0f, -0.01f});
    }
    if (engine::SpriteRenderer* box = control.box.Get()) {
        engine::Transform& t = box->GetObject().GetTransform();
        t.SetLocalPosition({position.width * 0.5f, -position.height * 0.5f, 0.0f});
        // The sprite is kBoxSide units across and placed by its centre: a 64 by 16 rectangle gives
        // a scale of 2 by 0.5.
        t.SetLocalScale({position.width / kBoxSide, position.height / kBoxSide, 1.0f});
    }
}

bool ImmediateGUI::Button(const engine::Rect& position, const std::string& text, const std::string& style) {
    // Read before Next advances `used`, so it is this control's own place in the pass.
    const int index = static_cast<int>(used);
    Control& control = Next(style != "label");
    Place(control, position, text, true);
    // Where buttons overlap, the one called last takes the press, as it overwrites `armed`.
    if (began && position.Contains(beganAt)) {
        armed = index;
    }
    const bool clicked = ended && armed == index && position.Contains(endedAt);
    return clicked;
}

void ImmediateGUI::Label(const engine::Rect& position, const std::string& text, const std::string& style) {
    Control& control = Next(style == "box");
    Place(control, position, text, false);
}

void ImmediateGUI::EndPass() {
    // With five pooled controls and three drawn, those at 3 and 4 are hidden but kept for later
    // passes.
    for (std::size_t i = used; i < controls.size(); ++i) {
        if (engine::Object* o = controls[i].object.Get()) {
            o->SetActive(false);
        }
    }
    // Disarming waits until here so that each button of the pass can compare itself with `armed`;
    // a release outside the button also ends the press.
    if (ended) {
        armed = -1;
    }
}

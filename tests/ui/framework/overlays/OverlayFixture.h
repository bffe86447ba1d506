#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ui/framework/overlays/OverlaysBatch.h"
#include "ui/framework/overlays/OverlaysLayer.h"
#include "ui/framework/overlays/UIManager_OLD.h"
#include "ui/framework/overlays/UIResources.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

// A headless world at 960 x 640 with a host camera carrying the overlays layer and an overlay manager,
// stepped at 60 frames a second. Touch helpers take pixels from the top left, as the toolkit does.
class OverlayFixture : public ::testing::Test {
protected:
    static constexpr float kHeight = 640.0f;

    OverlayFixture() {
        world.GetTime().UseManualSource();
        world.Service<engine::RenderDevice>();
        engine::Object& cameraObject = world.CreateObject("MainCamera");
        cameraObject.AddComponent<engine::Camera>();
        layer = &cameraObject.AddComponent<OverlaysLayer>();
        managerObject = &world.CreateObject("UIManager_OLD");
    }
    ~OverlayFixture() override {
        UIManager_OLD::SetNativeScreenRect();
        UIResources::Clear();
    }

    /// Adds the manager (it wakes at once); settings are made in `configure` first.
    template <class Configure>
    UIManager_OLD& StartManager(Configure configure) {
        managerObject->SetActive(false);
        UIManager_OLD& m = managerObject->AddComponent<UIManager_OLD>();
        configure(m);
        managerObject->SetActive(true);
        manager = &m;
        Step();  // starts it (its screen clock)
        return m;
    }
    UIManager_OLD& StartManager() {
        return StartManager([](UIManager_OLD&) {});
    }

    void Step() { world.Step(1.0 / 60.0); }

    static std::shared_ptr<engine::Texture> Picture(const std::string& name, int w = 64, int h = 64) {
        return std::make_shared<engine::Texture>(engine::Image(w, h), name);
    }

    void Down(engine::Vector2 p) { world.GetInput().TouchDown(0, {p.x, kHeight - p.y}); }
    void Move(engine::Vector2 p) { world.GetInput().TouchMove(0, {p.x, kHeight - p.y}); }
    void Up(engine::Vector2 p) { world.GetInput().TouchUp(0, {p.x, kHeight - p.y}); }
    /// Down, one frame, up, one frame.
    void Tap(engine::Vector2 p) {
        Down(p);
        Step();
        Up(p);
        Step();
    }

    const engine::RenderDevice::CameraRecord* CameraRecord(const std::string& name) const {
        for (const auto& c : world.FindService<engine::RenderDevice>()->LastFrame()) {
            if (c.CameraName() == name) {
                return &c;
            }
        }
        return nullptr;
    }

    engine::World world;
    OverlaysLayer* layer = nullptr;
    engine::Object* managerObject = nullptr;
    UIManager_OLD* manager = nullptr;
};

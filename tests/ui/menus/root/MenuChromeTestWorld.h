/*
 * Fixture base for the menu tests. Its constructor hangs one object with the root and transition
 * components under the manager's object and starts collecting log entries. Tests then add pages,
 * popups and buttons, change state through the manager or the public pointers, advance time with
 * Frames, and read the outcome from the popup stack or the kept lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ui/framework/UITestWorld.h"

#include "ui/menus/root/KorvaneUITransitionManager.h"
#include "ui/menus/root/UIRoot.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

// The screen root and the transitions under a UI manager, with the pages and popups a test names, for the
// menus' chrome; log lines of the chrome's classes are kept.
namespace menustest {

class MenuChromeTestWorld : public uitest::UITestWorld {
protected:
    MenuChromeTestWorld() {
        rootObject = &world.CreateObject("UIRoot", &manager->GetObject());
        root = &rootObject->AddComponent<UIRoot>();
        transitions = &rootObject->AddComponent<KorvaneUITransitionManager>();
        // The sink captures this, so the destructor has to remove it before the line buffer goes
        // away.
        sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            logged.push_back(entry.category + ": " + entry.message);
        });
    }
    ~MenuChromeTestWorld() override { engine::Log::RemoveSink(sink); }

    void MakePages(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            MakePage(name);
        }
    }
    void MakePopups(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            MakePopup(name, false);
        }
    }

    /// A button object under `parent`, woken.
    UIButton& MakeButton(engine::Object& parent, const std::string& name) {
        engine::Object& object = world.CreateObject(name, &parent);
        object.AddComponent<engine::BoxCollider2D>();
        return object.AddComponent<UIButton>();
    }

    [[nodiscard]] std::vector<std::string> Stack() const { return manager->PopupStackNames(); }

    // Matches a substring of "category: message", so a test can quote just part of a line; lines
    // accumulate for the whole test.
    [[nodiscard]] bool Logged(const std::string& text) const {
        for (const std::string& line : logged) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Fixed steps of a sixtieth of a second: Frames(20) advances a third of a second.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(1.0 / 60.0);
        }
    }

    engine::Object* rootObject = nullptr;
    UIRoot* root = nullptr;
    KorvaneUITransitionManager* transitions = nullptr;
    std::vector<std::string> logged;

private:
    int sink = 0;
};

}  // namespace menustest

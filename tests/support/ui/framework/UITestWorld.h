/*
 * Screens built by MakePage and MakePopup send their signals by name to one shared recorder, whose
 * log a test drains with TakeEvents. Objects that need settings before they wake are set up while
 * inactive and then activated. PauseCount finds the master clock's count by pausing and resuming
 * it, then undoes those calls. Time is manual, so nothing here advances a frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"

#include "engine/scene/World.h"

// A world with the time manager and a UI manager at 100 pixels per unit, and screens made on demand.
namespace uitest {

// Records the signals it is a target of, as "event:object name".
class Recorder final : public engine::Component {
public:
    std::vector<std::string> events;

    void Enter(engine::Component* c) { Note("enter", c); }
    void Exit(engine::Component* c) { Note("exit", c); }
    void Show(engine::Component* c) { Note("show", c); }
    void Hide(engine::Component* c) { Note("hide", c); }
    void Removed(engine::Component* c) { Note("removed", c); }
    // Maps the names given to AddTarget onto methods; the strings in MakePage and MakePopup must
    // match these entries.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Enter", &Recorder::Enter>, engine::Answer<"Exit", &Recorder::Exit>,
        engine::Answer<"Show", &Recorder::Show>, engine::Answer<"Hide", &Recorder::Hide>,
        engine::Answer<"Removed", &Recorder::Removed>>{};

private:
    // A signal from an object named Shop is logged as "enter:Shop"; a null sender gives
    // "enter:null".
    void Note(const char* what, engine::Component* c) {
        events.push_back(std::string(what) + ":" + (c != nullptr ? c->GetObject().Name() : "null"));
    }
};

class UITestWorld : public ::testing::Test {
protected:
    UITestWorld() {
        world.GetTime().UseManualSource();
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        engine::Object& holder = world.CreateObject("UIManager");
        holder.SetActive(false);  // settings first: the manager makes its camera when it is enabled
        manager = &holder.AddComponent<UIManager>();
        manager->pixelsPerUnit = 100.0f;
        holder.SetActive(true);
        // Must exist before the first screen is made, since both makers wire their signals to its
        // object.
        recorder = &world.CreateObject("Recorder").AddComponent<Recorder>();
    }

    /// A page that wakes at once (and so hides itself), its signals recorded.
    UIPage& MakePage(const std::string& name, bool showOnAwake = false) {
        engine::Object& holder = world.CreateObject(name + "Holder");
        // Under an inactive parent the page does not wake when added, so showOnAwake and the
        // targets are in place first and signals raised while waking are recorded too.
        holder.SetActive(false);
        engine::Object& object = world.CreateObject(name, &holder);
        UIPage& page = object.AddComponent<UIPage>();
        page.showOnAwake = showOnAwake;
        page.onEnter.AddTarget(recorder->GetObject(), "Enter");
        page.onExit.AddTarget(recorder->GetObject(), "Exit");
        holder.SetActive(true);
        return page;
    }

    UIPopup& MakePopup(const std::string& name, bool pausesGame = true, bool showOnAwake = false) {
        engine::Object& holder = world.CreateObject(name + "Holder");
        holder.SetActive(false);
        engine::Object& object = world.CreateObject(name, &holder);
        UIPopup& popup = object.AddComponent<UIPopup>();
        popup.pausesGame = pausesGame;
        popup.showOnAwake = showOnAwake;
        popup.onShow.AddTarget(recorder->GetObject(), "Show");
        popup.onHide.AddTarget(recorder->GetObject(), "Hide");
        popup.onRemoveFromStack.AddTarget(recorder->GetObject(), "Removed");
        holder.SetActive(true);
        return popup;
    }

    XOL::Core::TimeSource& Master() { return *TimeManager::Instance()->MasterSource(); }

    /// The master clock's pause count, read without leaving it changed (the count has no floor).
    int PauseCount() {
        XOL::Core::TimeSource& clock = Master();
        int resumed = 0;
        // With a count of 2, two resumes end the pause, two pauses restore it and 2 is returned.
        // The cap of 100 keeps a clock that never changes state from hanging the test.
        while (clock.IsPaused() && resumed < 100) {
            clock.Resume();
            ++resumed;
        }
        for (int i = 0; i < resumed; ++i) {
            clock.Pause();
        }
        if (resumed > 0) {
            return resumed;
        }
        // Reached only when the clock is running, with a count of zero or less: pauses until it
        // stops at 1. From -2 that takes three pauses, giving 1 - 3 = -2; from 0 it takes one,
        // giving 0.
        int paused = 0;
        do {
            clock.Pause();
            ++paused;
        } while (!clock.IsPaused() && paused < 100);
        for (int i = 0; i < paused; ++i) {
            clock.Resume();
        }
        return 1 - paused;
    }

    // Swapping empties the log, so each call returns only the events since the previous one.
    std::vector<std::string> TakeEvents() {
        std::vector<std::string> out;
        out.swap(recorder->events);
        return out;
    }

    engine::World world;
    UIManager* manager = nullptr;
    Recorder* recorder = nullptr;
};

}  // namespace uitest

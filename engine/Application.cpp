/*
 * Turns quit requests into an orderly end of the run. Signals and RequestQuit set one atomic flag,
 * which RunHeadless polls between frames before running the quit hooks. Those run once, until
 * Reset clears the guard.
 */
#include "engine/Application.h"

#include <atomic>
#include <csignal>
#include <utility>
#include <vector>

#include "engine/World.h"

namespace engine {
namespace {

std::atomic<bool> gQuitRequested{false};

struct Hooks {
    std::vector<std::pair<int, std::function<void()>>> list;
    int nextId = 1;
    bool ran = false;
};

Hooks& GetHooks() {
    static Hooks hooks;
    return hooks;
}

// Stores to the flag and leaves the rest to the loop, since a signal handler may do very little.
extern "C" void OnQuitSignal(int) { gQuitRequested.store(true); }

}  // namespace

void Application::RequestQuit() { gQuitRequested.store(true); }

bool Application::QuitRequested() { return gQuitRequested.load(); }

int Application::AddQuitHook(std::function<void()> hook) {
    Hooks& h = GetHooks();
    const int id = h.nextId++;
    h.list.emplace_back(id, std::move(hook));
    return id;
}

void Application::RemoveQuitHook(int id) {
    std::erase_if(GetHooks().list, [id](const auto& e) { return e.first == id; });
}

void Application::RunQuitHooks(World& world) {
    Hooks& h = GetHooks();
    if (h.ran) {
        return;
    }
    // Set before anything is called, so a hook that calls back in returns at once.
    h.ran = true;
    world.NotifyQuit();
    // A hook may add or remove hooks; the copy keeps this walk valid.
    const auto hooks = h.list;
    for (const auto& [id, hook] : hooks) {
        hook();
    }
}

void Application::InstallSignalHandlers() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

long Application::RunHeadless(World& world, long frameLimit, double dt) {
    long frames = 0;
    while (!QuitRequested() && (frameLimit <= 0 || frames < frameLimit)) {
        world.Step(dt);
        ++frames;
    }
    RunQuitHooks(world);
    return frames;
}

void Application::Reset() {
    gQuitRequested.store(false);
    Hooks& h = GetHooks();
    // nextId keeps counting, so an old id cannot remove a newer hook.
    h.list.clear();
    h.ran = false;
}

}  // namespace engine

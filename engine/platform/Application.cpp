#include "engine/platform/Application.h"

#include <atomic>
#include <signal.h>

#include <csignal>
#include <utility>
#include <vector>

#include "engine/scene/World.h"

namespace engine {
namespace {

std::atomic<bool> gQuitRequested{false};
volatile std::sig_atomic_t gQuitSignal = 0;

// Signals whose default action ends the process and that may be caught. The crash signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP) are left alone: after one of them nothing is sound enough to save.
constexpr int kQuitSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,   SIGUSR1, SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR,  SIGSTKFLT};

ApplicationInfo& GetInfo() {
    static ApplicationInfo info;
    return info;
}

struct Hooks {
    std::vector<std::pair<int, std::function<void()>>> list;
    int nextId = 1;
    bool ran = false;
};

Hooks& GetHooks() {
    static Hooks hooks;
    return hooks;
}

extern "C" void OnQuitSignal(int signal) {
    gQuitSignal = signal;
    gQuitRequested.store(true);
}

}  // namespace

void Application::SetInfo(ApplicationInfo info) { GetInfo() = std::move(info); }

const ApplicationInfo& Application::Info() { return GetInfo(); }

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
    h.ran = true;
    world.NotifyQuit();
    const auto hooks = h.list;
    for (const auto& [id, hook] : hooks) {
        hook();
    }
}

void Application::InstallSignalHandlers() {
    struct sigaction quit {};
    quit.sa_handler = OnQuitSignal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = SA_RESTART;  // a read or write the signal interrupts goes on; the loop sees the request
    for (const int signal : kQuitSignals) {
        sigaction(signal, &quit, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int Application::QuitSignal() { return static_cast<int>(gQuitSignal); }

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
    gQuitSignal = 0;
    Hooks& h = GetHooks();
    h.list.clear();
    h.ran = false;
}

}  // namespace engine

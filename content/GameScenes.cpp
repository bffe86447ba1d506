#include "content/GameScenes.h"

#include "core/FpsCounter.h"
#include "core/TimeManager.h"
#include "engine/World.h"

namespace content {

void GameScenes::Register(engine::World& world) {
    // The first scene: the frame clock that every game clock follows, kept across every later load.
    world.RegisterScene(kFirstScene, [](engine::World& w, engine::Scene&) {
        engine::Object& time = w.CreateObject("TimeManager");
        time.AddComponent<TimeManager>();
        w.KeepAcrossLoads(time);
        // The frame-rate read-out (F1) for everyone who plays a debug session.
        engine::Object& fps = w.CreateObject("FpsCounter");
        fps.AddComponent<FpsCounter>();
        w.KeepAcrossLoads(fps);
    });
}

}  // namespace content

#include "content/GameScenes.h"

#include "content/GameSounds.h"
#include "content/MainSceneScreens.h"
#include "content/SavedStateLoader.h"
#include "content/StartupSequence.h"
#include "core/FpsCounter.h"
#include "core/CameraSky.h"
#include "core/ManagersRoot.h"
#include "core/SoundsManager.h"
#include "core/TexShiftManager.h"
#include "core/TimeManager.h"
#include "data/DateTimeManager.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneConsumableBonusManager.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneEconomy.h"
#include "data/KorvaneFBLoginPopupManager.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneRankManager.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/KorvaneSpinGameManager.h"
#include "data/KorvaneWeeklyChallenges.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvanePlayTimeCounter.h"
#include "data/KorvaneSessionsManager.h"
#include "engine/Camera.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/PhysicsLayers.h"
#include "engine/World.h"
#include "faces/GameLayers.h"
#include "race/AdditionalPoolElements.h"
#include "race/KorvaneObjectsPool.h"
#include "race/LevelRoot.h"

namespace content {
namespace {

// An environment scene: its root "Root_" + suffix holding the level root and "AdditionalItems".
void BuildEnvironment(engine::World& w, const std::string& suffix) {
    engine::Object& root = w.CreateObject("Root_" + suffix);
    // The environment's own pool entries; the race controller hands them to the pools when it loads.
    w.CreateObject("AdditionalItems", &root).AddComponent<AdditionalPoolElements>();
    root.AddComponent<LevelRoot>();
    root.AddComponent<TexShiftManager>();  // the environment's scrolling textures register here
}

// The main camera with its sky: a large unlit sphere that the camera keeps centred on itself.
void BuildMainCamera(engine::World& w) {
    engine::Object& sky = w.CreateObject("Sky");
    sky.GetTransform().SetLocalScale({1600.0f, 1600.0f, 1600.0f});
    auto material = std::make_shared<engine::Material>();
    material->color = engine::Color::FromBytes(120, 170, 225);
    material->lit = false;
    sky.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Sphere), material);

    engine::Object& camera = w.CreateObject("MainCamera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0.0f, 4.0f, -8.0f});
    engine::Camera& view = camera.AddComponent<engine::Camera>();
    view.SetFarClipPlane(2000.0f);
    view.SetCullingMask(engine::Camera::kEverything & ~(1u << engine::PhysicsLayers::kUI));  // the UI camera's
    camera.AddComponent<CameraSky>().sky = sky.GetHandle();
}

}  // namespace

void GameScenes::Register(engine::World& world) {
    // The engine knows nothing of the game: its layer names and sound recipes come first, before any scene
    // names a layer or asks for a clip.
    GameLayers::Register();
    GameSounds::Register();
    // The first scene: the frame clock that every game clock follows, kept across every later load, and the
    // start-up that brings in the main scene and Europe.
    world.RegisterScene(kFirstScene, [](engine::World& w, engine::Scene&) {
        engine::Object& time = w.CreateObject("TimeManager");
        time.AddComponent<TimeManager>();
        w.KeepAcrossLoads(time);
        // The frame-rate read-out (F1) for everyone who plays a debug session.
        engine::Object& fps = w.CreateObject("FpsCounter");
        fps.AddComponent<FpsCounter>();
        w.KeepAcrossLoads(fps);
        w.CreateObject("Startup").AddComponent<StartupSequence>();
    });

    // The main scene: the configuration loader, trusted time, sessions and the managers root.
    world.RegisterScene("scene", [](engine::World& w, engine::Scene&) {
        engine::Object& loader = w.CreateObject("KorvaneDataLoader");
        loader.AddComponent<KorvaneDataLoader>();
        w.KeepAcrossLoads(loader);

        engine::Object& sessions = w.CreateObject("KorvaneSessionsManager");
        sessions.AddComponent<DateTimeManager>();
        sessions.AddComponent<KorvaneSessionsManager>();
        sessions.AddComponent<KorvanePlayTimeCounter>();
        w.KeepAcrossLoads(sessions);

        engine::Object& economy = w.CreateObject("KorvaneEconomy");
        economy.AddComponent<KorvaneEconomy>();
        w.KeepAcrossLoads(economy);
        engine::Object& achievements = w.CreateObject("KorvaneAchievements");
        achievements.AddComponent<KorvaneAchievements>();
        w.KeepAcrossLoads(achievements);

        // The progression managers live under the managers root, which keeps them across loads and hangs them
        // under the current level root, so the level's broadcasts reach them.
        engine::Object& managers = w.CreateObject("ManagersRoot");
        w.CreateObject("KorvaneFuelManager", &managers).AddComponent<KorvaneFuelManager>();
        w.CreateObject("KorvaneDailyBonusManager", &managers).AddComponent<KorvaneDailyBonusManager>();
        w.CreateObject("KorvaneRankManager", &managers).AddComponent<KorvaneRankManager>();
        w.CreateObject("KorvaneSpinGameManager", &managers).AddComponent<KorvaneSpinGameManager>();
        w.CreateObject("KorvaneConsumableBonusManager", &managers).AddComponent<KorvaneConsumableBonusManager>();
        w.CreateObject("KorvaneFBLoginPopupManager", &managers).AddComponent<KorvaneFBLoginPopupManager>();
        managers.AddComponent<ManagersRoot>();

        // The race controller's object: its missions and weekly challenges load and save with the record; the
        // pools of everything the race puts on the road (their template list comes with the road's content).
        engine::Object& gameplay = w.CreateObject("GameplayManagers");
        gameplay.SetTag("GameplayManagers");
        gameplay.AddComponent<KorvaneObjectsPool>();
        gameplay.AddComponent<KorvaneSingleRunMissions>();
        gameplay.AddComponent<KorvaneWeeklyChallenges>();

        w.CreateObject("SavedState").AddComponent<SavedStateLoader>();
        w.CreateObject("SoundsManager").AddComponent<SoundsManager>();
        BuildMainCamera(w);
        MainSceneScreens::Build(w);
    });

    world.RegisterScene("scene_eu", [](engine::World& w, engine::Scene&) { BuildEnvironment(w, "eu"); });
    world.RegisterScene("scene_ny", [](engine::World& w, engine::Scene&) { BuildEnvironment(w, "ny"); });
    world.RegisterScene("scene_us", [](engine::World& w, engine::Scene&) { BuildEnvironment(w, "us"); });
    world.RegisterScene("scene_as", [](engine::World& w, engine::Scene&) { BuildEnvironment(w, "as"); });
}

}  // namespace content

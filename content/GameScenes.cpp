#include "content/GameScenes.h"

#include "content/GameSounds.h"
#include "content/MainSceneScreens.h"
#include "content/CarTemplates.h"
#include "content/PopulationTemplates.h"
#include "content/PursuerTemplates.h"
#include "content/RaceScene.h"
#include "content/race/EnvironmentScene.h"
#include "core/FpsCounter.h"
#include "core/CameraSky.h"
#include "core/ManagersRoot.h"
#include "core/SoundsManager.h"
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
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/World.h"
#include "faces/GameLayers.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/road/TrackObstaclesManager.h"
#include "race/level/LevelRoot.h"
#include "services/ads/KorvaneCoinsService.h"
#include "services/ads/KorvaneDaysCounterForAdvertising.h"
#include "services/ads/KorvaneInterstitialsManager.h"
#include "services/ads/MyAdivery.h"
#include "services/ads/myAddManager.h"
#include "services/analytics/KorvaneOmniataManager.h"
#include "services/gifts/code.h"
#include "services/googleplus/KorvaneSocial.h"
#include "services/social/KorvaneVlSocialApiData.h"
#include "services/social/VlSocialApiManager.h"
#include "services/platform/GA.h"
#include "services/platform/KorvaneAdjustManager.h"
#include "services/platform/KorvaneAppsFlyerManager.h"
#include "services/platform/KorvaneNewsIntegration.h"
#include "services/platform/KorvaneRateIt.h"
#include "services/platform/intent.h"
#include "services/platform/localNotif.h"
#include "services/platform/timeScale.h"
#include "services/store/KorvaneInAppManager.h"
#include "ui/menus/root/UIPreloader.h"
#include "ui/race/RewardArt.h"

namespace content {
namespace {

// The one level of the game, kept across every load: the level root and its index, the parent of the race
// controller's object, the player's car, the objects placed on the road and each environment's root in
// turn, so switching environments keeps the car and a level broadcast reaches each receiver once.
engine::Object& BuildLevelRoot(engine::World& w) {
    engine::Object& level = w.CreateObject("LevelRoot");
    LevelRoot& root = level.AddComponent<LevelRoot>();
    // The road runs along +z from the origin for as long as a run lasts.
    root.worldBoundsMin = {-2000.0f, -1000.0f, -2000.0f};
    root.worldBoundsMax = {2000.0f, 1000.0f, 250000.0f};
    root.layersName = {"Road"};
    w.KeepAcrossLoads(level);
    return level;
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
    // The far road fades into the background (the horizon's colour, set by each environment) instead of
    // appearing out of nothing.
    view.SetFog(GameScenes::kRoadFogStart, GameScenes::kRoadFogEnd);
    view.SetCullingMask(engine::Camera::kEverything & ~(1u << engine::PhysicsLayers::kUI));  // the UI camera's
    camera.AddComponent<CameraSky>().sky = sky.GetHandle();
}

// The social back end's client and its settings, only when a back end is set: without one the game runs
// as it does with nobody logged in.
void BuildSocialBackEnd(engine::World& w, const ServerAddresses& servers) {
    engine::Object& object = w.CreateObject("VlSocialApiManager");
    auto& names = object.AddComponent<KorvaneVlSocialApiData>();
    names.levelPropertyName = "level";
    names.experiencePropertyName = "experience";
    names.leaderboardIds = {"korvane_eu", "korvane_as", "korvane_ny", "korvane_us"};  // by location index
    auto& manager = object.AddComponent<VlSocialApiManager>();
    if (!servers.socialApiKey.empty()) {
        manager.apiKey = servers.socialApiKey;
    }
    if (!servers.socialHmacKey.empty()) {
        manager.hmacKey = servers.socialHmacKey;
    }
    manager.loginAsGuestAtStart = servers.socialGuestLogin;
    manager.serverAddress = servers.social;  // its client is made when it wakes, after the scene is built
    w.KeepAcrossLoads(object);
}

// The links out of the game, the reminder, the design events, the rate prompt, the news counts and the
// attribution managers.
void BuildPlatformGlue(engine::World& w, const PlatformSettings& platform) {
    w.CreateObject(std::string(intent::kObjectName)).AddComponent<intent>(platform.storeRateUrl, platform.storeMoreUrl);
    w.CreateObject("localNotif").AddComponent<localNotif>().recordFile = platform.reminderFile;
    w.CreateObject("GA").AddComponent<GA>(std::filesystem::path(platform.analyticsLog));
    w.CreateObject("timeScale").AddComponent<timeScale>();
    w.CreateObject("KorvaneRateIt").AddComponent<KorvaneRateIt>();
    w.CreateObject("KorvaneNewsIntegration").AddComponent<KorvaneNewsIntegration>();
    w.CreateObject("KorvaneAdjustManager").AddComponent<KorvaneAdjustManager>();
    w.CreateObject("KorvaneAppsFlyerManager").AddComponent<KorvaneAppsFlyerManager>();
}

}  // namespace

void GameScenes::Register(engine::World& world, const ServerAddresses& servers, const PlatformSettings& platform) {
    // The engine knows nothing of the game: its layer names and sound recipes come first, before any scene
    // names a layer or asks for a clip.
    GameLayers::Register();
    GameSounds::Register();
    code::SetHost(servers.giftCodes);
    CarTemplates::Register(world);
    PopulationTemplates::Register(world);
    PursuerTemplates::Register(world);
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
        // Kept: loading the main scene replaces the boot scene, and the start-up must live on to load Europe.
        engine::Object& startup = w.CreateObject("Startup");
        startup.AddComponent<UIPreloader>();
        w.KeepAcrossLoads(startup);
    });

    // The main scene: the configuration loader, trusted time, sessions and the managers root.
    world.RegisterScene("scene", [servers, platform](engine::World& w, engine::Scene&) {
        // The analytics first: everything after it may send events.
        w.CreateObject("KorvaneOmniataManager")
            .AddComponent<KorvaneOmniataManager>(std::filesystem::path(platform.analyticsLog));
        BuildPlatformGlue(w, platform);

        engine::Object& loader = w.CreateObject("KorvaneDataLoader");
        loader.AddComponent<KorvaneDataLoader>().configurationZipURL = servers.configuration;
        w.KeepAcrossLoads(loader);

        engine::Object& sessions = w.CreateObject("KorvaneSessionsManager");
        sessions.AddComponent<DateTimeManager>().SetTimeServerAddress(servers.time);
        sessions.AddComponent<KorvaneSessionsManager>();
        sessions.AddComponent<KorvanePlayTimeCounter>();
        w.KeepAcrossLoads(sessions);

        engine::Object& inApp = w.CreateObject("KorvaneInAppManager");
        inApp.AddComponent<KorvaneInAppManager>();
        w.KeepAcrossLoads(inApp);
        // After the sessions manager: the advertising day counts and policy listen to its session begin.
        engine::Object& ads = w.CreateObject("KorvaneAds");
        ads.AddComponent<KorvaneDaysCounterForAdvertising>();
        ads.AddComponent<KorvaneInterstitialsManager>();
        ads.AddComponent<KorvaneCoinsService>();
        ads.AddComponent<myAddManager>();
        ads.AddComponent<MyAdivery>();
        w.KeepAcrossLoads(ads);

        engine::Object& economy = w.CreateObject("KorvaneEconomy");
        economy.AddComponent<KorvaneEconomy>();
        w.KeepAcrossLoads(economy);
        // Before the achievements, which ask it for their ids when they wake.
        engine::Object& social = w.CreateObject("KorvaneSocial");
        social.AddComponent<KorvaneSocial>();
        w.KeepAcrossLoads(social);
        if (!servers.social.empty()) {
            BuildSocialBackEnd(w, servers);
        }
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
        KorvaneConsumableBonusManager& bonuses =
            w.CreateObject("KorvaneConsumableBonusManager", &managers).AddComponent<KorvaneConsumableBonusManager>();
        bonuses.coinsSpriteRef = RewardArt::ConsumableSprite(gamedata::ConsumableType::CoinsPack);
        bonuses.gemsSpriteRef = RewardArt::ConsumableSprite(gamedata::ConsumableType::GemsPack);
        bonuses.fuelSpriteRef = RewardArt::ConsumableSprite(gamedata::ConsumableType::FuelPack);
        bonuses.fuelFreezeSpriteRef = RewardArt::ConsumableSprite(gamedata::ConsumableType::FuelFreeze);
        bonuses.freeSpinsSpriteRef = RewardArt::ConsumableSprite(gamedata::ConsumableType::FreeSpinsPack);
        w.CreateObject("KorvaneFBLoginPopupManager", &managers).AddComponent<KorvaneFBLoginPopupManager>();
        managers.AddComponent<ManagersRoot>();

        engine::Object& level = BuildLevelRoot(w);
        w.CreateObject("SoundsManager").AddComponent<SoundsManager>();
        BuildMainCamera(w);
        RaceScene::Build(w, level);
        MainSceneScreens::Build(w);
        RaceScene::BuildScreens(w);
    });

    for (const char* suffix : {"eu", "ny", "us", "as"}) {
        world.RegisterScene(std::string("scene_") + suffix,
                            [suffix](engine::World& w, engine::Scene&) { EnvironmentScene::Build(w, suffix); });
    }
}

}  // namespace content

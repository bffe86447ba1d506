#include "content/RaceScene.h"

#include "content/CarTemplates.h"
#include "content/PopulationTemplates.h"
#include "content/PursuerTemplates.h"

#include "content/race/BillboardPosters.h"

#include "race/objects/ExternalTexturesManager.h"
#include "race/camera/FollowCharacter.h"
#include "race/objects/FriendMarkerBehaviour.h"
#include "race/camera/InterpolateState.h"
#include "race/spawning/KorvaneFBFriendsSpawner.h"
#include "race/gameplay/KorvaneCore.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/objects/KorvaneFireworks.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneEffectsSounds.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/spawning/KorvaneEnemiesManager.h"
#include "race/spawning/KorvaneObjectsPool.h"
#include "race/sounds/KorvaneSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/level/LevelRoot.h"
#include "race/camera/MenuCameraState.h"
#include "race/road/TrackObstaclesManager.h"
#include "race/gameplay/UISharedData.h"
#include "race/tutorial/KorvaneTutorialManager.h"
#include "ui/framework/UIManagerFace.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/menus/root/StartPageScreens.h"
#include "ui/menus/root/UIStartPage.h"
#include "ui/race/IngameScreens.h"
#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/UIGenericEvents.h"
#include "ui/race/UIMissionsPanel.h"
#include "ui/menus/root/UIRoot.h"

#include "services/platform/KorvaneBackButtonManager.h"

#include "core/FiniteStateMachine.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/KorvaneWeeklyChallenges.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/DrawInterpolation.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/World.h"

#include <string>

namespace content {
namespace {

// The camera machine's states, and the master-clock seconds the blend from the menus' view into the chase
// takes at a run's start.
constexpr int kCameraFollow = 0;
constexpr int kCameraMenu = 1;
constexpr int kCameraBlend = 2;
constexpr float kCameraBlendSeconds = 1.5f;

std::vector<engine::Handle<engine::Object>> Cars(engine::World& w, const char* region) {
    std::vector<engine::Handle<engine::Object>> cars;
    for (int n = 1; n <= 5; ++n) {
        if (engine::Object* car = w.Template("Car_" + std::to_string(n) + "_" + region)) {
            cars.push_back(car->GetHandle());
        }
    }
    return cars;
}

// A friend's sign: a post with a board and, on it, the friend's picture ("player_sign/fb_user"), kept
// inactive as the spawner's template.
engine::Object& BuildFriendMarker(engine::World& w, engine::Object& parent) {
    engine::Object& marker = w.CreateObject("FriendMarker", &parent);
    marker.AddComponent<FriendMarkerBehaviour>();
    static const auto post = [] {
        auto material = std::make_shared<engine::Material>();
        material->color = engine::Color::FromBytes(240, 240, 235);
        return material;
    }();
    engine::Object& pole = w.CreateObject("post", &marker);
    pole.GetTransform().SetLocalPosition({9.8f, 2.0f, 0.0f});
    pole.GetTransform().SetLocalScale({0.2f, 2.0f, 0.2f});
    pole.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Cylinder), post);
    engine::Object& sign = w.CreateObject("player_sign", &marker);
    sign.GetTransform().SetLocalPosition({9.8f, 4.6f, 0.0f});
    static const auto picture = [] {
        engine::Image image(64, 64);
        auto pixels = image.Pixels();
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // A head and shoulders in white on blue: the default user picture.
                const float dx = static_cast<float>(x) - 32.0f;
                const float head = dx * dx + (static_cast<float>(y) - 40.0f) * (static_cast<float>(y) - 40.0f);
                const float body = dx * dx * 0.5f + (static_cast<float>(y) - 6.0f) * (static_cast<float>(y) - 6.0f);
                const bool person = head < 130.0f || (y < 24 && body < 300.0f);
                const auto at = static_cast<std::size_t>((y * 64 + x) * 4);
                pixels[at] = person ? 250 : 60;
                pixels[at + 1] = person ? 250 : 90;
                pixels[at + 2] = person ? 250 : 170;
                pixels[at + 3] = 255;
            }
        }
        return std::make_shared<const engine::Texture>(std::move(image), "DefaultUserPicture");
    }();
    engine::Object& user = w.CreateObject("fb_user", &sign);
    user.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    user.AddComponent<engine::SpriteRenderer>(engine::Sprite(picture, engine::Rect{0.0f, 0.0f, 64.0f, 64.0f}));
    marker.SetActive(false);
    return marker;
}

void BuildController(engine::World& w, engine::Object& level) {
    engine::Object& gameplay = w.CreateObject("GameplayManagers", &level);
    gameplay.SetTag("GameplayManagers");
    // The missions and weekly challenges load and save with the player's record.
    gameplay.AddComponent<KorvaneSingleRunMissions>();
    gameplay.AddComponent<KorvaneWeeklyChallenges>();
    // The pools of everything the race puts on the road (the environments add their traffic).
    auto& pools = gameplay.AddComponent<KorvaneObjectsPool>();
    pools.poolList = PopulationTemplates::MainPoolList(w);
    for (KorvaneObjectsPool::PoolData& entry : PursuerTemplates::PoolList(w)) {
        pools.poolList.push_back(std::move(entry));
    }
    gameplay.AddComponent<TrackObstaclesManager>();  // road works and central mud, placed by the spawner
    gameplay.AddComponent<KorvaneEnvironment>();
    gameplay.AddComponent<KorvaneTutorialManager>();  // the first run's tutorial; hears "Load" and "Save"
    auto& controller = gameplay.AddComponent<KorvaneGameplay>();
    controller.Cars_EU = Cars(w, "europe");
    controller.Cars_USA = Cars(w, "american");
    controller.Cars_JP = Cars(w, "oriental");
    controller.Cars_NY = Cars(w, "muscle");
    if (!controller.Cars_EU.empty()) {
        controller.carsList = {controller.Cars_EU.front()};
        for (const gamedata::CarId special : CarTemplates::kSpecialVehicles) {  // entries 1 (bigfoot) to 5 (plane)
            engine::Object* vehicle = w.Template(std::string(gamedata::NameOf(special)));
            controller.carsList.push_back(vehicle != nullptr ? vehicle->GetHandle() : engine::Handle<engine::Object>());
        }
    }
    controller.blinkCarSound = w.Service<engine::Audio>().Clips().Get("blinkCarSound");
    for (int n = 1; n <= 6; ++n) {
        if (engine::Object* effect = w.Template(CarTemplates::SlipstreamEffect(n))) {
            controller.slipstreamFX[static_cast<std::size_t>(n - 1)] = effect->GetHandle();
        }
    }
    gameplay.AddComponent<KorvaneSpawnManager>().objectsToSpawn = PopulationTemplates::SpawnRules();
    gameplay.AddComponent<KorvaneEnemiesManager>();  // the police waves, the helicopter and the road blocks
    // Friends' signs by the road (nobody logs in to the social back end here, so none is placed).
    gameplay.AddComponent<KorvaneFBFriendsSpawner>().markerTemplate = BuildFriendMarker(w, gameplay).GetHandle();
    // The roadside billboards' sponsor pictures, fetched from the data folder; without them the generated
    // posters stay.
    auto& billboards = w.CreateObject("ExternalTextures", &level).AddComponent<ExternalTexturesManager>();
    billboards.tagsEnable = {ExternalTexturesManager::SponsorTags::Sponsor};
    for (int i = 0; i < BillboardPosters::kCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        billboards.texturesList.push_back({BillboardPosters::PictureFile(i), nullptr, BillboardPosters::Materials()[at]});
        billboards.defaultImages.push_back(BillboardPosters::Posters()[at]);
    }
}

// The reward screens' fireworks, kept with the race's managers.
void BuildFireworks(engine::World& w, engine::Object& level) {
    auto& fireworks = w.CreateObject("Fireworks", &level).AddComponent<KorvaneFireworks>();
    if (engine::Object* burst = w.Template("Fx_Fireworks")) {
        fireworks.fireworksTemplate = burst->GetHandle();
    }
}

void BuildSounds(engine::World& w, engine::Object& level) {
    engine::ClipLibrary& clips = w.Service<engine::Audio>().Clips();
    engine::Object& object = w.CreateObject("Sounds", &level);
    object.SetTag("Sounds");
    object.AddComponent<KorvaneSoundsManager>();

    auto& game = object.AddComponent<KorvaneSounds>();
    game.ingameMusic = clips.Get("ingameMusic");
    game.metersOk = clips.Get("metersOk");
    for (int i = 0; i < 3; ++i) {
        game.bonusTurbo.push_back(clips.Get("bonusTurbo_" + std::to_string(i)));
    }
    game.bonusMoney = clips.Get("bonusMoney");
    game.bonusBigMoney = clips.Get("bonusBigMoney");
    game.bonusMagnet = clips.Get("bonusMagnet");
    game.bonusShield = clips.Get("bonusShield");
    constexpr std::array<const char*, KorvaneSounds::kGeneralSounds> kGeneral = {
        "ramp", "startBigfoot", "startTank", "tankCannon", "landing", "landingTank", "backToCar",
        "jingleTv", "moneyOnAir", "ufoTractorBeam", "planeGun", "woodHit", "missionCompleted"};
    for (std::size_t i = 0; i < kGeneral.size(); ++i) {
        game.generalSounds[i] = clips.Get(kGeneral[i]);
    }
    game.firetruckSiren = clips.Get("firetruckSiren");
    game.wind = clips.Get("wind");
    constexpr std::array<const char*, KorvaneSounds::kSpokenTypes> kSpeech = {
        "speechInitial", "speechTank", "speechBigfoot", "speechBolt", "speechCheckpoint", "speechTruckTurbo",
        "speechCollision", "speechTimeEnded", "speechBadGuy", "speechHurry", "speechBoom", "speechPoliceEnter",
        "speechHelicopterEnter", "speechPlaneEnter", "speechUFOEnter", "speechFiretruckEnter"};
    for (std::size_t i = 0; i < kSpeech.size(); ++i) {
        for (int line = 0; line < 3; ++line) {
            game.speeches[i].push_back(clips.Get(std::string(kSpeech[i]) + "_" + std::to_string(line)));
        }
    }
    for (int group = 0; group < 2; ++group) {
        auto& first = game.speechReporterFirstPart.emplace_back();
        auto& second = game.speechReporterSecondPart.emplace_back();
        for (int line = 0; line < 2; ++line) {
            const std::string suffix = "_" + std::to_string(group) + "_" + std::to_string(line);
            first.push_back(clips.Get("speechReporterFirstPart" + suffix));
            second.push_back(clips.Get("speechReporterSecondPart" + suffix));
        }
    }

    auto& ui = object.AddComponent<KorvaneInterfaceSounds>();
    ui.scroll_car = clips.Get("scroll_car");
    ui.popup = clips.Get("popup");
    ui.buy = clips.Get("buy");
    ui.change_location = clips.Get("change_location");
    ui.counter_star = clips.Get("counter_star");
    ui.counter_coin = clips.Get("counter_coin");
    ui.panel_exit = clips.Get("panel_exit");
    ui.panel_enter = clips.Get("panel_enter");
    ui.padlock_open = clips.Get("padlock_open");
    ui.spin_peg = clips.Get("spin_peg");
    ui.spin_coin = clips.Get("spin_coin");
    ui.spin_powerup = clips.Get("spin_powerup");
    ui.spin_main = clips.Get("spin_main");
    ui.fireworks = clips.Get("fireworks");
    ui.click = clips.Get("click");
    ui.hurryUp = clips.Get("hurryUp");
    ui.ready = clips.Get("ready");
    ui.go = clips.Get("go");
    ui.swish = clips.Get("swish");
    ui.turboExplosion = clips.Get("turboExplosion");
    ui.offgameMusic = clips.Get("offgameMusic");
    ui.jinglePos = clips.Get("jinglePos");
    ui.endingTime = clips.Get("endingTime");
    for (int i = 0; i < 3; ++i) {
        ui.checkPointClips.push_back(clips.Get("checkPointClips_" + std::to_string(i)));
    }

    auto& fx = object.AddComponent<KorvaneEffectsSounds>();
    for (int i = 0; i < 3; ++i) {
        fx.Explosions.push_back(clips.Get("Explosions_" + std::to_string(i)));
    }
}

void BuildCameraRig(engine::World& w) {
    engine::Object* camera = w.Find("MainCamera");
    if (camera == nullptr) {
        return;
    }
    camera->AddComponent<engine::AudioListener>();
    auto& follow = camera->AddComponent<FollowCharacter>();
    // The camera's machine, stepped once per physics step: the menus' view of the car until the car starts
    // running, then a blend into the chase, then the chase (the follow step, once per step in each state).
    auto& machine = camera->AddComponent<FiniteStateMachine>();
    machine.updateFunction = FiniteStateMachine::UpdateFunction::FixedUpdate;
    machine.states = {{kCameraFollow, "OnFollowCharaEnter", "OnFollowCharaExec", "OnFollowCharaExit"},
                      {kCameraMenu, "OnMenuCameraEnter", "OnMenuCameraExec", "OnMenuCameraExit"},
                      {kCameraBlend, "OnInterpolateStateEnter", "OnInterpolateStateExec", "OnInterpolateStateExit"}};
    machine.startState = kCameraMenu;
    auto& menu = camera->AddComponent<MenuCameraState>();
    menu.stateId = kCameraMenu;
    menu.blendStateId = kCameraBlend;
    menu.sourceOffset = follow.slideshowSourceOffset;
    menu.targetOffset = follow.slideshowTargetOffset;
    auto& blend = camera->AddComponent<InterpolateState>();
    blend.SetNextStateId(kCameraFollow);
    blend.SetInterpolateInTime(kCameraBlendSeconds);
    // Moved on the physics step like the car it follows: drawn between the last two steps, so the view
    // glides at the display's rate instead of juddering at the step's.
    w.Service<engine::DrawInterpolation>().Add(camera->GetTransform());
}

engine::Object& Page(engine::World& w, engine::Object& parent, const char* name) {
    engine::Object& page = w.CreateObject(name, &parent);
    page.SetLayer(engine::PhysicsLayers::kUI);
    page.AddComponent<UIPage>();
    return page;
}

}  // namespace

void RaceScene::Build(engine::World& w, engine::Object& level) {
    // Everything taking part in a run hangs below the level root, so its broadcasts reach it all.
    BuildController(w, level);
    if (engine::Object* first = w.Template("Car_1_europe")) {
        engine::Object& player = w.Instantiate(*first, &level);
        player.SetName("Player");
        player.SetTag("Player");
    }
    BuildSounds(w, level);
    BuildFireworks(w, level);
    w.CreateObject("KorvaneCore").AddComponent<KorvaneCore>();
    BuildCameraRig(w);
}

void RaceScene::BuildScreens(engine::World& w) {
    engine::Object* manager = w.Find("UIManager");
    if (manager == nullptr) {
        return;
    }
    manager->AddComponent<UIManagerFace>();
    // The one route of the back key; its object keeps itself across scene loads.
    w.CreateObject("KorvaneBackButtonManager").AddComponent<KorvaneBackButtonManager>();
    manager->AddComponent<KorvaneIngameHiScoreCheck>();
    if (engine::Object* root = manager->Find("UIRoot")) {
        auto& shared = root->AddComponent<UISharedData>();
        shared.maxSlipstreamMultiplier = 10;
        shared.scoreForMeter = 10;
    }
    // The shops' buy sparkle, which the boosters stop when they are set up ("UI/FxUIBuy"); its look comes
    // with the shops.
    // A root object, so that its parts are found by their paths ("UI/FxUIBuy", "UI/MissionsPanel").
    engine::Object& ui = w.CreateObject("UI");
    engine::ParticleSystemSettings sparkle;
    sparkle.playOnAwake = false;
    sparkle.loop = false;
    w.CreateObject("FxUIBuy", &ui).AddComponent<engine::ParticleSystem>(sparkle);
    w.CreateObject("MissionsPanel", &ui).AddComponent<UIMissionsPanel>();  // the in-race mission announcement
    ui.AddComponent<UIGenericEvents>();  // what the screens' animation events call
    engine::Object& start = Page(w, *manager, "StartPage");
    start.AddComponent<UIStartPage>();
    StartPageScreens::Build(w, start);
    // Each time the start page shows, the camera goes back to the menus' view, so every run starts with the
    // blend into the chase.
    if (engine::Object* camera = w.Find("MainCamera")) {
        start.GetComponent<UIPage>()->onEnter.AddTarget(*camera, "ShowMenuCamera");
    }
    engine::Object& hud = IngameScreens::BuildIngamePage(w, *manager);
    if (engine::Object* root = manager->Find("UIRoot")) {
        if (UIRoot* screenRoot = root->GetComponent<UIRoot>()) {
            screenRoot->UIHUDGO = hud.GetHandle();
        }
    }
    IngameScreens::BuildPausePopup(w, *manager);
    IngameScreens::BuildSaveMePopup(w, *manager);
    IngameScreens::BuildRunFlyer(w, *manager);
}

}  // namespace content

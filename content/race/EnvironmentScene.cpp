/*
 * Assembles one environment's object tree in code: pool entries, road, ambient stages, sky,
 * horizon and sun. The suffix selects both the look, which colours everything, and the catalogue
 * entry, which supplies the road's tuning, blocks and stages. RoadBlockFactory turns that entry
 * into block templates, and FillTrack hands them to the track as handles. Build also changes state
 * outside its own tree, namely the render device's ambient colour and the main camera's
 * background, so the environment built last decides both.
 */
#include "content/race/EnvironmentScene.h"

#include "content/PopulationTemplates.h"

#include "content/race/RoadBlockFactory.h"
#include "content/race/MeshBuilder.h"
#include "content/race/RoadLook.h"
#include "content/race/SceneryKit.h"

#include "core/TexShiftManager.h"
#include "data/EmbeddedDocuments.h"
#include "race/spawning/AdditionalPoolElements.h"
#include "race/road/AmbientController.h"
#include "race/camera/KorvaneSkyManager.h"
#include "race/level/LevelRoot.h"
#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingTrackModified.h"

#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/World.h"

namespace content {
namespace {

// As a diameter this puts the dome 750 metres out, behind the backdrop's 620.
constexpr float kSkyDiameter = 1500.0f;  // inside the far plane, beyond the ground's reach
constexpr float kBackdropRadius = 620.0f;

// Copies the tuning and turns the factory's raw block pointers into handles, one AmbientData for
// each ambient in catalogue order.
void FillTrack(NeverendingTrackModified& track, const BlockCatalogue::EnvironmentDef& env,
               const std::vector<RoadBlockFactory::AmbientTemplates>& templates) {
    const BlockCatalogue::Tuning& t = env.tuning;
    track.randomSetSize = t.randomSetSize;
    track.minDistance = t.minDistance;
    track.distForDeletion = t.distForDeletion;
    track.relaxDeltaTimeMin = t.relaxDeltaTimeMin;
    track.relaxDeltaTimeMax = t.relaxDeltaTimeMax;
    track.noRelaxAfterMeters = t.noRelaxAfterMeters;
    for (const auto& ambient : templates) {
        NeverendingTrackModified::AmbientData data;
        data.ambientId = ambient.id;
        // An ambient may have no first or last block; its handle then keeps its default value.
        if (ambient.first != nullptr) {
            data.firstAmbientBlock = ambient.first->HandleAs<NeverendingBlock>();
        }
        if (ambient.last != nullptr) {
            data.lastAmbientBlock = ambient.last->HandleAs<NeverendingBlock>();
        }
        for (NeverendingBlock* block : ambient.blocks) {
            data.blocks.push_back(block->HandleAs<NeverendingBlock>());
        }
        track.ambientsBlockList.push_back(std::move(data));
    }
}

}  // namespace

// Parsed on the first call and kept until the program ends. That lifetime matters: the block
// templates registered from this catalogue hold references to its block definitions and read them
// whenever a block is built.
const BlockCatalogue& EnvironmentScene::Catalogue() {
    static const BlockCatalogue catalogue = BlockCatalogue::Parse(::EmbeddedDocuments::BlocksXml());
    return catalogue;
}

void EnvironmentScene::Build(engine::World& world, const std::string& suffix) {
    const EnvironmentLook& look = RoadLook::For(suffix);
    engine::Object& root = world.CreateObject("Root_" + suffix);
    // The environment's own pool entries; the race controller hands them to the pools when it loads.
    world.CreateObject("AdditionalItems", &root).AddComponent<AdditionalPoolElements>().additionalPoolList =
        PopulationTemplates::EnvironmentPoolList(world, suffix);
    root.AddComponent<TexShiftManager>();  // the environment's scrolling textures register here

    engine::Object& trackObject = world.CreateObject("Track", &root);
    NeverendingTrackModified& track = trackObject.AddComponent<NeverendingTrackModified>();
    PopulationTemplates::AddAnimatedObstacles(world, trackObject);
    AmbientController& ambients = root.AddComponent<AmbientController>();
    ambients.ingameMusic = world.Service<engine::Audio>().Clips().Get("ingameMusic");
    // An unknown suffix is logged and leaves the track and the stage list unfilled, but the sky,
    // horizon and sun are still built.
    if (const BlockCatalogue::EnvironmentDef* env = Catalogue().Find(suffix)) {
        // The factory runs to its end first, so the track receives blocks whose exit lists are
        // already linked.
        FillTrack(track, *env, RoadBlockFactory::Build(world, *env));
        for (const auto& stage : env->stages) {
            ambients.ambientConfigurationList.push_back(
                {stage.ambients, stage.minDuration, stage.maxDuration, stage.minSingleDuration, stage.maxSingleDuration});
        }
    } else {
        engine::Log::Error("EnvironmentScene", "the block catalogue has no environment \"" + suffix + "\"; its road is empty");
    }

    engine::Object& sky = world.CreateObject("Sky", &root);
    sky.GetTransform().SetLocalScale({kSkyDiameter, kSkyDiameter, kSkyDiameter});
    sky.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Sphere), RoadLook::Sky(look));
    sky.AddComponent<KorvaneSkyManager>();

    // The horizon: far hills, mesas or skylines all round, kept at the same distance from the car.
    engine::Object& backdrop = world.CreateObject("Backdrop", &root);
    // No road block is being dressed here, so the length is 0 and a fixed seed stands where a
    // block's own seed would go.
    SceneryKit kit(look, 0.0f, 7u);
    MeshBuilder far;
    kit.Backdrop(far, kBackdropRadius);
    // The horizon takes the glow material, the one the blocks use for their lights, rather than
    // the scenery material.
    backdrop.AddComponent<engine::MeshRenderer>(far.Build(), RoadLook::Glow(look));
    // The same component as on the sky dome, so both are moved by one rule and keep their places
    // relative to each other.
    backdrop.AddComponent<KorvaneSkyManager>();

    engine::Object& sun = world.CreateObject("Sun", &root);
    sun.GetTransform().SetEulerAngles(look.sunEuler);
    engine::Light& light = sun.AddComponent<engine::Light>();
    light.SetColor(look.sun);
    light.SetIntensity(look.sunIntensity);
    // This is set on the shared render device, not on an object under the root, so removing the
    // root does not restore the old colour.
    world.Service<engine::RenderDevice>().SetAmbientColor(look.ambient);
    // The main camera's fog fades into its background: the horizon's colour of this environment.
    if (engine::Object* eye = world.FindWithTag("MainCamera")) {
        if (auto* camera = eye->GetComponent<engine::Camera>()) {
            camera->SetBackgroundColor(look.skyHorizon);
        }
    }

    // One level for the whole game: the environment hangs under the main scene's kept level root.
    if (LevelRoot* level = LevelRoot::Instance()) {
        root.SetParent(&level->GetObject(), false);
    }
}

}  // namespace content

/*
 * Puts pictures on billboard materials along one of two paths chosen by enableReloadedSDK. Without
 * it, Start runs a sequence that downloads the entries of texturesList one after another and then
 * sets isReady. With it, the default pictures are spread over those materials at once, and
 * OnLevelStarted either repeats this or hands out preloaded materials. PreloadReloadedTextures has
 * to run before that hand-out, or AssignMaterials finds nothing to give. BuildAdvertObjects gives
 * each material a child object under one shared holder.
 */
#include "race/objects/ExternalTexturesManager.h"

#include "race/objects/AdvRootBehaviour.h"
#include "race/objects/AdvertisingTag.h"

#include "core/CoreUtils.h"

#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebService.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kLog = "ExternalTexturesManager";

}  // namespace

// Only settings are copied. The holder's handle stays behind, so a copy that builds its own advert
// objects does not destroy the original's.
ExternalTexturesManager::ExternalTexturesManager(const ExternalTexturesManager& other)
    : engine::Component(other),
      enableReloadedSDK(other.enableReloadedSDK),
      preloadReloadedADV(other.preloadReloadedADV),
      tagsEnable(other.tagsEnable),
      defaultImages(other.defaultImages),
      texturesList(other.texturesList),
      reloadedImages(other.reloadedImages) {}

const char* ExternalTexturesManager::TagName(SponsorTags tag) {
    switch (tag) {
        case SponsorTags::Sponsor: return "Sponsor";
        case SponsorTags::Sponsor2: return "Sponsor2";
        case SponsorTags::Sponsor3: return "Sponsor3";
    }
    // Reached only by a value outside the enumeration, which is treated as the first tag.
    return "Sponsor";
}

void ExternalTexturesManager::Start() {
    isReady = false;
    LoadTextures();
}

void ExternalTexturesManager::LoadTextures() {
    if (enableReloadedSDK) {
        InitializeReloadedSDK();
    } else {
        StartSequence(DownloadTextures(), "DownloadTextures");
    }
}

engine::Sequence ExternalTexturesManager::DownloadTextures() {
    // One at a time; the request is held outside the loop body so it lives across the waits.
    std::shared_ptr<engine::WebRequest> request;
    for (std::size_t i = 0; i < texturesList.size(); ++i) {
        request = GetObject().GetWorld().Service<engine::WebService>().Client().GetTexture(
            XOL::Core::CoreUtils::GetFullPath(texturesList[i].url, true));
        while (!request->IsDone()) {
            co_await engine::NextFrame{};
        }
        if (i >= texturesList.size()) {
            co_return;  // the list changed meanwhile: the walk is closed and the manager stays not ready
        }
        // Taken only after the wait: a reference held across it could dangle if the list was
        // changed in between.
        ExternalTextureItem& item = texturesList[i];
        if (request->Error().empty()) {
            if (item.material != nullptr) {
                item.material->mainTexture = std::make_shared<const engine::Texture>(request->Texture(), item.url);
            }
        } else {
            engine::Log::Debug(kLog, "no picture for " + item.url + ": " + request->Error() + "; the billboard keeps its own");
        }
        request.reset();
    }
    // A failed download does not stop the walk, so ready means that each entry was tried, not that
    // each has a new picture. An empty list is ready at once.
    isReady = true;
}

void ExternalTexturesManager::InitializeReloadedSDK() {
    // Emptied first because FillMaterialList appends and cached definitions would hide later
    // changes to reloadedImages.
    materialList.clear();
    imgDefinitionCache.clear();
    LoadDefaultTextures();
}

void ExternalTexturesManager::LoadDefaultTextures() {
    if (defaultImages.empty()) {
        // Nothing to spread; the billboards keep what they show.
        if (!texturesList.empty()) {
            engine::Log::Warning(kLog, "no default pictures for the billboards");
        }
        return;
    }
    for (std::size_t i = 0; i < texturesList.size(); ++i) {
        if (const auto& material = texturesList[i].material) {
            // Wraps around: three pictures over five entries give 0, 1, 2, 0, 1. The check for an
            // empty list above keeps the modulo from dividing by zero.
            material->mainTexture = defaultImages[i % defaultImages.size()];
        }
    }
}

void ExternalTexturesManager::OnLevelStarted() {
    if (!enableReloadedSDK) {
        return;
    }
    if (preloadReloadedADV) {
        AssignMaterials();
    } else {
        InitializeReloadedSDK();
    }
}

// Objects come in the order of tagsEnable, so a tag entered twice lists its objects twice.
std::vector<engine::Object*> ExternalTexturesManager::TaggedObjects() const {
    std::vector<engine::Object*> objects;
    for (const SponsorTags tag : tagsEnable) {
        for (engine::Object* object : GetObject().GetWorld().FindAllWithTag(TagName(tag))) {
            objects.push_back(object);
        }
    }
    return objects;
}

void ExternalTexturesManager::PreloadReloadedTextures() {
    preloadedMaterial.clear();
    for (const ReloadedImageDefinition& definition : reloadedImages) {
        // Each billboard gets its own copy, so changing one leaves the source and the others
        // alone. A count of zero or less makes none, and the numbering in the names restarts with
        // each definition.
        for (std::int32_t j = 0; j < definition.billboardMaxNum; ++j) {
            auto copy = definition.sourceMaterial != nullptr ? std::make_shared<engine::Material>(*definition.sourceMaterial)
                                                             : std::make_shared<engine::Material>();
            copy->name = "sponsor" + std::to_string(j);
            preloadedMaterial.push_back(std::move(copy));
        }
    }
    BuildAdvertObjects(preloadedMaterial, preloadReloadedADV);
}

void ExternalTexturesManager::AssignMaterials() {
    std::size_t k = 0;
    for (engine::Object* object : TaggedObjects()) {
        auto* renderer = object->GetComponent<engine::MeshRenderer>();
        // An object without a renderer uses up no material. The test for an empty list also guards
        // the index and the modulo below.
        if (renderer == nullptr || preloadedMaterial.empty()) {
            continue;
        }
        renderer->SetSharedMaterial(preloadedMaterial[k]);
        // With two materials, three renderers get 0, 1 and 0.
        k = (k + 1) % preloadedMaterial.size();
    }
}

void ExternalTexturesManager::FillMaterialList() {
    for (engine::Object* object : TaggedObjects()) {
        const auto* renderer = object->GetComponent<engine::MeshRenderer>();
        const std::shared_ptr<engine::Material>& material = renderer != nullptr ? renderer->SharedMaterial() : nullptr;
        // Only materials that belong to an entry of texturesList are collected; others on tagged
        // objects are passed over.
        if (material != nullptr && CheckSponsorMaterial(material->name)) {
            materialList.push_back(material);
        }
    }
    StartSequence(CreateReloadedGO(), "CreateReloadedGO");
}

engine::Sequence ExternalTexturesManager::CreateReloadedGO() {
    BuildAdvertObjects(materialList, false);
    co_await engine::EndOfFrame{};
}

void ExternalTexturesManager::BuildAdvertObjects(const std::vector<std::shared_ptr<engine::Material>>& materials,
                                                 bool keepAcrossLoads) {
    engine::World& world = GetObject().GetWorld();
    // The former holder is destroyed before its handle is replaced, so repeated builds do not pile
    // up holders.
    if (engine::Object* old = parentObj.Get()) {
        world.Destroy(*old);
    }
    engine::Object& holder = world.CreateObject("ReloadedObjects");
    if (keepAcrossLoads) {
        holder.AddComponent<AdvRootBehaviour>();
    }
    parentObj = holder.GetHandle();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        engine::Object& child = world.CreateObject("Adv" + std::to_string(i + 1), &holder);
        const std::shared_ptr<engine::Material>& material = materials[i];
        const engine::Texture* texture = material != nullptr ? material->mainTexture.get() : nullptr;
        // The key is width by height, as in "512x256", and is matched against a definition's
        // description. A material without a picture looks up "0x0".
        const std::string key = texture != nullptr ? std::to_string(texture->Width()) + "x" + std::to_string(texture->Height())
                                                   : std::string("0x0");
        // The child exists even when no definition fits, so the numbers in the names follow the
        // positions in the list.
        if (const ReloadedImageDefinition* definition = GetReloadedImageDefinition(key)) {
            auto& tag = child.AddComponent<AdvertisingTag>();
            tag.baseURL = definition->baseURL;
            tag.zoneId = definition->zoneId;
            tag.location = definition->location;
            tag.material = material;
        }
    }
}

bool ExternalTexturesManager::CheckSponsorMaterial(const std::string& materialName) const {
    for (const ExternalTextureItem& item : texturesList) {
        // Compares beginnings only, so a material whose name adds a suffix to an entry's name
        // still matches; a shorter name does not.
        if (item.material != nullptr && materialName.compare(0, item.material->name.size(), item.material->name) == 0) {
            return true;
        }
    }
    return false;
}

// The result points into imgDefinitionCache, so don't keep it past InitializeReloadedSDK, which
// clears the cache. Misses are not cached: each one searches the list and warns again.
const ExternalTexturesManager::ReloadedImageDefinition* ExternalTexturesManager::GetReloadedImageDefinition(
    const std::string& sizeKey) {
    if (const auto cached = imgDefinitionCache.find(sizeKey); cached != imgDefinitionCache.end()) {
        return &cached->second;
    }
    ++definitionSearches;
    for (const ReloadedImageDefinition& definition : reloadedImages) {
        if (definition.description == sizeKey) {
            return &(imgDefinitionCache[sizeKey] = definition);
        }
    }
    engine::Log::Warning(kLog, "*** NO RELOADED IMAGE DEFINED FOR " + sizeKey);
    return nullptr;
}

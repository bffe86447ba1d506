#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct Material;
class Texture;
}  // namespace engine

// Sponsor pictures on the race scene's billboards. URL mode: each entry pairs a picture file (relative to the
// application's data folder) with a material; the pictures are fetched one after another and each becomes its
// material's main texture, and a picture that cannot be had leaves the material as it was (its generated
// poster). Ad-tag mode: the billboards show default pictures; on request the manager collects the billboard
// materials of the sponsor-tagged meshes, or makes copies of per-size source materials, and hangs one
// advertising tag per material under a holder object "ReloadedObjects" (children "Adv1", "Adv2", ...).
class ExternalTexturesManager final : public engine::Component {
public:
    enum class SponsorTags : std::int32_t { Sponsor = 0, Sponsor2 = 1, Sponsor3 = 2 };

    struct ExternalTextureItem {
        std::string url;                                // a file name in the application's data folder
        std::shared_ptr<const engine::Texture> texture;  // not touched
        std::shared_ptr<engine::Material> material;
    };

    struct ReloadedImageDefinition {
        std::string description;  // the size key: width "x" height in pixels ("300x250")
        std::string baseURL;
        std::int32_t zoneId = 0;
        std::string location;
        std::int32_t billboardMaxNum = 0;  // material copies made for this size
        std::shared_ptr<engine::Material> sourceMaterial;
    };

    ExternalTexturesManager() = default;
    ExternalTexturesManager(const ExternalTexturesManager& other);

    // Scene settings.
    bool enableReloadedSDK = false;  // ad-tag mode
    bool preloadReloadedADV = false;
    std::vector<SponsorTags> tagsEnable;
    std::vector<std::shared_ptr<const engine::Texture>> defaultImages;
    std::vector<ExternalTextureItem> texturesList;
    std::vector<ReloadedImageDefinition> reloadedImages;

    [[nodiscard]] static const char* TagName(SponsorTags tag);

    void LoadTextures();
    void InitializeReloadedSDK();
    void LoadDefaultTextures();
    void OnLevelStarted();
    void PreloadReloadedTextures();
    void AssignMaterials();
    void FillMaterialList();
    /// Whether the name begins with the name of some entry's material.
    [[nodiscard]] bool CheckSponsorMaterial(const std::string& materialName) const;
    [[nodiscard]] const ReloadedImageDefinition* GetReloadedImageDefinition(const std::string& sizeKey);

    void Start() override;

    [[nodiscard]] bool IsReady() const { return isReady; }
    [[nodiscard]] const std::vector<std::shared_ptr<engine::Material>>& MaterialList() const { return materialList; }
    [[nodiscard]] const std::vector<std::shared_ptr<engine::Material>>& PreloadedMaterial() const { return preloadedMaterial; }
    [[nodiscard]] engine::Object* Holder() const { return parentObj.Get(); }
    /// How many times the definitions were searched (a cached key is not searched again).
    [[nodiscard]] int DefinitionSearches() const { return definitionSearches; }

private:
    engine::Sequence DownloadTextures();
    engine::Sequence CreateReloadedGO();
    void BuildAdvertObjects(const std::vector<std::shared_ptr<engine::Material>>& materials, bool keepAcrossLoads);
    [[nodiscard]] std::vector<engine::Object*> TaggedObjects() const;

    bool isReady = false;
    std::vector<std::shared_ptr<engine::Material>> materialList;
    std::map<std::string, ReloadedImageDefinition> imgDefinitionCache;
    engine::Handle<engine::Object> parentObj;
    std::vector<std::shared_ptr<engine::Material>> preloadedMaterial;
    int definitionSearches = 0;
};

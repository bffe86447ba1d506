/*
 * Turns the block definitions of an environment into scene templates and links them to one
 * another. Build registers a template for each definition, whose callback is BuildBlock, then
 * fetches it and sorts its block by role. BuildBlock lays out the tokens, the links, the asphalt,
 * the scenery and the posters under a given root. Only when all templates exist does Build fill
 * the exits' white and black lists, because these name other blocks. The definitions and the look
 * are held by reference, so they must outlive the registered templates.
 */
#include "content/race/RoadBlockFactory.h"

#include "content/race/MeshBuilder.h"
#include "content/race/BillboardPosters.h"
#include "content/race/SceneryKit.h"
#include "content/race/SceneryStyles.h"

#include "content/PopulationTemplates.h"

#include "race/level/LevelObject.h"
#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingBlockLink.h"
#include "race/road/NeverendingObject.h"
#include "race/road/Token.h"

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <memory>

namespace content {
namespace {

using Def = BlockCatalogue::BlockDef;

// The road surface of a block, shared by every block of that length: four lanes of asphalt along +z, the
// texture repeating every kAsphaltRepeat metres from the block's start so that joints meet seamlessly.
std::shared_ptr<const engine::Mesh> AsphaltMesh(float length, float width) {
    static std::map<std::pair<int, int>, std::shared_ptr<const engine::Mesh>> cache;
    // The sizes are keyed in whole centimetres, since floats make poor map keys: 40.0 and 40.004
    // metres both give 4000 and share a mesh.
    const auto key = std::make_pair(static_cast<int>(std::lround(length * 100.0f)), static_cast<int>(std::lround(width * 100.0f)));
    // A new key inserts an empty pointer, filled through this reference, so the next block of the
    // same size finds the mesh ready.
    auto& mesh = cache[key];
    if (mesh == nullptr) {
        const float h = width * 0.5f;
        const float v = length / RoadLook::kAsphaltRepeat;
        std::vector<engine::Mesh::Vertex> vertices = {
            {{-h, 0.0f, 0.0f}, {0, 1, 0}, {0.0f, 0.0f}},
            {{h, 0.0f, 0.0f}, {0, 1, 0}, {1.0f, 0.0f}},
            {{h, 0.0f, length}, {0, 1, 0}, {1.0f, v}},
            {{-h, 0.0f, length}, {0, 1, 0}, {0.0f, v}},
        };
        mesh = std::make_shared<const engine::Mesh>(std::move(vertices), std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    }
    return mesh;
}

// Bit i of the mask stands for layer i, so the order of def.layers matters: if only the third
// layer is taken, the mask is 4. Stopping at 31 layers keeps the shift out of the int's sign bit.
int LayerMask(const Def& def, const std::function<bool(const BlockCatalogue::LayerDef&)>& take) {
    int mask = 0;
    for (std::size_t i = 0; i < def.layers.size() && i < 31; ++i) {
        if (take(def.layers[i])) {
            mask |= 1 << i;
        }
    }
    return mask;
}

void AddMesh(engine::World& world, engine::Object& root, const char* name, const MeshBuilder& mesh,
             const std::shared_ptr<engine::Material>& material, std::optional<int> layersMask) {
    // An empty part creates no object, so a later Find by that name has nothing to return.
    if (mesh.Empty()) {
        return;
    }
    engine::Object& o = world.CreateObject(name, &root);
    o.AddComponent<engine::MeshRenderer>(mesh.Build(), material);
    // No mask means the part is not tied to layers at all. A mask of 0 is different: the component
    // is still added, with no layer set.
    if (layersMask) {
        o.AddComponent<NeverendingObject>().layersMask = *layersMask;
    }
}

// The first token of the road behind an exit: the token after the last fork on the way to it.
const BlockCatalogue::TokenDef* BranchStart(const Def& def, const std::string& exitToken) {
    // Maps each token back to the one leading to it. If several lead to the same token, the last
    // one listed is kept.
    std::map<std::string, const BlockCatalogue::TokenDef*> prevOf;
    for (const auto& t : def.tokens) {
        for (const auto& n : t.next) {
            prevOf[n] = &t;
        }
    }
    const BlockCatalogue::TokenDef* at = nullptr;
    for (const auto& t : def.tokens) {
        if (t.name == exitToken) {
            at = &t;
        }
    }
    // Walks back from the exit until the token before has more than one way on. With A leading to
    // B and C, and C to D, exit D steps back to C, finds the fork at A and returns C. An exit
    // token that is not in the block returns null at once.
    while (at != nullptr) {
        const auto it = prevOf.find(at->name);
        if (it == prevOf.end()) {
            return nullptr;  // reached the entry without meeting a fork
        }
        if (it->second->next.size() > 1) {
            return at;
        }
        at = it->second;
    }
    return nullptr;
}

}  // namespace

std::string RoadBlockFactory::TemplateName(const std::string& suffix, const std::string& block) {
    return "Block_" + suffix + "_" + block;
}

// Runs as the template's callback, so all it creates must hang under `root`. The definition needs
// at least one token, and the names in `next` must be tokens of this same block.
void RoadBlockFactory::BuildBlock(engine::World& world, engine::Object& root, const Def& def,
                                  const EnvironmentLook& look) {
    NeverendingBlock& block = root.AddComponent<NeverendingBlock>();
    block.frequency = def.frequency;
    block.cacheSize = def.cacheSize;
    block.excludeFromRelax = def.excludeFromRelax;
    for (const auto& layer : def.layers) {
        block.layers.push_back({layer.name, 0.0f, layer.diffMin, layer.diffMax});
    }

    // Tokens, then their links by name.
    std::map<std::string, Token*> tokens;
    for (const auto& t : def.tokens) {
        engine::Object& o = world.CreateObject("Token_" + t.name, &root);
        o.GetTransform().SetLocalPosition(t.start.ToEngine());
        o.GetTransform().SetLocalEulerAngles({0.0f, t.heading, 0.0f});
        Token& token = o.AddComponent<Token>();
        token.type = t.type;
        token.lengthOrRadius = t.lengthOrRadius;
        token.width = def.width;
        token.arcAngle = t.arcAngle;
        token.curveDir = t.curveDir;
        o.AddComponent<LevelObject>().SetCategory("tokens");
        tokens[t.name] = &token;
    }
    // A second pass, because a token may lead to one that is listed after it. Each connection is
    // stored in both directions.
    for (const auto& t : def.tokens) {
        for (const auto& n : t.next) {
            tokens[t.name]->nextLinks.push_back(tokens[n]->HandleAs<Token>());
            tokens[n]->prevLinks.push_back(tokens[t.name]->HandleAs<Token>());
        }
    }
    // The road's entry is whichever token the definition lists first.
    block.firstToken = tokens[def.tokens.front().name]->HandleAs<Token>();

    // Link0 is the entry and stays at the block's origin. Exits follow in definition order, so
    // exit k is links[k + 1]; Build relies on that offset when it fills the lists.
    engine::Object& entry = world.CreateObject("Link0", &root);
    block.links.push_back(entry.AddComponent<NeverendingBlockLink>().HandleAs<NeverendingBlockLink>());
    for (std::size_t k = 0; k < def.exits.size(); ++k) {
        engine::Object& o = world.CreateObject("Link" + std::to_string(k + 1), &root);
        o.GetTransform().SetLocalPosition(def.exits[k].position.ToEngine());
        NeverendingBlockLink& link = o.AddComponent<NeverendingBlockLink>();
        // Only a fork needs to know which branch an exit belongs to; elsewhere firstBranchToken
        // keeps its default.
        if (def.IsFork()) {
            if (const BlockCatalogue::TokenDef* start = BranchStart(def, def.exits[k].token)) {
                link.firstBranchToken = tokens[start->name]->HandleAs<Token>();
            }
        }
        block.links.push_back(link.HandleAs<NeverendingBlockLink>());
    }

    // The asphalt and the scenery.
    engine::Object& asphalt = world.CreateObject("Asphalt", &root);
    asphalt.AddComponent<engine::MeshRenderer>(AsphaltMesh(def.length, def.width), RoadLook::Asphalt(look));
    SceneryKit kit(look, def.length, static_cast<std::uint32_t>(def.seed));  // twin blocks share a seed: they overlap exactly
    SceneryParts parts;
    SceneryStyles::Dress(def.style, kit, parts);
    const auto scenery = RoadLook::Scenery(look);
    AddMesh(world, root, "Ground", parts.ground, scenery, std::nullopt);
    AddMesh(world, root, "SceneryLeft", parts.left, scenery, std::nullopt);
    AddMesh(world, root, "SceneryRight", parts.right, scenery, std::nullopt);
    AddMesh(world, root, "Lights", parts.glow, RoadLook::Glow(look), std::nullopt);
    // Even and odd seeds pass opposite flags, so the choice is fixed for each block definition.
    PopulationTemplates::DressRoadside(world, root, def.length, def.seed % 2 == 0);
    // Layers are recognised by a piece of their name. One containing neither word is in neither
    // mask, and one containing both would be in both.
    const int hard = LayerMask(def, [](const auto& l) { return l.name.find("Hard") != std::string::npos; });
    const int relax = LayerMask(def, [](const auto& l) { return l.name.find("Relax") != std::string::npos; });
    AddMesh(world, root, "Busy", parts.busy, scenery, hard);
    AddMesh(world, root, "Calm", parts.calm, scenery, relax);
    // The billboards' posters, tagged for the billboard manager, each with one of the shared poster materials.
    for (std::size_t i = 0; i < kit.posters.size(); ++i) {
        const SceneryKit::PosterSpot& spot = kit.posters[i];
        // The poster hangs under the scenery part it names, so this must come after the AddMesh
        // calls that create those parts. If the part was empty and has no object, the root takes
        // the poster.
        engine::Object* part = root.Find(spot.part);
        engine::Object& poster = world.CreateObject("Poster" + std::to_string(i + 1), part != nullptr ? part : &root);
        poster.SetTag("Sponsor");
        poster.GetTransform().SetLocalPosition(spot.center);
        poster.GetTransform().SetLocalEulerAngles({0.0f, spot.yaw, 0.0f});
        poster.GetTransform().SetLocalScale({spot.width, spot.height, 1.0f});
        const auto& materials = BillboardPosters::Materials();
        // Starting from the seed varies the pictures between blocks, and adding i varies them
        // within one: with seed 7 and three materials the posters take Board_B, Board_C, Board_A.
        poster.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Quad),
                                                  materials[(static_cast<std::size_t>(def.seed) + i) % materials.size()]);
    }
}

std::vector<RoadBlockFactory::AmbientTemplates> RoadBlockFactory::Build(engine::World& world,
                                                                      const BlockCatalogue::EnvironmentDef& env) {
    const EnvironmentLook& look = RoadLook::For(env.suffix);
    std::vector<AmbientTemplates> result;
    // Collects blocks from all ambients under their short names, without the suffix, because the
    // exit lists use those names and may cross ambients.
    std::map<std::string, NeverendingBlock*> byName;
    for (const auto& ambient : env.ambients) {
        AmbientTemplates entry;
        entry.id = ambient.id;
        for (const Def& def : ambient.blocks) {
            const std::string name = TemplateName(env.suffix, def.name);
            // The callback captures references, not copies, and may run again after this method
            // has returned; `env` must therefore live as long as the template does.
            world.RegisterTemplate(name, [&def, &look](engine::World& w, engine::Object& root) {
                BuildBlock(w, root, def, look);
            });
            engine::Object* object = world.Template(name);
            NeverendingBlock* block = object != nullptr ? object->GetComponent<NeverendingBlock>() : nullptr;
            // A template that yields no block is left out of both the result and the name map, and
            // the rest carry on.
            if (block == nullptr) {
                continue;
            }
            byName[def.name] = block;
            switch (def.role) {
                case BlockCatalogue::Role::First: entry.first = block; break;
                case BlockCatalogue::Role::Last: entry.last = block; break;
                case BlockCatalogue::Role::Ordinary: entry.blocks.push_back(block); break;
            }
        }
        result.push_back(std::move(entry));
    }
    for (const auto& ambient : env.ambients) {
        for (const Def& def : ambient.blocks) {
            // A name that was never recorded gives null here, which keeps the loop below from
            // running.
            NeverendingBlock* block = byName[def.name];
            // k + 1 skips the entry link, and the second bound keeps the index within the links
            // the block really has.
            for (std::size_t k = 0; block != nullptr && k < def.exits.size() && k + 1 < block->links.size(); ++k) {
                NeverendingBlockLink* link = block->links[k + 1].Get();
                for (const auto& n : def.exits[k].whiteList) {
                    // Unknown names are passed over silently, so a misspelt entry in the catalogue
                    // simply has no effect on the list.
                    if (NeverendingBlock* allowed = byName[n]) {
                        link->whiteList.push_back(allowed->HandleAs<NeverendingBlock>());
                    }
                }
                for (const auto& n : def.exits[k].blackList) {
                    if (NeverendingBlock* barred = byName[n]) {
                        link->blackList.push_back(barred->HandleAs<NeverendingBlock>());
                    }
                }
            }
        }
    }
    return result;
}

}  // namespace content

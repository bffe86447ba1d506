/*
 * Exercises the billboard manager in a small engine world under both of its modes: pictures dealt
 * or copied over billboards when ad tags are on, and pictures fetched over HTTP when they are off.
 * Most tests build the manager on an inactive object, fill its public lists, activate the object
 * and then step the world by hand, so the lists are complete before the manager first runs.
 * Results are read back from the materials, the renderers and the holder object. The data path
 * that the URL mode reads from is shared by the whole process, so the fixture clears it after each
 * test.
 */
#include <gtest/gtest.h>
#include "tests/support/LocalHttpServer.h"

#include "race/objects/AdvertisingTag.h"
#include "race/objects/ExternalTexturesManager.h"

#include "core/CoreUtils.h"

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// The billboards' pictures: default pictures dealt over the entries, the sponsor-material test by name, the
// preloaded copies and their advert objects, the size lookup and its cache, and the URL mode's pictures from
// a server on 127.0.0.1 (a missing picture leaves the billboard's own).
namespace {

using Manager = ExternalTexturesManager;
using namespace std::chrono_literals;

// Tests compare these pictures by pointer, so two of the same size still count as different.
std::shared_ptr<const engine::Texture> Picture(int width, int height, const char* name) {
    return std::make_shared<const engine::Texture>(engine::Image(width, height), name);
}

// Without a texture the material's mainTexture stays null, which suits tests where the picture is
// dealt later or plays no part.
std::shared_ptr<engine::Material> Named(const std::string& name, std::shared_ptr<const engine::Texture> texture = nullptr) {
    auto material = std::make_shared<engine::Material>();
    material->name = name;
    material->mainTexture = std::move(texture);
    return material;
}

class ExternalTexturesManagerTest : public ::testing::Test {
protected:
    // Time is to come from the Step calls and not from the wall clock, so a slow machine does not
    // change the outcome.
    ExternalTexturesManagerTest() { world.GetTime().UseManualSource(); }
    // Runs after a failed ASSERT as well, so one test's server address cannot leak into the next
    // test.
    ~ExternalTexturesManagerTest() override { XOL::Core::CoreUtils::SetForcedDataPath(std::nullopt); }

    // Hands the manager back with its object still inactive: the caller must fill the lists first
    // and call SetActive(true) last. The order of tagsEnable matters too, because billboards are
    // dealt to tag by tag, "Sponsor" before "Sponsor2".
    Manager& Make(bool adTags) {
        engine::Object& object = world.CreateObject("ExternalTextures");
        object.SetActive(false);
        Manager& manager = object.AddComponent<Manager>();
        manager.enableReloadedSDK = adTags;
        manager.tagsEnable = {Manager::SponsorTags::Sponsor, Manager::SponsorTags::Sponsor2};
        return manager;
    }
    // The material is passed on by pointer, so billboards given the same one share it and it can
    // turn up more than once in the collected list.
    engine::MeshRenderer& Billboard(const char* tag, const std::shared_ptr<engine::Material>& material) {
        engine::Object& object = world.CreateObject("Billboard");
        object.SetTag(tag);
        return object.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Quad), material);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(0.02);
        }
    }

    engine::World world;
};

TEST_F(ExternalTexturesManagerTest, InAdTagModeTheDefaultPicturesAreDealtOverTheEntriesInTurn) {
    Manager& manager = Make(true);
    const auto first = Picture(4, 4, "first");
    const auto second = Picture(4, 4, "second");
    manager.defaultImages = {first, second};
    for (const char* name : {"Board_A", "Board_B", "Board_C"}) {
        manager.texturesList.push_back({"", nullptr, Named(name)});
    }
    manager.GetObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(manager.texturesList[0].material->mainTexture, first);
    EXPECT_EQ(manager.texturesList[1].material->mainTexture, second);
    // Entry 2 wraps round to the start of the two pictures: 2 % 2 = 0.
    EXPECT_EQ(manager.texturesList[2].material->mainTexture, first);
}

TEST_F(ExternalTexturesManagerTest, WithNoDefaultPicturesTheBillboardsKeepTheirOwn) {
    Manager& manager = Make(true);
    const auto own = Picture(4, 4, "own");
    manager.texturesList.push_back({"", nullptr, Named("Board_A", own)});
    manager.GetObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(manager.texturesList[0].material->mainTexture, own);
}

TEST_F(ExternalTexturesManagerTest, ASponsorMaterialIsKnownByTheStartOfItsNameAndTaggedMeshesAreCollected) {
    Manager& manager = Make(true);
    manager.texturesList.push_back({"", nullptr, Named("Board_A")});
    // The entry's name has to be the start of the material's name, not the other way round.
    // "Board_A (Instance)" begins with "Board_A" and passes, while "Board" is shorter than the
    // entry's name and fails.
    EXPECT_TRUE(manager.CheckSponsorMaterial("Board_A (Instance)"));
    EXPECT_FALSE(manager.CheckSponsorMaterial("Road"));
    EXPECT_FALSE(manager.CheckSponsorMaterial("Board"));
    const auto board = Named("Board_A (Instance)", Picture(300, 250, "ad"));
    Billboard("Sponsor", board);
    Billboard("Sponsor2", board);
    // This billboard and the next each miss one of the two conditions: the first has a matching
    // name but no enabled tag, the second an enabled tag but a name that no entry starts.
    Billboard("Untagged", Named("Board_A"));
    Billboard("Sponsor", Named("Wall"));
    // The size text equals the 300 by 250 picture on the board material, and the 7 and "race" are
    // expected again on the advert object's tag below.
    manager.reloadedImages.push_back({"300x250", "http://127.0.0.1:9/", 7, "race", 1, nullptr});
    manager.GetObject().SetActive(true);
    Steps(1);
    manager.FillMaterialList();
    Steps(2);
    EXPECT_EQ(manager.MaterialList().size(), 2u) << "both sponsor meshes, the shared material twice";
    ASSERT_NE(manager.Holder(), nullptr);
    EXPECT_EQ(manager.Holder()->Name(), "ReloadedObjects");
    ASSERT_EQ(manager.Holder()->ChildCount(), 2u);
    const auto* tag = manager.Holder()->Child(0).GetComponent<AdvertisingTag>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->zoneId, 7);
    EXPECT_EQ(tag->location, "race");
    EXPECT_EQ(tag->material, board);
}

TEST_F(ExternalTexturesManagerTest, PreloadedCopiesAreNamedPerDefinitionAndDealtOverTheTaggedBillboardsInTurn) {
    Manager& manager = Make(true);
    manager.preloadReloadedADV = true;
    // The fifth value is the number of copies, so these two definitions give 2 + 3 = 5 copies for
    // seven billboards.
    manager.reloadedImages.push_back({"300x250", "", 1, "", 2, Named("small", Picture(300, 250, "s"))});
    manager.reloadedImages.push_back({"512x256", "", 2, "", 3, Named("large", Picture(512, 256, "l"))});
    std::vector<engine::MeshRenderer*> billboards;
    for (int i = 0; i < 7; ++i) {
        // Tags alternate, so the order of creation differs from the order by tag and the check
        // below can tell the two apart. Every billboard gets a material of its own, so a dealt
        // copy cannot reach a neighbour through sharing.
        billboards.push_back(&Billboard(i % 2 == 0 ? "Sponsor" : "Sponsor2", Named("Board_A")));
    }
    manager.GetObject().SetActive(true);
    Steps(1);
    manager.PreloadReloadedTextures();
    const auto& copies = manager.PreloadedMaterial();
    ASSERT_EQ(copies.size(), 5u);
    // Numbering restarts with each definition: 0 and 1 for the first one's two copies, then 0 to 2
    // for the second one's three. A name alone therefore does not identify a copy.
    const std::vector<std::string> names = {"sponsor0", "sponsor1", "sponsor0", "sponsor1", "sponsor2"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(copies[i]->name, names[i]) << i;
    }
    ASSERT_NE(manager.Holder(), nullptr);
    ASSERT_EQ(manager.Holder()->ChildCount(), 5u);
    // The holder's children are numbered across both definitions and from one, so the child at
    // index 4 is "Adv5".
    EXPECT_EQ(manager.Holder()->Child(4).Name(), "Adv5");
    manager.OnLevelStarted();  // deals the copies
    // Tag order: the "Sponsor" ones (0, 2, 4, 6), then the "Sponsor2" ones (1, 3, 5).
    const std::vector<std::size_t> dealt = {0, 2, 4, 6, 1, 3, 5};
    for (std::size_t k = 0; k < dealt.size(); ++k) {
        // Seven billboards over five copies wrap round: k = 5 gives billboard 3 the copy 0, and k
        // = 6 gives billboard 5 the copy 1.
        EXPECT_EQ(billboards[dealt[k]]->SharedMaterial(), copies[k % copies.size()]) << k;
    }
}

TEST_F(ExternalTexturesManagerTest, ASizeIsLookedUpByWidthAndHeightOnceAndAnUnknownSizeHasNone) {
    Manager& manager = Make(true);
    manager.reloadedImages.push_back({"300x250", "", 1, "", 1, nullptr});
    manager.reloadedImages.push_back({"512x256", "", 2, "", 1, nullptr});
    // The object is never activated in this test, as the lookup needs nothing but the filled list.
    const auto* found = manager.GetReloadedImageDefinition("512x256");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->zoneId, 2);
    EXPECT_EQ(manager.GetReloadedImageDefinition("512x256"), found);
    EXPECT_EQ(manager.DefinitionSearches(), 1) << "the second lookup is answered from the cache";
    EXPECT_EQ(manager.GetReloadedImageDefinition("1x1"), nullptr);
}

// Pictures on 127.0.0.1: "/billboard_1.png" is a picture, "/billboard_2.png" bytes that are no picture,
// "/billboard_3.png" a picture wider than a billboard may take; anything else is missing.
class PictureServer {
public:
    // Both pictures are encoded before Start, so the handlers, which run on the server's own
    // threads, only read finished vectors. The handlers capture this, so the object must not move
    // while it serves.
    PictureServer() {
        png = engine::Image(8, 4).EncodePng();
        // Only one pixel high, so the width alone puts it over the limit.
        huge = engine::Image(5000, 1).EncodePng();
        // One request per connection: the server closes it afterwards and does not wait on it for
        // a further request.
        server.set_keep_alive_max_count(1);
        server.Get("/billboard_1.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        server.Get("/billboard_2.png", [](const httplib::Request&, httplib::Response& res) {
            // Begins with the PNG signature, so a look at the leading bytes would accept it and
            // only decoding shows that no picture follows.
            res.set_content("\x89PNG\r\n\x1a\n but nothing after", "image/png");
        });
        server.Get("/billboard_3.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(huge.begin(), huge.end()), "image/png");
        });
        server.Start();
    }
    [[nodiscard]] std::string Base() const { return server.Base(); }

private:
    std::vector<std::uint8_t> png;
    std::vector<std::uint8_t> huge;
    // Declared last so that it is destroyed first, while the vectors its handlers read still
    // exist.
    LocalHttpServer server;
};

TEST_F(ExternalTexturesManagerTest, InUrlModeEachPictureThatArrivesDressesItsMaterialAndAnyOtherReplyLeavesTheBillboardsOwn) {
    PictureServer server;
    XOL::Core::CoreUtils::SetForcedDataPath(server.Base());
    Manager& manager = Make(false);
    const auto own = Picture(4, 4, "own");
    // A picture, bytes that are no picture, a picture too large, a missing file.
    for (const char* file : {"billboard_1.png", "billboard_2.png", "billboard_3.png", "billboard_4.png"}) {
        // All four materials share one picture, so a single pointer comparison shows whether a
        // billboard was left alone.
        manager.texturesList.push_back({file, nullptr, Named(file, own)});
    }
    manager.GetObject().SetActive(true);
    // The replies arrive in real time while the world's clock moves by hand, so each frame is
    // followed by a short sleep. The bound of 2000 rounds allows at least 4 seconds (2000 times 2
    // ms) before the ASSERT below reports a failure instead of the test hanging.
    for (int i = 0; i < 2000 && !manager.IsReady(); ++i) {
        Steps(1);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(manager.IsReady());
    ASSERT_NE(manager.texturesList[0].material->mainTexture, nullptr);
    // The billboard's own picture is 4 wide, so a width of 8 proves that the served one took its
    // place.
    EXPECT_EQ(manager.texturesList[0].material->mainTexture->Width(), 8);
    EXPECT_EQ(manager.texturesList[0].texture, nullptr) << "the entry's own texture field is not touched";
    for (std::size_t i = 1; i < manager.texturesList.size(); ++i) {
        EXPECT_EQ(manager.texturesList[i].material->mainTexture, own) << manager.texturesList[i].url;
    }
}

TEST_F(ExternalTexturesManagerTest, InUrlModeWithoutATextureServerTheBillboardsKeepTheirPosters) {
    Manager& manager = Make(false);  // the data folder is a file path: nothing to fetch it from
    const auto poster = Picture(4, 4, "poster");
    manager.texturesList.push_back({"billboard_1.png", nullptr, Named("Board_A", poster)});
    manager.GetObject().SetActive(true);
    // No reply is awaited, so the frames run without a sleep. The manager must still become ready
    // with nothing fetched, or code that waits for IsReady would wait for good.
    for (int i = 0; i < 200 && !manager.IsReady(); ++i) {
        Steps(1);
    }
    ASSERT_TRUE(manager.IsReady());
    EXPECT_EQ(manager.texturesList[0].material->mainTexture, poster);
}

}  // namespace

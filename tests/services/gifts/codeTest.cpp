/*
 * Runs the gift-code canvas against a small HTTP server on this machine and checks what each reply
 * does to the diamonds, the stored marks, the message and the quit request. Confirm types a code,
 * starts the check and steps the world until no reply is pending. Relaunch builds a new world on
 * the same folder to show what survives a restart. The host, the preferences and the player record
 * are shared by the whole process, so the fixture sets them up and resets them around each test.
 */
#include <gtest/gtest.h>

#include "services/gifts/code.h"
#include "services/gifts/codeOpener.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestFolder.h"

#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A static gift-code site on 127.0.0.1: "/code/<code>.txt" files, everything else 404; it records the
// paths asked for.
class GiftSite {
public:
    GiftSite() {
        server.Get(R"(/code/(.*)\.txt)", [this](const httplib::Request& req, httplib::Response& res) {
            // The match is made on the decoded path, so a code sent with %2F is listed here with a
            // slash, while the target keeps the form it was sent in.
            const std::string name = req.matches[1];
            {
                // The handler runs on a thread of the server while the test may be reading the
                // lists, so both sides take the lock; the getters return copies made under it.
                std::lock_guard lock(mutex);
                asked.push_back(name);
                targets.push_back(req.target);
            }
            if (name == "GIFT250") {
                // The blanks and the newline belong to the reply: the amount must still be read as
                // 250.
                res.set_content("  250\n", "text/plain");
            } else if (name == "SALE") {
                res.set_content("0", "text/plain");
            } else if (name == "MINUS") {
                res.set_content("-5", "text/plain");
            } else if (name == "WORDS") {
                res.set_content("lots", "text/plain");
            } else {
                res.status = 404;
            }
        });
        // An EXPECT, since the fatal ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(server.Start());
    }
    [[nodiscard]] std::vector<std::string> Asked() {
        std::lock_guard lock(mutex);
        return asked;
    }
    [[nodiscard]] std::vector<std::string> Targets() {
        std::lock_guard lock(mutex);
        return targets;
    }
    LocalHttpServer server;

private:
    std::mutex mutex;
    std::vector<std::string> asked;
    std::vector<std::string> targets;  // as sent, before the server decodes them
};

class CodeTest : public ::testing::Test {
protected:
    CodeTest() : dir(TestFolder("korvane-giftcode-")) {
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);
        Relaunch();
        // An empty result means that the host was taken; a refusal returns a text.
        EXPECT_EQ(code::SetHost(site.server.Base()), "");
    }
    ~CodeTest() override {
        // The world goes first, so the canvas is gone before the process-wide state it works with
        // is reset.
        run.reset();
        code::SetHost("");
        engine::Application::Reset();
        PlayerPersistentData::ResetInstance();
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Preferences::Default().Open(dir / "unused.json");
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dir);
    }

    // A new process on the same files: only what was saved is there.
    void Relaunch() {
        // The old world is dropped before anything is reset, and the preferences are opened again
        // before the record is loaded, so the values come from the file and not from memory. The
        // canvas pointer is renewed at the end; one kept from before the call is invalid.
        run.reset();
        engine::Application::Reset();
        engine::Preferences::Default().Open(dir / "prefs.json");
        EncryptedPlayerPrefs::UseStore(nullptr);
        PlayerPersistentData::ResetInstance();
        PlayerPersistentData::Instance().Load();
        run = std::make_unique<engine::World>();
        run->GetTime().UseManualSource();
        canvas = &run->CreateObject("code").AddComponent<code>();
    }

    // Confirms the typed code and steps until the reply is applied.
    void Confirm(const std::string& typed) {
        canvas->codeInput = typed;
        canvas->CheckCode();
        WaitForReplies();
    }
    void WaitForReplies() {
        // The reply arrives over a real socket while the world runs on manual time, so the limit
        // is taken from the system clock. It keeps a lost reply from hanging the test, and the
        // short sleep gives the server time to answer. A code refused without a request has
        // nothing pending and skips the loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (canvas->PendingChecks() > 0 && std::chrono::steady_clock::now() < deadline) {
            run->Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // This assertion leaves only this helper; the calling test goes on after a failure.
        ASSERT_EQ(canvas->PendingChecks(), 0u);
    }

    std::filesystem::path dir;
    GiftSite site;
    std::unique_ptr<engine::World> run;
    code* canvas = nullptr;
};

TEST_F(CodeTest, APositiveAmountGrantsItsDiamondsOnceAcrossRestarts) {
    const std::int32_t before = PlayerPersistentData::Instance().Diamonds();
    Confirm("GIFT250");
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), before + 250);
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_TRUE(canvas->logText.empty());

    Relaunch();  // without the quit hooks: the mark and the save were written before the quit was asked
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), before + 250);
    EXPECT_EQ(engine::Preferences::Default().GetInt("usedcodeGIFT250", 0), 1);
    Confirm("GIFT250");
    EXPECT_EQ(canvas->logText, code::kUsedCode);
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), before + 250);
    // Relaunch cleared the earlier request, so this shows that the refused second try asked for no
    // quit of its own.
    EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(CodeTest, ZeroTurnsOnTheDiscountAndHidesTheCanvas) {
    const std::int32_t before = PlayerPersistentData::Instance().Diamonds();
    // The site answers 0, which is no amount: it sets the discount mark and hides the canvas, with
    // no diamonds and no quit.
    Confirm("SALE");
    EXPECT_EQ(engine::Preferences::Default().GetInt("discount", 0), 1);
    EXPECT_EQ(engine::Preferences::Default().GetInt("usedcodeSALE", 0), 1);
    EXPECT_FALSE(canvas->GetObject().ActiveSelf());
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), before);
    EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(CodeTest, AMissingOrNegativeOrOversizedCodeIsWrongAndGrantsNothing) {
    const std::int32_t before = PlayerPersistentData::Instance().Diamonds();
    // Three ways to be wrong: the site answers 404, it answers -5, or the code is one character
    // over the limit.
    for (const std::string& typed : std::vector<std::string>{"NOSUCH", "MINUS", std::string(code::kMaxCodeLength + 1, 'A')}) {
        SCOPED_TRACE(typed);
        canvas->logText.clear();
        Confirm(typed);
        EXPECT_EQ(canvas->logText, code::kWrongCode);
        EXPECT_EQ(engine::Preferences::Default().GetInt("usedcode" + typed, 0), 0);
    }
    EXPECT_EQ(site.Asked(), (std::vector<std::string>{"NOSUCH", "MINUS"}));  // the long one asked nothing
    canvas->logText.clear();
    Confirm("WORDS");  // not a number: ignored, no message and no mark
    EXPECT_TRUE(canvas->logText.empty());
    EXPECT_EQ(engine::Preferences::Default().GetInt("usedcodeWORDS", 0), 0);
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), before);
    EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(CodeTest, TheReplyIsAppliedToTheCodeAskedForNotTheFieldAsItIsThen) {
    canvas->codeInput = "SALE";
    // This only starts the check; the reply is applied in a later step, so the input field can
    // change in between.
    canvas->CheckCode();
    canvas->codeInput = "GIFT250";  // typed over while the reply is awaited
    WaitForReplies();
    EXPECT_EQ(engine::Preferences::Default().GetInt("usedcodeSALE", 0), 1);
    EXPECT_EQ(engine::Preferences::Default().GetInt("usedcodeGIFT250", 0), 0);
    EXPECT_FALSE(engine::Application::QuitRequested());
}

TEST_F(CodeTest, ACodeIsOnePathSegmentOfTheHost) {
    Confirm("../x/GIFT250");
    EXPECT_EQ(canvas->logText, code::kWrongCode);
    ASSERT_EQ(site.Asked().size(), 1u);
    EXPECT_EQ(site.Asked()[0], "../x/GIFT250");
    // Dots and slashes in the code are escaped as well, so the path can't climb out of the code
    // folder. Only the part up to the t parameter is compared, not its value.
    EXPECT_TRUE(site.Targets()[0].starts_with("/code/%2E%2E%2Fx%2FGIFT250.txt?t=")) << site.Targets()[0];
}

TEST_F(CodeTest, TheHostIsHttpsOrThisMachineAndWithoutOneNothingIsAsked) {
    struct Case {
        const char* setting;
        bool taken;
    };
    for (const Case& c : {Case{"https://gifts.example", true}, Case{"gifts.example", true},
                          Case{"http://gifts.example", false}, Case{"http://127.0.0.1:8080", true},
                          Case{"http://localhost", true}, Case{"ftp://gifts.example", false}}) {
        std::string out;
        // A host that is taken gives an empty message and a filled result, a refused one the
        // reverse. A bare name is accepted, but plain http only for the local machine.
        EXPECT_EQ(code::CheckHost(c.setting, out).empty(), c.taken) << c.setting;
        EXPECT_EQ(out.empty(), !c.taken) << c.setting;
    }
    // The refusal also drops the host set by the fixture, so the code confirmed next is wrong
    // without any request reaching the site.
    EXPECT_NE(code::SetHost("http://gifts.example"), "");
    EXPECT_EQ(code::Host(), "");
    Confirm("GIFT250");
    EXPECT_EQ(canvas->logText, code::kWrongCode);
    EXPECT_TRUE(site.Asked().empty());
}

}  // namespace

namespace {

TEST(CodeOpenerTest, OpenShowsTheCanvasAndWithoutOneDoesNothing) {
    engine::World world;
    world.GetTime().UseManualSource();
    engine::Object& canvas = world.CreateObject("CodeCanvas");
    canvas.SetActive(false);
    engine::Object& object = world.CreateObject("codeOpener");
    auto& opener = object.AddComponent<codeOpener>();
    // The opener holds no canvas yet, so the message must pass without effect; the hidden canvas
    // shows whether it did.
    object.SendMessage("Open", engine::SendOptions::DontRequireReceiver);  // no canvas set: nothing
    EXPECT_FALSE(canvas.ActiveSelf());
    opener.codeCanvas = canvas.GetHandle();
    object.SendMessage("Open", engine::SendOptions::DontRequireReceiver);
    EXPECT_TRUE(canvas.ActiveSelf());
}

}  // namespace

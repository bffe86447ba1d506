/*
 * Checks what the native binding functions hand to the desktop host. A test calls a binding, then
 * reads the newest entry in the DesktopHost service's record and compares host class, method and
 * argument list with the expected ones. The fixture owns the World that holds this service, so the
 * binding call has to come first and the inspection second. The tests without the fixture cover
 * functions that work without a world: date parsing, the yen replacement, fixed answers and calls
 * that leave no log entry.
 */
#include "core/AlertViewBindings.h"
#include "core/AndroidUtils.h"
#include "core/CoinsService.h"
#include "core/DesktopHost.h"
#include "core/FBBindings.h"
#include "core/LNBindings.h"
#include "core/PluginsUtils.h"
#include "core/TWBindings.h"
#include "core/UtilsBindings.h"
#include "core/VLUtilsBindings.h"
#include "core/WebViewBindings.h"
#include "core/iOSUtils.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using Value = DesktopHost::Value;
using Texts = std::vector<std::string>;
using namespace XOL::Velmora;

class NativeBindingsTest : public ::testing::Test {
protected:
    NativeBindingsTest() { world.GetTime().UseManualSource(); }

    // At least one call must have been recorded before this is used: the expectation reports an
    // empty list but does not stop the function, and back() needs an element. The result refers to
    // the host's own record, so read it before making the next binding call.
    const DesktopHost::Call& LastCall() {
        const auto& calls = world.Service<DesktopHost>().Calls();
        EXPECT_FALSE(calls.empty());
        return calls.back();
    }

    engine::World world;
};

// The shorter forms fill in the missing arguments: the button becomes "OK", absent other buttons
// travel as an empty value (monostate) rather than an empty list, and the last argument becomes
// true.
TEST_F(NativeBindingsTest, AlertBoxFormsSendTheirArgumentsToOpen) {
    struct Case {
        const char* form;
        std::function<void()> call;
        std::vector<Value> arguments;
    };
    // The fifth argument is the number of other buttons, so {"yes", "later"} sends 2 and {"yes"}
    // sends 1. Types matter as well as values: the default flag arrives as the bool true, while an
    // explicit 0 arrives as a 32-bit integer.
    const Case cases[] = {
        {"two texts", [] { AlertViewBindings::AlertBox("T", "M"); },
         {std::string("T"), std::string("M"), std::string("OK"), std::monostate{}, std::int32_t{0}, true}},
        {"with a button", [] { AlertViewBindings::AlertBox("T", "M", "Go"); },
         {std::string("T"), std::string("M"), std::string("Go"), std::monostate{}, std::int32_t{0}, true}},
        {"with other buttons", [] { AlertViewBindings::AlertBox("T", "M", "no", {"yes", "later"}); },
         {std::string("T"), std::string("M"), std::string("no"), Texts{"yes", "later"}, std::int32_t{2}, true}},
        {"with a pause flag", [] { AlertViewBindings::AlertBox("", "Quit?", "no", {"yes"}, 0); },
         {std::string(""), std::string("Quit?"), std::string("no"), Texts{"yes"}, std::int32_t{1}, std::int32_t{0}}},
    };
    // The form's name is streamed into each expectation, because the rows share the same lines and
    // a failure would otherwise not tell which one broke.
    for (const Case& c : cases) {
        c.call();
        const DesktopHost::Call& call = LastCall();
        EXPECT_EQ(call.binding, "AlertViewBindings") << c.form;
        EXPECT_EQ(call.hostClass, "com.velmora.AlertDialogBindings") << c.form;
        EXPECT_EQ(call.method, "open") << c.form;
        EXPECT_EQ(call.arguments, c.arguments) << c.form;
    }
}

// Overloads are told apart on the host side by method name, not by argument count: one, two or
// three tweet texts end in three different methods, and CheckLogin with an argument becomes
// checkLoginWithRedirect.
TEST_F(NativeBindingsTest, EachBindingCallsItsHostMethod) {
    struct Case {
        std::function<void()> call;
        const char* hostClass;
        const char* method;
        std::vector<Value> arguments;
    };
    // Declared ahead of the table because one row's lambda captures it by reference and runs only
    // in the loop below.
    const FBBindings::Parameters feed = {{"name", "Korvane"}, {"caption", "1 km"}, {"link", "http://x"}};
    // ScheduleLocalNotification reorders its arguments: ("text", "action", 3600, "title") reaches
    // the host as title, text, 3600, and the action is not passed on. SetInGameFlag turns its bool
    // into the integer 1 or 0. An empty parameter set still sends an empty Bundle, so openDialog
    // receives two arguments in both rows.
    const Case cases[] = {
        {[] { FBBindings::CheckLogin(); }, "com.velmora.FBBindings", "checkLogin", {}},
        {[] { FBBindings::CheckLogin("back"); }, "com.velmora.FBBindings", "checkLoginWithRedirect",
         {std::string("back")}},
        {[] { FBBindings::RequestGraphPath("me"); }, "com.velmora.FBBindings", "requestGraphPath", {std::string("me")}},
        {[&] { FBBindings::OpenDialog("feed", feed); }, "com.velmora.FBBindings", "openDialog",
         {std::string("feed"), DesktopHost::Bundle{{"name", "Korvane"}, {"caption", "1 km"}, {"link", "http://x"}}}},
        {[] { FBBindings::OpenDialog("feed", {}); }, "com.velmora.FBBindings", "openDialog",
         {std::string("feed"), DesktopHost::Bundle{}}},
        {[] { FBBindings::Logout(); }, "com.velmora.FBBindings", "logout", {}},
        {[] { TWBindings::SendTweet("m"); }, "com.velmora.TWBindings", "sendTweet", {std::string("m")}},
        {[] { TWBindings::SendTweet("m", "u"); }, "com.velmora.TWBindings", "sendTweetWithUrl",
         {std::string("m"), std::string("u")}},
        {[] { TWBindings::SendTweet("m", "u", "i"); }, "com.velmora.TWBindings", "sendTweetWithUrlAndImage",
         {std::string("m"), std::string("u"), std::string("i")}},
        {[] { LNBindings::CancelAllLocalNotifications(); }, "com.velmora.LNBindings", "cancelAllLocalNotifications",
         {}},
        {[] { LNBindings::ScheduleLocalNotification("text", "action", 3600, "title"); }, "com.velmora.LNBindings",
         "scheduleLocalNotification", {std::string("title"), std::string("text"), std::int32_t{3600}}},
        {[] { VLUtilsBindings::ShowBoard(); }, "com.velmora.VLUtilsBindings", "showBoard", {}},
        {[] { VLUtilsBindings::ShowUrgentBoard(); }, "com.velmora.VLUtilsBindings", "showUrgentBoard", {}},
        {[] { VLUtilsBindings::DismissBoard(); }, "com.velmora.VLUtilsBindings", "dismissBoard", {}},
        {[] { VLUtilsBindings::SetInGameFlag(true); }, "com.velmora.VLUtilsBindings", "setInGameFlag",
         {std::int32_t{1}}},
        {[] { VLUtilsBindings::SetInGameFlag(false); }, "com.velmora.VLUtilsBindings", "setInGameFlag",
         {std::int32_t{0}}},
    };
    for (const Case& c : cases) {
        c.call();
        const DesktopHost::Call& call = LastCall();
        EXPECT_EQ(call.hostClass, c.hostClass) << c.method;
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.arguments, c.arguments) << c.method;
    }
}

TEST_F(NativeBindingsTest, MessageCountsAreTheHostsIntegerAnswers) {
    // Both start at -1 so that the expected 0 proves they were written; starting at 0 would hide a
    // call that left them alone.
    std::int32_t unread = -1;
    std::int32_t total = -1;
    VLUtilsBindings::GetMessagesCount(unread, total);
    EXPECT_EQ(unread, 0);
    EXPECT_EQ(total, 0);
    const auto& calls = world.Service<DesktopHost>().Calls();
    // This has to be an ASSERT, since the lines after it index the list. The order is part of the
    // check: unread is asked first, total second.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "getUnreadMessages");
    EXPECT_EQ(calls[1].method, "getTotalMessages");
}

TEST_F(NativeBindingsTest, TheNetworkClockWithoutAnAnswerGivesItsFallbacks) {
    // The capture must exist before GetNetworkDate runs, because the "netDate: " line is logged
    // during that call.
    engine::LogCapture log;
    const auto before = std::chrono::floor<std::chrono::days>(XOL::Core::iOSUtils::GetNetworkDate());
    EXPECT_TRUE(log.Has("netDate: "));
    // The count is in days since 1970, and day 19000 falls in January 2022, so a zero or default
    // date fails here while the machine's current date passes.
    EXPECT_GE(before.time_since_epoch().count(), 19000);  // a local date of this century, not the epoch
    EXPECT_EQ(XOL::Core::iOSUtils::GetNetworkTimeOffset(), 0.0);
    EXPECT_FALSE(XOL::Core::iOSUtils::IsNetworkDateValid());
    // The newest host call left by the three reads above is the question for the number of
    // responses; with none received, the date does not count as valid.
    EXPECT_EQ(LastCall().method, "ntpGetResponcesCount");
}

TEST(NativeBindings, NetworkDatesReadWithTheFixedPattern) {
    using namespace std::chrono;
    // local_days carries no time zone, so the text is compared as a plain wall-clock reading:
    // midnight of 5 March 2024 plus 13 h 45 min 10 s. The upper-case month below must give the
    // same value, so month names are matched without regard to case.
    const auto expected = local_days{year{2024} / March / 5} + hours{13} + minutes{45} + seconds{10};
    EXPECT_EQ(XOL::Core::iOSUtils::ParseNetworkDate("05-Mar-2024 13:45:10"), expected);
    EXPECT_EQ(XOL::Core::iOSUtils::ParseNetworkDate("05-MAR-2024 13:45:10"), expected);
    // Apart from the empty text, each string breaks one rule: two-digit day, English month name, a
    // day that exists in its month, an hour below 24, a space between date and time, digits only,
    // and nothing after the seconds. A rejected text gives an empty optional, not a default date.
    for (const char* bad : {"", "5-Mar-2024 13:45:10", "05-Mrz-2024 13:45:10", "31-Feb-2024 10:00:00",
                            "05-Mar-2024 24:00:00", "05-Mar-2024T13:45:10", "05-Mar-2024 13:45:1x",
                            "05-Mar-2024 13:45:10 "}) {
        EXPECT_FALSE(XOL::Core::iOSUtils::ParseNetworkDate(bad).has_value()) << bad;
    }
}

TEST(NativeBindings, YenHackKeepsTheByteCount) {
    // The literals are split after each escape because \x takes in every hex digit that follows:
    // "\xA5120" would be read as one oversized character.
    const std::string price = "\xEF\xBF\xA5" "120 / \xEF\xBF\xA5" "240";
    const std::string fixed = XOL::Core::iOSUtils::YenHack(price);
    // Each three-byte full-width sign (EF BF A5) becomes a space plus the two-byte sign (C2 A5),
    // which is again three bytes. The whole text therefore stays at 15 bytes: 3 + 6 + 3 + 3.
    EXPECT_EQ(fixed, " \xC2\xA5" "120 /  \xC2\xA5" "240");
    EXPECT_EQ(fixed.size(), price.size());
    EXPECT_EQ(XOL::Core::iOSUtils::YenHack("$0.99"), "$0.99");
    EXPECT_EQ(XOL::Core::iOSUtils::YenHack("\xC2\xA5" "5"), "\xC2\xA5" "5");  // the half-width sign stays
}

TEST(NativeBindings, FixedAnswers) {
    EXPECT_EQ(AndroidUtils::GetVersionName(), "1.0");
    EXPECT_TRUE(AndroidUtils::HasFocus());
    EXPECT_FALSE(PluginsUtils::DeviceIsTablet());
    EXPECT_FALSE(UtilsBindings::IsMusicPlaying());
    EXPECT_FALSE(CoinsService::AreVideoAdsAvailable());
    EXPECT_EQ(CoinsService::GetFreeCoinsReward(), 50);
    EXPECT_TRUE(TWBindings::CanSendTweet());
    EXPECT_EQ(VLUtilsBindings::GetUniqueDeviceId(), "");
    EXPECT_TRUE(VLUtilsBindings::isMassiveTestBuild());
    EXPECT_EQ(XOL::Core::iOSUtils::GetAppVersion(), "1.0");

    // These do nothing at all: no host call, no log line, no world needed.
    engine::LogCapture log;
    AndroidUtils::Quit();
    WebViewBindings::OpenURL("http://x", engine::Rect{0, 0, 10, 10}, true, true);
    WebViewBindings::CloseOpenedURL();
    CoinsService::Start();
    CoinsService::Show("video");
    VLUtilsBindings::ShowCorporateInfo();
    VLUtilsBindings::ShowMoreGames();
    // The capture starts after the fixed answers above, so this vouches for the silence of the
    // calls since then and not for the earlier ones.
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace

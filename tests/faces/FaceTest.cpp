#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "faces/Face.h"
#include "faces/IKorvaneInAppManager.h"
#include "faces/IKorvaneSocial.h"
#include "faces/IKorvaneVlSocialApiData.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Log.h"

namespace {

// A face of its own, so registrations here meet no other test's.
class IGreeter {
public:
    using FaceInterface = IGreeter;
    virtual ~IGreeter() = default;
    [[nodiscard]] virtual std::string Greeting() const { return "absent"; }
};

class Greeter final : public IGreeter {
public:
    explicit Greeter(std::string text) : text(std::move(text)) {}
    [[nodiscard]] std::string Greeting() const override { return text; }

private:
    std::string text;
};

using GreeterFace = faces::Face<IGreeter>;

TEST(FaceTest, AnswersAsTheAbsentServiceUntilOneRegistersAndAgainAfterItGoes) {
    EXPECT_EQ(GreeterFace::Get().Greeting(), "absent");
    Greeter first("first");
    Greeter second("second");

    GreeterFace::Register(&first);
    EXPECT_EQ(&GreeterFace::Get(), &first);
    GreeterFace::Register(&second);  // a later one replaces
    EXPECT_EQ(GreeterFace::Get().Greeting(), "second");

    GreeterFace::Unregister(&first);  // not the registered one: the later one stays
    EXPECT_EQ(GreeterFace::Get().Greeting(), "second");
    GreeterFace::Unregister(&second);
    EXPECT_EQ(GreeterFace::Get().Greeting(), "absent");
    GreeterFace::Unregister(&second);  // twice is harmless
    EXPECT_EQ(GreeterFace::Get().Greeting(), "absent");
}

TEST(FaceTest, AbsentServicesDoNothingAndAnswerFailureAtOnce) {
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    EXPECT_EQ(root.RootObject(), nullptr);
    EXPECT_EQ(root.FormatTextNumber(1234567), "1,234,567");
    EXPECT_EQ(root.FormatTextNumber(-1000), "-1,000");
    std::vector<bool> answers;
    root.ShowFBLoginSequence([&answers](bool loggedIn) { answers.push_back(loggedIn); });
    EXPECT_EQ(answers, std::vector<bool>{false});  // a waiting caller hears "not logged in" at once

    EXPECT_EQ(faces::Face<faces::IKorvaneInAppManager>::Get().UserIsPurchaser(), std::nullopt);
    EXPECT_EQ(faces::Face<faces::IKorvaneVlSocialApiData>::Get().PropertyNames(), std::nullopt);
    EXPECT_EQ(faces::Face<faces::IKorvaneSocial>::Get().GetAchievementID(3), "");
}

// One more face of its own, so that no other test has met its absent service first.
class ILonelyService {
public:
    using FaceInterface = ILonelyService;
    virtual ~ILonelyService() = default;
    [[nodiscard]] virtual int Answer() const { return 0; }
};

class LonelyService final : public ILonelyService {
public:
    [[nodiscard]] int Answer() const override { return 42; }
};

// A face nobody registered shows in a debug build, once, with the face and the caller; a release build says
// nothing. A registered face is never reported.
TEST(FaceTest, TheFirstUseOfAnAbsentFaceIsLoggedOnceInDebugBuilds) {
    engine::LogCapture log;
    LonelyService service;
    faces::Face<ILonelyService>::Register(&service);
    EXPECT_EQ(faces::Face<ILonelyService>::Get().Answer(), 42);
    faces::Face<ILonelyService>::Unregister(&service);
    EXPECT_TRUE(log.Entries().empty());

    [[maybe_unused]] const int line = __LINE__ + 1;
    EXPECT_EQ(faces::Face<ILonelyService>::Get().Answer(), 0);
    EXPECT_EQ(faces::Face<ILonelyService>::Get().Answer(), 0);
#ifdef NDEBUG
    EXPECT_TRUE(log.Entries().empty());
#else
    ASSERT_EQ(log.Entries().size(), 1u);
    const engine::LogEntry& entry = log.Entries().front();
    EXPECT_EQ(entry.level, engine::LogLevel::Debug);
    EXPECT_EQ(entry.category, "Face");
    EXPECT_NE(entry.message.find("absent {anonymous}::ILonelyService used from "), std::string::npos)
        << entry.message;
    EXPECT_NE(entry.message.find("FaceTest.cpp:" + std::to_string(line)), std::string::npos) << entry.message;
#endif
}

}  // namespace

/*
 * Checks the rules that decide what a vehicle does when something touches it, with no engine world
 * involved. A test fills a Contact, passes it to the static Decide and gets back a Response that
 * lists the effects to carry out. The table test starts from the player's standard hit, changes a
 * few fields through With, and compares the whole Response as text made by Describe. The second
 * test looks at the borders: the edge lanes, the side threshold and the split of the knock's
 * draws.
 */
#include <gtest/gtest.h>

#include "vehicles/detail/OpponentCollisionRules.h"

#include <string>
#include <vector>

namespace {

using vehicles::detail::OpponentCollisionRules;
using Contact = OpponentCollisionRules::Contact;
using Response = OpponentCollisionRules::Response;
using SideAcc = OpponentCollisionRules::SideAcc;

constexpr float kSide = 1.0f;   // normal along +x
constexpr float kFront = 0.0f;  // normal along z

/// A traffic car in the middle lane, untouched so far, hit by the player's car at t = 10 s.
Contact PlayerHits(float normalX) {
    // Fields not set here keep Contact's defaults, and the expected texts rest on them: from the
    // default lane 2 a shove ends in lane 3 or lane 1.
    Contact c;
    c.normalX = normalX;
    c.now = 10.0f;
    c.otherIsPlayer = true;
    return c;
}

/// Everything a response does, so that one comparison shows any difference.
std::string Describe(const Response& r) {
    std::string s;
    const auto flag = [&s](bool on, const char* name) {
        if (on) {
            s += std::string(name) + " ";
        }
    };
    // An empty optional prints nothing, so a clock left alone differs from one that is reset,
    // which shows as back=-1.000000. Floats print with six decimals, the lane as a whole number.
    const auto value = [&s](const auto& v, const char* name) {
        if (v.has_value()) {
            s += std::string(name) + "=" + std::to_string(*v) + " ";
        }
    };
    // The order of these calls is the order of the words in the expected texts. Moving a line, or
    // adding a field that some case sets, means changing those texts as well.
    flag(r.moveAwayTrafficMission, "moveAway");
    flag(r.bumpOnTrafficMission, "bump");
    flag(r.destroyTrafficMission, "destroyMission");
    flag(r.tellOtherLateral, "tellOther");
    flag(r.letJumperOver, "jumpOver");
    value(r.backCollisionTime, "back");
    value(r.lastCollisionTime, "last");
    value(r.lastLateralCollisionTime, "lastLateral");
    value(r.lateralCollisionTime, "lateral");
    // A sideAcc other than Restore or Wobble adds no word, so a text without either says that side
    // acceleration is left as it was.
    flag(r.sideAcc == SideAcc::Restore, "restoreSideAcc");
    flag(r.sideAcc == SideAcc::Wobble, "wobble");
    value(r.lane, "lane");
    flag(r.destroyedCarEvents, "destroyedEvents");
    flag(r.reward, "reward");
    flag(r.stopBody, "stop");
    flag(r.explode, "explode");
    // The impulse is a plain number, not an optional; zero stands for no push. Its sign is the
    // direction along x.
    if (r.impulseX != 0.0f) {
        s += "impulse=" + std::to_string(r.impulseX) + " ";
    }
    flag(r.knockImpulse, "knock");
    flag(r.contactEffects, "effects");
    return s;
}

// One row of the table. Describe puts a space after every word, so expected must end in one too,
// and an empty text means that the contact has no effect at all.
struct Case {
    const char* name;
    Contact contact;
    const char* expected;
};

// Takes the contact by value, so each case changes its own copy. The plain function pointer
// accepts only lambdas without captures.
Contact With(Contact c, void (*change)(Contact&)) {
    change(c);
    return c;
}

TEST(OpponentCollisionRules, EachKindOfContactGetsItsOwnAnswer) {
    // The first two rows differ in the sign of the normal, which turns lane 3 and +4000 into lane
    // 1 and -4000, and in the last shove's time. A shove 1 s earlier (9 against 10) makes the
    // answer set the lateral clock; without one it stays unset.
    const std::vector<Case> cases = {
        {"the player from the side shoves the car a lane away and starts the shared shove clock",
         With(PlayerHits(kSide), [](Contact& c) { c.lastLateralCollisionTime = 9.0f; }),
         "moveAway back=-1.000000 last=-1.000000 lastLateral=10.000000 lateral=10.000000 restoreSideAcc lane=3 "
         "impulse=4000.000000 effects "},
        {"a shove from the other side goes toward -x; a first shove leaves the shared clock alone",
         PlayerHits(-kSide),
         "moveAway back=-1.000000 last=-1.000000 lastLateral=10.000000 restoreSideAcc lane=1 impulse=-4000.000000 "
         "effects "},
        {"a side hit in an edge lane crushes the car and pays",
         With(PlayerHits(kSide), [](Contact& c) { c.lane = 4; }),
         "moveAway back=-1.000000 last=10.000000 restoreSideAcc destroyedEvents reward explode effects "},
        {"a side hit while already being shoved only restarts the clocks",
         With(PlayerHits(kSide), [](Contact& c) { c.changingLaneCollision = true; }),
         "moveAway back=-1.000000 last=10.000000 restoreSideAcc effects "},
        {"a side hit while wobbling late in a knock changes nothing but the effects",
         With(PlayerHits(kSide), [](Contact& c) { c.backCollisionTime = 1.4f; }), "moveAway effects "},
        {"the player from behind knocks the car wobbling, the side drawn",
         PlayerHits(kFront), "bump back=1.500000 wobble knock effects "},
        {"a head-on crash on an oncoming lane destroys the car, pays and counts the mission",
         With(PlayerHits(kFront), [](Contact& c) { c.wrongDirection = true; }),
         "bump destroyMission reward stop explode effects "},
        {"a dead player's head-on crash counts no destruction mission",
         With(PlayerHits(kFront), [](Contact& c) {
             c.wrongDirection = true;
             // Against the row above only destroyMission drops out; the crash still pays, stops
             // the body and explodes.
             c.playerDead = true;
         }),
         "bump reward stop explode effects "},
        {"a second knock while wobbling only shows the effects",
         With(PlayerHits(kFront), [](Contact& c) { c.backCollisionTime = 0.5f; }), "bump effects "},
        {"a jumping player passes over the car",
         With(PlayerHits(kFront), [](Contact& c) { c.playerJumping = true; }), "jumpOver "},
        {"a jumping player still hits a truck",
         With(PlayerHits(kSide), [](Contact& c) {
             c.playerJumping = true;
             // The truck flag outweighs the jump, so jumpOver is missing. The truck is not shoved
             // either: there is no lane and no impulse, and the other vehicle is told instead.
             c.isTruck = true;
         }),
         "moveAway tellOther effects "},
        {"a truck hit from behind shows nothing",
         With(PlayerHits(kFront), [](Contact& c) { c.isTruck = true; }), "bump "},
        {"a truck touched by a pursuer on the side tells the pursuer and nothing else",
         With(PlayerHits(kSide), [](Contact& c) {
             c.isTruck = true;
             // PlayerHits marks the other side as the player, so that flag has to be cleared
             // before another kind of vehicle is tried. With the player this contact also gives
             // moveAway and effects.
             c.otherIsPlayer = false;
             c.otherIsBadGuy = true;
         }),
         "tellOther "},
        {"a car running into a truck's back explodes",
         With(PlayerHits(kFront), [](Contact& c) {
             c.otherIsPlayer = false;
             // The explosion comes without reward or effects, because the player has no part in
             // this contact.
             c.otherIsTruck = true;
         }),
         "explode "},
        {"a wandering car explodes on any contact",
         With(PlayerHits(kSide), [](Contact& c) { c.wandering = true; }), "explode "},
        {"a traffic car touched by a pursuer explodes without paying",
         With(PlayerHits(kSide), [](Contact& c) {
             c.otherIsPlayer = false;
             // The other side is the pursuer here, so the car is lost but reward stays out of the
             // answer.
             c.otherIsBadGuy = true;
         }),
         "explode "},
        {"a pursuer hit by the player only shows the effects",
         With(PlayerHits(kSide), [](Contact& c) { c.isBadGuy = true; }), "moveAway effects "},
        {"a mine is ignored", With(PlayerHits(kSide), [](Contact& c) { c.otherIsMine = true; }), ""},
        {"two cars touching again after their first contact are ignored",
         With(PlayerHits(kSide), [](Contact& c) {
             c.otherIsPlayer = false;
             // A first contact 7 s ago still blocks this one, so its age does not help. The next
             // row has the same 3.0 but the player as the other side, and there the knock goes
             // ahead.
             c.lastCollisionTime = 3.0f;
         }),
         ""},
        {"the player's contacts count again after a first one",
         With(PlayerHits(kFront), [](Contact& c) { c.lastCollisionTime = 3.0f; }), "bump back=1.500000 wobble knock effects "},
        {"an edge car just shoved and wobbling ignores its own shove's contacts",
         With(PlayerHits(kSide), [](Contact& c) {
             c.lane = 0;
             // The shove was 0.05 s ago (10 - 9.95). Without this state a side hit in an edge lane
             // would crush the car, as the row with lane 4 shows.
             c.lastLateralCollisionTime = 9.95f;
             c.backCollisionTime = 0.5f;
         }),
         ""},
    };
    for (const Case& c : cases) {
        // EXPECT lets the loop go on after a mismatch, so one run reports every row that differs,
        // each under its name.
        EXPECT_EQ(Describe(OpponentCollisionRules::Decide(c.contact)), c.expected) << c.name;
    }
}

TEST(OpponentCollisionRules, ShovesStayOnTheRoadAndTheKnockSplitsItsDraws) {
    // From lane 1 toward -x the shove ends in lane 0; the edge lanes themselves crush instead.
    const Response left = OpponentCollisionRules::Decide(With(PlayerHits(-kSide), [](Contact& c) { c.lane = 1; }));
    // An empty optional does not equal 0, so this also proves that a lane was chosen: 1 - 1 = 0.
    EXPECT_EQ(left.lane, 0);
    const Response edge = OpponentCollisionRules::Decide(With(PlayerHits(-kSide), [](Contact& c) { c.lane = 0; }));
    // A further step toward -x would lead to lane -1. No lane is given, and the car is crushed
    // instead.
    EXPECT_FALSE(edge.lane.has_value());
    EXPECT_TRUE(edge.explode);
    // A normal just short of the side threshold is a knock, not a shove.
    EXPECT_TRUE(OpponentCollisionRules::Decide(PlayerHits(0.89f)).knockImpulse);
    // The four draws are the ends of both halves: 0 to 50 push toward +x, 51 to 99 toward -x. With
    // whole draws from 0 to 99 that is 51 against 49.
    EXPECT_EQ(OpponentCollisionRules::KnockImpulse(0), 2500.0f);
    EXPECT_EQ(OpponentCollisionRules::KnockImpulse(50), 2500.0f);
    EXPECT_EQ(OpponentCollisionRules::KnockImpulse(51), -2500.0f);
    EXPECT_EQ(OpponentCollisionRules::KnockImpulse(99), -2500.0f);
}

}  // namespace

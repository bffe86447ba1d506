#include <gtest/gtest.h>

#include "tests/support/content/GameScenesFixture.h"

#include "faces/Face.h"
#include "faces/IKorvaneCoinsService.h"
#include "faces/IKorvaneFacebookManager.h"
#include "faces/IKorvaneFireworks.h"
#include "faces/IKorvaneInAppManager.h"
#include "faces/IKorvaneInterstitialsManager.h"
#include "faces/IKorvaneNotificationManager.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneRateIt.h"
#include "faces/IKorvaneSocial.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IKorvaneVlSocialApiData.h"
#include "faces/IUICurrencyBarItem.h"
#include "faces/IUIGaragePage.h"
#include "faces/IUIIngamePage.h"
#include "faces/IUIManager.h"
#include "faces/IUIManager_OLD.h"
#include "faces/IUIRankFeedbackPopup.h"
#include "faces/IUIRoot.h"
#include "faces/IVlSocialApiManager.h"

#include <string>

// The running game registers every face its lower layers call: a face nobody registers answers as the absent
// service, quietly, so a lost registration would show only as a feature that does nothing.
namespace {

struct FaceCase {
    const char* name;
    bool (*registered)();
    const char* absentBecause;  // null: the running game registers it
};

template <class Interface>
bool IsRegistered() {
    return faces::Face<Interface>::Registered();
}

const FaceCase kFaces[] = {
    {"IUIRoot", &IsRegistered<faces::IUIRoot>, nullptr},
    {"IUIManager", &IsRegistered<faces::IUIManager>, nullptr},
    {"IKorvaneUITransitionManager", &IsRegistered<faces::IKorvaneUITransitionManager>, nullptr},
    {"IKorvaneInAppManager", &IsRegistered<faces::IKorvaneInAppManager>, nullptr},
    {"IKorvaneInterstitialsManager", &IsRegistered<faces::IKorvaneInterstitialsManager>, nullptr},
    {"IKorvaneCoinsService", &IsRegistered<faces::IKorvaneCoinsService>, nullptr},
    {"IUIIngamePage", &IsRegistered<faces::IUIIngamePage>, nullptr},
    {"IKorvaneFireworks", &IsRegistered<faces::IKorvaneFireworks>, nullptr},
    {"IKorvaneSocial", &IsRegistered<faces::IKorvaneSocial>, nullptr},
    {"IKorvaneOmniataManager", &IsRegistered<faces::IKorvaneOmniataManager>, nullptr},
    {"IKorvaneRateIt", &IsRegistered<faces::IKorvaneRateIt>, nullptr},
    {"IUIManager_OLD", &IsRegistered<faces::IUIManager_OLD>,
     "the older overlay toolkit: no screen of the game is built on it, so the respawner's fades do nothing"},
    // Pages that the menus do not bring yet.
    {"IUIGaragePage", &IsRegistered<faces::IUIGaragePage>,
     "the garage page, which comes with the menus: a restart without it starts the run from the start page"},
    {"IUICurrencyBarItem", &IsRegistered<faces::IUICurrencyBarItem>,
     "the currency bar, which comes with the shops: without it no currency shop opens"},
    // Online services that this desktop does not place yet; their absent forms are what runs.
    {"IKorvaneFacebookManager", &IsRegistered<faces::IKorvaneFacebookManager>,
     "the social network: no network on this desktop, its log-in fails at once"},
    {"IKorvaneNotificationManager", &IsRegistered<faces::IKorvaneNotificationManager>,
     "the gifts and invitations, which come with the social network"},
    {"IKorvaneVlSocialApiData", &IsRegistered<faces::IKorvaneVlSocialApiData>,
     "the social back end's player data, which comes with the online services"},
    {"IVlSocialApiManager", &IsRegistered<faces::IVlSocialApiManager>,
     "the social back end's client, which comes with the online services"},
};

class FacesInGameTest : public GameScenesFixture {
protected:
    FacesInGameTest() : GameScenesFixture("korvane-faces-game-") {}
};

TEST_F(FacesInGameTest, TheRunningGameRegistersEveryFaceItNeeds) {
    ASSERT_TRUE(UntilRacing());
    for (const FaceCase& face : kFaces) {
        if (face.absentBecause == nullptr) {
            EXPECT_TRUE(face.registered()) << face.name << " is not registered in the running game";
        } else {
            EXPECT_FALSE(face.registered()) << face.name << " is registered now; take it off the absent list ("
                                            << face.absentBecause << ")";
        }
    }
}

// The level-up popup's face comes with the popup: it registers when the popup first opens, which the
// progression does just before it fills the popup in.
TEST_F(FacesInGameTest, TheLevelUpPopupRegistersItsFaceWhenItFirstOpens) {
    ASSERT_TRUE(UntilRacing());
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("RankFeedbackPopup");
    EXPECT_TRUE(faces::Face<faces::IUIRankFeedbackPopup>::Registered());
}

// Once the game is gone every registration went with it: none is left pointing at a destroyed object.
TEST_F(FacesInGameTest, NoFaceOutlivesTheGame) {
    ASSERT_TRUE(UntilRacing());
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("RankFeedbackPopup");
    world.reset();
    for (const FaceCase& face : kFaces) {
        EXPECT_FALSE(face.registered()) << face.name << " is still registered after the game went";
    }
    EXPECT_FALSE(faces::Face<faces::IUIRankFeedbackPopup>::Registered());
}

}  // namespace

/*
 * Picks the log-in prompt from counters kept in EncryptedPlayerPrefs. ShowFBPopup reads them
 * afresh on each call, opens a popup or starts the screen root's sequence, and stores the new
 * count; the sequence reports back through SuccessCallback. CheckFBPopupCanShow works apart from
 * this and only fills the public counters.
 */
#include "data/KorvaneFBLoginPopupManager.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneDataLoader.h"

#include "faces/Face.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/scene/Object.h"

#include <limits>

void KorvaneFBLoginPopupManager::CheckFBPopupCanShow(bool /*gameJustLoaded*/) {
    if (!justEnteredInGarage) {
        return;
    }
    if (!initialized) {
        if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
            const auto counters = loader->GetFacebookPopupData();
            initialCounter = counters[0];
            deltaCounter = counters[1];
            maxDisplayCount = counters[2];
        }
        // Set even when there is no loader, so the built-in counters then stay for the life of the
        // component.
        initialized = true;
    }
}

KorvaneFBLoginPopupManager::Prompt KorvaneFBLoginPopupManager::ShowFBPopup() {
    // Returning here leaves "fbp_ft" alone, so the forced daily bonus does not count as a prompt.
    if (EncryptedPlayerPrefs::GetInt("ftek_g", 0) == 0) {
        if (KorvaneDailyBonusManager* dailyBonus = KorvaneDailyBonusManager::Instance()) {
            dailyBonus->GetObject().SendMessage("SetupDailyBonus", true);
        }
        EncryptedPlayerPrefs::SetInt("ftek_g", 1);
        return Prompt::FirstDailyBonus;
    }
    firstTimeShowed = EncryptedPlayerPrefs::GetInt("fbp_ft", 0);
    rewardPopupShowed = EncryptedPlayerPrefs::GetInt("fbp_rs", 0);
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    const std::int32_t rewardAfter = loader != nullptr ? loader->GetFacebookRewardAppearAfter() : 2;
    Prompt prompt = Prompt::LoginWithRewardSequence;
    // With a threshold of 2, stored counts 0 and 1 give the plain popup and count 2 starts the
    // sequence. Once "fbp_rs" is 1, the plain popup is used whatever the count.
    if (firstTimeShowed < rewardAfter || rewardPopupShowed == 1) {
        prompt = Prompt::LoginPopup;
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("FacebookLoginPopup");
    } else {
        // The callback holds a handle instead of this, because the component may be destroyed
        // before the sequence ends.
        const engine::Handle<KorvaneFBLoginPopupManager> self = HandleAs<KorvaneFBLoginPopupManager>();
        faces::Face<faces::IUIRoot>::Get().ShowFBLoginSequence([self](bool loggedIn) {
            if (KorvaneFBLoginPopupManager* manager = self.Get()) {
                manager->SuccessCallback(loggedIn);
            }
        });
    }
    // A count read back damaged at the top of the range stays there instead of wrapping.
    const std::int32_t shown =
        firstTimeShowed < std::numeric_limits<std::int32_t>::max() ? firstTimeShowed + 1 : firstTimeShowed;
    EncryptedPlayerPrefs::SetInt("fbp_ft", shown);
    return prompt;
}

void KorvaneFBLoginPopupManager::SuccessCallback(bool /*success*/) { faces::Face<faces::IUIRoot>::Get().HideLoadingPopup(); }

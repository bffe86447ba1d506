/*
 * Ties the component's life to the static handle and the face registration, and answers log-in and
 * picture requests synchronously, so their callback runs before the call returns.
 */
#include "services/social/KorvaneFacebookManager.h"

#include "faces/Face.h"

KorvaneFacebookManager* KorvaneFacebookManager::Instance() {
    return static_cast<KorvaneFacebookManager*>(instance.Get());
}

void KorvaneFacebookManager::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneFacebookManager>::Register(this);
}

void KorvaneFacebookManager::OnDestroy() {
    faces::Face<faces::IKorvaneFacebookManager>::Unregister(this);
    // Another instance that woke later has replaced the handle; destroying this one must then
    // leave that newer entry in place.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneFacebookManager::Login(const Callback& /*success*/, const Callback& failure, const Callback& /*error*/) {
    if (failure) {
        failure();
    }
}

void KorvaneFacebookManager::Feed(std::string_view /*text*/, const ResultCallback& /*result*/) {}

void KorvaneFacebookManager::DownloadPictures(const std::vector<std::string>& /*userIds*/,
                                              const Callback& picturesReady) {
    if (picturesReady) {
        picturesReady();
    }
}

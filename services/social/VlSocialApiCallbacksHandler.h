#pragma once

#include "faces/VlSocialApiUtils.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The table of success and fail callbacks through which every implementation of the social back-end
// client reports. The manager creates and fills it and hands it to the implementation. Each slot is a list
// of targets called in order. An implementation copies a request's two slots when it sends the request, so
// a reply reaches the targets bound for that request, not those bound by a later one.
template <typename... Args>
class VlSocialApiCallback {
public:
    using Target = std::function<void(Args...)>;

    /// Replaces every target with this one.
    void Set(Target target) {
        targets.clear();
        Add(std::move(target));
    }
    void Add(Target target) {
        if (target) {
            targets.push_back(std::move(target));
        }
    }
    void Clear() { targets.clear(); }
    [[nodiscard]] bool Empty() const { return targets.empty(); }
    [[nodiscard]] std::size_t Count() const { return targets.size(); }

    /// Calls a copy of the list, so a target that re-binds the slot does not change this call.
    void Invoke(Args... args) const {
        const std::vector<Target> calling = targets;
        for (const Target& target : calling) {
            target(args...);
        }
    }

private:
    std::vector<Target> targets;
};

class VlSocialApiCallbacksHandler {
public:
    using U = VlSocialApiUtils;
    using UtcTime = std::chrono::sys_seconds;

    VlSocialApiCallback<const U::LoginData&> loginSuccessCallback;
    VlSocialApiCallback<> loginFailCallback;
    VlSocialApiCallback<const std::shared_ptr<U::FriendList>&> getFriendsSuccessCallback;
    VlSocialApiCallback<> getFriendsFailCallback;
    VlSocialApiCallback<const std::shared_ptr<U::ScoreList>&> getScoresSuccessCallback;
    VlSocialApiCallback<> getScoresFailCallback;
    VlSocialApiCallback<> postScoreSuccessCallback;
    VlSocialApiCallback<> postScoreFailCallback;
    VlSocialApiCallback<> storeDataSuccessCallback;
    VlSocialApiCallback<> storeDataFailCallback;
    VlSocialApiCallback<const std::shared_ptr<U::RetrievedDataList>&> getDataSuccessCallback;
    VlSocialApiCallback<> getDataFailCallback;
    VlSocialApiCallback<> sendNotificationSuccessCallback;
    VlSocialApiCallback<> sendNotificationFailCallback;
    VlSocialApiCallback<const std::shared_ptr<U::NotificationList>&> receiveAllNotificationsSuccessCallback;
    VlSocialApiCallback<> receiveAllNotificationsFailCallback;
    VlSocialApiCallback<const std::optional<U::ReceivedNotification>&> receiveSingleNotoficationSuccessCallback;
    VlSocialApiCallback<> receiveSingleNotificationFailCallback;
    VlSocialApiCallback<const std::optional<U::ReceivedNotification>&> deleteNotificationSuccessCallback;
    VlSocialApiCallback<> deleteNotificationFailCallback;
    VlSocialApiCallback<UtcTime> getUtcTimeSuccessCallback;
    VlSocialApiCallback<> getUtcTimeFailCallback;
};

#pragma once

#include <functional>
#include <string_view>

namespace faces {

// The social network's log-in and feed (KorvaneFacebookManager, services/social) as the screens below the
// services call them. Absent, there is no network: a log-in answers failure at once, so nobody waits for it,
// and a feed post is dropped without an answer.
class IKorvaneFacebookManager {
public:
    using FaceInterface = IKorvaneFacebookManager;  // opts in as a face (faces/Face.h)

    using Callback = std::function<void()>;
    using ResultCallback = std::function<void(bool posted)>;

    virtual ~IKorvaneFacebookManager() = default;

    /// KorvaneFacebookManager::Login: calls exactly one of the three callbacks.
    virtual void RequestLogin(const Callback& /*success*/, const Callback& failure, const Callback& /*error*/) {
        if (failure) {
            failure();
        }
    }
    /// KorvaneFacebookManager::Feed.
    virtual void RequestFeed(std::string_view /*text*/, const ResultCallback& /*result*/) {}
};

}  // namespace faces

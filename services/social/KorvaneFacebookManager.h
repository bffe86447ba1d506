#pragma once

#include "faces/IKorvaneFacebookManager.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The social network's log-in and feed posts, a scene component that registers itself as the instance (and
// as the screens' face of it) when it wakes. The network itself comes with the online services; until then
// no log-in takes place (a log-in answers failure at once) and nothing is posted.
class KorvaneFacebookManager final : public engine::Component, public faces::IKorvaneFacebookManager {
public:
    using Callback = std::function<void()>;
    using ResultCallback = std::function<void(bool posted)>;

    /// The manager, or null when none exists.
    [[nodiscard]] static KorvaneFacebookManager* Instance();

    /// Calls exactly one of the three callbacks; without a network it is the failure callback, at once.
    static void Login(const Callback& success, const Callback& failure, const Callback& error);
    /// The pictures of these network users; without a network there are none, and the callback comes at once
    /// (a caller waiting for it would otherwise wait for ever).
    static void DownloadPictures(const std::vector<std::string>& userIds, const Callback& picturesReady);
    /// Posts nothing and never calls back.
    void Feed(std::string_view text, const ResultCallback& result);

    // Face.
    void RequestLogin(const Callback& success, const Callback& failure, const Callback& error) override {
        Login(success, failure, error);
    }
    void RequestFeed(std::string_view text, const ResultCallback& result) override { Feed(text, result); }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;
};

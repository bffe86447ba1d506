/*
 * Each request override ignores its arguments, picks one fail slot through Slots() and hands it to
 * Fail, which counts the request and invokes the slot before the caller gets control back. The
 * handler pointer is shared with whoever installed it and is never null, so Slots() dereferences
 * it unchecked. A caller must install its handler before making a request, because a failure is
 * reported once, to the handler held at that moment.
 */
#pragma once

#include "services/social/VlSocialApiCallbacksHandler.h"
#include "services/social/VlSocialApiImplementation.h"

#include "engine/scene/Component.h"

#include <memory>

// The client of a build without online services: every operation calls its own fail slot at once, inside
// the call, and nothing is sent. A component on the manager's object in place of the HTTP client.
class VoidVlSocialApiImplementation final : public engine::Component, public VlSocialApiImplementation {
public:
    // Starts with a handler of its own, so a request made before SetCallbacksHandler still has
    // slots to invoke.
    VoidVlSocialApiImplementation() : callbacksHandler(std::make_shared<VlSocialApiCallbacksHandler>()) {}

    void Login(std::string_view, U::LoginType, std::string_view) override { Fail(Slots().loginFailCallback); }
    void GetFriends(std::string_view) override { Fail(Slots().getFriendsFailCallback); }
    void GetScores(std::string_view, bool, bool, U::ScoreType, std::int64_t, std::string_view,
                   std::string_view) override {
        Fail(Slots().getScoresFailCallback);
    }
    void PostScore(std::string_view, std::string_view, std::string_view, std::int64_t, std::string_view,
                   std::string_view) override {
        Fail(Slots().postScoreFailCallback);
    }
    void StoreData(std::string_view, const std::vector<U::DataToStore>&) override {
        Fail(Slots().storeDataFailCallback);
    }
    void GetData(std::string_view, const std::vector<std::string>&, std::string_view) override {
        Fail(Slots().getDataFailCallback);
    }
    // Both GetData overloads report through the same slot, so a listener cannot tell from the slot
    // which form was called.
    void GetData(std::string_view, const std::vector<std::string>&, const std::vector<std::string>&) override {
        Fail(Slots().getDataFailCallback);
    }
    void SendNotification(std::string_view, std::string_view, std::string_view, std::string_view) override {
        Fail(Slots().sendNotificationFailCallback);
    }
    void ListNotifications(std::string_view) override { Fail(Slots().receiveAllNotificationsFailCallback); }
    void ReceiveNotification(std::string_view, std::string_view) override {
        Fail(Slots().receiveSingleNotificationFailCallback);
    }
    void DeleteNotification(std::string_view, std::string_view) override {
        Fail(Slots().deleteNotificationFailCallback);
    }
    void GetUtcTime(std::string_view) override { Fail(Slots().getUtcTimeFailCallback); }
    void SetCallbacksHandler(std::shared_ptr<VlSocialApiCallbacksHandler> handler) override {
        // Null means "no listener": a fresh handler takes its place, which keeps the pointer
        // non-null for Slots().
        callbacksHandler = handler != nullptr ? std::move(handler) : std::make_shared<VlSocialApiCallbacksHandler>();
    }
    // Nothing can be in flight here, since each request has ended by the time its call returns.
    void StopAnyWWWRequest() override {}

private:
    VlSocialApiCallbacksHandler& Slots() { return *callbacksHandler; }
    void Fail(const VlSocialApiCallback<>& slot) {
        // The two counters rise together. The error code is set before the slot runs and put back
        // to Ok after it, so a callback reads Undefined while code that looks after the request
        // returns reads Ok.
        ++requestCount;
        ++failureCount;
        lastFailure = ErrorCode::Undefined;
        slot.Invoke();
        lastFailure = ErrorCode::Ok;
    }

    std::shared_ptr<VlSocialApiCallbacksHandler> callbacksHandler;
};

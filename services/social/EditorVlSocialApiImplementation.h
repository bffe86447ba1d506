#pragma once

#include "services/social/VlSocialApiCallbacksHandler.h"
#include "services/social/VlSocialApiImplementation.h"

#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A stand-in for the social back end when working without one: every request is logged and answered with
// canned data, or with a forced error, responseDelay seconds of engine time after the call (the time is
// answered at once). The targets are taken when the request is made, as the HTTP client does. A component
// on the manager's object in place of the HTTP client.
class EditorVlSocialApiImplementation final : public engine::Component, public VlSocialApiImplementation {
public:
    static constexpr float responseDelay = 0.25f;
    static constexpr const char* kLogPrefix = "EditorVLLeaderSocialAPIImplementation";

    EditorVlSocialApiImplementation();

    // Settings.
    ErrorCode forcedResponse = ErrorCode::Ok;  // Ok: canned data

    [[nodiscard]] const U::ScoreList& TestScores() const { return testScores; }
    /// The entries of testScores a leaderboard request is answered with.
    [[nodiscard]] static std::vector<int> ScoreSelection(bool friends, U::ScoreType type, bool countryGiven);

    void Login(std::string_view apiKey, U::LoginType type, std::string_view networkToken) override;
    void GetFriends(std::string_view token) override;
    void GetScores(std::string_view token, bool showTopScores, bool showFriends, U::ScoreType type,
                   std::int64_t spread, std::string_view leaderboard, std::string_view country) override;
    void PostScore(std::string_view token, std::string_view hmacKey, std::string_view userId, std::int64_t score,
                   std::string_view leaderboard, std::string_view country) override;
    void StoreData(std::string_view token, const std::vector<U::DataToStore>& data) override;
    void GetData(std::string_view token, const std::vector<std::string>& fields, std::string_view userId) override;
    void GetData(std::string_view token, const std::vector<std::string>& fields,
                 const std::vector<std::string>& userIds) override;
    void SendNotification(std::string_view token, std::string_view recipientId, std::string_view contentType,
                          std::string_view payload) override;
    void ListNotifications(std::string_view token) override;
    void ReceiveNotification(std::string_view token, std::string_view messageId) override;
    void DeleteNotification(std::string_view token, std::string_view messageId) override;
    void GetUtcTime(std::string_view token) override;
    void SetCallbacksHandler(std::shared_ptr<VlSocialApiCallbacksHandler> handler) override;
    /// Answers already waiting still arrive.
    void StopAnyWWWRequest() override {}
    [[nodiscard]] std::size_t PendingCount() const override { return answers.size(); }

    void Update() override;

private:
    struct Answer {
        double due = 0.0;
        std::function<void()> answer;
    };

    /// Logs the call and queues either the canned answer or, with a forced error, the fail slot.
    void Respond(const char* callLine, const char* method, std::function<void()> success,
                 const VlSocialApiCallback<>& fail);
    [[nodiscard]] double Now() const;
    VlSocialApiCallbacksHandler& Slots() { return *callbacksHandler; }

    std::shared_ptr<VlSocialApiCallbacksHandler> callbacksHandler;
    U::ScoreList testScores;
    std::vector<Answer> answers;
};

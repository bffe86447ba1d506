#pragma once

#include "faces/VlSocialApiUtils.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VlSocialApiCallbacksHandler;

// What the social back-end manager asks of its client: one call per back-end operation. None returns a
// value; every outcome goes through the callbacks table given with SetCallbacksHandler. The HTTP client, the
// test double and the null implementation answer it.
class VlSocialApiImplementation {
public:
    using U = VlSocialApiUtils;
    using ErrorCode = U::ErrorCodeUtils::ErrorCode;

    virtual ~VlSocialApiImplementation() = default;

    virtual void Login(std::string_view apiKey, U::LoginType type, std::string_view networkToken) = 0;
    virtual void GetFriends(std::string_view token) = 0;
    virtual void GetScores(std::string_view token, bool showTopScores, bool showFriends, U::ScoreType type,
                           std::int64_t spread, std::string_view leaderboard, std::string_view country) = 0;
    virtual void PostScore(std::string_view token, std::string_view hmacKey, std::string_view userId,
                           std::int64_t score, std::string_view leaderboard, std::string_view country) = 0;
    virtual void StoreData(std::string_view token, const std::vector<U::DataToStore>& data) = 0;
    virtual void GetData(std::string_view token, const std::vector<std::string>& fields, std::string_view userId) = 0;
    virtual void GetData(std::string_view token, const std::vector<std::string>& fields,
                         const std::vector<std::string>& userIds) = 0;
    virtual void SendNotification(std::string_view token, std::string_view recipientId, std::string_view contentType,
                                  std::string_view payload) = 0;
    virtual void ListNotifications(std::string_view token) = 0;
    virtual void ReceiveNotification(std::string_view token, std::string_view messageId) = 0;
    virtual void DeleteNotification(std::string_view token, std::string_view messageId) = 0;
    virtual void GetUtcTime(std::string_view token) = 0;
    /// The table is the caller's and must outlive the implementation's requests.
    virtual void SetCallbacksHandler(std::shared_ptr<VlSocialApiCallbacksHandler> handler) = 0;
    virtual void StopAnyWWWRequest() = 0;

    // What the manager reads beside the table.
    /// The back end's error word of the failure being reported, Undefined for a transport failure; read
    /// inside a fail callback.
    [[nodiscard]] ErrorCode LastFailure() const { return lastFailure; }
    /// Requests sent and not yet answered.
    [[nodiscard]] virtual std::size_t PendingCount() const { return 0; }
    /// Requests sent since creation, and how many of them ended on a fail slot.
    [[nodiscard]] std::int64_t RequestCount() const { return requestCount; }
    [[nodiscard]] std::int64_t FailureCount() const { return failureCount; }

protected:
    ErrorCode lastFailure = ErrorCode::Ok;
    std::int64_t requestCount = 0;
    std::int64_t failureCount = 0;
};

#pragma once

#include "services/social/VlSocialApiCallbacksHandler.h"
#include "services/social/VlSocialApiImplementation.h"

#include "engine/scene/Component.h"
#include "engine/web/WebClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The game's client of its social back end: each operation is one request of JSON text to the base address
// plus "v1/" and the method path, made on an engine web client of its own (so its transport time-out is
// its own), and each reply is read into the records and reported through the callbacks table in a later
// frame. A request carries the targets its slots held when it was sent. Plain http goes only to this
// machine; the keys and tokens it sends never reach the log. A component on the manager's object.
class HttpVlSocialApiImplementation final : public engine::Component, public VlSocialApiImplementation {
public:
    static constexpr std::string_view GEOIP_COUNTRY = VlSocialApiUtils::kGeoIpCountry;
    static constexpr std::string_view ALL_COUNTRIES = VlSocialApiUtils::kAllCountries;

    static constexpr std::string_view METHOD_LOGIN_USER = "user/authenticate";
    static constexpr std::string_view METHOD_GET_FRIENDS = "user/friends";
    static constexpr std::string_view METHOD_GET_SCORES = "scores/retrieve";
    static constexpr std::string_view METHOD_POST_SCORES = "scores/store";
    static constexpr std::string_view METHOD_STORE_DATA = "data/store";
    static constexpr std::string_view METHOD_RETRIEVE_DATA = "data/retrieve";
    static constexpr std::string_view METHOD_SEND_NOTIFICATION = "mailbox/send";
    static constexpr std::string_view METHOD_LIST_NOTIFICATIONS = "mailbox/list";
    static constexpr std::string_view METHOD_RETRIEVE_NOTIFICATION = "mailbox/retrieve";
    static constexpr std::string_view METHOD_GET_UTC_TIME = "timestamp";

    /// A reply later than this ends the request on its fail slot.
    static constexpr std::chrono::milliseconds kTransportTimeout{30'000};

    HttpVlSocialApiImplementation();
    ~HttpVlSocialApiImplementation() override;

    // Settings.
    /// The back end's base address as the settings give it ("https://host[:port][/path]"); "v1/" and the
    /// method paths are appended. An empty address, or plain http to another machine, is refused with one
    /// log line: every request then fails in the next frame and nothing is sent.
    void SetBaseAddress(std::string_view address);
    /// The transport time-out (kTransportTimeout unless a test shortens it); requests in flight keep theirs.
    void SetTransportTimeout(std::chrono::milliseconds timeout);
    [[nodiscard]] const std::string& Url() const { return url; }
    /// The manager's check of whether a field read back is public.
    std::function<bool(std::string_view fieldName)> publicFieldCheck;

    // The operations.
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
    void StopAnyWWWRequest() override;
    [[nodiscard]] std::size_t PendingCount() const override { return pending.size(); }

    /// The score signature: lower-case hexadecimal HMAC-MD5 of "userId:score" under the key.
    [[nodiscard]] static std::string Bacon(std::string_view hmacKey, std::string_view userId, std::int64_t score);

    void Update() override;

private:
    // Builds the record from "data" and reports it; false when the data does not make one.
    using Reader = std::function<bool(const nlohmann::json& data)>;

    struct Pending {
        std::shared_ptr<engine::WebRequest> request;  // null: refused before sending
        std::string path;
        std::string payload;
        std::int64_t sentFrame = 0;
        Reader read;
        VlSocialApiCallback<> fail;
    };

    void CallServerMethod(std::string_view path, const nlohmann::ordered_json* payload, Reader read,
                          const VlSocialApiCallback<>& fail);
    void RetrieveData(const nlohmann::ordered_json& payload);
    void Handle(Pending& request);
    void Fail(Pending& request, ErrorCode code);
    [[nodiscard]] std::int64_t FrameNow() const;
    [[nodiscard]] VlSocialApiCallbacksHandler& Slots();

    std::shared_ptr<VlSocialApiCallbacksHandler> callbacksHandler;
    std::unique_ptr<engine::WebClient> client;
    std::chrono::milliseconds transportTimeout = kTransportTimeout;
    std::string url;      // base address + "/v1/"; empty when refused
    std::vector<Pending> pending;
};

#pragma once

#include "ScorePeriods.h"

#include <cryptopp/osrng.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The server's storage: users, their tokens (kept only as SHA-256 digests), the leaderboards of every
// period, stored fields and mailboxes, in one SQLite file in WAL mode. Every write is one transaction and
// is on disk (synchronous=FULL) when the call returns, so whatever the server acknowledged survives a kill.
// All SQL is prepared with bound parameters. Safe to call from many threads: writes run on one writing
// thread, which commits the writes that queued up together; reads share a few connections of their own.
namespace socialserver {

class SocialStore {
public:
    struct Login {
        std::string userId;
        std::string name;
        std::string token;
        std::int64_t expires = 0;
    };
    struct User {
        std::string id;
        std::string name;
    };
    struct ScoreQuery {
        std::string leaderboard;
        ScorePeriods::Period period = ScorePeriods::Period::AllTime;
        std::int64_t now = 0;
        std::string userId;      // the asking user
        bool topScores = true;   // the best entries; otherwise the window around the asking user's entry
        bool friendsOnly = false;
        std::int64_t spread = 0;
        std::string country;     // empty: every country
    };
    struct ScoreEntry {
        std::string userId;
        std::string name;
        std::string country;
        std::int64_t score = 0;
        std::int64_t rank = 0;
    };
    struct Field {
        std::string name;
        std::string valueJson;  // the value as JSON text
        bool isPublic = false;
    };
    struct UserFields {
        std::string userId;
        std::vector<std::pair<std::string, std::string>> fields;  // name, value as JSON text
    };
    struct Message {
        std::string id;
        std::string senderId;
        std::string senderName;
        std::int64_t sent = 0;
        std::string contentType;
        std::string payload;
    };
    enum class SendResult { Sent, NoRecipient, MailboxFull };

    /// Opens (or creates) the database file; throws std::runtime_error when it cannot.
    explicit SocialStore(const std::string& path);
    ~SocialStore();
    SocialStore(const SocialStore&) = delete;
    SocialStore& operator=(const SocialStore&) = delete;

    // Users and tokens
    /// A new user and its first token; an empty name gives a guest name made from the id.
    Login CreateUser(const std::string& name, std::int64_t now, std::int64_t expires);
    /// The user a token belongs to, when the token is known and not expired at `now`.
    std::optional<User> UserOfToken(const std::string& token, std::int64_t now);
    bool UserExists(const std::string& userId);
    /// Every user but the given one, oldest first.
    std::vector<User> OtherUsers(const std::string& userId);

    // Scores
    /// Enters one score in the boards of every period (best per user; latest per user).
    void PostScore(const std::string& userId, const std::string& leaderboard, std::int64_t score,
                   const std::string& country, std::int64_t now);
    /// Ranked by score (higher first), then time of the post (earlier first), then user id.
    std::vector<ScoreEntry> Scores(const ScoreQuery& query);

    // Stored fields
    /// Writes the fields in one transaction; false (and nothing written) when the user would then hold
    /// more than `maxFields` fields.
    bool StoreFields(const std::string& userId, const std::vector<Field>& fields, std::size_t maxFields);
    /// The fields of each listed user that exist (every field when `names` is empty); other users see
    /// only public fields. Unknown users are left out.
    std::vector<UserFields> Fields(const std::string& requesterId, const std::vector<std::string>& userIds,
                                   const std::vector<std::string>& names);

    // Mailbox
    SendResult SendMessage(const std::string& senderId, const std::string& recipientId,
                           const std::string& contentType, const std::string& payload, std::int64_t now,
                           std::size_t maxMessages);
    /// The user's messages, oldest first, without payloads.
    std::vector<Message> ListMessages(const std::string& userId);
    /// One message of the user; removed in the same transaction unless retained.
    std::optional<Message> TakeMessage(const std::string& userId, const std::string& messageId, bool retain);

private:
    struct Connection;
    class ReadLease;
    class Statement;
    static constexpr int kReaders = 8;

    void Begin();
    void Commit();
    void Rollback();
    using Completion = std::function<void(std::exception_ptr commitFault)>;
    using Job = std::function<Completion(bool run)>;  // not run when the transaction could not begin
    static constexpr std::size_t kMaxBatch = 256;

    /// Runs `work` on the writing thread inside a committed transaction and returns its result (or
    /// throws its exception, with its changes rolled back) once that transaction is on disk.
    template <typename Work>
    auto InTransaction(Work work);
    void Enqueue(Job job);
    void WriteLoop();
    std::string NewUserId();
    std::string IssueToken(const std::string& userId, std::int64_t expires);

    std::unique_ptr<Connection> writer_;              // used by the writing thread alone
    std::vector<std::unique_ptr<Connection>> readers_;
    std::vector<Connection*> freeReaders_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    CryptoPP::AutoSeededRandomPool random_;           // used by the writing thread alone
    std::deque<Job> queue_;
    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    bool closing_ = false;
    std::thread writerThread_;                        // last: it starts once everything above exists
};

}  // namespace socialserver

/*
 * Keeps users, token digests, scores, stored fields and messages in one SQLite database and
 * answers queries on them. A writing call wraps its work in InTransaction, which queues a job and
 * blocks; WriteLoop, on a single thread, takes queued jobs in batches, runs each under a
 * savepoint, commits once and then wakes the callers. A reading call borrows a read-only
 * connection through ReadLease and runs its SQL on the caller's thread. Both sides go through
 * Statement, which lends out a cached prepared statement and resets it afterwards. The queue and
 * the list of free readers are the state the threads share, each behind its own mutex.
 */
#include "SocialStore.h"

#include <cryptopp/sha.h>
#include <sqlite3.h>

#include <condition_variable>
#include <future>
#include <map>
#include <stdexcept>

namespace socialserver {

namespace {

// Each CREATE has IF NOT EXISTS, so running the script on every start leaves existing data alone.
// `seq` is SQLite's row number, which the listings use for oldest-first order. The columns of
// scores_by_rank follow the ORDER BY of the ranking query; change one and the other should follow.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users (
    seq INTEGER PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
    digest BLOB PRIMARY KEY,
    user_id TEXT NOT NULL,
    expires INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS scores (
    leaderboard TEXT NOT NULL,
    period INTEGER NOT NULL,
    period_start INTEGER NOT NULL,
    user_id TEXT NOT NULL,
    score INTEGER NOT NULL,
    posted INTEGER NOT NULL,
    country TEXT NOT NULL,
    PRIMARY KEY (leaderboard, period, period_start, user_id)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_by_rank
    ON scores (leaderboard, period, period_start, score DESC, posted, user_id);
CREATE TABLE IF NOT EXISTS fields (
    user_id TEXT NOT NULL,
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    public INTEGER NOT NULL,
    PRIMARY KEY (user_id, name)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS messages (
    seq INTEGER PRIMARY KEY,
    id TEXT NOT NULL UNIQUE,
    recipient_id TEXT NOT NULL,
    sender_id TEXT NOT NULL,
    content_type TEXT NOT NULL,
    payload TEXT NOT NULL,
    sent INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS messages_by_recipient ON messages (recipient_id, seq);
)SQL";

// Ranked entries of one board; the caller's window is cut from the ranked list, so ranks count only the
// entries the filters keep. ?5 = 1 keeps the asking user (?6) and their friends, which are every user.
constexpr const char* kRankedCte = R"SQL(
WITH ranked AS (
    SELECT s.user_id AS user_id, u.name AS name, s.country AS country, s.score AS score,
           ROW_NUMBER() OVER (ORDER BY s.score DESC, s.posted ASC, s.user_id ASC) AS rank
    FROM scores s JOIN users u ON u.id = s.user_id
    WHERE s.leaderboard = ?1 AND s.period = ?2 AND s.period_start = ?3
      AND (?4 = '' OR s.country = ?4))
)SQL";

}  // namespace

// One SQLite connection and the statements prepared on it, used by one caller at a time.
struct SocialStore::Connection {
    sqlite3* db = nullptr;
    std::map<const char*, sqlite3_stmt*> statements;  // prepared once, by the address of their SQL text

    // SQLITE_OPEN_NOMUTEX drops SQLite's own locking per connection, so two threads must not use
    // one Connection at once. The lease for readers and the single writing thread keep that rule.
    Connection(const std::string& path, int flags) {
        if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // A failed open can still leave a handle that holds the error text. It is read before
            // the close, and the close has to happen here because the destructor does not run for
            // a constructor that throws.
            const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw std::runtime_error("cannot open database " + path + ": " + error);
        }
        // A reader that meets a checkpoint waits a little instead of failing the request.
        sqlite3_busy_timeout(db, 5000);
    }
    ~Connection() {
        // Statements have to be finalized first: sqlite3_close refuses to close a connection that
        // still has some.
        for (auto& [sql, stmt] : statements) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The key is the pointer, not the text, so callers must pass SQL whose characters stay at one
    // address, unchanged, for the life of the connection: a literal or a static string. A
    // temporary string's address could be reused by other text and fetch the wrong statement. A
    // failed prepare throws before anything is cached.
    sqlite3_stmt* Prepare(const char* sql) {
        auto found = statements.find(sql);
        if (found != statements.end()) {
            return found->second;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("database prepare failed: ") + sqlite3_errmsg(db));
        }
        statements.emplace(sql, stmt);
        return stmt;
    }

    // For SQL that returns nothing of interest and may hold several statements, such as the
    // schema. It bypasses the cache. The error text is allocated by SQLite, so it is copied and
    // freed before the throw.
    void Execute(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("database statement failed: " + text);
        }
    }
};

// A reading connection lent for one call; the caller waits when all are out.
class SocialStore::ReadLease {
public:
    // Blocks without a time limit until a connection is free. A call must not take a second lease
    // while it holds one: if every holder did so, all would wait for each other.
    explicit ReadLease(SocialStore& store) : store_(store) {
        std::unique_lock lock(store_.readersMutex_);
        store_.readerFree_.wait(lock, [this] { return !store_.freeReaders_.empty(); });
        connection_ = store_.freeReaders_.back();
        store_.freeReaders_.pop_back();
    }
    ~ReadLease() {
        {
            std::lock_guard lock(store_.readersMutex_);
            // The list reached its full capacity in the store's constructor and popping does not
            // shrink it, so this push allocates nothing and cannot throw from the destructor.
            store_.freeReaders_.push_back(connection_);
        }
        store_.readerFree_.notify_one();
    }
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    Connection& Get() { return *connection_; }

private:
    SocialStore& store_;
    Connection* connection_ = nullptr;
};

// A prepared statement in use: bound on entry, reset on exit so the cached statement can be used again.
class SocialStore::Statement {
public:
    // The statement is shared by everyone who asks this connection for the same SQL, so two live
    // Statement objects with the same text would disturb each other. Loops therefore create and
    // destroy one per turn.
    Statement(Connection& connection, const char* sql) : stmt_(connection.Prepare(sql)), db_(connection.db) {}
    ~Statement() {
        // Resetting also ends the read a half-read SELECT keeps open. Its return code only repeats
        // an error Step has already thrown. A reset keeps the bound values, hence the separate
        // clearing.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& text) {
        // The length is passed explicitly, and SQLITE_TRANSIENT makes SQLite copy the bytes, so a
        // temporary string may be bound and die before the statement runs.
        Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& BindBlob(int index, const void* data, int size) {
        Check(sqlite3_bind_blob(stmt_, index, data, size, SQLITE_TRANSIENT));
        return *this;
    }
    /// True while a row is there to read.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(std::string("database step failed: ") + sqlite3_errmsg(db_));
        }
        return false;
    }
    // Steps to the end and discards rows; used for statements run for their effect. Errors such as
    // a violated UNIQUE constraint surface as the exception from Step.
    void Run() {
        while (Step()) {
        }
    }
    [[nodiscard]] std::string Text(int column) const {
        // The text is fetched before its length because sqlite3_column_text may convert the value,
        // and the byte count must be that of the converted form. SQL NULL becomes an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    [[nodiscard]] std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    void Check(int rc) const {
        if (rc != SQLITE_OK) {
            throw std::runtime_error(std::string("database bind failed: ") + sqlite3_errmsg(db_));
        }
    }
    // Owned by the connection's cache, so it is reset here but not finalized.
    sqlite3_stmt* stmt_;
    sqlite3* db_;
};

SocialStore::SocialStore(const std::string& path) {
    // The writer comes first: it creates the file, switches it to WAL and builds the tables, all
    // of which the read-only connections need to find in place.
    writer_ = std::make_unique<Connection>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    writer_->Execute("PRAGMA journal_mode=WAL");
    // FULL also survives a crash of the machine; a killed process alone would not need it.
    writer_->Execute("PRAGMA synchronous=FULL");
    writer_->Execute(kSchema);
    // Reads go to connections of their own, so that they never queue behind a write's flush to disk.
    for (int i = 0; i < kReaders; ++i) {
        readers_.push_back(std::make_unique<Connection>(path, SQLITE_OPEN_READONLY));
        // The raw pointer stays valid when `readers_` grows, since only the unique_ptr moves and
        // not the Connection.
        freeReaders_.push_back(readers_.back().get());
    }
    writerThread_ = std::thread([this] { WriteLoop(); });
}

// WriteLoop leaves only once the queue is empty, so jobs queued before this point are still
// written and their callers woken. The join must precede the destruction of the members the thread
// uses.
SocialStore::~SocialStore() {
    {
        std::lock_guard lock(queueMutex_);
        closing_ = true;
    }
    queueReady_.notify_one();
    writerThread_.join();
}

// IMMEDIATE takes the write lock at once, so a lock that cannot be had shows up before any job of
// the batch has run.
void SocialStore::Begin() { Statement(*writer_, "BEGIN IMMEDIATE").Run(); }
void SocialStore::Commit() { Statement(*writer_, "COMMIT").Run(); }
void SocialStore::Rollback() {
    // A failed COMMIT may leave the transaction open or may already have ended it. Autocommit
    // being on means none is open, and a ROLLBACK would then be an error. The plain exec does not
    // throw, which suits a call made from a catch block.
    if (!sqlite3_get_autocommit(writer_->db)) {
        sqlite3_exec(writer_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

namespace {

// Writes two digits per byte, high half first: 0xA7 gives digits[10] and digits[7], "A7". `digits`
// must hold 16 characters and decides the letter case.
std::string Hex(const CryptoPP::byte* data, std::size_t size, const char* digits) {
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 0x0f]);
    }
    return text;
}

}  // namespace

// Splits a write into two steps: the job runs `work` and returns a completion, and WriteLoop calls
// that completion after the commit, which releases the caller. `work` has to return a value, as
// the result is stored and moved. Calling this from the writing thread would block it on a job
// only it can run.
template <typename Work>
auto SocialStore::InTransaction(Work work) {
    using Result = decltype(work());
    // Shared because std::function needs copyable callables and a promise can only be moved. The
    // result below is shared for the same reason.
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    // `work` lives on this caller's stack until the future is ready, so the job may refer to it.
    Enqueue([this, &work, promise](bool run) -> Completion {
        if (!run) {
            return [promise](std::exception_ptr fault) { promise->set_exception(fault); };
        }
        // The savepoint limits a failure to this job, while the jobs before it in the batch keep
        // their changes.
        Statement(*writer_, "SAVEPOINT job").Run();
        try {
            auto result = std::make_shared<Result>(work());
            // Releasing merges the changes into the batch's transaction; nothing is durable yet,
            // so the result waits in the completion.
            Statement(*writer_, "RELEASE job").Run();
            return [promise, result](std::exception_ptr commitFault) {
                if (commitFault) {
                    promise->set_exception(commitFault);
                } else {
                    promise->set_value(std::move(*result));
                }
            };
        } catch (...) {
            // ROLLBACK TO undoes the changes but leaves the savepoint in place, so it must be
            // released as well, or the next job's savepoint would nest inside it.
            sqlite3_exec(writer_->db, "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
            // The job's own exception is reported whether or not the batch commits, so the commit
            // fault is ignored here.
            return [promise, fault = std::current_exception()](std::exception_ptr) { promise->set_exception(fault); };
        }
    });
    // Rethrows on the caller's thread whatever exception the completion stored; StoreFields relies
    // on this.
    return future.get();
}

void SocialStore::Enqueue(Job job) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(job));
    }
    queueReady_.notify_one();
}

// One turn takes a batch, begins, runs the jobs, commits and completes them. Jobs run without the
// queue lock, so callers can go on queueing meanwhile.
void SocialStore::WriteLoop() {
    std::vector<Job> batch;
    std::vector<Completion> completions;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queueReady_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;  // closing, and everything queued is written
            }
            // With 300 jobs waiting, this turn takes 256 and leaves 44 for the next, which finds
            // the queue non-empty and does not sleep.
            while (!queue_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        // The writes that queued up meanwhile share one commit, one flush to disk; each is acknowledged
        // only after that commit. A write that fails rolls back to its own savepoint and no further.
        std::exception_ptr commitFault;
        try {
            Begin();
        } catch (...) {
            commitFault = std::current_exception();
        }
        for (Job& job : batch) {
            // When BEGIN failed, jobs are still called, with false, so that each yields a
            // completion and no caller is left waiting.
            completions.push_back(job(!commitFault));
        }
        if (!commitFault) {
            try {
                Commit();
            } catch (...) {
                commitFault = std::current_exception();
                Rollback();
            }
        }
        // From here on callers return and their `work` is gone, so a job must not be called again
        // after its completion.
        for (Completion& completion : completions) {
            completion(commitFault);
        }
        batch.clear();
        completions.clear();
    }
}

// Eight random bytes give 16 digits, cut into groups of 4, 3, 3 and 6: 0123456789ABCDEF becomes
// 0123-456-789-ABCDEF. Uniqueness is for the caller to check.
std::string SocialStore::NewUserId() {
    CryptoPP::byte bytes[8];
    random_.GenerateBlock(bytes, sizeof bytes);
    const std::string hex = Hex(bytes, sizeof bytes, "0123456789ABCDEF");
    return hex.substr(0, 4) + "-" + hex.substr(4, 3) + "-" + hex.substr(7, 3) + "-" + hex.substr(10, 6);
}

// Must run inside a job, as it uses the writer and `random_`. The digest covers the 32-character
// hex text and not the 16 raw bytes, because UserOfToken hashes the token as it is presented. The
// token itself is only returned, so it cannot be read back later.
std::string SocialStore::IssueToken(const std::string& userId, std::int64_t expires) {
    CryptoPP::byte bytes[16];
    random_.GenerateBlock(bytes, sizeof bytes);
    const std::string token = Hex(bytes, sizeof bytes, "0123456789abcdef");
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    CryptoPP::SHA256().CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(token.data()), token.size());
    Statement(*writer_, "INSERT INTO tokens (digest, user_id, expires) VALUES (?1, ?2, ?3)")
        .BindBlob(1, digest, sizeof digest)
        .Bind(2, userId)
        .Bind(3, expires)
        .Run();
    return token;
}

SocialStore::Login SocialStore::CreateUser(const std::string& name, std::int64_t now, std::int64_t expires) {
    Connection& db = *writer_;
    return InTransaction([&] {
        Login login;
        // Draws again while the id is taken. No other write can slip in between this check and the
        // insert, since both belong to one job.
        for (;;) {
            login.userId = NewUserId();
            Statement exists(db, "SELECT 1 FROM users WHERE id = ?1");
            if (!exists.Bind(1, login.userId).Step()) {
                break;
            }
        }
        // The id 0123-456-789-ABCDEF gives "Guest-0123". Guest names may repeat; only the id is
        // unique.
        login.name = name.empty() ? "Guest-" + login.userId.substr(0, 4) : name;
        Statement(db, "INSERT INTO users (id, name, created) VALUES (?1, ?2, ?3)")
            .Bind(1, login.userId)
            .Bind(2, login.name)
            .Bind(3, now)
            .Run();
        login.token = IssueToken(login.userId, expires);
        login.expires = expires;
        return login;
    });
}

std::optional<SocialStore::User> SocialStore::UserOfToken(const std::string& token, std::int64_t now) {
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    CryptoPP::SHA256().CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(token.data()), token.size());
    // Taken after the hashing, so the connection is not held during that work. Declared before the
    // Statement, it is destroyed after it, and the connection goes back already reset.
    ReadLease lease(*this);
    Connection& db = lease.Get();
    Statement find(db,
                   "SELECT u.id, u.name FROM tokens t JOIN users u ON u.id = t.user_id "
                   "WHERE t.digest = ?1 AND t.expires > ?2");
    // The comparison is strict: a token expiring at 1000 is accepted at 999 and refused at 1000.
    find.BindBlob(1, digest, sizeof digest).Bind(2, now);
    if (!find.Step()) {
        return std::nullopt;
    }
    return User{find.Text(0), find.Text(1)};
}

bool SocialStore::UserExists(const std::string& userId) {
    ReadLease lease(*this);
    Connection& db = lease.Get();
    Statement find(db, "SELECT 1 FROM users WHERE id = ?1");
    return find.Bind(1, userId).Step();
}

std::vector<SocialStore::User> SocialStore::OtherUsers(const std::string& userId) {
    ReadLease lease(*this);
    Connection& db = lease.Get();
    Statement list(db, "SELECT id, name FROM users WHERE id <> ?1 ORDER BY seq");
    list.Bind(1, userId);
    std::vector<User> users;
    while (list.Step()) {
        users.push_back({list.Text(0), list.Text(1)});
    }
    return users;
}

void SocialStore::PostScore(const std::string& userId, const std::string& leaderboard, std::int64_t score,
                            const std::string& country, std::int64_t now) {
    using Period = ScorePeriods::Period;
    Connection& db = *writer_;
    InTransaction([&] {
        // The start of the period is part of the key, so a post in a new period inserts a fresh
        // row and is not compared with the old one. Within a period, a user at 500 who posts 500
        // or 400 changes nothing, while 600 replaces score, time and country together.
        for (Period period : {Period::AllTime, Period::Weekly, Period::Monthly}) {
            // A user's entry changes only for a higher score, so an equal score keeps the earlier time.
            Statement(db,
                      "INSERT INTO scores (leaderboard, period, period_start, user_id, score, posted, country) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                      "ON CONFLICT (leaderboard, period, period_start, user_id) DO UPDATE SET "
                      "score = excluded.score, posted = excluded.posted, country = excluded.country "
                      "WHERE excluded.score > scores.score")
                .Bind(1, leaderboard)
                .Bind(2, static_cast<std::int64_t>(period))
                .Bind(3, ScorePeriods::StartOf(period, now))
                .Bind(4, userId)
                .Bind(5, score)
                .Bind(6, now)
                .Bind(7, country)
                .Run();
        }
        // The latest board has no WHERE on its update, so a lower score replaces a higher one too.
        // Its start is fixed at 0; Scores looks the row up through ScorePeriods::StartOf, which
        // has to agree.
        Statement(db,
                  "INSERT INTO scores (leaderboard, period, period_start, user_id, score, posted, country) "
                  "VALUES (?1, ?2, 0, ?3, ?4, ?5, ?6) "
                  "ON CONFLICT (leaderboard, period, period_start, user_id) DO UPDATE SET "
                  "score = excluded.score, posted = excluded.posted, country = excluded.country")
            .Bind(1, leaderboard)
            .Bind(2, static_cast<std::int64_t>(Period::Latest))
            .Bind(3, userId)
            .Bind(4, score)
            .Bind(5, now)
            .Bind(6, country)
            .Run();
        // InTransaction needs a result to pass on; the value is ignored.
        return 0;
    });
}

std::vector<SocialStore::ScoreEntry> SocialStore::Scores(const ScoreQuery& query) {
    // Every other user counts as a friend, so the friends list is the whole board; the flag is kept in the
    // query so a narrower friendship can take its place here alone.
    static const std::string kTop = std::string(kRankedCte) +
                                    "SELECT user_id, name, country, score, rank FROM ranked "
                                    "WHERE rank <= ?5 ORDER BY rank";
    // The user's own rank sets the window: rank 10 with a spread of 2 gives ranks 8 to 12, and
    // rank 2 with a spread of 5 gives 1 to 7. Without an entry, or with one the country filter
    // drops, `own` is empty and the join returns no rows.
    static const std::string kAround = std::string(kRankedCte) +
                                       ", own AS (SELECT rank FROM ranked WHERE user_id = ?6) "
                                       "SELECT ranked.user_id, ranked.name, ranked.country, ranked.score, ranked.rank FROM ranked, own "
                                       "WHERE ranked.rank BETWEEN own.rank - ?5 AND own.rank + ?5 ORDER BY ranked.rank";
    ReadLease lease(*this);
    Connection& db = lease.Get();
    // Both strings are static, so their addresses are stable keys for the statement cache.
    Statement select(db, query.topScores ? kTop.c_str() : kAround.c_str());
    select.Bind(1, query.leaderboard)
        .Bind(2, static_cast<std::int64_t>(query.period))
        .Bind(3, ScorePeriods::StartOf(query.period, query.now))
        .Bind(4, query.country)
        .Bind(5, query.topScores ? query.spread + 1 : query.spread);
    // Only the window query has a ?6; binding it on the other one would be out of range and throw.
    if (!query.topScores) {
        select.Bind(6, query.userId);
    }
    std::vector<ScoreEntry> entries;
    while (select.Step()) {
        entries.push_back({select.Text(0), select.Text(1), select.Text(2), select.Int(3), select.Int(4)});
    }
    return entries;
}

bool SocialStore::StoreFields(const std::string& userId, const std::vector<Field>& fields, std::size_t maxFields) {
    Connection& db = *writer_;
    try {
        return InTransaction([&] {
            for (const Field& field : fields) {
                Statement(db,
                          "INSERT INTO fields (user_id, name, value, public) VALUES (?1, ?2, ?3, ?4) "
                          "ON CONFLICT (user_id, name) DO UPDATE SET value = excluded.value, public = excluded.public")
                    .Bind(1, userId)
                    .Bind(2, field.name)
                    .Bind(3, field.valueJson)
                    .Bind(4, std::int64_t{field.isPublic ? 1 : 0})
                    .Run();
            }
            Statement count(db, "SELECT COUNT(*) FROM fields WHERE user_id = ?1");
            count.Bind(1, userId).Step();
            // Counting after the writes means that overwritten fields are not counted twice. With
            // a limit of 64 and 63 held, one new and one existing name give 64 and pass; two new
            // names give 65 and fail. The throw is what makes InTransaction roll the writes back.
            if (static_cast<std::size_t>(count.Int(0)) > maxFields) {
                throw std::length_error("quota");
            }
            return true;
        });
    } catch (const std::length_error&) {
        return false;
    }
}

std::vector<SocialStore::UserFields> SocialStore::Fields(const std::string& requesterId,
                                                         const std::vector<std::string>& userIds,
                                                         const std::vector<std::string>& names) {
    ReadLease lease(*this);
    Connection& db = lease.Get();
    std::vector<UserFields> result;
    for (const std::string& userId : userIds) {
        // This statement stays on its row until the loop turn ends, which keeps the read open, so
        // one user's fields all come from the same snapshot. The next user may be read from a
        // newer one.
        Statement exists(db, "SELECT 1 FROM users WHERE id = ?1");
        if (!exists.Bind(1, userId).Step()) {
            continue;
        }
        UserFields entry{userId, {}};
        const bool own = userId == requesterId;
        auto add = [&](Statement& select) {
            while (select.Step()) {
                entry.fields.emplace_back(select.Text(0), select.Text(1));
            }
        };
        if (names.empty()) {
            Statement select(db,
                             "SELECT name, value FROM fields WHERE user_id = ?1 AND (public = 1 OR ?2 = 1) ORDER BY name");
            select.Bind(1, userId).Bind(2, std::int64_t{own ? 1 : 0});
            add(select);
        } else {
            // Fields follow the order of `names`, and a repeated name is returned again. A missing
            // field and another user's private one are both simply left out, so the asker cannot
            // tell them apart. A known user with nothing to show still gets an entry.
            for (const std::string& name : names) {
                Statement select(db,
                                 "SELECT name, value FROM fields WHERE user_id = ?1 AND name = ?3 AND (public = 1 OR ?2 = 1)");
                select.Bind(1, userId).Bind(2, std::int64_t{own ? 1 : 0}).Bind(3, name);
                add(select);
            }
        }
        result.push_back(std::move(entry));
    }
    return result;
}

SocialStore::SendResult SocialStore::SendMessage(const std::string& senderId, const std::string& recipientId,
                                                 const std::string& contentType, const std::string& payload,
                                                 std::int64_t now, std::size_t maxMessages) {
    Connection& db = *writer_;
    return InTransaction([&] {
        Statement exists(db, "SELECT 1 FROM users WHERE id = ?1");
        if (!exists.Bind(1, recipientId).Step()) {
            return SendResult::NoRecipient;
        }
        Statement count(db, "SELECT COUNT(*) FROM messages WHERE recipient_id = ?1");
        count.Bind(1, recipientId).Step();
        // The count is taken before the insert, hence >=: with a limit of 500, a mailbox of 499
        // accepts one more and one of 500 does not. Check and insert share a job, so concurrent
        // senders cannot overshoot.
        if (static_cast<std::size_t>(count.Int(0)) >= maxMessages) {
            return SendResult::MailboxFull;
        }
        CryptoPP::byte bytes[12];
        random_.GenerateBlock(bytes, sizeof bytes);
        Statement(db,
                  "INSERT INTO messages (id, recipient_id, sender_id, content_type, payload, sent) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            .Bind(1, Hex(bytes, sizeof bytes, "0123456789abcdef"))
            .Bind(2, recipientId)
            .Bind(3, senderId)
            .Bind(4, contentType)
            .Bind(5, payload)
            .Bind(6, now)
            .Run();
        return SendResult::Sent;
    });
}

std::vector<SocialStore::Message> SocialStore::ListMessages(const std::string& userId) {
    ReadLease lease(*this);
    Connection& db = lease.Get();
    // The LEFT JOIN keeps a message whose sender has no user row, with an empty name.
    Statement list(db,
                   "SELECT m.id, m.sender_id, COALESCE(u.name, ''), m.sent, m.content_type FROM messages m "
                   "LEFT JOIN users u ON u.id = m.sender_id WHERE m.recipient_id = ?1 ORDER BY m.seq");
    list.Bind(1, userId);
    std::vector<Message> messages;
    while (list.Step()) {
        messages.push_back({list.Text(0), list.Text(1), list.Text(2), list.Int(3), list.Text(4), {}});
    }
    return messages;
}

std::optional<SocialStore::Message> SocialStore::TakeMessage(const std::string& userId, const std::string& messageId,
                                                            bool retain) {
    Connection& db = *writer_;
    // Runs as a write even when retaining. Finding and deleting in one job means that of two
    // callers taking the same message, the second finds nothing. If the commit fails, the caller
    // gets the exception and the message stays. The return type is spelled out because the
    // branches return different types.
    return InTransaction([&]() -> std::optional<Message> {
        Statement find(db,
                       "SELECT m.id, m.sender_id, COALESCE(u.name, ''), m.sent, m.content_type, m.payload "
                       "FROM messages m LEFT JOIN users u ON u.id = m.sender_id "
                       "WHERE m.recipient_id = ?1 AND m.id = ?2");
        find.Bind(1, userId).Bind(2, messageId);
        if (!find.Step()) {
            return std::nullopt;
        }
        // The columns are copied out before the DELETE removes the row they come from.
        Message message{find.Text(0), find.Text(1), find.Text(2), find.Int(3), find.Text(4), find.Text(5)};
        if (!retain) {
            Statement(db, "DELETE FROM messages WHERE recipient_id = ?1 AND id = ?2")
                .Bind(1, userId)
                .Bind(2, messageId)
                .Run();
        }
        return message;
    });
}

}  // namespace socialserver

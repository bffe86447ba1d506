#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The requests the protocol listener received, as received (method, path, body bytes), for tests that
// check what the client sent. Holds the newest `capacity` requests; older ones are dropped and counted.
namespace socialserver {

class RequestRecord {
public:
    struct Entry {
        std::string method;
        std::string path;
        std::string body;
    };

    explicit RequestRecord(std::size_t capacity = 10000) : capacity_(capacity) {}

    void Add(Entry entry);
    void Clear();
    [[nodiscard]] std::vector<Entry> Entries() const;
    /// How many requests were dropped for room since the last Clear.
    [[nodiscard]] std::size_t Dropped() const;

private:
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    std::size_t capacity_;
    std::size_t dropped_ = 0;
};

}  // namespace socialserver

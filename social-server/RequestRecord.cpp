/*
 * Keeps a bounded queue of requests under one mutex, and readers get copies taken under that lock.
 */
#include "RequestRecord.h"

namespace socialserver {

void RequestRecord::Add(Entry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    // With a capacity of 2, a third entry pushes out the first and the dropped count becomes 1.
    while (entries_.size() > capacity_) {
        entries_.pop_front();
        ++dropped_;
    }
}

void RequestRecord::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    dropped_ = 0;
}

std::vector<RequestRecord::Entry> RequestRecord::Entries() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::size_t RequestRecord::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace socialserver

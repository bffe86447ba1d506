/*
 * Turns a kept reference back into a live node or branch, or into null once a changed serial shows
 * that the record was reused.
 */
#include "race/road/NeverendingTrackTypes.h"

#include "race/road/NeverendingBlock.h"

NeverendingTrackTypes::BlockNode* NeverendingTrackTypes::NodeRef::Get() const {
    const std::shared_ptr<BlockNode> n = node.lock();
    // A node also reads as null when its block component is gone.
    return n != nullptr && n->serial == serial && n->component.Get() != nullptr ? n.get() : nullptr;
}

NeverendingTrackTypes::BranchRef::BranchRef(const std::shared_ptr<BlocksBranch>& b)
    : branch(b), serial(b != nullptr ? b->serial : 0) {}

std::shared_ptr<NeverendingTrackTypes::BlocksBranch> NeverendingTrackTypes::BranchRef::Lock() const {
    std::shared_ptr<BlocksBranch> b = branch.lock();
    return b != nullptr && b->serial == serial ? b : nullptr;
}

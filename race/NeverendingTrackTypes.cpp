/*
 * Resolves a weak block reference, giving null if the node, its serial or its component no longer
 * matches.
 */
#include "race/NeverendingTrackTypes.h"

#include "race/NeverendingBlock.h"

NeverendingTrackTypes::BlockNode* NeverendingTrackTypes::NodeRef::Get() const {
    const std::shared_ptr<BlockNode> n = node.lock();
    return n != nullptr && n->serial == serial && n->component.Get() != nullptr ? n.get() : nullptr;
}

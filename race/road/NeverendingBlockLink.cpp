/*
 * Answers whether a block id may follow an exit. Ids are compared, so copies match their template,
 * and a white list whose entries are all gone allows nothing.
 */
#include "race/road/NeverendingBlockLink.h"

#include "race/road/NeverendingBlock.h"

namespace {

bool Holds(const std::vector<engine::Handle<NeverendingBlock>>& list, int blockId) {
    for (const auto& entry : list) {
        if (const NeverendingBlock* block = entry.Get(); block != nullptr && block->id == blockId) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool NeverendingBlockLink::Allows(int blockId) const {
    if (!whiteList.empty()) {
        return Holds(whiteList, blockId);
    }
    return !Holds(blackList, blockId);
}

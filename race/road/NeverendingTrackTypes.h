#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class NeverendingBlock;
namespace XOL::Racing {
class TrackBranch;
}

// The bookkeeping records of the endless road: the blocks placed one after another on a branch, the branches
// of a road that forks, and the branches that still grow. The builders own them; NeverendingTrack and
// NeverendingTrackModified derive from this type, so NeverendingTrack::BlockNode names the same record.
class NeverendingTrackTypes {
public:
    struct BlocksBranch;

    /// One block on a branch. The builder keeps its nodes in a pool and reuses them, so each reuse gets a
    /// new serial: a NodeRef taken before reads as none afterwards.
    struct BlockNode : std::enable_shared_from_this<BlockNode> {
        engine::Handle<engine::Object> block;
        BlockNode* prev = nullptr;  // on the same branch; the builder keeps these in step
        BlockNode* next = nullptr;
        engine::Handle<NeverendingBlock> component;
        BlocksBranch* branch = nullptr;  // the branch the node is on
        std::uint64_t serial = 0;

        [[nodiscard]] engine::Transform* Transform() const {
            engine::Object* o = block.Get();
            return o != nullptr ? &o->GetTransform() : nullptr;
        }
    };

    /// A node as held by someone outside the builder (the road runner): empty once the node was popped and
    /// reused, or once the builder and its pool are gone.
    class NodeRef {
    public:
        NodeRef() = default;
        /// A node of a builder's pool (made with std::make_shared); null gives an empty reference.
        explicit NodeRef(BlockNode* n) : node(n != nullptr ? n->weak_from_this() : std::weak_ptr<BlockNode>{}),
                                         serial(n != nullptr ? n->serial : 0) {}
        [[nodiscard]] BlockNode* Get() const;
        void Reset() { node.reset(); }

    private:
        std::weak_ptr<BlockNode> node;
        std::uint64_t serial = 0;
    };

    struct BlocksBranch;

    /// A branch as held by others (the runner, a fork's link, a child's parent): none once the branch was
    /// dropped and reused, or once the builder is gone.
    class BranchRef {
    public:
        BranchRef() = default;
        explicit BranchRef(const std::shared_ptr<BlocksBranch>& b);
        [[nodiscard]] std::shared_ptr<BlocksBranch> Lock() const;
        [[nodiscard]] BlocksBranch* Get() const { return Lock().get(); }
        [[nodiscard]] bool Expired() const { return Lock() == nullptr; }
        void Reset() { branch.reset(); }

    private:
        std::weak_ptr<BlocksBranch> branch;
        std::uint64_t serial = 0;
    };

    /// A chain of blocks from its head to its tail. A fork block closes its branch and opens one child per
    /// exit; a child whose parent is gone is a root. The builder reuses branches, each reuse with a new
    /// serial, so a BranchRef taken before reads as none afterwards.
    struct BlocksBranch {
        BlockNode* head = nullptr;
        BlockNode* tail = nullptr;
        BranchRef prev;                // the parent branch
        std::vector<BranchRef> links;  // the children, one per exit of the fork block
        std::shared_ptr<XOL::Racing::TrackBranch> trackBranch;  // the branch's tokens
        std::uint64_t serial = 0;
    };

    /// A branch that still grows, with the block placed last on it and the exit to grow from.
    struct OpenBranch {
        std::shared_ptr<BlocksBranch> branch;
        engine::Handle<NeverendingBlock> lastBlock;
        int lastBlockLinkIndex = 0;
    };

protected:
    NeverendingTrackTypes() = default;
};

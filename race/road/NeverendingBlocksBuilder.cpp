/*
 * Keeps a road of prepared blocks ahead of the car and takes it away behind. StartBuilding, which
 * needs the caches from BuildCaches, lays the first two blocks and hands the first branch to the
 * runner. Update then reads the runner's track position, frees the oldest block once passed,
 * clears branches the car did not take and extends the open ends. A push draws a template id,
 * takes a copy, aligns it with the previous exit, feeds its tokens to the track branch and, at a
 * fork, opens an end per exit. Nodes and branches are pooled, with serials that make old
 * references stale.
 */
#include "race/road/NeverendingBlocksBuilder.h"

#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingBlockLink.h"
#include "race/road/NeverendingPlayer.h"
#include "race/road/Token.h"
#include "race/road/TrackBranch.h"
#include "race/detail/LogLine.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "core/XOLMatrix4x4.h"
#include "core/XOLQuaternion.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>
#include <utility>

using XOL::Math::XOLMatrix4x4;
using XOL::Math::XOLQuaternion;
using XOL::Math::XOLVector3;
using XOL::Racing::TrackBranch;

namespace {

// The number of branches made up front for each of the two branch pools as well as the room
// reserved in the lists; a road that needs more still works, but allocates.
constexpr std::size_t kReservedBranches = 16;
constexpr std::size_t kForkExits = 4;  // more than any fork block of the catalogue has
constexpr std::size_t kReservedNodes = 64;

// The filter stages of the weighted choice, from strictest to none. The full filter can leave nothing
// (a scene without a block for this difficulty, or an exit whose lists rule out every block): then the
// choice relaxes step by step instead of failing.
enum Stage { kAllFilters = 0, kNoDifficulty = 1, kNoLinkLists = 2, kAnyBlock = 3 };
// Indexed by Stage, so the two must change together. Each text names what that stage leaves out,
// as it appears in the warning.
constexpr const char* kStageNames[] = {"", "difficulty", "difficulty and link lists", "every filter"};

}  // namespace

NeverendingBlocksBuilder::NeverendingBlocksBuilder(std::string_view randomStreamName) : random(randomStreamName) {}

// Copies the settings and the random stream only. Templates, caches, branches and the controller
// are left out: nodes and pooled branches belong to one builder, and two builders releasing the
// same ones would corrupt both roads.
NeverendingBlocksBuilder::NeverendingBlocksBuilder(const NeverendingBlocksBuilder& other)
    : Component(other),
      randomSetSize(other.randomSetSize),
      minDistance(other.minDistance),
      distForDeletion(other.distForDeletion),
      relaxDeltaTimeMin(other.relaxDeltaTimeMin),
      relaxDeltaTimeMax(other.relaxDeltaTimeMax),
      relaxLengthRatio(other.relaxLengthRatio),
      noRelaxAfterMeters(other.noRelaxAfterMeters),
      random(other.random) {}

NeverendingPlayer* NeverendingBlocksBuilder::Controller() const { return controller.Get(); }

// Null clears the controller, after which Update leaves the road as it is.
void NeverendingBlocksBuilder::SetController(NeverendingPlayer* runner) {
    controller = runner != nullptr ? runner->HandleAs<NeverendingPlayer>() : engine::Handle<NeverendingPlayer>{};
}

// With no object tagged "Player" in the world, the controller stays what it was.
void NeverendingBlocksBuilder::FindController() {
    if (engine::Object* player = GetObject().GetWorld().FindWithTag("Player")) {
        SetController(player->GetComponent<NeverendingPlayer>());
    }
}

float NeverendingBlocksBuilder::Now() const { return TimeManager::Master().TotalTime(); }

// The front of the list is the oldest branch still on the road, because new ones are appended;
// null when there is no road.
std::shared_ptr<NeverendingTrackTypes::BlocksBranch> NeverendingBlocksBuilder::FirstBranch() const {
    return branches.empty() ? nullptr : branches.front();
}

// Counts the copies on the road as well as the free ones, so it grows when TakeCachedBlock has to
// make another.
std::size_t NeverendingBlocksBuilder::CachedInstanceCount() const {
    std::size_t count = 0;
    for (const auto& cache : blocksCache) {
        count += cache.size();
    }
    return count;
}

// ---- Set-up ----

void NeverendingBlocksBuilder::AddTemplate(NeverendingBlock& tmpl) { blocks.push_back(tmpl.HandleAs<NeverendingBlock>()); }

// Makes an inactive, free copy. The run-time fields are set again because the copy starts with the
// template's values, and the id is carried over so that link lists, which compare ids, treat the
// copy as its template.
NeverendingBlock* NeverendingBlocksBuilder::MakeInstance(const NeverendingBlock& tmpl) {
    engine::Object& copy = GetObject().GetWorld().Instantiate(tmpl.GetObject(), &GetObject());
    copy.SetActive(false);
    auto* block = copy.GetComponent<NeverendingBlock>();
    block->used = false;
    block->toDelete = false;
    block->id = tmpl.id;
    return block;
}

// Gives every template its id, its entries in the draw list and its copies. A template's index in
// `blocks` is also its index in `blocksCache`, so a template that is gone keeps an empty cache
// instead of shifting the later ids.
void NeverendingBlocksBuilder::BuildCaches() {
    blocksCache.assign(blocks.size(), {});
    blockIdsLRU.clear();
    int weight = 1;
    int instances = 1;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        NeverendingBlock* tmpl = blocks[k].Get();
        if (tmpl == nullptr) {
            continue;
        }
        // Set before any copy is made, since MakeInstance takes the id from the template.
        tmpl->id = static_cast<int>(k);
        // A value outside the enumeration keeps the previous template's weight or cache size.
        const auto frequency = static_cast<int>(tmpl->frequency);
        if (frequency >= 0 && frequency <= 4) {
            // The weights are 1, 3, 5, 7 and 9 from Lowest to Highest.
            weight = 2 * frequency + 1;
        }
        const auto cacheSize = static_cast<int>(tmpl->cacheSize);
        if (cacheSize >= 0 && cacheSize <= 2) {
            // One copy for Small, two for Medium, three for Big.
            instances = cacheSize + 1;
        }
        // The weight becomes repeated entries: a Medium block stands in the list five times, so it
        // comes up for a draw five times as often as a Lowest one.
        blockIdsLRU.insert(blockIdsLRU.end(), static_cast<std::size_t>(weight), static_cast<int>(k));
        for (int m = 0; m < instances; ++m) {
            blocksCache[k].push_back(MakeInstance(*tmpl)->HandleAs<NeverendingBlock>());
        }
    }
    // Shuffled by a random byte per entry; a stable sort keeps equal bytes in list order.
    std::vector<std::pair<std::uint8_t, int>> keyed;
    // Without the shuffle the entries of one template would stand side by side, and the first
    // draws would all see the same few blocks. With keys 7, 2, 7 for ids 0, 0, 1 the order becomes
    // the second 0, the first 0, then 1.
    keyed.reserve(blockIdsLRU.size());
    for (const int id : blockIdsLRU) {
        keyed.emplace_back(random.Byte(), id);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    blockIdsLRU.clear();
    for (const auto& [key, id] : keyed) {
        blockIdsLRU.push_back(id);
    }
    candidates.reserve(static_cast<std::size_t>(std::max(randomSetSize, 1)));
    branches.reserve(kReservedBranches);
    openBranches.reserve(kReservedBranches);
    branchPool.reserve(kReservedBranches);
    trackBranchPool.reserve(kReservedBranches);
    newBranches.reserve(kReservedBranches);
    nodePool.reserve(kReservedNodes);
    freeNodes.reserve(kReservedNodes);
    // The branches a road holds at once are made now, each with room for a fork's exits: a fork met
    // mid-race takes its branches from the pools.
    while (branchPool.size() < kReservedBranches) {
        auto branch = std::make_shared<BlocksBranch>();
        branch->links.reserve(kForkExits);
        branchPool.push_back(std::move(branch));
    }
    while (trackBranchPool.size() < kReservedBranches) {
        trackBranchPool.push_back(std::make_shared<TrackBranch>());
    }
}

// ---- Nodes and branches ----

NeverendingTrackTypes::BlockNode* NeverendingBlocksBuilder::AcquireNode(NeverendingBlock& instance, BlocksBranch& owner) {
    // The pool owns its nodes through shared pointers, so the raw pointers in branches and in the
    // free list stay valid when the pool's vector grows. The serial is left alone on reuse;
    // resetting it could make a reference to the node's former use match again.
    BlockNode* node = nullptr;
    if (!freeNodes.empty()) {
        node = freeNodes.back();
        freeNodes.pop_back();
    } else {
        nodePool.push_back(std::make_shared<BlockNode>());
        node = nodePool.back().get();
    }
    node->block = instance.GetObject().GetHandle();
    node->component = instance.HandleAs<NeverendingBlock>();
    node->branch = &owner;
    node->prev = nullptr;
    node->next = nullptr;
    return node;
}

// The node must already be out of its branch's chain, and the caller must have read `next` before
// the call, because the links are cleared here.
void NeverendingBlocksBuilder::ReleaseNode(BlockNode* node) {
    ++node->serial;  // outside references to it read as none from now on
    node->block.Reset();
    node->component.Reset();
    node->branch = nullptr;
    node->prev = nullptr;
    node->next = nullptr;
    freeNodes.push_back(node);
}

// A pooled branch needs no clearing here: ReleaseBranch emptied it when it went in. The caller
// still has to add it to `branches`.
std::shared_ptr<NeverendingTrackTypes::BlocksBranch> NeverendingBlocksBuilder::NewBranch(
    std::shared_ptr<TrackBranch> trackBranch) {
    std::shared_ptr<BlocksBranch> branch;
    if (!branchPool.empty()) {
        branch = std::move(branchPool.back());
        branchPool.pop_back();
    } else {
        branch = std::make_shared<BlocksBranch>();
    }
    branch->trackBranch = std::move(trackBranch);
    return branch;
}

// The object lives on in the pool, so a weak pointer alone would never expire; the serial is what
// ends the old references. The nodes are not released here, so callers must have done that first,
// or they would be lost to the free list.
void NeverendingBlocksBuilder::ReleaseBranch(const std::shared_ptr<BlocksBranch>& branch) {
    ++branch->serial;  // references taken before read as none from now on
    branch->head = nullptr;
    branch->tail = nullptr;
    branch->prev.Reset();
    // Clearing keeps the vector's capacity, so the next fork that uses this branch need not
    // allocate for its exits.
    branch->links.clear();
    ReleaseTrackBranch(std::move(branch->trackBranch));
    branchPool.push_back(branch);
}

// Serves both the run's first branch and the branches a block asks for in AddToBranch, where the
// builder is passed as the source.
std::shared_ptr<TrackBranch> NeverendingBlocksBuilder::NewTrackBranch() {
    if (trackBranchPool.empty()) {
        return std::make_shared<TrackBranch>();
    }
    std::shared_ptr<TrackBranch> branch = std::move(trackBranchPool.back());
    trackBranchPool.pop_back();
    return branch;
}

// Restores the empty state that NewTrackBranch promises, since a pooled branch is handed out
// without another reset. A null branch is ignored.
void NeverendingBlocksBuilder::ReleaseTrackBranch(std::shared_ptr<TrackBranch> branch) {
    if (branch == nullptr) {
        return;
    }
    branch->Clear();
    branch->startLength = 0.0f;
    branch->mask = -1;
    branch->LengthScale(1.0f);
    trackBranchPool.push_back(std::move(branch));
}

// Closes the branch's open end first, so that no later push can add to a branch that is back in
// the pool. A branch that is not in the list is not released.
void NeverendingBlocksBuilder::RemoveBranch(const BlocksBranch* branch) {
    std::erase_if(openBranches, [branch](const OpenBranch& ob) { return ob.branch.get() == branch; });
    for (auto it = branches.begin(); it != branches.end(); ++it) {
        if (it->get() == branch) {
            // A copy of the pointer, because erasing the list entry may drop the last other
            // reference before the branch reaches the pool.
            const std::shared_ptr<BlocksBranch> removed = *it;
            branches.erase(it);
            ReleaseBranch(removed);
            return;
        }
    }
}

// Returns all nodes and branches to the pools but leaves the block instances marked as used.
// StopBuilding is what frees those; starting again without it would find the copies taken and make
// new ones.
void NeverendingBlocksBuilder::DropAllBranches() {
    for (const auto& branch : branches) {
        for (BlockNode* node = branch->head; node != nullptr;) {
            // Read before the release, which clears the node's links.
            BlockNode* next = node->next;
            ReleaseNode(node);
            node = next;
        }
        ReleaseBranch(branch);
    }
    branches.clear();
    openBranches.clear();
}

// ---- The run ----

void NeverendingBlocksBuilder::StartBuilding() {
    DropAllBranches();
    gameStarted = true;
    warnedNoBlock = false;
    auto first = NewBranch(NewTrackBranch());
    branches.push_back(first);
    // The open end has no last block yet, which tells the choice that no exit lists apply.
    openBranches.push_back(OpenBranch{first, {}, 0});
    // The first push fills the empty branch and the second follows its tail, so the runner starts
    // on a road that already continues.
    PushBlock(0, 0);
    PushBlock(0, 0);
    // A draw of 40 gives a change at 400.
    nextEnvChange = 10.0f * static_cast<float>(random.Range(29, 51));
    startRunningTime = Now();
    nextRelaxTime = startRunningTime + random.Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
    if (NeverendingPlayer* runner = controller.Get()) {
        // Called after the pushes, so the branch already holds the tokens of the first blocks.
        runner->StartRunning(first);
    } else {
        engine::Log::Warning(Type().name, "no road runner on the object tagged \"Player\"; the road does not follow a car");
    }
}

// Releases every cached copy, on the road or not. The branches stay in their lists until the next
// StartBuilding or the object's end; with `gameStarted` false, Update no longer touches them.
void NeverendingBlocksBuilder::StopBuilding() {
    for (std::size_t id = blocksCache.size(); id-- > 0;) {
        for (const auto& handle : blocksCache[id]) {
            if (NeverendingBlock* instance = handle.Get()) {
                Release(*instance);
            }
        }
    }
    nextRelaxTime = -1.0f;
    relaxRailsLength = -1.0f;
    voidRailsLength = -1.0f;
    gameStarted = false;
}

// Makes the copy free for TakeCachedBlock. The message is sent before the object is switched off,
// and the block's exit links answer it by forgetting the branch that grew from them.
void NeverendingBlocksBuilder::Release(NeverendingBlock& instance) {
    instance.used = false;
    instance.GetObject().BroadcastMessage("OnPopFromTrack", engine::SendOptions::DontRequireReceiver);
    instance.GetObject().SetActive(false);
}

void NeverendingBlocksBuilder::Update() {
    NeverendingPlayer* runner = controller.Get();
    if (!gameStarted || runner == nullptr) {
        return;  // without a runner nothing says where the car is, so nothing may be removed or added
    }
    const float trackPos = runner->TrackPos();
    if (!branches.empty()) {
        // Only the head of the oldest branch is checked, and at most one block goes per call here.
        // When that branch runs out it is removed, and the next one moves to the front.
        const std::shared_ptr<BlocksBranch> first = branches.front();
        NeverendingBlock* head = first->head != nullptr ? first->head->component.Get() : nullptr;
        // With a block that ends at 300 and a deletion distance of 50, the mark is set once the
        // car is past 350. At a fork the longest exit counts.
        if (head != nullptr && !head->toDelete && trackPos > head->GetMaxEndTrackPosition() + distForDeletion) {
            head->toDelete = true;
        }
        if (head != nullptr && head->toDelete) {
            PopBlock(first);
        }
    }
    // Runs after the pop, which may just have removed a fork and cut its branches loose, and
    // before the pushes, so that no block is spent on a branch about to go.
    ClearUnlinkedBranches();
    // Runs backwards because a fork erases its own entry and appends its exits at the end: the
    // entries still to visit keep their index, and the new ends wait for the next call.
    for (std::size_t i = openBranches.size(); i-- > 0;) {
        if (i >= openBranches.size()) {
            continue;  // a push on a later branch closed some
        }
        const NeverendingBlock* last = openBranches[i].lastBlock.Get();
        // With an end at 300 and a minimum distance of 200, the next block comes once the car is
        // past 100. Each end gets at most one block per call.
        if (last != nullptr && trackPos > last->GetMaxEndTrackPosition() - minDistance) {
            PushBlock(static_cast<int>(i), openBranches[i].lastBlockLinkIndex);
        }
    }
    const float now = Now();
    // A relax section starts only while its timer is set, the session is short enough and no void
    // section is under way. PlaceBlock then uses up the length block by block.
    if (runner->SessionMeters() < noRelaxAfterMeters && nextRelaxTime > 0.0f && now >= nextRelaxTime &&
        voidRailsLength < 0.0f) {
        relaxRailsLength = 100.0f;
        nextRelaxTime = now + random.Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
    }
}

// Removes the head block and returns true when the branch itself is gone, so callers can loop on
// it. A block that no longer exists does not stop this; its node is released all the same.
bool NeverendingBlocksBuilder::PopBlock(const std::shared_ptr<BlocksBranch>& branch) {
    const std::shared_ptr<BlocksBranch> keep = branch;  // the lists below may hold the last reference
    BlockNode* node = keep->head;
    if (node == nullptr) {
        RemoveBranch(keep.get());
        return true;
    }
    if (NeverendingBlock* block = node->component.Get()) {
        Release(*block);
    }
    if (node == keep->tail) {
        // The fork at the end of this branch is leaving, so the branches behind it become roots.
        // ClearUnlinkedBranches goes by exactly this to tell which ones may be cleared.
        for (const auto& child : keep->links) {
            if (const auto c = child.Lock()) {
                c->prev.Reset();
            }
        }
        keep->head = nullptr;
        keep->tail = nullptr;
        ReleaseNode(node);
        RemoveBranch(keep.get());
        return true;
    }
    // The new head is set before the old node is released, which wipes its `next`.
    keep->head = node->next;
    keep->head->prev = nullptr;
    ReleaseNode(node);
    return false;
}

// Removes root branches the car is not on, usually the exits it did not take. Branches behind a
// removed one were appended later and so were already visited in this backward pass; they lose
// their parent now and go on the next call.
void NeverendingBlocksBuilder::ClearUnlinkedBranches() {
    const NeverendingPlayer* runner = controller.Get();
    const BlocksBranch* active = runner != nullptr ? runner->ActiveBranch() : nullptr;
    const BlockNode* activeBlock = runner != nullptr ? runner->ActiveBlock() : nullptr;
    for (std::size_t i = branches.size(); i-- > 0;) {
        if (i >= branches.size()) {
            continue;
        }
        const std::shared_ptr<BlocksBranch> c = branches[i];
        if (c->head == nullptr || !c->prev.Expired() || c.get() == active || c->tail == activeBlock) {
            continue;
        }
        // A branch the car has just left (the fork it drove through) is still under the chase camera: it
        // goes block by block once it is the deletion distance behind, as the rest of the road does.
        const NeverendingBlock* tail = c->tail != nullptr ? c->tail->component.Get() : nullptr;
        const float end = tail != nullptr ? tail->GetMaxEndTrackPosition() : 0.0f;
        // With an end at 500 and a deletion distance of 50, the branch is kept while the car is
        // between 500 and 550. An untaken exit that ends ahead of the car fails the first test and
        // is cleared at once.
        if (runner != nullptr && end <= runner->TrackPos() && runner->TrackPos() <= end + distForDeletion) {
            continue;
        }
        engine::Log::Debug(Type().name, (race::detail::LogLine() << "Clearing branch #" << static_cast<int>(i)).View());
        while (!PopBlock(c)) {
        }
    }
}

// Adds one block to an open end. An index out of range does nothing, and so does a failed draw or
// a missing instance, leaving the end open for another try.
void NeverendingBlocksBuilder::PushBlock(int openBranchIndex, int linkIndex) {
    if (openBranchIndex < 0 || static_cast<std::size_t>(openBranchIndex) >= openBranches.size()) {
        return;
    }
    const int id = ChooseBlockId(openBranchIndex, linkIndex);
    if (id < 0 || static_cast<std::size_t>(id) >= blocks.size()) {
        if (!warnedNoBlock) {
            warnedNoBlock = true;  // once a run: it would repeat every frame
            engine::Log::Error(Type().name, "no road block to place; the road ends here");
        }
        return;
    }
    const std::size_t openIndex = static_cast<std::size_t>(openBranchIndex);
    // Held by value because OpenForkBranches erases the open entry this pointer comes from.
    const std::shared_ptr<BlocksBranch> b = openBranches[openIndex].branch;
    if (b->tail != nullptr) {
        NeverendingBlock* instance = TakeNextBlock(id);
        // Read before the new node becomes the tail; afterwards the tail would be the new block
        // itself.
        NeverendingBlock* previous = b->tail->component.Get();
        if (instance == nullptr) {
            return;
        }
        BlockNode* node = AcquireNode(*instance, *b);
        node->prev = b->tail;
        b->tail->next = node;
        b->tail = node;
        // Also fills `newBranches` with the track branches behind a fork's exits, which
        // OpenForkBranches takes over below. Nothing may place another block in between.
        PlaceBlock(openBranches[openIndex], b->trackBranch, previous, *instance, 0);
        openBranches[openIndex].lastBlock = instance->HandleAs<NeverendingBlock>();
        openBranches[openIndex].lastBlockLinkIndex = 0;
        OnBlockPushed(*node);
        // A fork is told by the instance placed, not the id drawn: at an ambient change the instance is the
        // transition block, whatever was drawn.
        if (instance->links.size() >= 3) {
            OpenForkBranches(openIndex, *instance, newBranches);
        }
        return;
    }
    // The first block behind a fork's exit is the one drawn for that exit, so its white and black lists
    // hold on every branch; only the run's first block is a transition block.
    const std::shared_ptr<BlocksBranch> parent = b->prev.Lock();
    NeverendingBlock* instance = parent != nullptr ? TakeCachedBlock(id) : TakeFirstBlock(id);
    if (instance == nullptr) {
        return;
    }
    BlockNode* node = AcquireNode(*instance, *b);
    b->head = node;
    b->tail = node;
    NeverendingBlock* previous = nullptr;
    int exit = 0;
    if (parent != nullptr && parent->tail != nullptr) {
        previous = parent->tail->component.Get();
        // Finds which exit of the parent's last block this branch hangs on, so the block is set
        // against that exit and starts at that exit's track distance.
        for (std::size_t j = 0; j < parent->links.size(); ++j) {
            if (parent->links[j].Lock() == b) {
                exit = static_cast<int>(j);
            }
        }
    }
    PlaceBlock(openBranches[openIndex], b->trackBranch, previous, *instance, exit);
    openBranches[openIndex].lastBlock = instance->HandleAs<NeverendingBlock>();
    openBranches[openIndex].lastBlockLinkIndex = 0;
    OnBlockPushed(*node);
}

// Replaces the fork's open end by one per exit. The track branches come in the order of the fork
// token's next links, which need not be the order of the exits, so each is matched by its first
// token.
void NeverendingBlocksBuilder::OpenForkBranches(std::size_t openIndex, NeverendingBlock& fork,
                                                const std::vector<std::shared_ptr<TrackBranch>>& newBranches) {
    const std::shared_ptr<BlocksBranch> b = openBranches[openIndex].branch;
    // Link 0 is the entry: a block with three links has two exits, numbered 0 and 1 here and held
    // in links 1 and 2.
    const std::size_t exits = fork.links.size() - 1;
    openBranches.erase(openBranches.begin() + static_cast<std::ptrdiff_t>(openIndex));
    b->links.assign(exits, {});
    for (std::size_t k = 0; k < newBranches.size(); ++k) {
        const Token* first = newBranches[k]->Item(0);
        // The exit count stands for "not found", as valid exits are below it.
        std::size_t j = exits;
        for (std::size_t e = 0; e < exits && first != nullptr; ++e) {
            const NeverendingBlockLink* link = fork.links[e + 1].Get();
            if (link != nullptr && link->firstBranchToken.Get() == first) {
                j = e;
                break;
            }
        }
        if (j == exits) {
            engine::Log::Error(Type().name, "fork block #" + std::to_string(fork.id) + ": branch #" + std::to_string(k) +
                                                " starts at no exit; it is left out");
            ReleaseTrackBranch(newBranches[k]);
            continue;
        }
        auto c = NewBranch(newBranches[k]);
        c->prev = BranchRef(b);
        // Stored under the exit number, because PushBlock searches this list to learn which exit a
        // branch belongs to.
        b->links[j] = BranchRef(c);
        fork.links[j + 1].Get()->branch = BranchRef(c);
        engine::Log::Debug(Type().name, (race::detail::LogLine() << "Link #" << static_cast<int>(j) << " got branch #"
                                                                << static_cast<int>(k)).View());
        // The fork is the last block of each new end, and the exit number selects whose white and
        // black lists apply to the first block drawn there.
        openBranches.push_back(OpenBranch{c, fork.HandleAs<NeverendingBlock>(), static_cast<int>(j)});
        branches.push_back(c);
    }
}

void NeverendingBlocksBuilder::PlaceBlock(OpenBranch& /*ob*/, const std::shared_ptr<TrackBranch>& trackBranch,
                                          NeverendingBlock* prevBlock, NeverendingBlock& newBlock, int exitIndex) {
    const float startPos = prevBlock != nullptr ? prevBlock->GetEndTrackPosition(exitIndex) : 0.0f;
    engine::Transform& t = newBlock.GetTransform();
    XOLVector3 position = XOLVector3::zero;
    // Exit numbers leave out the entry, so exit 0 is link 1.
    const std::size_t exitLink = static_cast<std::size_t>(exitIndex) + 1;
    const NeverendingBlockLink* exit =
        prevBlock != nullptr && exitLink < prevBlock->links.size() ? prevBlock->links[exitLink].Get() : nullptr;
    const NeverendingBlockLink* entry = !newBlock.links.empty() ? newBlock.links[0].Get() : nullptr;
    if (exit != nullptr) {
        // The new block's entry link onto the previous block's exit link: the exit's frame, with the entry's
        // pose relative to its block undone first.
        XOLMatrix4x4 entryPose = XOLMatrix4x4::identity;
        if (entry != nullptr) {
            const XOLMatrix4x4 blockToWorld = XOLMatrix4x4::FromEngine(t.LocalToWorld());
            const XOLMatrix4x4 relative =
                XOLMatrix4x4::FromEngine(entry->GetTransform().LocalToWorld()) * blockToWorld.inverseFast();
            entryPose = XOLMatrix4x4::TRS(relative.position(), relative.rotation(), XOLVector3::one);
        }
        // Without rotations this is a subtraction: an exit at 100 and an entry 5 into the new
        // block put the block's origin at 95.
        const XOLMatrix4x4 w = XOLMatrix4x4::FromEngine(exit->GetTransform().LocalToWorld()) * entryPose.inverseFast();
        position = w.position();
    }
    t.SetPosition(position.ToEngine());
    // Only the position of the aligned frame is used. Every block stands unrotated, whatever way
    // the exit faces.
    t.SetRotation(engine::Quaternion{});

    const bool relax = relaxRailsLength > 0.0f;
    const bool isVoid = voidRailsLength > 0.0f;
    const int count = static_cast<int>(newBlock.layers.size());
    int layer = -1;
    if (!relax && !isVoid && count > 0) {
        const int start = random.Range(0, count);
        const int d = controller.Get() != nullptr ? controller.Get()->GetDifficultyValue() : 0;
        // The fallback when no layer fits: the randomly drawn one is shown even if the difficulty
        // is outside its range.
        layer = start;
        for (int k = 0; k <= count; ++k) {
            // Wraps round, so every layer is tried from a random start: with three layers and a
            // start of 2 the order is 2, 0, 1.
            const int idx = (start + k) % count;
            const NeverendingBlock::Layer& l = newBlock.layers[static_cast<std::size_t>(idx)];
            if (l.diffMin <= d && d <= l.diffMax && !NeverendingBlock::IsRelaxLayer(l)) {
                layer = idx;
                break;
            }
        }
    } else if (relax && !isVoid && count > 0) {
        // The first relax layer is taken. A block without one keeps -1 and shows no layer, as does
        // any block in a void section.
        for (int idx = 0; idx < count; ++idx) {
            if (NeverendingBlock::IsRelaxLayer(newBlock.layers[static_cast<std::size_t>(idx)])) {
                layer = idx;
                break;
            }
        }
    }
    newBlock.activeLayer = layer;
    // Sent after the position and the layer are set, so whatever answers it finds the new
    // placement.
    newBlock.GetObject().BroadcastMessage("OnMove", engine::SendOptions::DontRequireReceiver);
    newBlock.AddToBranch(trackBranch, *this, newBranches);
    const float maxEnd = newBlock.GetMaxEndTrackPosition();
    if (isVoid || relax) {
        float& rails = isVoid ? voidRailsLength : relaxRailsLength;
        // A relax length of 100 with blocks of 60 goes to 40 and then to -20, which is stored as
        // -1, the value for no section. At a fork the longest exit is what counts.
        rails -= maxEnd - startPos;
        if (rails < 0.0f) {
            rails = -1.0f;
        }
    }
}

// ---- The weighted choice ----

bool NeverendingBlocksBuilder::Eligible(int id, int stage, const NeverendingBlockLink* link, int difficulty) const {
    const NeverendingBlock* tmpl = id >= 0 && static_cast<std::size_t>(id) < blocks.size() ? blocks[static_cast<std::size_t>(id)].Get() : nullptr;
    if (tmpl == nullptr) {
        return false;
    }
    if (stage < kNoDifficulty) {
        // Inside a relax or void section the difficulty is not looked at; only blocks excluded
        // from relax are kept out.
        if (relaxRailsLength > 0.0f || voidRailsLength > 0.0f) {
            if (tmpl->excludeFromRelax) {
                return false;
            }
        } else if (!tmpl->IsDifficultyInRange(difficulty)) {
            return false;
        }
    }
    if (stage < kAnyBlock && !InCurrentRange(id)) {
        return false;
    }
    if (stage < kNoLinkLists && link != nullptr && !link->Allows(id)) {
        return false;
    }
    return true;
}

// Draws from the least recently used entries, which stand at the front of the list. Returns -1
// only when even the last stage finds no template.
int NeverendingBlocksBuilder::GetRandomBlockId(int openBranchIndex, int linkIndex) {
    const NeverendingPlayer* runner = controller.Get();
    const int d = runner != nullptr ? runner->GetDifficultyValue() : 0;
    const NeverendingBlockLink* link = nullptr;
    if (openBranchIndex >= 0 && static_cast<std::size_t>(openBranchIndex) < openBranches.size()) {
        if (const NeverendingBlock* last = openBranches[static_cast<std::size_t>(openBranchIndex)].lastBlock.Get()) {
            const std::size_t at = static_cast<std::size_t>(linkIndex) + 1;
            link = at < last->links.size() ? last->links[at].Get() : nullptr;
        }
    }
    const std::size_t setSize = static_cast<std::size_t>(std::max(randomSetSize, 1));
    for (int stage = kAllFilters; stage <= kAnyBlock; ++stage) {
        candidates.clear();
        // Remembers where each candidate stands in the list, for the move below. The array is why
        // a set is capped at 64 candidates, however large `randomSetSize` is.
        std::list<int>::iterator slots[64];
        const std::size_t capacity = std::min<std::size_t>(setSize, 64);
        // An id may fill several slots, once for each of its entries, which is how the weight acts
        // inside the set.
        for (auto it = blockIdsLRU.begin(); it != blockIdsLRU.end() && candidates.size() < capacity; ++it) {
            if (Eligible(*it, stage, link, d)) {
                slots[candidates.size()] = it;
                candidates.push_back(*it);
            }
        }
        if (candidates.empty()) {
            continue;
        }
        if (stage != kAllFilters) {
            engine::Log::Warning(Type().name, std::string("no block fits this place; choosing without the ") +
                                                  kStageNames[stage] + " filter");
        }
        // Slots r, r + 1, ... of a set of `setSize`: the first filled one wins.
        const std::size_t r = static_cast<std::size_t>(random.Range(0, static_cast<int>(setSize)));
        std::size_t winner = 0;
        for (std::size_t k = 0; k < setSize; ++k) {
            const std::size_t slot = (r + k) % setSize;
            if (slot < candidates.size()) {
                winner = slot;
                break;
            }
        }
        // Moves the drawn entry to the back, so it waits behind all others. Splicing keeps the
        // number of entries, and thus the weights, and allocates nothing.
        blockIdsLRU.splice(blockIdsLRU.end(), blockIdsLRU, slots[winner]);
        return candidates[winner];
    }
    return -1;
}

// Takes the first free copy of a template, or makes one when all are on the road; the new copy
// joins the cache, so it is reused later.
NeverendingBlock* NeverendingBlocksBuilder::TakeCachedBlock(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= blocksCache.size()) {
        return nullptr;
    }
    for (const auto& handle : blocksCache[static_cast<std::size_t>(id)]) {
        NeverendingBlock* instance = handle.Get();
        if (instance != nullptr && !instance->used) {
            // Marked at once, so a second take before the block is placed cannot return the same
            // copy.
            instance->used = true;
            instance->GetObject().SetActive(true);
            return instance;
        }
    }
    const NeverendingBlock* tmpl = blocks[static_cast<std::size_t>(id)].Get();
    if (tmpl == nullptr) {
        return nullptr;
    }
    engine::Log::Debug(Type().name, "New block #" + std::to_string(id));
    NeverendingBlock* instance = MakeInstance(*tmpl);
    instance->used = true;
    instance->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    instance->GetObject().SetActive(true);
    blocksCache[static_cast<std::size_t>(id)].push_back(instance->HandleAs<NeverendingBlock>());
    return instance;
}

// Destroys the copies but keeps the templates and one empty cache per template, so TakeCachedBlock
// can still make new ones. The branches go first, as their nodes refer to the blocks being
// destroyed.
void NeverendingBlocksBuilder::DestroyAllFromScene() {
    engine::World& world = GetObject().GetWorld();
    DropAllBranches();
    for (auto& cache : blocksCache) {
        for (const auto& handle : cache) {
            if (NeverendingBlock* instance = handle.Get()) {
                world.Destroy(instance->GetObject());
            }
        }
        cache.clear();
    }
}

// The branches and the node pool go with this object, so the runner on the kept car, which holds them
// weakly, reads as not running instead of following freed blocks.
void NeverendingBlocksBuilder::OnDestroy() { DropAllBranches(); }

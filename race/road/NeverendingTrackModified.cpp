/*
 * Builds the road from one ambient's blocks at a time and joins two ambients with a closing and an
 * opening block. Waking numbers the entries' templates consecutively, so an entry is a range of
 * ids that InCurrentRange tests. ChangeAmbient reserves the old entry's last block and switches
 * the index; when both transition blocks exist, the next two GetFreeBlock calls hand out that
 * block and then the new entry's first one. Between those calls the state sits in
 * ambientJustChanged, spawnFirstAmbientBlock, lastblock and firstblock, which OnGameover clears.
 */
#include "race/road/NeverendingTrackModified.h"

#include "race/road/AmbientController.h"
#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingPlayer.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <array>
#include <string>

namespace {

constexpr std::array<std::string_view, 16> kAmbientNames = {
    "BEACH",     "EU_CITY",   "EU_TUNNEL",    "EU_UPTOWN", "AS_OLDCITY", "AS_DOWNTOWN", "AS_TUNNEL", "AS_BRIDGE",
    "US_CANYON", "US_DESERT", "US_SMALLTOWN", "US_TUNNEL", "NY_BRIDGE",  "NY_TUNNEL",   "NY_CITY",   "NY_HARBOUR"};

}  // namespace

NeverendingTrackModified::NeverendingTrackModified() : NeverendingBlocksBuilder("NeverendingTrackModified") {}

NeverendingTrackModified::NeverendingTrackModified(const NeverendingTrackModified& other)
    : NeverendingBlocksBuilder(other),
      ambientsBlockList(other.ambientsBlockList),
      ambientsBlockListIndex(other.ambientsBlockListIndex) {}

NeverendingTrackModified* NeverendingTrackModified::Instance() { return instance.Get(); }

// Reduces an ambient's number to its place in a group of four: 6 gives 2, 9 gives 1 and 14 gives
// 2. Ambients of different groups therefore share an entry index.
int NeverendingTrackModified::EntryIndex(AmbientName ambient) {
    int v = static_cast<int>(ambient);
    if (v >= 12) {
        v -= 12;
    }
    if (v >= 8) {
        v -= 8;
    } else if (v >= 4) {
        v -= 4;
    }
    return v;
}

std::string_view NeverendingTrackModified::NameOf(AmbientName ambient) {
    const auto v = static_cast<std::size_t>(ambient);
    // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
    // ends.
    return v < kAmbientNames.size() ? kAmbientNames[v] : std::string_view("?");
}

void NeverendingTrackModified::Awake() {
    if (instance.Get() == nullptr) {
        instance = HandleAs<NeverendingTrackModified>();
    }
    FindController();
    int start = 0;
    int offset = 0;
    for (AmbientData& entry : ambientsBlockList) {
        entry.lightmapsOffset = offset;
        // A slot is added even for an entry without transition blocks, so the same index works in
        // the list and in both caches.
        firstAmbientBlocksCache.emplace_back();
        lastAmbientBlocksCache.emplace_back();
        firstAmbientBlocksData.push_back({entry.ambientId, offset});
        lastAmbientBlocksData.push_back({entry.ambientId, offset});
        int added = 0;
        for (const auto& handle : entry.blocks) {
            if (NeverendingBlock* tmpl = handle.Get()) {
                AddTemplate(*tmpl);
                blocksData.push_back({entry.ambientId, offset});
                ++added;
            }
        }
        // The ranges are inclusive and count only the templates that resolved, in step with the
        // ids AddTemplate gives out. Entries with 3, 0 and 2 blocks get 0..2, 3..2 and 3..4; the
        // middle one contains no id.
        ambientsBlockListIndexes.push_back({start, start + added - 1});
        start += added;
        offset += static_cast<int>(entry.lightmaps.size());
    }
    // There are no baked lightmaps to switch: the offsets only keep the entries' numbering.
    BuildCaches();
    // The transition blocks are not registered through AddTemplate here; each gets a single
    // instance, made up front so that a change of ambient need not make one.
    for (std::size_t i = 0; i < ambientsBlockList.size(); ++i) {
        if (const NeverendingBlock* tmpl = ambientsBlockList[i].lastAmbientBlock.Get()) {
            lastAmbientBlocksCache[i] = MakeInstance(*tmpl)->HandleAs<NeverendingBlock>();
        }
        if (const NeverendingBlock* tmpl = ambientsBlockList[i].firstAmbientBlock.Get()) {
            firstAmbientBlocksCache[i] = MakeInstance(*tmpl)->HandleAs<NeverendingBlock>();
        }
    }
}

void NeverendingTrackModified::Update() {
    // A change held back by a fork is applied before the base update, so that blocks placed in
    // this frame can already follow the new ambient.
    if (pendingAmbient && openBranches.size() <= 1) {
        ChangeAmbient(*pendingAmbient);
    }
    NeverendingBlocksBuilder::Update();
}

void NeverendingTrackModified::OnDestroy() {
    NeverendingBlocksBuilder::OnDestroy();
    if (instance.Get() == this) {
        instance.Reset();
    }
}

bool NeverendingTrackModified::CurrentEntryValid() const {
    return ambientsBlockListIndex >= 0 && static_cast<std::size_t>(ambientsBlockListIndex) < ambientsBlockList.size();
}

bool NeverendingTrackModified::InCurrentRange(int id) const {
    if (!CurrentEntryValid()) {
        return false;
    }
    // Awake adds one range per entry, so an index valid for ambientsBlockList is valid here as
    // long as the list keeps its size.
    const MinMaxIndexes& range = ambientsBlockListIndexes[static_cast<std::size_t>(ambientsBlockListIndex)];
    return range.minIndex <= id && id <= range.maxIndex;
}

NeverendingBlock* NeverendingTrackModified::FirstAmbientBlockInstance(int entry) const {
    return entry >= 0 && static_cast<std::size_t>(entry) < firstAmbientBlocksCache.size()
               ? firstAmbientBlocksCache[static_cast<std::size_t>(entry)].Get()
               : nullptr;
}

NeverendingBlock* NeverendingTrackModified::LastAmbientBlockInstance(int entry) const {
    return entry >= 0 && static_cast<std::size_t>(entry) < lastAmbientBlocksCache.size()
               ? lastAmbientBlocksCache[static_cast<std::size_t>(entry)].Get()
               : nullptr;
}

void NeverendingTrackModified::Activate(NeverendingBlock& block) {
    block.used = true;
    block.GetObject().SetActive(true);
}

// ---- Messages ----

void NeverendingTrackModified::OnStartGame() {
    // Without an AmbientController the index keeps its stored value, which the check below still
    // covers. It has to be settled before building starts, because InCurrentRange reads it.
    if (const AmbientController* ambients = GetObject().GetWorld().FindObjectOfType<AmbientController>()) {
        ambientsBlockListIndex = EntryIndex(ambients->CurrentAmbient());
    }
    if (!CurrentEntryValid()) {
        engine::Log::Warning("NeverendingTrackModified", "the current ambient has no entry; starting with the first");
        ambientsBlockListIndex = 0;
    }
    StartBuilding();
}

void NeverendingTrackModified::OnGameover() {
    if (NeverendingPlayer* runner = Controller()) {
        runner->EndRunning();
    }
    StopBuilding();
    // The transition instances live outside blocksCache, so this class releases them itself.
    for (const auto* slots : {&firstAmbientBlocksCache, &lastAmbientBlocksCache}) {
        for (const auto& handle : *slots) {
            if (NeverendingBlock* block = handle.Get()) {
                Release(*block);
            }
        }
    }
    ambientsBlockListIndex = 0;
    ambientJustChanged = false;
    pendingAmbient.reset();
    // A transition held from this run must not open the next one.
    spawnFirstAmbientBlock = false;
    firstblock.Reset();
    lastblock.Reset();
}

void NeverendingTrackModified::OnTutorialEnd() {
    if (const NeverendingPlayer* runner = Controller()) {
        nextEnvChange = runner->TrackPos() + 10.0f * static_cast<float>(random.Range(29, 51));
    }
    startRunningTime = Now();
    nextRelaxTime = startRunningTime + random.Range(relaxDeltaTimeMin, relaxDeltaTimeMax);
}

// While the road forks, its branches grow from the exits' own blocks; a change of ambient then would put
// the transition blocks on one branch and the new ambient's blocks on the other. It waits until the road is
// one branch again.
void NeverendingTrackModified::ChangeAmbient(AmbientName ambient) {
    if (openBranches.size() > 1) {
        // A later request overwrites one still waiting; only the latest is applied.
        pendingAmbient = ambient;
        return;
    }
    pendingAmbient.reset();
    // This must come before the index changes: the closing block is looked up in the current
    // entry, which is still the ambient being left.
    NeverendingBlock* last = GetAmbientLastBlock();
    lastblock = last != nullptr ? last->HandleAs<NeverendingBlock>() : engine::Handle<NeverendingBlock>{};
    ambientJustChanged = true;
    ambientsBlockListIndex = EntryIndex(ambient);
}

// ---- Instances ----

NeverendingBlock* NeverendingTrackModified::GetFreeBlock(int id, bool clearPendingFirst) {
    // The first call after a change gives the old ambient's last block and holds the new one's
    // first block; the next call gives that held block; otherwise a cached instance of the id is
    // taken.
    if (ambientJustChanged) {
        NeverendingBlock* candidate = lastblock.Get();
        ambientJustChanged = false;
        spawnFirstAmbientBlock = true;
        // The fallback is off because it would call back into this method and return an ordinary
        // block in place of the opening one.
        NeverendingBlock* first = GetAmbientFirstBlock(id, false);
        firstblock = first != nullptr ? first->HandleAs<NeverendingBlock>() : engine::Handle<NeverendingBlock>{};
        // While held, the block stays marked used, so GetAmbientFirstBlock does not give it out
        // again.
        if (first != nullptr) {
            first->GetObject().SetActive(false);  // held for the block after the last one
        }
        // With no closing block the opening one is placed at once. firstblock still refers to it,
        // but the cleared flag keeps the next call from placing it twice. With neither block, the
        // call falls through to the cache.
        if (candidate == nullptr) {
            spawnFirstAmbientBlock = false;
            candidate = first;
        }
        if (candidate != nullptr) {
            Activate(*candidate);
            lastblock.Reset();
            return candidate;
        }
    } else if (spawnFirstAmbientBlock && firstblock.Get() != nullptr) {
        spawnFirstAmbientBlock = false;
        NeverendingBlock* first = firstblock.Get();
        Activate(*first);
        firstblock.Reset();
        return first;
    }
    // The flag can still be set here when a last block was placed but the new ambient had no first
    // block to follow it.
    if (clearPendingFirst) {
        spawnFirstAmbientBlock = false;
    }
    return TakeCachedBlock(id);
}

NeverendingBlock* NeverendingTrackModified::GetAmbientFirstBlock(int id, bool fallback) {
    NeverendingBlock* result = nullptr;
    if (CurrentEntryValid()) {
        const auto entry = static_cast<std::size_t>(ambientsBlockListIndex);
        // A slot is empty after DestroyAllFromScene, for example; it is refilled if the entry has
        // a template.
        if (firstAmbientBlocksCache[entry].Get() == nullptr) {
            if (const NeverendingBlock* tmpl = ambientsBlockList[entry].firstAmbientBlock.Get()) {
                firstAmbientBlocksCache[entry] = MakeInstance(*tmpl)->HandleAs<NeverendingBlock>();
            }
        }
        NeverendingBlock* slot = firstAmbientBlocksCache[entry].Get();
        // There is one instance per entry, so while it is still in use the result stays null
        // unless the caller allows the fallback.
        if (slot != nullptr && !slot->used) {
            result = slot;
            Activate(*result);
        }
    }
    if (result == nullptr && fallback) {
        return GetFreeBlock(id, false);
    }
    return result;
}

NeverendingBlock* NeverendingTrackModified::GetAmbientLastBlock() {
    if (!CurrentEntryValid()) {
        return nullptr;
    }
    const auto entry = static_cast<std::size_t>(ambientsBlockListIndex);
    NeverendingBlock* slot = lastAmbientBlocksCache[entry].Get();
    if (slot == nullptr) {
        const NeverendingBlock* tmpl = ambientsBlockList[entry].lastAmbientBlock.Get();
        if (tmpl == nullptr) {
            return nullptr;
        }
        slot = MakeInstance(*tmpl);
        lastAmbientBlocksCache[entry] = slot->HandleAs<NeverendingBlock>();
        // Marked used but not activated: ChangeAmbient keeps it in lastblock, and GetFreeBlock
        // activates it when its turn comes.
        slot->used = true;
        return slot;
    }
    if (slot->used) {
        engine::Log::Warning("NeverendingTrackModified",
                             "AAAAAAAAAAAAA LAST BLOCK USED!!!!!!! " +
                                 std::string(NameOf(static_cast<AmbientName>(ambientsBlockListIndex))));
        // Null lets the change go ahead without a closing block; GetFreeBlock then starts directly
        // with the new ambient's first one.
        return nullptr;
    }
    slot->used = true;
    return slot;
}

void NeverendingTrackModified::DestroyAllFromScene() {
    NeverendingBlocksBuilder::DestroyAllFromScene();
    engine::World& world = GetObject().GetWorld();
    for (auto* slots : {&firstAmbientBlocksCache, &lastAmbientBlocksCache}) {
        for (auto& handle : *slots) {
            if (NeverendingBlock* block = handle.Get()) {
                world.Destroy(block->GetObject());
            }
            handle.Reset();  // the slots stay, one per entry, so an entry index still finds its slot
        }
    }
}

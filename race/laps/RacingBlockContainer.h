#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class RacingBlock;

// One placed block of a circuit being built by hand (editor tooling, never called while racing): the block
// chosen, its instance, and its neighbours in the chain, whose first and last tokens it keeps linked.
class RacingBlockContainer final : public engine::Component {
public:
    RacingBlockContainer() = default;
    RacingBlockContainer(const RacingBlockContainer&) = default;

    // Scene settings.
    engine::Handle<RacingBlock> blockTemplate;  // the block chosen
    engine::Handle<RacingBlock> block;          // its instance under this container
    bool resetTokenVerticalOrientation = false;

    [[nodiscard]] RacingBlockContainer* Prev() const { return prev.Get(); }
    [[nodiscard]] RacingBlockContainer* Next() const { return next.Get(); }
    /// Links this block after `newPrev` (unlinking the old neighbour's tokens); nothing when already so.
    void SetPrevious(RacingBlockContainer* newPrev);
    /// Links `newNext` after this block; nothing when already so.
    void SetNext(RacingBlockContainer* newNext);
    /// Places every following block at the end of the one before it, facing along its last token.
    void MoveNextBlocks();
    /// A new container ("BlockNode") at this block's start, linked before it.
    RacingBlockContainer& InsertBefore();
    /// A new container ("BlockNode") at this block's end, linked after it.
    RacingBlockContainer& InsertAfter();
    /// Unlinks from both neighbours and destroys the container.
    void Remove();

private:
    static void LinkTokens(RacingBlockContainer& before, RacingBlockContainer& after);
    static void UnlinkTokens(RacingBlockContainer& before, RacingBlockContainer& after);

    engine::Handle<RacingBlockContainer> prev;
    engine::Handle<RacingBlockContainer> next;
};

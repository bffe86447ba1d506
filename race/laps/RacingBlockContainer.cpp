/*
 * Maintains a doubly linked chain of block containers and mirrors each joint in the road tokens,
 * where the last token of one block and the first token of the next list each other. SetPrevious
 * does the joining; SetNext with a neighbour and both insert methods go through it, so the two
 * ends of a joint change together. Linking does not move anything: MoveNextBlocks is a separate
 * step that lays the following blocks end to end.
 */
#include "race/laps/RacingBlockContainer.h"

#include "race/laps/RacingBlock.h"
#include "race/road/Token.h"

#include "core/XOLQuaternion.h"
#include "core/XOLVector3.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>

using XOL::Math::XOLQuaternion;
using XOL::Math::XOLVector3;

namespace {

// Removes every entry for the token, so repeated links disappear together.
void Erase(std::vector<engine::Handle<Token>>& links, const Token* t) {
    std::erase_if(links, [t](const engine::Handle<Token>& h) { return h.Get() == t; });
}

}  // namespace

// Tokens are looked up at the moment of the call. A container without a block, or a block without
// the needed end token, is still chained but gets no token link, and assigning a block later does
// not add one.
void RacingBlockContainer::LinkTokens(RacingBlockContainer& before, RacingBlockContainer& after) {
    RacingBlock* a = before.block.Get();
    RacingBlock* b = after.block.Get();
    Token* last = a != nullptr ? a->lastToken.Get() : nullptr;
    Token* first = b != nullptr ? b->firstToken.Get() : nullptr;
    if (last != nullptr && first != nullptr) {
        last->nextLinks.push_back(first->HandleAs<Token>());
        first->prevLinks.push_back(last->HandleAs<Token>());
    }
}

// Finds the tokens the same way as LinkTokens, so it must run while both containers still hold the
// blocks that were linked.
void RacingBlockContainer::UnlinkTokens(RacingBlockContainer& before, RacingBlockContainer& after) {
    RacingBlock* a = before.block.Get();
    RacingBlock* b = after.block.Get();
    Token* last = a != nullptr ? a->lastToken.Get() : nullptr;
    Token* first = b != nullptr ? b->firstToken.Get() : nullptr;
    if (last != nullptr && first != nullptr) {
        Erase(last->nextLinks, first);
        Erase(first->prevLinks, last);
    }
}

void RacingBlockContainer::SetPrevious(RacingBlockContainer* newPrev) {
    if (prev.Get() == newPrev) {
        return;
    }
    // The old joint is undone while `prev` still names the old neighbour, whose `next` would
    // otherwise go on pointing here.
    if (RacingBlockContainer* old = prev.Get()) {
        UnlinkTokens(*old, *this);
        old->next.Reset();
    }
    prev = newPrev != nullptr ? newPrev->HandleAs<RacingBlockContainer>() : engine::Handle<RacingBlockContainer>{};
    if (newPrev != nullptr) {
        // The new neighbour may already have a follower, which is cut loose and left without a
        // predecessor. The test against `this` matters because resetting our own `prev` would undo
        // the assignment just made.
        if (RacingBlockContainer* theirs = newPrev->next.Get(); theirs != nullptr && theirs != this) {
            UnlinkTokens(*newPrev, *theirs);
            theirs->prev.Reset();
        }
        newPrev->next = HandleAs<RacingBlockContainer>();
        LinkTokens(*newPrev, *this);
    }
}

void RacingBlockContainer::SetNext(RacingBlockContainer* newNext) {
    if (next.Get() == newNext) {
        return;
    }
    // SetPrevious on the other side releases both old neighbours, `newNext`'s predecessor and this
    // container's follower, so only the null case needs handling here.
    if (newNext != nullptr) {
        newNext->SetPrevious(this);
        return;
    }
    if (RacingBlockContainer* old = next.Get()) {
        UnlinkTokens(*this, *old);
        old->prev.Reset();
    }
    next.Reset();
}

// `current` trails `n` by one block, and this container itself stays where it is. In a closed
// chain A, B, C, D, a call on B places C, D and A, then stops. The first block without a last
// token ends the walk, leaving those after it unmoved.
void RacingBlockContainer::MoveNextBlocks() {
    RacingBlockContainer* current = this;
    // Bounded by the chain: a closed circuit comes back to where it started.
    for (RacingBlockContainer* n = next.Get(); n != nullptr && n != this; current = n, n = n->next.Get()) {
        const RacingBlock* b = current->block.Get();
        const Token* last = b != nullptr ? b->lastToken.Get() : nullptr;
        if (last == nullptr) {
            return;
        }
        XOLVector3 pos;
        XOLVector3 tang;
        last->TokenToWorld(1.0f, 0.0f, pos, tang);
        // Drops the slope and keeps the heading, so the next block stands level: a tangent of (3,
        // 4, 0) becomes (3, 0, 0).
        if (n->resetTokenVerticalOrientation) {
            tang.y = 0.0f;
        }
        n->GetTransform().SetPosition(pos.ToEngine());
        n->GetTransform().SetRotation(XOLQuaternion::LookRotation(tang).ToEngine());
        // Sent before the next pass reads this block's last token, so receivers have reacted to
        // the move by then.
        n->GetObject().BroadcastMessage("OnMove", engine::SendOptions::DontRequireReceiver);
    }
}

RacingBlockContainer& RacingBlockContainer::InsertBefore() {
    engine::Object& o = GetObject().GetWorld().CreateObject("BlockNode", GetObject().Parent());
    if (const RacingBlock* b = block.Get(); b != nullptr && b->firstToken.Get() != nullptr) {
        XOLVector3 pos;
        XOLVector3 tang;
        b->firstToken.Get()->TokenToWorld(0.0f, 0.0f, pos, tang);
        o.GetTransform().SetPosition(pos.ToEngine());
    }
    RacingBlockContainer& inserted = o.AddComponent<RacingBlockContainer>();
    RacingBlockContainer* before = prev.Get();
    // With a predecessor P, this call cuts P from this container and puts the new one after P; the
    // next call closes the other side. The new container has no block yet, so the token link
    // across the gap is gone.
    inserted.SetPrevious(before);
    SetPrevious(&inserted);
    return inserted;
}

RacingBlockContainer& RacingBlockContainer::InsertAfter() {
    engine::Object& o = GetObject().GetWorld().CreateObject("BlockNode", GetObject().Parent());
    if (const RacingBlock* b = block.Get(); b != nullptr && b->lastToken.Get() != nullptr) {
        XOLVector3 pos;
        XOLVector3 tang;
        b->lastToken.Get()->TokenToWorld(1.0f, 0.0f, pos, tang);
        o.GetTransform().SetPosition(pos.ToEngine());
    }
    RacingBlockContainer& inserted = o.AddComponent<RacingBlockContainer>();
    // Read before relinking, because SetPrevious(this) overwrites `next`.
    RacingBlockContainer* after = next.Get();
    inserted.SetPrevious(this);
    if (after != nullptr) {
        after->SetPrevious(&inserted);
    }
    return inserted;
}

// Both neighbours are released before the object is destroyed, but they are not joined to each
// other: removing B from A, B, C leaves A without a follower and C without a predecessor.
void RacingBlockContainer::Remove() {
    SetNext(nullptr);
    SetPrevious(nullptr);
    GetObject().GetWorld().Destroy(GetObject());
}

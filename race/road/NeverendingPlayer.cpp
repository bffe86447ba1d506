/*
 * Keeps the car's place on the road as a token index in the active branch, together with the block
 * it is on. StartRunning sets both from a branch's head, Follow advances them in the late update,
 * and EndRunning clears them and deactivates the object. Follow measures the car against the
 * current token, steps on while the car is past its end, and derives trackPos and sessionMeters
 * from the token it settles on. The difficulty is then computed from sessionMeters alone.
 */
#include "race/road/NeverendingPlayer.h"

#include "race/road/NeverendingBlock.h"
#include "race/road/NeverendingBlockLink.h"
#include "race/road/NeverendingTutorial.h"
#include "race/road/Token.h"
#include "race/road/TrackBranch.h"
#include "race/detail/LogLine.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <cmath>
#include <string>

using Types = NeverendingTrackTypes;
using XOL::Math::XOLMatrix4x4;
using XOL::Math::XOLVector3;

namespace {

// More tokens than any frame can cross: a runner that would loop longer has lost the road.
constexpr int kMaxTokensPerFrame = 256;

}  // namespace

// Copies only the component base: the copy starts from the default state and follows no branch
// until StartRunning is called on it.
NeverendingPlayer::NeverendingPlayer(const NeverendingPlayer& other) : Component(other) {}

void NeverendingPlayer::Awake() {
    if (NeverendingTutorial* found = GetComponent<NeverendingTutorial>()) {
        tutorial = found->HandleAs<NeverendingTutorial>();
    }
}

NeverendingTutorial* NeverendingPlayer::Tutorial() const { return tutorial.Get(); }

Token* NeverendingPlayer::LastToken() const { return lastToken.Get(); }

void NeverendingPlayer::SendToCarAndCamera(const char* message) {
    GetObject().SendMessage(message, engine::SendOptions::DontRequireReceiver);
    if (engine::Object* camera = GetObject().GetWorld().FindWithTag("MainCamera")) {
        camera->SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

void NeverendingPlayer::StartRunning(const std::shared_ptr<Types::BlocksBranch>& first) {
    if (NeverendingTutorial* found = GetComponent<NeverendingTutorial>()) {
        tutorial = found->HandleAs<NeverendingTutorial>();  // it may have been added after this woke
    }
    activeBranch = Types::BranchRef(first);
    prevBlock.Reset();
    activeBlock = Types::NodeRef(first != nullptr ? first->head : nullptr);
    const Types::BlockNode* head = activeBlock.Get();
    if (head != nullptr) {
        blockWorld = XOLMatrix4x4::FromEngine(head->Transform()->LocalToWorld());
    }
    // The car is followed from the first token of the branch's head block. At a run's start that is token 0;
    // a car swapped in mid-run takes over a branch whose earlier tokens belong to blocks already taken off
    // the road (and perhaps placed again further on): read from there, it would never find its block again.
    lastTokenIndex = 0;
    // The head's token counts only when it lies on this same track branch with an index of 0 or
    // more; a null head, block or token leaves the start at 0.
    if (const Token* headToken = head != nullptr && head->component.Get() != nullptr ? head->component.Get()->firstToken.Get() : nullptr;
        headToken != nullptr && first->trackBranch != nullptr && headToken->TrackBranch() == first->trackBranch.get() &&
        headToken->TrackBranchIndex() >= 0) {
        lastTokenIndex = headToken->TrackBranchIndex();
    }
    GetObject().SetActive(true);
    GetObject().SendMessage("OnStartRunning", engine::SendOptions::DontRequireReceiver);
    GetObject().SendMessage("OnBlockChanged", engine::SendOptions::DontRequireReceiver);
    if (first != nullptr && first->trackBranch != nullptr) {
        // Fills the token coordinates, position and tangent before the camera gets its messages;
        // trackPos and lastToken wait for the first Follow.
        if (Token* token = first->trackBranch->Item(lastTokenIndex)) {
            LocateOn(*token);
        }
    }
    if (engine::Object* camera = GetObject().GetWorld().FindWithTag("MainCamera")) {
        camera->SendMessage("OnStartRunning", engine::SendOptions::DontRequireReceiver);
        camera->SendMessage("OnBlockChanged", engine::SendOptions::DontRequireReceiver);
    }
    died = false;
    sessionMeters = 0.0f;
}

void NeverendingPlayer::LocateOn(Token& token) {
    token.WorldToToken(XOLVector3::FromEngine(GetTransform().Position()), tokenLongitudinal, tokenTrasversal);
    token.TokenToWorld(tokenLongitudinal, tokenTrasversal, tokenPos, tokenTan);
}

int NeverendingPlayer::GetDifficultyValue() const {
    const float value = std::nearbyint(sessionMeters * 0.05f);  // the default rounding: halves to even
    // What rounds past 99 is capped: 1980 m gives 99, while 1990 m gives 99.5, which rounds to the
    // even 100. At the low end, 50 m gives 2.5 and so 2, and a negative distance gives 0.
    if (value > 99.0f) {
        return 100;
    }
    return value < 0.0f ? 0 : static_cast<int>(value);
}

bool NeverendingPlayer::SelectBranch(const NeverendingBlock& /*block*/, int /*linkIndex*/) { return true; }

void NeverendingPlayer::EndRunning() {
    // Sent before anything is cleared, so receivers can still read the distance and active block
    // of the run that is ending.
    SendToCarAndCamera("OnEndRunning");
    startTrackPos = 0.0f;
    sessionMeters = 0.0f;
    tokenLongitudinal = 0.0f;
    tokenTrasversal = 0.0f;
    lastTokenIndex = 0;
    trackPos = 0.0f;
    prevBlock.Reset();
    activeBlock.Reset();
    activeBranch.Reset();
    lastToken.Reset();
    GetObject().SetActive(false);
}

void NeverendingPlayer::LateUpdate() { Follow(); }

Types::BlockNode* NeverendingPlayer::NextOnRoute(Types::BlockNode& active, const Types::BlocksBranch& branch) const {
    if (active.next != nullptr) {
        return active.next;
    }
    // A tail that is still on the given branch has nothing after it yet. Returning the head there
    // would lead the car back to the start of its own branch.
    return active.branch != &branch ? branch.head : nullptr;
}

void NeverendingPlayer::Follow() {
    // The shared pointer keeps the branch object alive through the whole call, including the
    // messages sent from the loop, whose receivers may change the road.
    std::shared_ptr<Types::BlocksBranch> branch = activeBranch.Lock();
    if (branch == nullptr || branch->trackBranch == nullptr) {
        return;
    }
    const XOLVector3 carPos = XOLVector3::FromEngine(GetTransform().Position());
    Token* token = branch->trackBranch->Item(lastTokenIndex);
    if (token != nullptr) {
        token->WorldToToken(carPos, tokenLongitudinal, tokenTrasversal);
    }
    // A longitudinal value above 1 means the car is past the token's end. At 1.3 on token 7 it
    // moves to token 8 and is measured again there, so a fast car can cross several tokens in a
    // frame; exactly 1.0 stays.
    for (int steps = 0; token != nullptr && tokenLongitudinal > 1.0f && steps < kMaxTokensPerFrame; ++steps) {
        ++lastTokenIndex;
        bool exitTaken = false;
        if (lastTokenIndex < branch->trackBranch->Count()) {
            token = branch->trackBranch->Item(lastTokenIndex);
            Types::BlockNode* active = activeBlock.Get();
            Types::BlockNode* next = active != nullptr ? NextOnRoute(*active, *branch) : nullptr;
            const NeverendingBlock* nextBlock = next != nullptr ? next->component.Get() : nullptr;
            // A block change is recognised by its first token: the active block moves on only when
            // the token just entered is the one the next block starts with. On a block's later
            // tokens the test fails and no message goes out.
            if (token != nullptr && nextBlock != nullptr && nextBlock->firstToken.Get() == token) {
                prevBlock = activeBlock;
                activeBlock = Types::NodeRef(next);
                blockWorld = XOLMatrix4x4::FromEngine(next->Transform()->LocalToWorld());
                GetObject().SendMessage("OnBlockChanged", engine::SendOptions::DontRequireReceiver);
            }
        } else {
            const Types::BlockNode* active = activeBlock.Get();
            const NeverendingBlock* block = active != nullptr ? active->component.Get() : nullptr;
            // links[0] is not an exit, so three links give two exits, passed to SelectBranch as 1
            // and 2. Testing for an empty list first keeps the unsigned size() - 1 from wrapping
            // round.
            const std::size_t exits = block != nullptr && !block->links.empty() ? block->links.size() - 1 : 0;
            for (std::size_t k = 0; k < exits && !exitTaken; ++k) {
                const NeverendingBlockLink* link = block->links[k + 1].Get();
                std::shared_ptr<Types::BlocksBranch> taken = link != nullptr ? link->branch.Lock() : nullptr;
                // An exit whose branch is gone or has no tokens is passed over before SelectBranch
                // is asked. The base SelectBranch accepts what it is asked, so there the first
                // usable exit wins.
                if (taken == nullptr || taken->trackBranch == nullptr || taken->trackBranch->Count() == 0 ||
                    !SelectBranch(*block, static_cast<int>(k) + 1)) {
                    continue;
                }
                // activeBlock stays on the fork here. It changes in a later step, when the car
                // enters the first token of the new branch's head, which NextOnRoute supplies.
                branch = taken;
                activeBranch = Types::BranchRef(taken);
                lastTokenIndex = 0;
                exitTaken = true;
                const Token* first = taken->trackBranch->Item(0);
                engine::Log::Debug("NeverendingPlayer",
                                  (race::detail::LogLine() << "Choosed link #" << static_cast<int>(k) << ", Token "
                                                           << (first != nullptr ? std::string_view(first->GetObject().Name())
                                                                                : std::string_view()))
                                      .View());
            }
            if (!exitTaken) {
                // The road ends here for now: stay on its last token until the builder adds more.
                lastTokenIndex = branch->trackBranch->Count() - 1;
                token = branch->trackBranch->Item(lastTokenIndex);
                if (token != nullptr) {
                    token->WorldToToken(carPos, tokenLongitudinal, tokenTrasversal);
                }
                break;
            }
            token = branch->trackBranch->Item(lastTokenIndex);
        }
        if (token != nullptr) {
            token->WorldToToken(carPos, tokenLongitudinal, tokenTrasversal);
        }
        // Sent after measuring, so receivers read coordinates on the branch taken; tokenPos,
        // lastToken and trackPos are renewed only after the loop.
        if (exitTaken) {
            GetObject().SendMessage("OnBranchChanged", engine::SendOptions::DontRequireReceiver);
        }
    }
    if (token != nullptr) {
        lastToken = token->HandleAs<Token>();
        token->TokenToWorld(tokenLongitudinal, tokenTrasversal, tokenPos, tokenTan);
        trackPos = branch->trackBranch->GetTrackPosition(*token, tokenLongitudinal);
    }
    const NeverendingTutorial* running = tutorial.Get();
    // The session distance freezes at death and during an active tutorial, while trackPos goes on.
    // OnTutorialEnd moves startTrackPos up to trackPos, so a tutorial ending at 300 and a car at
    // 450 give 150.
    if (!died && (running == nullptr || !running->IsActive())) {
        sessionMeters = trackPos - startTrackPos;
    }
}

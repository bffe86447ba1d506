/*
 * Writes a block's tokens into track branches and answers questions about its road ends and
 * difficulty range. AddToBranch follows the token links from firstToken, extends the given branch
 * and opens a new one for each live link where the road forks. It then stores where the exits lie
 * along the track, which the end position getters read back. Awake sizes that store, so it has to
 * run before AddToBranch.
 */
#include "race/road/NeverendingBlock.h"

#include "race/road/Token.h"
#include "race/road/TrackBranch.h"

#include <algorithm>

using XOL::Racing::TrackBranch;

// Keeps one end position fewer than there are links. The test for more than one link stops the
// unsigned subtraction from wrapping when there are none.
void NeverendingBlock::Awake() { endTrackPositions.assign(links.size() > 1 ? links.size() - 1 : 0, 0.0f); }

void NeverendingBlock::OnMove() { toDelete = false; }

std::shared_ptr<TrackBranch> TrackBranchSource::NewTrackBranch() { return std::make_shared<TrackBranch>(); }

std::vector<std::shared_ptr<TrackBranch>> NeverendingBlock::AddToBranch(const std::shared_ptr<TrackBranch>& startBranch) {
    TrackBranchSource fresh;
    std::vector<std::shared_ptr<TrackBranch>> newBranches;
    AddToBranch(startBranch, fresh, newBranches);
    return newBranches;
}

void NeverendingBlock::AddToBranch(const std::shared_ptr<TrackBranch>& startBranch, TrackBranchSource& source,
                                   std::vector<std::shared_ptr<TrackBranch>>& newBranches) {
    newBranches.clear();
    // With no start branch the output list is left empty and the stored end positions keep their
    // old values.
    if (startBranch == nullptr) {
        return;
    }
    FillBranch(firstToken.Get(), startBranch, source, newBranches);
    // Taken after FillBranch, so it includes this block's tokens. With startLength 100, a filled
    // length of 60 and forks of 40 and 50, the ends are 200 and 210.
    const float end = startBranch->startLength + startBranch->Length();
    if (!newBranches.empty()) {
        for (std::size_t k = 0; k < endTrackPositions.size() && k < newBranches.size(); ++k) {
            endTrackPositions[k] = end + newBranches[k]->Length();
        }
    } else if (!endTrackPositions.empty()) {
        endTrackPositions[0] = end;
    }
}

void NeverendingBlock::FillBranch(Token* token, const std::shared_ptr<TrackBranch>& branch,
                                  std::vector<std::shared_ptr<TrackBranch>>& newBranches) const {
    TrackBranchSource fresh;
    FillBranch(token, branch, fresh, newBranches);
}

void NeverendingBlock::FillBranch(Token* token, const std::shared_ptr<TrackBranch>& branch, TrackBranchSource& source,
                                  std::vector<std::shared_ptr<TrackBranch>>& newBranches) const {
    // Bounded by the block's own tokens: a scene that links its tokens in a circle must not hang the road.
    for (int guard = 0; token != nullptr && guard < 4096; ++guard) {
        // Links whose object is gone do not count, so a fork with one live link left continues as
        // a plain road on the same branch.
        std::size_t live = 0;
        Token* only = nullptr;
        for (const auto& link : token->nextLinks) {
            if (Token* next = link.Get()) {
                ++live;
                only = next;
            }
        }
        branch->AddToken(*token);
        if (live == 0) {
            return;
        }
        if (live == 1) {
            token = only;
            continue;
        }
        for (const auto& link : token->nextLinks) {
            if (Token* next = link.Get()) {
                std::shared_ptr<TrackBranch> fork = source.NewTrackBranch();
                // The token was added to the branch above, so the fork starts where that token
                // ends.
                fork->startLength = branch->Length() + branch->startLength;
                newBranches.push_back(fork);
                FillBranch(next, fork, source, newBranches);
            }
        }
        return;
    }
}

float NeverendingBlock::GetEndTrackPosition(int exitIndex) const {
    if (exitIndex < 0 || static_cast<std::size_t>(exitIndex) >= endTrackPositions.size()) {
        return 0.0f;
    }
    return endTrackPositions[static_cast<std::size_t>(exitIndex)];
}

float NeverendingBlock::GetMaxEndTrackPosition() const {
    float result = 0.0f;
    for (const float end : endTrackPositions) {
        result = std::max(result, end);
    }
    return result;
}

int NeverendingBlock::GetDifficultyMin() const {
    if (layers.empty()) {
        return 0;
    }
    // Starts at the top of the scale so that any lower diffMin replaces it. Relax layers count
    // here too.
    int result = 100;
    for (const Layer& layer : layers) {
        result = std::min(result, layer.diffMin);
    }
    return result;
}

int NeverendingBlock::GetDifficultyMax() const {
    if (layers.empty()) {
        return 100;
    }
    int result = 0;
    for (const Layer& layer : layers) {
        result = std::max(result, layer.diffMax);
    }
    return result;
}

bool NeverendingBlock::IsDifficultyInRange(int layerIndex, int difficulty) const {
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= layers.size()) {
        return false;
    }
    const Layer& layer = layers[static_cast<std::size_t>(layerIndex)];
    return layer.diffMin <= difficulty && difficulty <= layer.diffMax;
}

// Tests the layers one by one, leaving out relax layers. Layers 20-40 and 60-80 give bounds of 20
// and 80, yet 50 is not in range.
bool NeverendingBlock::IsDifficultyInRange(int difficulty) const {
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!IsRelaxLayer(layers[i]) && IsDifficultyInRange(static_cast<int>(i), difficulty)) {
            return true;
        }
    }
    return false;
}

// Matches "Relax" anywhere in the name, case-sensitively.
bool NeverendingBlock::IsRelaxLayer(const Layer& layer) { return layer.name.find("Relax") != std::string::npos; }

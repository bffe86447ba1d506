#pragma once

#include "core/XOLVector3.h"

#include "engine/scene/Handle.h"

#include <cstddef>
#include <memory>
#include <vector>

class Token;

namespace XOL::Racing {

// One run of road tokens strung end to end with a running length, so that a distance along the road turns
// into a world position and back. The road builder owns one per chain of blocks (shared with the tokens that
// name it, which hold it weakly); the lap-racing track scales its branches to a common length.
class TrackBranch : public std::enable_shared_from_this<TrackBranch> {
public:
    struct BranchToken {
        engine::Handle<Token> token;
        float startLength = 0.0f;  // the branch's length before this token was added
    };

    /// Room for this many tokens is reserved up front: an endless road appends one run of tokens per block
    /// and must not reallocate while it runs.
    static constexpr std::size_t kReservedTokens = 2048;

    TrackBranch();

    float startLength = 0.0f;  // track distance at which the branch begins
    int mask = -1;             // tested by the token search against its branch mask

    [[nodiscard]] float Length() const { return length; }
    [[nodiscard]] float LengthScale() const { return lenScale; }
    /// Sets the scale and its reciprocal; a zero scale gives a zero reciprocal rather than an infinity.
    void LengthScale(float value);
    [[nodiscard]] float InvLengthScale() const { return invLenScale; }
    [[nodiscard]] int Count() const { return static_cast<int>(branchTokens.size()); }
    /// Token i, or null when i is out of range or the token is gone.
    [[nodiscard]] Token* Item(int index) const;
    [[nodiscard]] const std::vector<BranchToken>& BranchTokens() const { return branchTokens; }

    /// Length 0, no tokens.
    void Clear();
    /// Appends the token, tells it its place in this branch and adds its length.
    void AddToken(Token& token);
    /// The token at `offset` along the track (clamped to the branch) and the point `trasversal` across it;
    /// null with zero vectors for an empty branch.
    Token* EvaluateAt(float offset, float trasversal, Math::XOLVector3& pos, Math::XOLVector3& tang) const;
    /// The track distance of a point `longitudinal` along a token of this branch. A token of another branch
    /// gives the branch's start.
    [[nodiscard]] float GetTrackPosition(const Token& token, float longitudinal) const;
    /// By start length: -1, 0 or 1.
    [[nodiscard]] int CompareTo(const TrackBranch& other) const;

private:
    float lenScale = 1.0f;
    float invLenScale = 1.0f;
    float length = 0.0f;  // unscaled sum of the tokens' lengths
    std::vector<BranchToken> branchTokens;
};

}  // namespace XOL::Racing

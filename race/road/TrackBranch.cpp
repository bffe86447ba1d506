/*
 * Keeps a chain of tokens with the running length at which each one starts, and converts between
 * track distance and a place on a token. Track distance is startLength plus lenScale times the
 * unscaled length along the chain; EvaluateAt undoes that and GetTrackPosition applies it.
 * AddToken appends in road order, which keeps the start lengths ascending for the binary search.
 */
#include "race/road/TrackBranch.h"

#include "race/road/Token.h"

#include <algorithm>

namespace XOL::Racing {

using Math::XOLVector3;

TrackBranch::TrackBranch() { branchTokens.reserve(kReservedTokens); }

void TrackBranch::LengthScale(float value) {
    lenScale = value;
    invLenScale = value != 0.0f ? 1.0f / value : 0.0f;
}

Token* TrackBranch::Item(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return branchTokens[static_cast<std::size_t>(index)].token.Get();
}

void TrackBranch::Clear() {
    length = 0.0f;
    branchTokens.clear();
}

void TrackBranch::AddToken(Token& token) {
    // Count() and length are read before they grow, so they are this token's index and start:
    // tokens of length 10 and 15 get starts 0 and 10 and leave length at 25. The branch must be
    // owned by a shared_ptr, or weak_from_this() gives the token an empty link.
    token.LinkToTrack(weak_from_this(), Count());
    branchTokens.push_back({token.HandleAs<Token>(), length});
    length += token.Length();
}

Token* TrackBranch::EvaluateAt(float offset, float trasversal, XOLVector3& pos, XOLVector3& tang) const {
    pos = XOLVector3::zero;
    tang = XOLVector3::zero;
    if (branchTokens.empty()) {
        return nullptr;
    }
    const float local = (offset - startLength) * invLenScale;
    // The entry before the first one that starts at or after `local`: a point exactly at a token's start
    // belongs to the end of the previous token.
    const auto it = std::lower_bound(branchTokens.begin(), branchTokens.end(), local,
                                     [](const BranchToken& entry, float key) { return entry.startLength < key; });
    // With starts 0, 10 and 25, a local of 17.5 finds entry 2 and steps back to 1, giving
    // longitudinal 7.5 / 15 = 0.5. A local of 0 would step back to -1, hence the clamp.
    const auto index = std::clamp<std::ptrdiff_t>((it - branchTokens.begin()) - 1, 0,
                                                  static_cast<std::ptrdiff_t>(branchTokens.size()) - 1);
    const BranchToken& entry = branchTokens[static_cast<std::size_t>(index)];
    Token* token = entry.token.Get();
    if (token == nullptr) {
        return nullptr;
    }
    const float tokenLength = token->Length();
    const float longitudinal = tokenLength > 0.0f ? std::clamp((local - entry.startLength) / tokenLength, 0.0f, 1.0f)
                                                  : 0.0f;
    token->TokenToWorld(longitudinal, trasversal, pos, tang);
    return token;
}

float TrackBranch::GetTrackPosition(const Token& token, float longitudinal) const {
    const int index = token.TrackBranchIndex();
    // The index comes from the token and may refer to another branch, so the entry must hold this
    // very token.
    if (index < 0 || index >= Count() || branchTokens[static_cast<std::size_t>(index)].token.Get() != &token) {
        return startLength;
    }
    return startLength +
           lenScale * (branchTokens[static_cast<std::size_t>(index)].startLength + token.Length() * longitudinal);
}

int TrackBranch::CompareTo(const TrackBranch& other) const {
    if (startLength < other.startLength) {
        return -1;
    }
    if (startLength > other.startLength) {
        return 1;
    }
    return startLength == other.startLength ? 0 : 1;  // a NaN start orders after
}

}  // namespace XOL::Racing

/*
 * Looks up the road token under the vehicle through the TokensManager, starting from the token of
 * the last search, and stores the hit and the distance along its branch for the getters. A search
 * that finds nothing only clears onToken: the last hit, branch and distance stay, so they are
 * current only while IsOnToken holds.
 */
#include "vehicles/framework/VehicleTrackData.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "race/laps/RacingManager.h"
#include "race/road/Token.h"
#include "race/road/TokensManager.h"
#include "race/laps/Track.h"
#include "race/road/TrackBranch.h"

void VehicleTrackData::Update() {
    if (alwaysUpdate) {
        UpdateTrackData();
    }
}

void VehicleTrackData::ForceUpdate() {
    if (alwaysUpdate) {
        UpdateTrackData();
    }
}

Token* VehicleTrackData::GetToken() const { return lastTokenHit.token.Get(); }

void VehicleTrackData::UpdateTrackData() {
    const TokensManager* tokens = TokensManager::Instance();
    if (tokens == nullptr) {
        onToken = false;
        return;
    }
    Token* start = firstFrame ? nullptr : GetToken();
    if (start == nullptr && !tokens->Tokens().empty()) {
        start = tokens->Tokens().front().Get();  // a level without a spatial index: its first token
    }
    firstFrame = false;
    const auto position = XOL::Math::XOLVector3::FromEngine(GetTransform().Position());
    const auto hits = tokens->GetTokens(position, start, nullptr, true, branchesMask);
    onToken = !hits.empty() && hits.front().token != nullptr;
    if (!onToken) {
        return;
    }
    const TokensManager::TokenHit& hit = hits.front();
    // A token off the track branches still replaces the hit below, but trackBranch and trackPos
    // keep their last values, so IsOnTrack can stay true there.
    if (hit.token->IsTrackToken()) {
        if (XOL::Racing::TrackBranch* branch = hit.token->TrackBranch()) {
            trackBranch = branch->weak_from_this();
            trackPos = branch->GetTrackPosition(*hit.token, hit.longitudinal);
            // On a lap circuit the distance counts from its start line, once round.
            const RacingManager* racing = RacingManager::Instance();
            const Track* circuit = racing != nullptr ? racing->track.Get() : nullptr;
            if (circuit != nullptr) {
                trackPos -= circuit->GetStartOffset();
                const float length = circuit->Length();
                if (length > 0.0f) {
                    // fmod keeps the sign of its dividend, so a position short of the start line
                    // needs one lap added: on a 1000 m circuit with a start offset of 100, branch
                    // position 40 gives -60, then 940.
                    trackPos = std::fmod(trackPos, length);
                    if (trackPos < 0.0f) {
                        trackPos += length;
                    }
                }
            }
        }
    }
    lastTokenHit.token = hit.token->HandleAs<Token>();
    lastTokenHit.position = hit.position;
    lastTokenHit.tangent = hit.tangent;
    lastTokenHit.longitudinal = hit.longitudinal;
    lastTokenHit.trasversal = hit.trasversal;
}

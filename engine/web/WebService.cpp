/*
 * Moves the owned HTTP client forward once per frame; the world goes unused.
 */
#include "engine/web/WebService.h"

namespace engine {

WebService::WebService(World& /*world*/) {}

void WebService::OnFrameStart() { client.Poll(); }

}  // namespace engine

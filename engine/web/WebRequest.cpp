/*
 * Builds a request that is not yet done, its outcome empty.
 */
#include "engine/web/WebRequest.h"

#include <utility>

namespace engine {

WebRequest::WebRequest(Method method, Kind kind, std::string url) : method(method), kind(kind), url(std::move(url)) {}

}  // namespace engine

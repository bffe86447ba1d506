/*
 * Default number grouping and log-in answer that need no screen root.
 */
#include "faces/IUIRoot.h"

#include "core/StringUtils.h"

namespace faces {

std::string IUIRoot::FormatTextNumber(std::int32_t value) const {
    return XOL::Core::StringUtils::FormatGroupSeparator(value, ",");
}

void IUIRoot::ShowFBLoginSequence(const std::function<void(bool loggedIn)>& callback) {
    // Invoking an empty std::function would throw std::bad_function_call.
    if (callback) {
        callback(false);
    }
}

}  // namespace faces

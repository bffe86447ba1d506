#include "data/BuildSettings.h"

#ifndef KORVANE_PREFS_MASTER_KEY
#define KORVANE_PREFS_MASTER_KEY "5e2a9c41d07bf386"
#endif

namespace data {

const std::string& BuildSettings::PreferencesMasterKey() {
    static const std::string key = KORVANE_PREFS_MASTER_KEY;
    return key;
}

}  // namespace data

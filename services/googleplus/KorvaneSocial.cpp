#include "services/googleplus/KorvaneSocial.h"

std::string KorvaneSocial::GetAchievementID(std::int32_t /*achievementType*/) { return {}; }

void KorvaneSocial::ReportAchievementDone(std::string_view /*id*/, float /*percentage*/) {}

#include "services/googleplus/KorvaneSocial.h"

#include "faces/Face.h"

KorvaneSocial* KorvaneSocial::Instance() { return static_cast<KorvaneSocial*>(instance.Get()); }

std::string KorvaneSocial::GetAchievementID(std::int32_t /*achievementType*/) { return "xxx"; }

void KorvaneSocial::ReportAchievementDone(std::string_view /*id*/, float /*percentage*/) {}

void KorvaneSocial::Awake() {
    instance = GetHandle();
    faces::Face<faces::IKorvaneSocial>::Register(this);
}

void KorvaneSocial::OnDestroy() {
    faces::Face<faces::IKorvaneSocial>::Unregister(this);
    if (instance.Get() == this) {
        instance.Reset();
    }
}

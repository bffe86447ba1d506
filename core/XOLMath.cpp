#include "core/XOLMath.h"

#include "core/XOLBounds.h"

namespace XOL::Math {

XOLMath::ClipStatus XOLMath::GetClipStatus(const XOLBounds& a, const XOLBounds& b) {
    if (a.Contains(b)) {
        return ClipStatus::Inside;
    }
    return a.Intersect(b) ? ClipStatus::Overlapping : ClipStatus::Outside;
}

}  // namespace XOL::Math

#pragma once

#include "core/XOLQuaternion.h"
#include "core/XOLVector3.h"

// Shared by the quaternion's look rotation and the matrix's rotation (private to core/).
namespace XOL::Math::detail {

/// The normalised rotation whose images of the x, y and z axes are the given orthonormal rows.
XOLQuaternion RotationFromAxes(XOLVector3 xAxis, XOLVector3 yAxis, XOLVector3 zAxis);

}  // namespace XOL::Math::detail

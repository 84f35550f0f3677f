// One-line setters for a single component of a transform's position, rotation (Euler degrees) or
// scale, and an activation switch, for code and authored actions that touch one axis. Each
// changes only the given target; "kept" components are read from it at the time of the call
// (world values for the global operations, local values for the local ones).
#pragma once

#include "engine/scene/Transform.h"

namespace evac {

class TransformExtension {
 public:
  TransformExtension() = delete;

  static void SetActive(Transform& target, bool value);

  static void ResetGlobalPos(Transform& target);
  static void SetGlobalPosX(Transform& target, float x);
  static void SetGlobalPosY(Transform& target, float y);
  static void SetGlobalPosZ(Transform& target, float z);

  static void ResetLocalPos(Transform& target);
  static void SetLocalPosX(Transform& target, float x);
  static void SetLocalPosY(Transform& target, float y);
  static void SetLocalPosZ(Transform& target, float z);
  // The other two local components become 0.
  static void SetOnlyLocalPosX(Transform& Target, float PosX);
  static void SetOnlyLocalPosY(Transform& Target, float PosY);
  static void SetOnlyLocalPosZ(Transform& Target, float PosZ);

  static void ResetGlobalRot(Transform& target);
  static void SetGlobalEulerX(Transform& target, float x);
  static void SetGlobalEulerY(Transform& target, float y);
  static void SetGlobalEulerZ(Transform& target, float z);
  static void SetOnlyGlobalEulerX(Transform& target, float x);
  static void SetOnlyGlobalEulerY(Transform& target, float y);
  static void SetOnlyGlobalEulerZ(Transform& target, float z);

  static void ResetLocalRot(Transform& target);
  static void SetLocalEulerX(Transform& target, float x);
  static void SetLocalEulerY(Transform& target, float y);
  static void SetLocalEulerZ(Transform& target, float z);
  static void SetOnlyLocalEulerX(Transform& target, float x);
  static void SetOnlyLocalEulerY(Transform& target, float y);
  static void SetOnlyLocalEulerZ(Transform& target, float z);

  static void ResetScale(Transform& target);  // (1, 1, 1)
  static void SetScale(Transform& target, float x, float y, float z);
  static void SetLocalScaleX(Transform& target, float x);
  static void SetLocalScaleY(Transform& target, float y);
  static void SetLocalScaleZ(Transform& target, float z);
};

}  // namespace evac

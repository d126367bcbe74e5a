#pragma once
// NiQuatTransform: an animated transform value (translation, rotation as a
// quaternion, uniform scale). Each component may be absent: it then holds the
// invalid marker, the most negative float (the translation's and the
// rotation's x stand for the whole component).

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"

class NiQuatTransform {
 public:
  // The marker of an absent component (and of an absent time).
  static constexpr float INVALID = -3.4028235e38f;

  // Every component absent.
  NiQuatTransform() { MakeInvalid(); }
  NiQuatTransform(const NiPoint3& translate, const NiQuaternion& rotate, float scale)
      : m_kTranslate(translate), m_kRotate(rotate), m_fScale(scale) {}

  const NiPoint3& GetTranslate() const { return m_kTranslate; }
  void SetTranslate(const NiPoint3& translate) { m_kTranslate = translate; }
  const NiQuaternion& GetRotate() const { return m_kRotate; }
  // Ignores a quaternion with a non-finite component.
  void SetRotate(const NiQuaternion& rotate) {
    if (rotate.IsFinite()) m_kRotate = rotate;
  }
  float GetScale() const { return m_fScale; }
  void SetScale(float scale) { m_fScale = scale; }

  bool IsTranslateValid() const { return m_kTranslate.x != INVALID; }
  bool IsRotateValid() const { return m_kRotate.m_fX != INVALID; }
  bool IsScaleValid() const { return m_fScale != INVALID; }
  bool IsTransformInvalid() const { return !IsTranslateValid() && !IsRotateValid() && !IsScaleValid(); }
  void SetTranslateValid(bool valid) {
    if (!valid) m_kTranslate = {INVALID, INVALID, INVALID};
  }
  void SetRotateValid(bool valid) {
    if (!valid) m_kRotate = {INVALID, INVALID, INVALID, INVALID};
  }
  void SetScaleValid(bool valid) {
    if (!valid) m_fScale = INVALID;
  }
  void MakeInvalid() {
    SetTranslateValid(false);
    SetRotateValid(false);
    SetScaleValid(false);
  }

  bool operator==(const NiQuatTransform& t) const {
    return m_kTranslate == t.m_kTranslate && m_kRotate == t.m_kRotate && m_fScale == t.m_fScale;
  }
  bool operator!=(const NiQuatTransform& t) const { return !(*this == t); }

  NiPoint3 m_kTranslate;
  NiQuaternion m_kRotate;
  float m_fScale = 1.0f;
};

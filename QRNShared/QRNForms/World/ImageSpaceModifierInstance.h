#pragma once
// ImageSpaceModifierInstance: one playing image space modifier effect, a
// reference-counted scene-graph object: how strongly it plays (0 disables
// it, 1 is full strength), a marker flag and an optional target passed along
// when it is applied. The world manager keeps the active instances and
// applies them every frame. UI thread; the count is interlocked.

#include <cstdint>

#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPointer.h"

class ImageSpaceModifierInstanceForm;

class ImageSpaceModifierInstance : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  ImageSpaceModifierInstance() = default;
  ~ImageSpaceModifierInstance() override = default;

  // Whether the effect has played to its end (the base: never).
  virtual bool IsFinished() const { return false; }
  // Hands the effect's values for this frame to the image space manager.
  virtual void Apply() = 0;
  // The instance as one that plays a form, or null.
  virtual ImageSpaceModifierInstanceForm* GetFormInstance() { return nullptr; }
  // The one-line description of the debug display, into buffer (size bytes, terminated).
  virtual void GetDebugText(char* buffer, uint32_t size) const = 0;

  bool GetMarkerFlag() const { return m_markerFlag != 0; }
  void SetMarkerFlag(bool set) { m_markerFlag = set ? 1 : 0; }
  float GetStrength() const { return m_strength; }
  void SetStrength(float strength) { m_strength = strength; }
  NiObject* GetTarget() const { return m_spTarget; }
  void SetTarget(NiObject* target) { m_spTarget = target; }

 protected:
  // The target is released after the derived class's own releases.
  void ReleaseTarget() { m_spTarget = nullptr; }

 private:
  uint8_t m_markerFlag = 0;
  float m_strength = 0.0f;
  NiPointer<NiObject> m_spTarget;
};

using ImageSpaceModifierInstancePtr = NiPointer<ImageSpaceModifierInstance>;

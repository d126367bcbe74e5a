#pragma once
// ImageSpaceModifierInstanceForm: an instance that plays an image space
// modifier form from a start time on the modifier clock (seconds; at or
// below QRNImageSpaceModifier::kNotStarted it starts at its first
// application). A second form and strength are the game's; the editor
// leaves them empty. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/World/ImageSpaceModifierInstance.h"

class QRNForm;
class QRNImageSpaceModifier;

class ImageSpaceModifierInstanceForm : public ImageSpaceModifierInstance {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Every field 0 (the start time too).
  ImageSpaceModifierInstanceForm() = default;
  // Releases the extra object, clears the image space manager's instance
  // pointers that name this instance, then releases the target.
  ~ImageSpaceModifierInstanceForm() override;

  // A modifier that is animatable, has started and whose duration is less
  // than the clock minus the start time.
  bool IsFinished() const override;
  // With strength or second strength above 0 and a modifier: an instance not
  // started yet starts now; then the modifier is applied at the start time.
  void Apply() override;
  ImageSpaceModifierInstanceForm* GetFormInstance() override { return this; }
  // "B <modifier> <second form>" with a second form, else "<W or blank>
  // <modifier> Str: <strength> " ("(NULL)" without a modifier).
  void GetDebugText(char* buffer, uint32_t size) const override;

  QRNImageSpaceModifier* GetModifier() const { return m_modifier; }
  void SetModifier(QRNImageSpaceModifier* modifier) { m_modifier = modifier; }
  float GetStartTime() const { return m_startTime; }
  void SetStartTime(float seconds) { m_startTime = seconds; }
  QRNForm* GetSecondForm() const { return m_secondForm; }
  void SetSecondForm(QRNForm* form) { m_secondForm = form; }
  float GetSecondStrength() const { return m_secondStrength; }
  void SetSecondStrength(float strength) { m_secondStrength = strength; }
  NiObject* GetExtra() const { return m_spExtra; }
  void SetExtra(NiObject* extra) { m_spExtra = extra; }

 private:
  float m_startTime = 0.0f;
  [[maybe_unused]] uint32_t m_reserved1 = 0;
  QRNImageSpaceModifier* m_modifier = nullptr;
  QRNForm* m_secondForm = nullptr;
  float m_secondStrength = 0.0f;
  NiPointer<NiObject> m_spExtra;
  [[maybe_unused]] uint32_t m_reserved2 = 0;
};

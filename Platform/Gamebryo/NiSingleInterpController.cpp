/*
 * Implements the indexed interpolator interface over a single owned slot, so index 0 is the only
 * one that reaches it. Loading takes two passes: LoadBinary reads the link ID and LinkObject later
 * takes the object for it, so both must handle links in the same order, base class first. Cloning
 * has two passes as well: CopyMembers clones the interpolator, then ProcessClone forwards the
 * second pass to the original interpolator.
 */
#include "Platform/Gamebryo/NiSingleInterpController.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiSingleInterpController::ms_RTTI("NiSingleInterpController", &NiInterpController::ms_RTTI);

const char* NiSingleInterpController::GetInterpolatorID(uint16_t) { return nullptr; }

// Any name gives 0, even one that matches nothing, because there is no ID to compare with.
uint16_t NiSingleInterpController::GetInterpolatorIndex(const char*) const { return 0; }

uint16_t NiSingleInterpController::GetInterpolatorIndex(const NiFixedString&) const { return 0; }

NiInterpolator* NiSingleInterpController::GetInterpolator(uint16_t index) const {
  return index == 0 ? static_cast<NiInterpolator*>(m_spInterpolator) : nullptr;
}

void NiSingleInterpController::SetInterpolator(NiInterpolator* interpolator, uint16_t index) {
  if (index != 0) return;
  // Null skips the type check, so passing it empties the slot.
  if (interpolator && !InterpolatorIsCorrectType(interpolator, index)) return;
  m_spInterpolator = interpolator;
}

void NiSingleInterpController::LoadBinary(NiStream& stream) {
  NiInterpController::LoadBinary(stream);
  stream.ReadLinkID();  // interpolator
}

void NiSingleInterpController::LinkObject(NiStream& stream) {
  NiInterpController::LinkObject(stream);
  m_spInterpolator = stream.GetObjectFromLinkIDAs<NiInterpolator>();
}

bool NiSingleInterpController::RegisterStreamables(NiStream& stream) {
  if (!NiInterpController::RegisterStreamables(stream)) return false;
  // The interpolator's own answer is ignored: the result is true whenever the base class accepted
  // the call.
  if (m_spInterpolator) m_spInterpolator->RegisterStreamables(stream);
  return true;
}

void NiSingleInterpController::SaveBinary(NiStream& stream) {
  NiInterpController::SaveBinary(stream);
  stream.SaveLinkID(m_spInterpolator);
}

bool NiSingleInterpController::IsEqual(NiObject* other) {
  if (!NiInterpController::IsEqual(other)) return false;
  auto* controller = static_cast<NiSingleInterpController*>(other);
  // Two empty slots are equal, one empty and one filled are not; after this line both pointers are
  // non-null.
  if (!m_spInterpolator || !controller->m_spInterpolator) return !m_spInterpolator && !controller->m_spInterpolator;
  return m_spInterpolator->IsEqual(controller->m_spInterpolator);
}

void NiSingleInterpController::CopyMembers(NiSingleInterpController* clone, NiCloningProcess& process) {
  NiInterpController::CopyMembers(clone, process);
  if (m_spInterpolator) clone->m_spInterpolator = static_cast<NiInterpolator*>(m_spInterpolator->CreateClone(process));
}

void NiSingleInterpController::ProcessClone(NiCloningProcess& process) {
  NiInterpController::ProcessClone(process);
  if (m_spInterpolator) m_spInterpolator->ProcessClone(process);
}

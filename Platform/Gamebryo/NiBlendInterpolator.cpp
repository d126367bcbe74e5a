/*
 * Keeps the array of weighted sources that the typed blend interpolators draw on, and turns raw
 * weights into normalised ones. Entries are addressed by index, and an emptied entry stays in
 * place as a hole. Whatever fills, empties or relinks entries must finish with UpdateInterpCount,
 * because the typed Update methods choose their path from the count and shortcut it derives.
 * Loading takes two steps: LoadBinary reads the numbers and link IDs, then LinkObject fills in the
 * interpolators. Cloning also takes two: CopyMembers shares the sources, then ProcessClone
 * redirects those that were cloned.
 */
#include "Platform/Gamebryo/NiBlendInterpolator.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiBlendInterpolator::ms_RTTI("NiBlendInterpolator", &NiInterpolator::ms_RTTI);

NiBlendInterpolator::NiBlendInterpolator(bool managerControlled, float weightThreshold)
    : m_fWeightThreshold(weightThreshold) {
  SetManagerControlled(managerControlled);
}

uint8_t NiBlendInterpolator::AddInterpInfo(NiInterpolator* interpolator, float weight, int8_t priority,
                                           float easeSpinner) {
  if (!interpolator) return INVALID_INDEX;
  // Holes left by RemoveInterpInfo are reused before the array grows. The highest usable index is
  // 254, since 255 is INVALID_INDEX.
  size_t index = 0;
  while (index < m_kInterpArray.size() && m_kInterpArray[index].m_spInterpolator) ++index;
  if (index >= INVALID_INDEX) return INVALID_INDEX;
  if (index == m_kInterpArray.size()) m_kInterpArray.emplace_back();
  InterpArrayItem& item = m_kInterpArray[index];
  // Resetting the entry also sets its update time to INVALID, so a manager-controlled blend skips
  // it until SetTime is called.
  item = InterpArrayItem();
  item.m_spInterpolator = interpolator;
  item.m_fWeight = weight;
  item.m_cPriority = priority;
  item.m_fEaseSpinner = easeSpinner;
  UpdateInterpCount();
  return static_cast<uint8_t>(index);
}

void NiBlendInterpolator::RemoveInterpInfo(uint8_t index) {
  if (index >= m_kInterpArray.size()) return;
  // The entry is emptied but not erased, so the indices callers hold for other entries stay
  // correct. The array does not shrink.
  m_kInterpArray[index] = InterpArrayItem();
  UpdateInterpCount();
}

NiInterpolator* NiBlendInterpolator::GetInterpolator(uint8_t index) const {
  return index < m_kInterpArray.size() ? static_cast<NiInterpolator*>(m_kInterpArray[index].m_spInterpolator)
                                       : nullptr;
}

float NiBlendInterpolator::GetWeight(uint8_t index) const {
  return index < m_kInterpArray.size() ? m_kInterpArray[index].m_fWeight : 0.0f;
}

void NiBlendInterpolator::SetWeight(float weight, uint8_t index) {
  if (index < m_kInterpArray.size()) m_kInterpArray[index].m_fWeight = weight;
}

float NiBlendInterpolator::GetNormalizedWeight(uint8_t index) const {
  return index < m_kInterpArray.size() ? m_kInterpArray[index].m_fNormalizedWeight : 0.0f;
}

int8_t NiBlendInterpolator::GetPriority(uint8_t index) const {
  return index < m_kInterpArray.size() ? m_kInterpArray[index].m_cPriority : 0;
}

float NiBlendInterpolator::GetEaseSpinner(uint8_t index) const {
  return index < m_kInterpArray.size() ? m_kInterpArray[index].m_fEaseSpinner : 0.0f;
}

void NiBlendInterpolator::SetEaseSpinner(float easeSpinner, uint8_t index) {
  if (index < m_kInterpArray.size()) m_kInterpArray[index].m_fEaseSpinner = easeSpinner;
}

float NiBlendInterpolator::GetTime(uint8_t index) const {
  // Past the end this gives INVALID and not 0, because 0 is a usable time while the blending code
  // treats INVALID as no time.
  return index < m_kInterpArray.size() ? m_kInterpArray[index].m_fUpdateTime : NiQuatTransform::INVALID;
}

void NiBlendInterpolator::SetTime(float time, uint8_t index) {
  if (index >= m_kInterpArray.size()) return;
  m_kInterpArray[index].m_fUpdateTime = time;
  // UpdateSingle reads m_fSingleTime and not the entry, so the copy has to follow. With no single
  // entry m_ucSingleIdx is 255, which no index that passed the bounds check can equal.
  if (index == m_ucSingleIdx) m_fSingleTime = time;
}

void NiBlendInterpolator::SetManagerControlled(bool managed) {
  // Changes one bit and keeps the others: the default flags 0x04 become 0x05 when managed and
  // return to 0x04 when not.
  m_uFlags = managed ? (m_uFlags | MANAGER_CONTROLLED_MASK) : (m_uFlags & ~MANAGER_CONTROLLED_MASK);
}

// Rebuilds the count and shortcut from the array. The shortcut is a plain pointer that holds no
// reference, so it is good only while the array entry keeps its interpolator; hence the call after
// each change of entries.
void NiBlendInterpolator::UpdateInterpCount() {
  m_ucInterpCount = 0;
  m_ucSingleIdx = INVALID_INDEX;
  m_pkSingleInterpolator = nullptr;
  for (size_t i = 0; i < m_kInterpArray.size(); ++i) {
    if (!m_kInterpArray[i].m_spInterpolator) continue;
    ++m_ucInterpCount;
    // Holds the last filled index seen, which is the right one only if the count ends at 1;
    // otherwise it is reset below.
    m_ucSingleIdx = static_cast<uint8_t>(i);
  }
  if (m_ucInterpCount == 1) {
    const InterpArrayItem& item = m_kInterpArray[m_ucSingleIdx];
    m_pkSingleInterpolator = item.m_spInterpolator;
    m_fSingleTime = item.m_fUpdateTime;
  } else {
    m_ucSingleIdx = INVALID_INDEX;
    m_fSingleTime = NiQuatTransform::INVALID;
  }
}

// Works from the raw weights on each call, so repeated calls do not build up error. Weight and
// ease spinner setters take effect at the next call.
void NiBlendInterpolator::ComputeNormalizedWeights() {
  bool havePriority = false;
  int8_t highPriority = 0;
  for (const InterpArrayItem& item : m_kInterpArray) {
    if (!item.m_spInterpolator) continue;
    // The flag lets the first filled entry set the level, so an array holding only negative
    // priorities is not outranked by the initial 0.
    if (!havePriority || item.m_cPriority > highPriority) highPriority = item.m_cPriority;
    havePriority = true;
  }
  float sum = 0.0f;
  for (InterpArrayItem& item : m_kInterpArray) {
    item.m_fNormalizedWeight = 0.0f;
    // The priority search ignores weight, so a top-priority entry of weight 0 still silences the
    // lower ones.
    if (item.m_spInterpolator && item.m_cPriority == highPriority) {
      item.m_fNormalizedWeight = item.m_fWeight * item.m_fEaseSpinner;
      sum += item.m_fNormalizedWeight;
    }
  }
  // Avoids dividing by zero. With all weights at 0, BlendEntries calls no entry and the blend
  // reports no value.
  if (sum <= 0.0f) {
    for (InterpArrayItem& item : m_kInterpArray) item.m_fNormalizedWeight = 0.0f;
    return;
  }
  // Normalise, drop entries below the threshold, then normalise what is left.
  float kept = 0.0f;
  for (InterpArrayItem& item : m_kInterpArray) {
    item.m_fNormalizedWeight /= sum;
    // With a threshold of 0.2, weights 6, 3 and 1 become 0.6, 0.3 and 0.1; the last drops to 0,
    // kept is 0.9, and the others end near 0.667 and 0.333.
    if (item.m_fNormalizedWeight < m_fWeightThreshold) item.m_fNormalizedWeight = 0.0f;
    kept += item.m_fNormalizedWeight;
  }
  // If the threshold removed every entry, kept is 0 and the weights stay at 0.
  if (kept > 0.0f && kept != 1.0f) {
    for (InterpArrayItem& item : m_kInterpArray) item.m_fNormalizedWeight /= kept;
  }
}

void NiBlendInterpolator::GuaranteeTimeRange(float start, float end) {
  for (InterpArrayItem& item : m_kInterpArray) {
    if (item.m_spInterpolator) item.m_spInterpolator->GuaranteeTimeRange(start, end);
  }
}

NiBlendInterpolator* NiBlendInterpolator::GetClone(NiCloningProcess& process) {
  if (NiObject* existing = process.FindClone(this)) return static_cast<NiBlendInterpolator*>(existing);
  return static_cast<NiBlendInterpolator*>(CreateClone(process));
}

// Stream: u8 flags; u8 array size; f32 weight threshold; per entry: link to
// the interpolator, f32 weight, f32 normalised weight, i8 priority, f32 ease spinner.
void NiBlendInterpolator::LoadBinary(NiStream& stream) {
  NiInterpolator::LoadBinary(stream);
  uint8_t arraySize = 0;
  stream.Read(m_uFlags);
  stream.Read(arraySize);
  stream.Read(m_fWeightThreshold);
  // An entry takes 17 bytes: a 4-byte link, three 4-byte floats and a 1-byte priority. With 34
  // bytes left, at most two entries are accepted, and the check comes before the array is sized.
  if (arraySize > stream.GetRemainingBlockBytes() / 17) {
    stream.MarkReadFailed();
    return;
  }
  // Update times are not in the stream, so each entry starts at INVALID.
  m_kInterpArray.assign(arraySize, InterpArrayItem());
  for (InterpArrayItem& item : m_kInterpArray) {
    stream.ReadLinkID();
    stream.Read(item.m_fWeight);
    stream.Read(item.m_fNormalizedWeight);
    stream.Read(item.m_cPriority);
    stream.Read(item.m_fEaseSpinner);
  }
}

void NiBlendInterpolator::LinkObject(NiStream& stream) {
  NiInterpolator::LinkObject(stream);
  // Takes the links in the order LoadBinary read them, one per entry including empty ones;
  // skipping any would shift the rest.
  for (InterpArrayItem& item : m_kInterpArray) item.m_spInterpolator = stream.GetObjectFromLinkIDAs<NiInterpolator>();
  UpdateInterpCount();
}

bool NiBlendInterpolator::RegisterStreamables(NiStream& stream) {
  if (!NiInterpolator::RegisterStreamables(stream)) return false;
  for (InterpArrayItem& item : m_kInterpArray) {
    if (item.m_spInterpolator) item.m_spInterpolator->RegisterStreamables(stream);
  }
  return true;
}

void NiBlendInterpolator::SaveBinary(NiStream& stream) {
  NiInterpolator::SaveBinary(stream);
  stream.Write(m_uFlags);
  stream.Write(static_cast<uint8_t>(m_kInterpArray.size()));
  stream.Write(m_fWeightThreshold);
  for (const InterpArrayItem& item : m_kInterpArray) {
    // Empty entries are written too, which keeps indices the same after loading.
    stream.SaveLinkID(item.m_spInterpolator);
    stream.Write(item.m_fWeight);
    stream.Write(item.m_fNormalizedWeight);
    stream.Write(item.m_cPriority);
    stream.Write(item.m_fEaseSpinner);
  }
}

bool NiBlendInterpolator::IsEqual(NiObject* other) {
  if (!NiInterpolator::IsEqual(other)) return false;
  auto* blend = static_cast<NiBlendInterpolator*>(other);
  if (m_uFlags != blend->m_uFlags || m_fWeightThreshold != blend->m_fWeightThreshold ||
      m_kInterpArray.size() != blend->m_kInterpArray.size()) {
    return false;
  }
  for (size_t i = 0; i < m_kInterpArray.size(); ++i) {
    const InterpArrayItem& a = m_kInterpArray[i];
    const InterpArrayItem& b = blend->m_kInterpArray[i];
    if (a.m_fWeight != b.m_fWeight || a.m_fNormalizedWeight != b.m_fNormalizedWeight ||
        a.m_cPriority != b.m_cPriority || a.m_fEaseSpinner != b.m_fEaseSpinner) {
      return false;
    }
    // Two empty entries match, an empty and a filled one do not. Filled ones are compared with
    // IsEqual, so separate but equal interpolators match. Update times are not compared.
    if (!a.m_spInterpolator || !b.m_spInterpolator) {
      if (a.m_spInterpolator || b.m_spInterpolator) return false;
    } else if (!a.m_spInterpolator->IsEqual(b.m_spInterpolator)) {
      return false;
    }
  }
  return true;
}

void NiBlendInterpolator::CopyMembers(NiBlendInterpolator* clone, NiCloningProcess& process) {
  NiInterpolator::CopyMembers(clone, process);
  // Copies the smart pointers, so for now the clone refers to the same source interpolators as
  // this object.
  clone->m_kInterpArray = m_kInterpArray;
  clone->m_uFlags = m_uFlags;
  clone->m_fWeightThreshold = m_fWeightThreshold;
  // The shortcut is derived again from the clone's own array instead of being copied.
  clone->UpdateInterpCount();
}

void NiBlendInterpolator::ProcessClone(NiCloningProcess& process) {
  NiInterpolator::ProcessClone(process);
  auto* clone = static_cast<NiBlendInterpolator*>(process.FindClone(this));
  if (!clone || clone == this) return;
  // Entries whose interpolator was cloned in the same process point at the clone.
  for (InterpArrayItem& item : clone->m_kInterpArray) {
    if (!item.m_spInterpolator) continue;
    // Sources without a clone in this process stay shared with the original.
    if (NiObject* source = process.FindClone(item.m_spInterpolator)) {
      item.m_spInterpolator = static_cast<NiInterpolator*>(source);
    }
  }
  // Without this the clone's shortcut would still point at the original's interpolator after the
  // entry was redirected.
  clone->UpdateInterpCount();
}

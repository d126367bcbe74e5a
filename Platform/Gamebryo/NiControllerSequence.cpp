/*
 * Binds an animation's blocks to scene controllers, feeds them time and weight, and streams,
 * compares and clones the whole. m_kInterpArray and m_kIDTags are parallel: index i in both
 * describes one block, so they must grow and shrink together. Control runs from Activate, which
 * binds through StoreTargets if needed and enters each interpolator in its blend interpolator, to
 * Update, which pushes key time and weight to those entries, to Deactivate, which removes them.
 * Loaded and cloned sequences start unbound and inactive, and find their blend interpolators at
 * the first activation that has an owner with a palette.
 */
#include "Platform/Gamebryo/NiControllerSequence.h"

#include <atomic>
#include <cmath>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiDefaultAVObjectPalette.h"
#include "Platform/Gamebryo/NiMultiTargetTransformController.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiControllerSequence::ms_RTTI("NiControllerSequence", &NiObject::ms_RTTI);

namespace {
// Shared by all sequences and atomic, so it can be replaced while another thread binds;
// StoreTargets loads it once and calls that copy. Null means no extension runs.
std::atomic<NiControllerSequence::StoreTargetsExtension> g_extension{nullptr};
}  // namespace

NiObject* NiControllerSequence::CreateObject() { return new NiControllerSequence; }

void NiControllerSequence::SetStoreTargetsExtension(StoreTargetsExtension extension) { g_extension = extension; }

NiControllerSequence::IDTag::IDTag(const NiFixedString& avObjectName, const NiFixedString& propertyType,
                                   const NiFixedString& ctlrType, const NiFixedString& ctlrID,
                                   const NiFixedString& interpolatorID) {
  m_kAVObjectName = avObjectName;
  m_kPropertyType = propertyType;
  m_kCtlrType = ctlrType;
  m_kCtlrID = ctlrID;
  m_kInterpolatorID = interpolatorID;
}

bool NiControllerSequence::IDTag::operator==(const IDTag& other) const {
  return m_kAVObjectName == other.m_kAVObjectName && m_kPropertyType == other.m_kPropertyType &&
         m_kCtlrType == other.m_kCtlrType && m_kCtlrID == other.m_kCtlrID &&
         m_kInterpolatorID == other.m_kInterpolatorID;
}

// Clearing m_bTargetsStored makes the next activation bind again, which picks up the new block. On
// a sequence that is already active, the block has no blend index, so Update passes over it until
// the sequence is deactivated and activated again.
uint32_t NiControllerSequence::AddInterpolator(NiInterpolator* interpolator, const IDTag& tag, uint8_t priority) {
  InterpArrayItem item;
  item.m_spInterpolator = interpolator;
  item.m_ucPriority = priority;
  m_kInterpArray.push_back(item);
  m_kIDTags.push_back(tag);
  m_bTargetsStored = false;
  return static_cast<uint32_t>(m_kInterpArray.size() - 1);
}

// Walks the object's controller list for the first controller whose type name equals the tag's
// exactly; a derived type does not match by its base's name. The item is written only on success,
// so a failed search leaves it unbound.
bool NiControllerSequence::StoreTarget(uint32_t index, NiDefaultAVObjectPalette& palette) {
  InterpArrayItem& item = m_kInterpArray[index];
  const IDTag& tag = m_kIDTags[index];
  NiAVObject* object = palette.GetAVObject(tag.m_kAVObjectName);
  if (!object || !tag.m_kCtlrType.Exists()) return false;
  for (NiTimeController* controller = object->GetControllers(); controller; controller = controller->GetNext()) {
    auto* interpController = NiDynamicCast<NiInterpController>(controller);
    if (!interpController || !tag.m_kCtlrType.Equals(controller->GetRTTI()->GetName())) continue;
    // Without an interpolator ID in the tag, the controller's first interpolator is taken.
    uint16_t interpIndex = tag.m_kInterpolatorID.Exists()
                               ? interpController->GetInterpolatorIndex(tag.m_kInterpolatorID)
                               : static_cast<uint16_t>(0);
    auto* blend = NiDynamicCast<NiBlendInterpolator>(interpController->GetInterpolator(interpIndex));
    // A controller of the right type whose slot holds no blend interpolator does not end the
    // search; a later one in the list may still fit.
    if (!blend) continue;
    item.m_spInterpCtlr = interpController;
    item.m_pkBlendInterp = blend;
    return true;
  }
  return false;
}

// Does nothing when no tag names the transform type or object is null, so sequences without such
// blocks do not cause a controller to be made.
void NiControllerSequence::StoreTransformTargets(NiDefaultAVObjectPalette& palette, NiAVObject* object,
                                                 uint16_t reservedObjects) {
  const NiFixedString transformType("NiTransformController");
  bool any = false;
  for (const IDTag& tag : m_kIDTags) any = any || tag.m_kCtlrType == transformType;
  if (!any || !object) return;
  NiPointer<NiMultiTargetTransformController> controller;
  for (NiTimeController* existing = object->GetControllers(); existing; existing = existing->GetNext()) {
    if (NiIsExactKindOf(&NiMultiTargetTransformController::ms_RTTI, existing)) {
      controller = static_cast<NiMultiTargetTransformController*>(existing);
      break;
    }
  }
  if (!controller) {
    // Room for every palette object except those another controller moves (never below 0).
    const uint32_t objects = palette.GetObjectCount();
    // The comparison keeps the unsigned subtraction from wrapping: 40 objects with 3 reserved give
    // 37, while 3 objects with 5 reserved give 0. The next line caps the size at 0xFFFF so that
    // the cast to 16 bits cannot cut it.
    const uint32_t size = objects > reservedObjects ? objects - reservedObjects : 0;
    controller = new NiMultiTargetTransformController(static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size));
    controller->SetTarget(object);
    controller->SetActive(true);
    controller->SetManagerControlled(true);
    // The controller is linked in right behind the manager, keeping the rest of the list after it.
    // A later sequence on the same object then finds it in the search above and shares it.
    if (m_pkOwner && m_pkOwner->GetTarget() == object) {
      controller->SetNext(m_pkOwner->GetNext());
      m_pkOwner->SetNext(controller);
    }
  }
  for (size_t i = 0; i < m_kInterpArray.size(); ++i) {
    const IDTag& tag = m_kIDTags[i];
    InterpArrayItem& item = m_kInterpArray[i];
    // Blocks that already have a blend interpolator, from the extension or an earlier binding,
    // keep it.
    if (tag.m_kCtlrType != transformType || item.m_pkBlendInterp) continue;
    NiAVObject* target = palette.GetAVObject(tag.m_kAVObjectName);
    if (!target) continue;
    uint16_t index = controller->GetInterpolatorIndex(tag.m_kAVObjectName);
    // Looking up the name first lets blocks and sequences that drive the same object share one
    // blend interpolator; a target is added only when the name is unknown.
    if (index == NiInterpController::INVALID_INDEX) index = controller->AddInterpolatorTarget(target);
    NiBlendTransformInterpolator* blend = controller->GetBlendInterpolator(index);
    if (!blend) continue;
    item.m_spInterpCtlr = controller;
    item.m_pkBlendInterp = blend;
  }
}

// Order matters: the extension goes first because its count sizes the transform controller, then
// transform blocks are bound together, and the last loop tries StoreTarget on whatever is still
// unbound.
bool NiControllerSequence::StoreTargets(NiDefaultAVObjectPalette& palette, NiAVObject* object) {
  uint16_t reserved = 0;
  if (StoreTargetsExtension extension = g_extension.load()) reserved = extension(*this, palette, object, m_pkOwner);
  StoreTransformTargets(palette, object, reserved);
  bool all = true;
  for (uint32_t i = 0; i < m_kInterpArray.size(); ++i) {
    if (m_kInterpArray[i].m_pkBlendInterp) continue;
    if (!StoreTarget(i, palette)) all = false;
  }
  // Set even when some blocks found nothing, so Activate does not search again for them; a direct
  // call to StoreTargets, or AddInterpolator followed by an activation, does.
  m_bTargetsStored = true;
  return all;
}

// Without an owner or palette no binding takes place, yet the sequence still becomes active;
// unbound blocks are passed over. The weight given here replaces the stored sequence weight.
bool NiControllerSequence::Activate(int8_t priority, float weight) {
  if (m_bActive) return false;
  if (!m_bTargetsStored && m_pkOwner) {
    NiDefaultAVObjectPalette* palette = m_pkOwner->GetObjectPalette();
    NiAVObject* target = m_pkOwner->GetTarget() ? m_pkOwner->GetTarget()->IsAVObject() : nullptr;
    if (palette) StoreTargets(*palette, target);
  }
  m_fSeqWeight = weight;
  for (InterpArrayItem& item : m_kInterpArray) {
    if (!item.m_pkBlendInterp || !item.m_spInterpolator) continue;
    // The block's own priority is added to the sequence's: 10 with a block priority of 5 enters as
    // 15. The sum is narrowed to int8_t, so it has to stay at or below 127.
    item.m_ucBlendIdx = item.m_pkBlendInterp->AddInterpInfo(item.m_spInterpolator, weight,
                                                            static_cast<int8_t>(priority + item.m_ucPriority));
  }
  // The start time stays INVALID until the first Update supplies it. Time offset, ease-in and
  // followed sequence are cleared too, so SetTimeOffset has to be called after activation to have
  // an effect.
  m_fStartTime = NiQuatTransform::INVALID;
  m_fTimeOffset = NiQuatTransform::INVALID;
  m_fEaseInTime = 0.0f;
  m_pkTimeSyncSequence = nullptr;
  m_bActive = true;
  return true;
}

bool NiControllerSequence::Activate(int8_t priority, bool startOver, float weight, float easeInTime,
                                    NiControllerSequence* timeSyncSequence, bool /*transition*/) {
  // Saved before the plain Activate resets it. Without startOver the old start is put back, and
  // the animation continues as if time had run on while it was inactive; if there was none, the
  // first Update sets it.
  const float start = m_fStartTime;
  if (!Activate(priority, weight)) return false;
  if (!startOver) m_fStartTime = start;
  m_fEaseInTime = easeInTime > 0.0f ? easeInTime : 0.0f;
  m_fEaseStart = NiQuatTransform::INVALID;
  // Following itself would make ComputeScaledTime recurse without end, so that counts as following
  // none.
  m_pkTimeSyncSequence = timeSyncSequence != this ? timeSyncSequence : nullptr;
  return true;
}

// Bindings and start time are kept: the next activation need not search again, and one without
// startOver can resume from the old start.
void NiControllerSequence::Deactivate() {
  if (!m_bActive) return;
  for (InterpArrayItem& item : m_kInterpArray) {
    if (item.m_pkBlendInterp && item.m_ucBlendIdx != NiBlendInterpolator::INVALID_INDEX) {
      item.m_pkBlendInterp->RemoveInterpInfo(item.m_ucBlendIdx);
    }
    // Marks the entry as gone, so that Update does not write to a blend slot this sequence no
    // longer holds.
    item.m_ucBlendIdx = NiBlendInterpolator::INVALID_INDEX;
  }
  m_bActive = false;
}

// Example with keys 1 to 3, frequency 2 and start 10: at time 12.5, elapsed is 2.5 and scaled is
// 6. CLAMP gives 3; looping takes fmod(5, 2) = 1 and gives key time 2. With no start yet, elapsed
// is 0 and scaled is the begin key time.
float NiControllerSequence::ComputeScaledTime(float time) const {
  // A followed sequence gives its own key time.
  if (m_pkTimeSyncSequence != nullptr && m_pkTimeSyncSequence->IsActive())
    return m_pkTimeSyncSequence->ComputeScaledTime(time);
  float start = m_fStartTime == NiQuatTransform::INVALID ? time : m_fStartTime;
  // A set offset replaces the start time altogether: time 12.5 with offset -10 gives 2.5.
  float elapsed = m_fTimeOffset != NiQuatTransform::INVALID ? time + m_fTimeOffset : time - start;
  float scaled = elapsed * m_fFrequency + m_fBeginKeyTime;
  float span = m_fEndKeyTime - m_fBeginKeyTime;
  // An empty or reversed key range, and a NaN one, ends here, before fmod could divide by zero.
  if (!(span > 0.0f)) return m_fBeginKeyTime;
  if (m_uiCycleType == NiTimeController::CLAMP) return scaled > m_fEndKeyTime ? m_fEndKeyTime : scaled;
  float offset = std::fmod(scaled - m_fBeginKeyTime, span);
  // fmod keeps the sign of its first argument, so a time before the start gives a negative offset:
  // -0.5 with span 2 becomes 1.5.
  if (offset < 0.0f) offset += span;
  return m_fBeginKeyTime + offset;
}

void NiControllerSequence::Update(float time) {
  if (!m_bActive) return;
  // The start is fixed before the key time is computed, so without an offset or followed sequence
  // the first update plays the begin key time.
  if (m_fStartTime == NiQuatTransform::INVALID) m_fStartTime = time;
  float keyTime = ComputeScaledTime(time);
  // Easing in: the weight rises from 0 over the ease-in time.
  float weight = m_fSeqWeight;
  if (m_fEaseInTime > 0.0f) {
    // The ease-in counts from the first update, not from the call to Activate. With weight 0.8 and
    // 0.5 seconds of ease-in, the weight is 0 at first, 0.4 after 0.25 seconds and 0.8 from 0.5
    // seconds on.
    if (m_fEaseStart == NiQuatTransform::INVALID) m_fEaseStart = time;
    const float eased = (time - m_fEaseStart) / m_fEaseInTime;
    // Zeroing the ease-in time ends the ramp, and later updates use the full weight directly.
    if (eased >= 1.0f) m_fEaseInTime = 0.0f;
    else weight *= eased > 0.0f ? eased : 0.0f;
  }
  for (InterpArrayItem& item : m_kInterpArray) {
    if (item.m_pkBlendInterp && item.m_ucBlendIdx != NiBlendInterpolator::INVALID_INDEX) {
      item.m_pkBlendInterp->SetTime(keyTime, item.m_ucBlendIdx);
      // Written on each update, so a change through SetSequenceWeight reaches the blend at the
      // next one.
      item.m_pkBlendInterp->SetWeight(weight, item.m_ucBlendIdx);
    }
  }
}

// Reads in exactly the order SaveBinary writes. Links are only noted here; LinkObject turns them
// into pointers later.
void NiControllerSequence::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.LoadFixedString(m_kName);
  uint32_t count = 0;
  stream.Read(count);
  // Each block: two links, a priority byte and five names.
  if (count > stream.GetRemainingBlockBytes() / 29) {
    stream.MarkReadFailed();
    return;
  }
  m_kInterpArray.assign(count, InterpArrayItem());
  m_kIDTags.assign(count, IDTag());
  for (uint32_t i = 0; i < count; ++i) {
    stream.ReadLinkID();
    stream.ReadWeakLinkID();
    stream.Read(m_kInterpArray[i].m_ucPriority);
    IDTag& tag = m_kIDTags[i];
    stream.LoadFixedString(tag.m_kAVObjectName);
    stream.LoadFixedString(tag.m_kPropertyType);
    stream.LoadFixedString(tag.m_kCtlrType);
    stream.LoadFixedString(tag.m_kCtlrID);
    stream.LoadFixedString(tag.m_kInterpolatorID);
  }
  stream.Read(m_fSeqWeight);
  // Each text key: a time and a name.
  uint32_t keyCount = 0;
  stream.Read(keyCount);
  // A 4-byte time and a 4-byte name make 8 bytes per key; the check works like the one for blocks.
  if (keyCount > stream.GetRemainingBlockBytes() / 8) {
    stream.MarkReadFailed();
    return;
  }
  m_kTextKeys.assign(keyCount, NiTextKey());
  for (NiTextKey& key : m_kTextKeys) {
    stream.Read(key.m_fTime);
    stream.LoadFixedString(key.m_kText);
  }
  stream.Read(m_uiCycleType);
  stream.Read(m_fFrequency);
  stream.Read(m_fBeginKeyTime);
  stream.Read(m_fEndKeyTime);
  stream.ReadWeakLinkID();  // manager
  stream.LoadFixedString(m_kAccumRootName);
}

// Has to take the links in the order LoadBinary read them: interpolator and controller for each
// block, then the manager. Blend interpolators are not streamed, so StoreTargets still has to find
// them.
void NiControllerSequence::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  for (InterpArrayItem& item : m_kInterpArray) {
    item.m_spInterpolator = stream.GetObjectFromLinkIDAs<NiInterpolator>();
    item.m_spInterpCtlr = stream.GetObjectFromLinkIDAs<NiInterpController>();
  }
  m_pkOwner = stream.GetObjectFromLinkIDAs<NiControllerManager>();
}

// Registers each string that SaveBinary below writes itself; a new string field needs a line in
// both. Of the linked objects only interpolators are registered from here, not the controllers or
// the manager.
bool NiControllerSequence::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kName);
  stream.RegisterFixedString(m_kAccumRootName);
  for (const NiTextKey& key : m_kTextKeys) stream.RegisterFixedString(key.m_kText);
  for (size_t i = 0; i < m_kInterpArray.size(); ++i) {
    if (m_kInterpArray[i].m_spInterpolator) m_kInterpArray[i].m_spInterpolator->RegisterStreamables(stream);
    const IDTag& tag = m_kIDTags[i];
    stream.RegisterFixedString(tag.m_kAVObjectName);
    stream.RegisterFixedString(tag.m_kPropertyType);
    stream.RegisterFixedString(tag.m_kCtlrType);
    stream.RegisterFixedString(tag.m_kCtlrID);
    stream.RegisterFixedString(tag.m_kInterpolatorID);
  }
  return true;
}

// Any change of order, type or count here needs the same change in LoadBinary, and a change of
// block size also its limit of 29. Binding, activation and timing state are not written.
void NiControllerSequence::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kName);
  stream.Write(static_cast<uint32_t>(m_kInterpArray.size()));
  for (size_t i = 0; i < m_kInterpArray.size(); ++i) {
    const InterpArrayItem& item = m_kInterpArray[i];
    stream.SaveLinkID(item.m_spInterpolator);
    stream.SaveLinkID(item.m_spInterpCtlr);
    stream.Write(item.m_ucPriority);
    const IDTag& tag = m_kIDTags[i];
    stream.SaveFixedString(tag.m_kAVObjectName);
    stream.SaveFixedString(tag.m_kPropertyType);
    stream.SaveFixedString(tag.m_kCtlrType);
    stream.SaveFixedString(tag.m_kCtlrID);
    stream.SaveFixedString(tag.m_kInterpolatorID);
  }
  stream.Write(m_fSeqWeight);
  stream.Write(static_cast<uint32_t>(m_kTextKeys.size()));
  for (const NiTextKey& key : m_kTextKeys) {
    stream.Write(key.m_fTime);
    stream.SaveFixedString(key.m_kText);
  }
  stream.Write(m_uiCycleType);
  stream.Write(m_fFrequency);
  stream.Write(m_fBeginKeyTime);
  stream.Write(m_fEndKeyTime);
  stream.SaveLinkID(m_pkOwner);
  stream.SaveFixedString(m_kAccumRootName);
}

// Compares content only: owner, controllers, bindings and playback state do not count. Floats must
// match exactly, and blocks and text keys must come in the same order.
bool NiControllerSequence::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  // The cast depends on the base comparison having turned away objects of another type.
  auto* sequence = static_cast<NiControllerSequence*>(other);
  if (m_kName != sequence->m_kName || m_kInterpArray.size() != sequence->m_kInterpArray.size() ||
      m_fSeqWeight != sequence->m_fSeqWeight || m_uiCycleType != sequence->m_uiCycleType ||
      m_fFrequency != sequence->m_fFrequency || m_fBeginKeyTime != sequence->m_fBeginKeyTime ||
      m_fEndKeyTime != sequence->m_fEndKeyTime || m_kAccumRootName != sequence->m_kAccumRootName ||
      m_kTextKeys.size() != sequence->m_kTextKeys.size()) {
    return false;
  }
  for (size_t i = 0; i < m_kTextKeys.size(); ++i) {
    if (m_kTextKeys[i].m_fTime != sequence->m_kTextKeys[i].m_fTime ||
        m_kTextKeys[i].m_kText != sequence->m_kTextKeys[i].m_kText) {
      return false;
    }
  }
  for (size_t i = 0; i < m_kInterpArray.size(); ++i) {
    if (!(m_kIDTags[i] == sequence->m_kIDTags[i]) ||
        m_kInterpArray[i].m_ucPriority != sequence->m_kInterpArray[i].m_ucPriority) {
      return false;
    }
    NiInterpolator* a = m_kInterpArray[i].m_spInterpolator;
    NiInterpolator* b = sequence->m_kInterpArray[i].m_spInterpolator;
    // Two missing interpolators are equal; one missing against one present is not.
    if (!a || !b) {
      if (a || b) return false;
    } else if (!a->IsEqual(b)) {
      return false;
    }
  }
  return true;
}

// The clone gets no owner, controllers or blend interpolators, and is inactive. It needs SetOwner
// before Activate can bind it to a scene.
NiObject* NiControllerSequence::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiControllerSequence(m_kName);
  CopyMembers(clone, process);
  clone->m_kIDTags = m_kIDTags;
  clone->m_kInterpArray.resize(m_kInterpArray.size());
  for (size_t i = 0; i < m_kInterpArray.size(); ++i) {
    NiInterpolator* interpolator = m_kInterpArray[i].m_spInterpolator;
    if (interpolator) {
      // Reusing a clone already known to the process keeps an interpolator shared between blocks
      // shared in the copy as well.
      NiObject* existing = process.FindClone(interpolator);
      clone->m_kInterpArray[i].m_spInterpolator =
          static_cast<NiInterpolator*>(existing ? existing : interpolator->CreateClone(process));
    }
    clone->m_kInterpArray[i].m_ucPriority = m_kInterpArray[i].m_ucPriority;
  }
  clone->m_fSeqWeight = m_fSeqWeight;
  clone->m_uiCycleType = m_uiCycleType;
  clone->m_kTextKeys = m_kTextKeys;
  clone->m_fFrequency = m_fFrequency;
  clone->m_fBeginKeyTime = m_fBeginKeyTime;
  clone->m_fEndKeyTime = m_fEndKeyTime;
  clone->m_kAccumRootName = m_kAccumRootName;
  return clone;
}

void NiControllerSequence::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  for (InterpArrayItem& item : m_kInterpArray) {
    // Interpolators that already have an entry in the process map are not processed again from
    // here.
    if (item.m_spInterpolator && !process.m_kProcessMap.count(item.m_spInterpolator)) {
      item.m_spInterpolator->ProcessClone(process);
    }
  }
}

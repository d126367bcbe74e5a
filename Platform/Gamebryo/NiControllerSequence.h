#pragma once
// NiControllerSequence: one animation of a controller manager: a list of
// controlled blocks, each an interpolator with the ID tag that names what it
// drives (object name, property type, controller type, controller ID,
// interpolator ID). Binding the sequence to its scene (target storing) finds
// each block's controller and blend interpolator through the manager's
// object palette; activating adds the blocks' interpolators to their blend
// interpolators with the sequence's weight and priority; Update hands the
// sequence's time to those entries.
//
// Blocks of the kit's transform controller type ("NiTransformController")
// bind to one multi-target transform controller on the manager's target,
// made when missing with room for the palette's objects. The program may
// extend target storing (SetStoreTargetsExtension): the extension runs first
// and may bind blocks itself, answering how many palette objects those
// blocks move (they are not counted for the transform controller); blocks it
// leaves without a controller get the kit's binding.
//
// Stream: name; u32 block count; per block: link to the interpolator
// (owning), link to the controller (not owning), u8 priority, the five ID-tag
// names; f32 weight; u32 text key count; per key: f32 time, text (string
// index); u32 cycle type; f32 frequency, begin key time, end key
// time; link to the manager (not owning); accumulation root name.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiBlendInterpolator.h"
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiInterpController.h"

class NiAVObject;
class NiControllerManager;
class NiDefaultAVObjectPalette;

class NiControllerSequence : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  // What one block drives, by name.
  class IDTag {
   public:
    IDTag() = default;
    // All five names null first, then assigned in this order.
    IDTag(const NiFixedString& avObjectName, const NiFixedString& propertyType, const NiFixedString& ctlrType,
          const NiFixedString& ctlrID, const NiFixedString& interpolatorID);
    const NiFixedString& GetAVObjectName() const { return m_kAVObjectName; }
    const NiFixedString& GetPropertyType() const { return m_kPropertyType; }
    const NiFixedString& GetCtlrType() const { return m_kCtlrType; }
    const NiFixedString& GetCtlrID() const { return m_kCtlrID; }
    const NiFixedString& GetInterpolatorID() const { return m_kInterpolatorID; }
    bool operator==(const IDTag& other) const;

   private:
    friend class NiControllerSequence;
    NiFixedString m_kAVObjectName;
    NiFixedString m_kPropertyType;
    NiFixedString m_kCtlrType;
    NiFixedString m_kCtlrID;
    NiFixedString m_kInterpolatorID;
  };

  // A text key: a text the sequence carries at a key time (seconds).
  struct NiTextKey {
    float m_fTime = 0.0f;
    NiFixedString m_kText;
  };

  struct InterpArrayItem {
    NiInterpolatorPtr m_spInterpolator;
    NiInterpControllerPtr m_spInterpCtlr;
    NiBlendInterpolator* m_pkBlendInterp = nullptr;  // owned by the controller
    uint8_t m_ucBlendIdx = NiBlendInterpolator::INVALID_INDEX;
    uint8_t m_ucPriority = 0;
  };

  // Target storing extension: binds what it knows of sequence's blocks on
  // object (the manager's target) through palette; answers the number of
  // palette objects its blocks move. Any thread that binds.
  using StoreTargetsExtension = uint16_t (*)(NiControllerSequence& sequence, NiDefaultAVObjectPalette& palette,
                                         NiAVObject* object, NiControllerManager* manager);
  static void SetStoreTargetsExtension(StoreTargetsExtension extension);

  NiControllerSequence() = default;
  explicit NiControllerSequence(const NiFixedString& name) : m_kName(name) {}

  const NiFixedString& GetName() const { return m_kName; }
  void SetName(const NiFixedString& name) { m_kName = name; }
  NiControllerManager* GetOwner() const { return m_pkOwner; }
  void SetOwner(NiControllerManager* owner) { m_pkOwner = owner; }

  // Appends a block; its index.
  uint32_t AddInterpolator(NiInterpolator* interpolator, const IDTag& tag, uint8_t priority = 0);
  uint32_t GetArraySize() const { return static_cast<uint32_t>(m_kInterpArray.size()); }
  InterpArrayItem* GetItem(uint32_t index) { return index < m_kInterpArray.size() ? &m_kInterpArray[index] : nullptr; }
  const IDTag* GetIDTag(uint32_t index) const { return index < m_kIDTags.size() ? &m_kIDTags[index] : nullptr; }

  float GetSequenceWeight() const { return m_fSeqWeight; }
  void SetSequenceWeight(float weight) { m_fSeqWeight = weight; }
  float GetBeginKeyTime() const { return m_fBeginKeyTime; }
  float GetEndKeyTime() const { return m_fEndKeyTime; }
  void SetKeyTimes(float begin, float end) {
    m_fBeginKeyTime = begin;
    m_fEndKeyTime = end;
  }
  bool IsActive() const { return m_bActive; }
  // How key times outside the range map into it (NiTimeController's cycle types: 0 loops).
  uint32_t GetCycleType() const { return m_uiCycleType; }
  void SetCycleType(uint32_t type) { m_uiCycleType = type; }
  float GetFrequency() const { return m_fFrequency; }
  void SetFrequency(float frequency) { m_fFrequency = frequency; }
  // The sequence's text keys (seconds, text), in the order added; streamed with the sequence.
  void AddTextKey(float time, const NiFixedString& text) { m_kTextKeys.push_back({time, text}); }
  const std::vector<NiTextKey>& GetTextKeys() const { return m_kTextKeys; }
  // Application time → sequence time as time + offset (instead of the time
  // since the first update), until the next activation. Key time is then
  // mapped as usual.
  void SetTimeOffset(float offset) { m_fTimeOffset = offset; }
  float GetTimeOffset() const { return m_fTimeOffset; }
  // Activates as the kit's full activation does: priority, weight, start
  // over (the time restarts), ease-in time in seconds (the weight rises
  // from 0 over it; 0 starts at the weight), the sequence whose time this
  // one follows (null: none). False when already active.
  bool Activate(int8_t priority, bool startOver, float weight, float easeInTime, NiControllerSequence* timeSyncSequence,
                bool transition);

  // Binds the blocks on object through palette (see the top). True when every
  // block found its controller and blend interpolator.
  bool StoreTargets(NiDefaultAVObjectPalette& palette, NiAVObject* object);
  // Binds (when not bound yet) and adds the interpolators to their blend
  // interpolators with the sequence's weight; false when already active.
  bool Activate(int8_t priority = 0, float weight = 1.0f);
  // Takes the interpolators out of their blend interpolators.
  void Deactivate();
  // Hands the sequence's key time for application time to the blend entries.
  void Update(float time);
  // Application time to key time: from the activation, looping over the key range.
  float ComputeScaledTime(float time) const;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  // Copies the blocks with clones of their interpolators, unbound.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 private:
  // The kit's binding of one block: the controller of the tag's type on the
  // palette's object, its blend interpolator for the tag's IDs.
  bool StoreTarget(uint32_t index, NiDefaultAVObjectPalette& palette);
  // Binds the transform blocks to object's multi-target transform controller.
  void StoreTransformTargets(NiDefaultAVObjectPalette& palette, NiAVObject* object, uint16_t reservedObjects);

  NiFixedString m_kName;
  std::vector<InterpArrayItem> m_kInterpArray;
  std::vector<IDTag> m_kIDTags;
  float m_fSeqWeight = 1.0f;
  uint32_t m_uiCycleType = 0;
  float m_fFrequency = 1.0f;
  float m_fBeginKeyTime = 0.0f;
  float m_fEndKeyTime = 0.0f;
  float m_fStartTime = NiQuatTransform::INVALID;
  NiControllerManager* m_pkOwner = nullptr;
  NiFixedString m_kAccumRootName;
  bool m_bActive = false;
  bool m_bTargetsStored = false;
  std::vector<NiTextKey> m_kTextKeys;
  float m_fTimeOffset = NiQuatTransform::INVALID;
  float m_fEaseInTime = 0.0f;
  float m_fEaseStart = NiQuatTransform::INVALID;
  NiControllerSequence* m_pkTimeSyncSequence = nullptr;  // not owned
};

using NiControllerSequencePtr = NiPointer<NiControllerSequence>;

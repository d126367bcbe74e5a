#pragma once
// NiControllerManager: the time controller that plays a scene's controller
// sequences. It keeps its sequences by interned name and an object palette of
// its target's scene (made on demand, and when the manager is saved without
// one), activates and deactivates sequences and hands them the time.
// Stream after the time controller's fields: u8 cumulative flag, u32
// sequence count and one link per sequence (owning), link to the palette (owning).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiDefaultAVObjectPalette.h"
#include "Platform/Gamebryo/NiTimeController.h"

class NiControllerManager : public NiTimeController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiControllerManager() = default;

  // Adds sequence under its name (owned; this manager becomes its owner); false for null or a taken name.
  bool AddSequence(NiControllerSequence* sequence);
  // The sequence of that name, or null.
  NiControllerSequence* GetSequenceByName(const NiFixedString& name) const;
  uint32_t GetSequenceCount() const { return static_cast<uint32_t>(m_kSequences.size()); }
  NiControllerSequence* GetSequenceAt(uint32_t index) const {
    return index < m_kSequences.size() ? static_cast<NiControllerSequence*>(m_kSequences[index]) : nullptr;
  }
  // Activates the named sequence (false when there is none or it is active).
  bool ActivateSequence(const NiFixedString& name, int8_t priority = 0, float weight = 1.0f);
  bool DeactivateSequence(const NiFixedString& name);

  // The palette of the target's scene (a default palette is made for the target when there is none).
  NiDefaultAVObjectPalette* GetObjectPalette();
  // The palette when there is one (none is made).
  NiDefaultAVObjectPalette* GetExistingObjectPalette() const { return m_spObjectPalette; }
  void SetObjectPalette(NiDefaultAVObjectPalette* palette) { m_spObjectPalette = palette; }

  // Whether the sequences' root motion accumulates (stored with the manager).
  bool IsCumulative() const { return m_bCumulative; }
  void SetCumulative(bool cumulative) { m_bCumulative = cumulative; }

  void Update(float time) override;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  // Clones the sequences (unbound; they bind again when activated) and the palette.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 private:
  std::vector<NiControllerSequencePtr> m_kSequences;
  std::unordered_map<const char*, NiControllerSequence*> m_kSequenceMap;
  NiDefaultAVObjectPalettePtr m_spObjectPalette;
  bool m_bCumulative = false;
};

using NiControllerManagerPtr = NiPointer<NiControllerManager>;

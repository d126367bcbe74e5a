#pragma once
// QXBoneLODExtraData: a table of bone names with distances that the animation
// code finds on a skeleton by the extra-data name "QXBoneLOD".

#include <cstdint>

#include "Platform/Gamebryo/NiExtraData.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

class QXBoneLODExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();
  // "QXBoneLOD".
  static const NiFixedString& GetDefaultName();

  struct Entry {
    uint32_t m_uiDistance = 0;
    QXFixedString m_kBoneName;
  };

  QXBoneLODExtraData() : NiExtraData(GetDefaultName()) {}

  uint32_t GetEntryCount() const { return m_kEntries.GetSize(); }
  const Entry& GetEntry(uint32_t index) const { return m_kEntries[index]; }
  // Resizes the table (new entries: distance 0, empty name).
  void SetEntryCount(uint32_t count) { m_kEntries.SetSize(count); }
  void SetEntry(uint32_t index, uint32_t distance, const char* boneName);

  void LoadBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 private:
  QXTArray<Entry> m_kEntries;
};

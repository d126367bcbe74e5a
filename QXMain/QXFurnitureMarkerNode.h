#pragma once
// QXFurnitureMarkerNode: extra data named "FRN" listing the sit, lie and lean
// markers of a piece of furniture. Each marker is a position in the model's
// space, a heading and a kind word: the low 16 bits are the animation type,
// the high 16 bits the entry properties (flag values kept in place, e.g.
// 0x10000 "Front"). Cloning a scene object shares the item.

#include <cstdint>

#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiObjectNET.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

// One marker; 20 bytes in a model file. A new record is all zero.
struct QXFurnitureMarker {
  NiPoint3 m_kPosition;
  float m_fHeading = 0.0f;  // radians
  uint32_t m_uiKind = 0;    // animation type | entry properties

  uint16_t GetAnimType() const { return static_cast<uint16_t>(m_uiKind & 0xFFFFu); }
  uint32_t GetEntryProperties() const { return m_uiKind & 0xFFFF0000u; }
};

class QXFurnitureMarkerNode : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The name its objects are attached under ("FRN").
  static const NiFixedString& GetDefaultName();
  // The model stream's create function: an item with the empty name.
  static NiObject* CreateObject();

  // Animation types (low half of the kind word).
  enum AnimType : uint32_t { SIT = 1, LAY = 2, LEAN = 4 };
  // Entry properties (high half of the kind word, unshifted).
  enum EntryProperty : uint32_t { FRONT = 0x10000, BEHIND = 0x20000, RIGHT = 0x40000, LEFT = 0x80000, UP = 0x100000 };

  // Named "FRN" without markers.
  QXFurnitureMarkerNode();
  ~QXFurnitureMarkerNode() override;

  QXTArray<QXFurnitureMarker>& GetMarkers() { return m_kMarkers; }
  const QXTArray<QXFurnitureMarker>& GetMarkers() const { return m_kMarkers; }

  // The item named "FRN" of object when it is a QXFurnitureMarkerNode (or
  // derived from one); null otherwise.
  static QXFurnitureMarkerNode* FindIn(const NiObjectNET* object);
  // Interned names of single values ("INVALID" for any other value or combination).
  static NiFixedString GetAnimTypeName(uint32_t type);
  static NiFixedString GetEntryPropertyName(uint32_t entry);
  // The value of an interned name (case-insensitive, as interning is); 0 for any other name.
  static uint32_t GetAnimTypeFromName(const NiFixedString& name);
  static uint32_t GetEntryPropertyFromName(const NiFixedString& name);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Answers this object: clones of a scene object share it.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXTArray<QXFurnitureMarker> m_kMarkers;
};

using QXFurnitureMarkerNodePtr = NiPointer<QXFurnitureMarkerNode>;

/*
 * Keeps a list of furniture markers as named extra data, and reads, writes and prints it. Two
 * small tables link single flag values to names in both directions. LoadBinary and SaveBinary must
 * agree on the layout: a 32-bit count, then position, heading and kind word for each marker.
 */
#include "QXMain/QXFurnitureMarkerNode.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXFurnitureMarkerNode::ms_RTTI("QXFurnitureMarkerNode", &NiExtraData::ms_RTTI);

const NiFixedString& QXFurnitureMarkerNode::GetDefaultName() {
  // Built on first use and kept for the rest of the program, so the returned reference stays
  // valid.
  static const NiFixedString name("FRN");
  return name;
}

namespace {

struct NamedValue {
  uint32_t m_uiValue;
  const char* m_pcName;
};

constexpr NamedValue kAnimTypes[] = {{QXFurnitureMarkerNode::SIT, "Sit"},
                                     {QXFurnitureMarkerNode::LAY, "Lay"},
                                     {QXFurnitureMarkerNode::LEAN, "Lean"}};
constexpr NamedValue kEntryProperties[] = {{QXFurnitureMarkerNode::FRONT, "Front"},
                                           {QXFurnitureMarkerNode::BEHIND, "Behind"},
                                           {QXFurnitureMarkerNode::RIGHT, "Right"},
                                           {QXFurnitureMarkerNode::LEFT, "Left"},
                                           {QXFurnitureMarkerNode::UP, "Up"}};

// Matches whole values only, so a caller must split the kind word and pass one flag at a time. For
// 0x10001 the parts are 1, "Sit", and 0x10000, "Front"; the combination 0x30000 matches no entry
// and gives "INVALID".
template <size_t Count>
NiFixedString NameOf(const NamedValue (&table)[Count], uint32_t value) {
  for (const NamedValue& entry : table) {
    if (entry.m_uiValue == value) return NiFixedString(entry.m_pcName);
  }
  return NiFixedString("INVALID");
}

template <size_t Count>
uint32_t ValueOf(const NamedValue (&table)[Count], const NiFixedString& name) {
  // Zero can mean "no match" because no entry in either table has that value.
  if (!name.Exists()) return 0;
  for (const NamedValue& entry : table) {
    if (NiFixedString(entry.m_pcName) == name) return entry.m_uiValue;
  }
  return 0;
}

// Three floats of position (12 bytes), the heading (4) and the kind word (4). Adding a field to
// the saved marker means changing this too.
constexpr uint32_t kMarkerBytes = 20;

}  // namespace

NiObject* QXFurnitureMarkerNode::CreateObject() {
  auto* node = new QXFurnitureMarkerNode;
  node->SetName(NiFixedString());
  return node;
}

QXFurnitureMarkerNode::QXFurnitureMarkerNode() : NiExtraData(GetDefaultName()) {}

QXFurnitureMarkerNode::~QXFurnitureMarkerNode() { m_kMarkers.Clear(true); }

QXFurnitureMarkerNode* QXFurnitureMarkerNode::FindIn(const NiObjectNET* object) {
  if (!object) return nullptr;
  return NiDynamicCast<QXFurnitureMarkerNode>(object->FindExtraData(GetDefaultName()));
}

NiFixedString QXFurnitureMarkerNode::GetAnimTypeName(uint32_t type) { return NameOf(kAnimTypes, type); }

NiFixedString QXFurnitureMarkerNode::GetEntryPropertyName(uint32_t entry) { return NameOf(kEntryProperties, entry); }

uint32_t QXFurnitureMarkerNode::GetAnimTypeFromName(const NiFixedString& name) { return ValueOf(kAnimTypes, name); }

uint32_t QXFurnitureMarkerNode::GetEntryPropertyFromName(const NiFixedString& name) {
  return ValueOf(kEntryProperties, name);
}

void QXFurnitureMarkerNode::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  if (count == 0) return;
  // Checked before the array is sized, so a damaged count can't ask for a huge allocation.
  // Dividing the remaining bytes avoids the overflow that count * 20 could have: with 59 bytes
  // left, 59 / 20 = 2, so a count of 3 fails.
  if (count > stream.GetRemainingBlockBytes() / kMarkerBytes) {
    stream.MarkReadFailed();
    return;
  }
  if (!m_kMarkers.SetSize(count)) {
    stream.MarkReadFailed();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    QXFurnitureMarker& marker = m_kMarkers[i];
    stream.Read(marker.m_kPosition);
    stream.Read(marker.m_fHeading);
    stream.Read(marker.m_uiKind);
  }
}

void QXFurnitureMarkerNode::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(m_kMarkers.GetSize());
  for (uint32_t i = 0; i < m_kMarkers.GetSize(); ++i) {
    const QXFurnitureMarker& marker = m_kMarkers[i];
    stream.Write(marker.m_kPosition);
    stream.Write(marker.m_fHeading);
    stream.Write(marker.m_uiKind);
  }
}

void QXFurnitureMarkerNode::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiFormatViewerString("%s = %u", " MARKER COUNT", m_kMarkers.GetSize()));
  for (uint32_t i = 0; i < m_kMarkers.GetSize(); ++i) {
    const QXFurnitureMarker& marker = m_kMarkers[i];
    strings->push_back(NiFormatViewerString("%s = %u", " Marker", i));
    strings->push_back(NiFormatViewerString("%s = (%g,%g,%g)", " Pos", static_cast<double>(marker.m_kPosition.x),
                                            static_cast<double>(marker.m_kPosition.y),
                                            static_cast<double>(marker.m_kPosition.z)));
    strings->push_back(NiFormatViewerString("%s = %g", " Heading", static_cast<double>(marker.m_fHeading)));
    // Both halves are printed as raw numbers, the upper one unshifted: a kind word of 0x10001
    // shows anim type 1 and entry properties 65536.
    strings->push_back(NiFormatViewerString("%s = %d", " Anim Type", static_cast<int>(marker.GetAnimType())));
    strings->push_back(NiFormatViewerString("%s = %u", " Entry Properties", marker.GetEntryProperties()));
  }
}

// Since no copy is made, a change through GetMarkers shows on every object that shares this item.
NiObject* QXFurnitureMarkerNode::CreateClone(NiCloningProcess&) { return this; }

/*
 * Stores model flag bits in a named integer item, finds that item on an object and lists its bits
 * for the viewer.
 */
#include "QXMain/QXXFlags.h"

const NiRTTI QXXFlags::ms_RTTI("QXXFlags", &NiIntegerExtraData::ms_RTTI);

const NiFixedString& QXXFlags::GetDefaultName() {
  static const NiFixedString name("QXX");
  return name;
}

namespace {

// The named bits in bit order, as the viewer shows them.
constexpr const char* kFlagNames[] = {"bAnimated", "bHavok",   "bRagDoll",     "bComplex", "bAddon",
                                      "bEditorMarker", "bDynamic", "bArticulated", "bIKTarget"};

}  // namespace

NiObject* QXXFlags::CreateObject() {
  auto* flags = new QXXFlags;
  flags->SetName(NiFixedString());
  return flags;
}

QXXFlags::QXXFlags() : NiIntegerExtraData(GetDefaultName()) {}

QXXFlags* QXXFlags::FindIn(const NiObjectNET* object) {
  if (!object) return nullptr;
  NiExtraData* item = object->FindExtraData(GetDefaultName());
  // The item is matched by name first and exact type second, so a plain integer item named "QXX"
  // gives null and is not miscast.
  return NiIsExactKindOf(&ms_RTTI, item) ? static_cast<QXXFlags*>(item) : nullptr;
}

void QXXFlags::GetViewerStrings(NiViewerStringsArray* strings) {
  NiIntegerExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  const uint32_t flags = GetFlags();
  // The index into the names is the bit number, so their order must follow the Flag enum. Flags
  // 0x22 show bHavok (bit 1) and bEditorMarker (bit 5) as true; bits above 8 are not listed.
  for (uint32_t bit = 0; bit < sizeof(kFlagNames) / sizeof(kFlagNames[0]); ++bit) {
    strings->push_back(NiFormatViewerString((flags & (1u << bit)) ? "%s = true" : "%s = false", kFlagNames[bit]));
  }
}

NiObject* QXXFlags::CreateClone(NiCloningProcess&) { return this; }

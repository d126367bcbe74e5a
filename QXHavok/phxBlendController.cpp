/*
 * Loading reads the base controller and then steps over a counted list of 12-byte entries, and
 * saving writes the base and a zero count, so the entries are gone after one load and save.
 */
#include "QXHavok/phxBlendController.h"

#include <string>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"

const NiRTTI phxBlendController::ms_RTTI("phxBlendController", &NiTimeController::ms_RTTI);

NiObject* phxBlendController::CreateObject() { return new phxBlendController(); }

bool phxBlendController::TargetIsRequiredType() const {
  NiObjectNET* target = GetTarget();
  return target != nullptr && target->IsKindOf(&NiAVObject::ms_RTTI);
}

NiObject* phxBlendController::CreateClone(NiCloningProcess& process) {
  auto* clone = new phxBlendController();
  CopyMembers(clone, process);
  return clone;
}

void phxBlendController::LoadBinary(NiStream& stream) {
  NiTimeController::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  constexpr uint32_t kEntrySize = 12;
  // Dividing the remaining bytes avoids multiplying the count, which could wrap in 32 bits:
  // 357913942 entries of 12 bytes would come out as 8. With 30 bytes left, a count of 2 passes and
  // 3 is refused.
  if (count > stream.GetRemainingBlockBytes() / kEntrySize) {
    stream.RefuseBlock("the entry count passes the end of the block.");
    return;
  }
  uint8_t entry[kEntrySize];
  // The same buffer is overwritten on each pass; the reads only move the stream past the entries.
  for (uint32_t i = 0; i < count; ++i) stream.ReadBytes(entry, kEntrySize);
}

void phxBlendController::SaveBinary(NiStream& stream) {
  NiTimeController::SaveBinary(stream);
  stream.Write(uint32_t(0));
}

void phxBlendController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiTimeController::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

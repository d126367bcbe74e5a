/*
 * Holds a named set of movement speeds and thresholds, and keeps a static map from name to
 * movement type for FindByName. For a type not yet initialised, Load only stores the name;
 * InitItem files the type in the map, and from then on SetName refiles it at each change.
 * m_filedKey records the name under which a type holds an entry and is null when it holds none,
 * which lets the destructor and a rename remove just that entry. CheckMovementTypeIDs reports the
 * types whose name is already taken.
 */
#include "QRNShared/QRNForms/Character/VLTMovementType.h"

#include <cstring>
#include <unordered_map>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/CharacterRecordChunks.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kSPED = MakeChunkID("SPED");

// Interned names (one pointer per case-insensitive text) to their movement type.
std::unordered_map<const char*, VLTMovementType*>& MovementTypeNameMap() {
  // The map hashes and compares the pointers, not the text, so keys have to come from a
  // QXFixedString.
  static std::unordered_map<const char*, VLTMovementType*> map;
  return map;
}

}  // namespace

// ---- MovementTypeSpeeds ----

void MovementTypeSpeeds::SetDefaults() {
  // The first eight values alternate: index 0 gets 100, index 1 gets 500. The rotation values from
  // kRotateInPlaceWalk on are pi.
  for (uint32_t i = 0; i < 8; ++i) m_values[i] = (i % 2 == 0) ? 100.0f : 500.0f;
  for (uint32_t i = kRotateInPlaceWalk; i < kCount; ++i) m_values[i] = QXMath::kPi;
}

void MovementTypeSpeeds::Load(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  const bool swapped = file->NeedsByteSwap();
  const bool eleven = file->GetFormVersion() >= kElevenValuesFormVersion;
  const uint32_t wanted = eleven ? kCount : kCount - 1;
  // Stops at the last whole float of a short chunk, and the values past it keep what they held: 10
  // bytes fill indices 0 and 1, as index 2 would need 12.
  for (uint32_t i = 0; i < wanted && 4 * i + 4 <= size; ++i) {
    m_values[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, swapped));
  }
  // Records below kElevenValuesFormVersion have one value fewer; the run rotation while moving
  // takes the in-place one.
  if (!eleven) m_values[kRotateWhileMovingRun] = m_values[kRotateInPlaceRun];
}

void MovementTypeSpeeds::Save() const {
  uint32_t words[kCount];
  for (uint32_t i = 0; i < kCount; ++i) words[i] = QRNRecordBuffer::FloatBits(m_values[i]);
  QRNRecordBuffer::AddUInt32ArrayChunk(kSPED, words, kCount, false);
}

bool MovementTypeSpeeds::operator==(const MovementTypeSpeeds& other) const {
  // A comparison of bits: 0.0 and -0.0 count as different, two NaNs of the same bits as equal.
  return std::memcmp(m_values, other.m_values, sizeof m_values) == 0;
}

// ---- VLTMovementType ----

VLTMovementType::VLTMovementType() { SetFormType(kFormTypeMOVT); }

// The map holds plain pointers, so an entry left behind would dangle.
VLTMovementType::~VLTMovementType() { RemoveFromNameMap(); }

void VLTMovementType::InitFormData() {
  SetName("");
  m_speeds.SetDefaults();
}

bool VLTMovementType::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeMOVT) return false;
  ReadRecordHeader(file);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kMNAM) {
      SetName(CharacterRecordChunks::ReadText(file).c_str());
    } else if (code == kINAM) {
      const uint8_t* data = file->GetChunkPointer();
      const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
      for (uint32_t i = 0; i < kThresholdCount && 4 * i + 4 <= size; ++i) {
        m_thresholds[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, swapped));
      }
    } else if (code == kSPED) {
      m_speeds.Load(file);
    }
  }
  return true;
}

void VLTMovementType::SaveData() {
  BeginRecord();
  if (m_name.GetLength() != 0) AddStringChunk(kMNAM, m_name.c_str(), false, false);
  m_speeds.Save();
  uint32_t words[kThresholdCount];
  for (uint32_t i = 0; i < kThresholdCount; ++i) words[i] = QRNRecordBuffer::FloatBits(m_thresholds[i]);
  AddThreeWordChunk(kINAM, words, false);
  EndRecord();
}

void VLTMovementType::InitItem() {
  if (IsInitialized()) return;
  FileUnderName();
  SetInitialized(true);
}

void VLTMovementType::FileUnderName() {
  // Runs ahead of the empty-name test, so that a type renamed to nothing also gives up its old
  // entry.
  RemoveFromNameMap();
  // An empty name is no movement type ID: nothing is found by it.
  if (m_name.IsNull() || m_name.GetLength() == 0) return;
  // The first type filed under a name keeps it; a later one is reported by CheckMovementTypeIDs.
  auto inserted = MovementTypeNameMap().emplace(m_name.c_str(), this);
  // A type that finds the name taken keeps m_filedKey null, so its own removal later leaves the
  // holder's entry alone.
  if (inserted.second) m_filedKey = m_name.c_str();
}

void VLTMovementType::RemoveFromNameMap() {
  if (m_filedKey == nullptr) return;
  auto& map = MovementTypeNameMap();
  // Looks up by m_filedKey because SetName has already replaced m_name by the time this runs.
  auto found = map.find(m_filedKey);
  if (found != map.end() && found->second == this) map.erase(found);
  m_filedKey = nullptr;
}

void VLTMovementType::SetName(const char* name) {
  m_name = name != nullptr ? name : "";
  // A filed type follows its new name; so does a type made in the editor
  // (initialised from the start, so InitItem never files it).
  if (m_filedKey != nullptr || IsInitialized()) FileUnderName();
}

VLTMovementType* VLTMovementType::FindByName(const char* name) {
  if (name == nullptr) return nullptr;
  // Interning the text yields the pointer the map is keyed by; another buffer with the same
  // letters would not match.
  const QXFixedString key(name);
  auto& map = MovementTypeNameMap();
  auto found = map.find(key.c_str());
  return found != map.end() ? found->second : nullptr;
}

void VLTMovementType::CopyValues(const VLTMovementType* other) {
  // If this type is initialised, SetName tries to file it under the copied name; an entry the
  // other type holds stays with that type.
  SetName(other->m_name.c_str());
  m_speeds = other->m_speeds;
  std::memcpy(m_thresholds, other->m_thresholds, sizeof m_thresholds);
  CopyComponents(const_cast<VLTMovementType*>(other));
}

void VLTMovementType::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this || source->GetFormType() != kFormTypeMOVT) return;
  if (auto* other = dynamic_cast<VLTMovementType*>(source)) CopyValues(other);
}

bool VLTMovementType::IsDifferentForm(QRNForm* other) {
  auto* type = dynamic_cast<VLTMovementType*>(other);
  return type == nullptr || CompareComponents(type) || m_name != type->m_name || !(m_speeds == type->m_speeds) ||
         std::memcmp(m_thresholds, type->m_thresholds, sizeof m_thresholds) != 0;
}

void CheckMovementTypeIDs() {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  const uint32_t count = handler->GetFormCount(kFormTypeMOVT);
  // A map of its own, since types that found their name taken are absent from the shared one. With
  // three types of one name, the second and the third are each reported against the first in
  // handler order.
  std::unordered_map<const char*, VLTMovementType*> seen;
  seen.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto* type = dynamic_cast<VLTMovementType*>(handler->GetFormAt(kFormTypeMOVT, i));
    if (type == nullptr) continue;
    auto inserted = seen.emplace(type->GetName().c_str(), type);
    if (inserted.second) continue;
    const VLTMovementType* earlier = inserted.first->second;
    ReportWarning(WarningCategory::Forms,
                  "Movement type ID '%s' for movement type '%s' (%08X) is already in use by movement type '%s' "
                  "(%08X). One of these needs its Material Name changed.",
                  type->GetName().c_str(), type->GetFormEditorID(), type->GetFormID(), earlier->GetFormEditorID(),
                  earlier->GetFormID());
  }
}

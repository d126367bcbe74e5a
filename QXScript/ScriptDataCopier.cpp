/*
 * Walks attached-script data field by field, each helper reading from the source and writing the
 * same field to the target at once, so that both advance together. Scripts drives the walk through
 * Text, Value and Handle; Handle alone can change a number's value. They share m_stopped: once it
 * is set, field calls take nothing, and CopyRest is what moves the unread bytes over.
 */
#include "QXScript/ScriptDataCopier.h"

#include "QXScript/IHandleReaderWriter.h"
#include "QXScript/ObjectBindPolicy.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/ScriptStorageReads.h"
#include "QXSystem/QXStorage.h"

namespace QXScript {

namespace {

using PropertyValue = QXScriptBoundScript::PropertyValue;

constexpr uint64_t kAliasWordMask = 0xFFFFFFFF00000000ull;
constexpr uint64_t kItemBit = 1ull << 48;
// Versions from which statuses, respectively arrays, are stored.
constexpr uint16_t kStatusVersion = 4;
constexpr uint16_t kArrayVersion = 5;

}  // namespace

// mapped is written only when the map has an entry, so callers preset it to the handle and may
// ignore the answer. Only the low 32 bits change: with 0x12 mapped to 0x45, 0x0000000300000012
// becomes 0x0000000300000045.
bool MapObjectHandle(ObjectHandle handle, const QXTHashMap<uint32_t, uint32_t>& formIDMap, ObjectHandle& mapped) {
  if ((handle & kItemBit) != 0) return false;
  uint32_t formID = 0;
  if (!formIDMap.Lookup(uint32_t(handle), formID)) return false;
  mapped = (handle & kAliasWordMask) | formID;
  return mapped != handle;
}

ScriptDataCopier::ScriptDataCopier(QXStorage& source, QXStorage& target,
                                   const QXTHashMap<uint32_t, uint32_t>* formIDMap, IHandleReaderWriter* fileHandles)
    : m_source(source), m_target(target), m_formIDMap(formIDMap), m_fileHandles(fileHandles) {}

uint32_t ScriptDataCopier::GetBytesLeft() const { return QXScript::GetBytesLeft(m_source); }

bool ScriptDataCopier::U8(uint8_t* out) {
  uint8_t value = 0;
  if (m_stopped || m_source.Read(1, &value) != 0) return false;
  m_target.Write(1, &value);
  if (out != nullptr) *out = value;
  return true;
}

bool ScriptDataCopier::U16(uint16_t* out) {
  uint16_t value = 0;
  if (m_stopped || m_source.ReadU16(value) != 0) return false;
  m_target.WriteU16(value);
  if (out != nullptr) *out = value;
  return true;
}

bool ScriptDataCopier::U32(uint32_t* out) {
  uint32_t value = 0;
  if (m_stopped || m_source.ReadU32(value) != 0) return false;
  m_target.WriteU32(value);
  if (out != nullptr) *out = value;
  return true;
}

bool ScriptDataCopier::Bytes(uint32_t count) {
  // The whole count is tested before the first read, so a source that is too short loses nothing.
  // Longer runs go through the buffer in pieces: 600 bytes as 256, 256 and 88.
  if (m_stopped || count > GetBytesLeft()) return false;
  uint8_t buffer[256];
  while (count != 0) {
    const uint32_t step = count < sizeof(buffer) ? count : uint32_t(sizeof(buffer));
    if (m_source.Read(step, buffer) != 0) return false;
    m_target.Write(step, buffer);
    count -= step;
  }
  return true;
}

bool ScriptDataCopier::Text() {
  uint16_t length = 0;
  if (!U16(&length)) return false;
  // The length is already in the target by now, so a short text has to stop the copy: another
  // field call would take text bytes for a number.
  if (Bytes(length)) return true;
  // The text is not there whole: its bytes stay for the rest.
  m_stopped = true;
  return false;
}

bool ScriptDataCopier::Handle(uint32_t handleFormat) {
  if (m_stopped) return false;
  if (handleFormat < 2) {
    uint64_t raw = 0;
    if (m_source.ReadU64(raw) != 0) return false;
    ObjectHandle mapped = raw;
    if (m_formIDMap != nullptr) MapObjectHandle(raw, *m_formIDMap, mapped);
    m_target.WriteU64(mapped);
    return true;
  }
  // Tested before anything is read, so that a cut-off handle stays whole in the source for
  // CopyRest.
  if (GetBytesLeft() < 8) return false;
  const uint32_t start = m_source.GetPosition();
  uint16_t kind = 0;
  uint16_t aliasWord = 0;
  uint32_t formID = 0;
  if (m_source.ReadU16(kind) != 0 || m_source.ReadU16(aliasWord) != 0 || m_source.ReadU32(formID) != 0) return false;
  if (m_fileHandles != nullptr && m_source.Seek(int32_t(start), QXStorage::kBegin) == 0) {
    // The same eight bytes read as the file's reader reads them: its form ID
    // is in the loaded numbering.
    ObjectHandle read = 0;
    if (m_fileHandles->ReadHandle(m_source, read)) formID = uint32_t(read);
    if (m_source.GetPosition() != start + 8) {
      // A reader of another size: the value and the rest stay as they are.
      m_source.Seek(int32_t(start), QXStorage::kBegin);
      m_stopped = true;
      return false;
    }
  }
  // Bit 0 of the kind word becomes the item bit, which keeps the form ID from being mapped: kind
  // 1, alias word 0 and form ID 0x20 give 0x0001000000000020. Kind 0, alias word 3 and form ID
  // 0x12 give 0x0000000300000012.
  const ObjectHandle handle = uint64_t(kind & 1u) << 48 | uint64_t(aliasWord) << 32 | formID;
  ObjectHandle mapped = handle;
  if (m_formIDMap != nullptr) MapObjectHandle(handle, *m_formIDMap, mapped);
  // The kind word goes out as read, since the handle carries only its lowest bit.
  m_target.WriteU16(kind);
  m_target.WriteU16(aliasWord);
  m_target.WriteU32(uint32_t(mapped));
  return true;
}

bool ScriptDataCopier::Value(uint32_t type, uint32_t handleFormat) {
  switch (type) {
    case PropertyValue::kNone:
      return true;
    case PropertyValue::kObject:
      return Handle(handleFormat);
    case PropertyValue::kString:
      return Text();
    case PropertyValue::kInt:
    case PropertyValue::kFloat:
      return U32();
    case PropertyValue::kBool:
      return U8();
    default:
      return false;
  }
}

bool ScriptDataCopier::Scripts(uint16_t& version, uint32_t& handleFormat) {
  version = 0;
  handleFormat = 0;
  if (!U16(&version)) return false;
  if (version < ObjectBindPolicy::kMinDataVersion) {
    // Nothing of older data is known.
    m_stopped = true;
    return false;
  }
  uint16_t format = 0;
  uint16_t scriptCount = 0;
  if (!U16(&format) || !U16(&scriptCount)) return false;
  handleFormat = format;
  for (uint32_t s = 0; s < scriptCount; ++s) {
    uint16_t propertyCount = 0;
    if (!Text() || (version >= kStatusVersion && !U8()) || !U16(&propertyCount)) return false;
    for (uint32_t p = 0; p < propertyCount; ++p) {
      uint8_t type = 0;
      if (!Text() || !U8(&type) || (version >= kStatusVersion && !U8())) return false;
      if (type <= PropertyValue::kBool) {
        if (!Value(type, handleFormat)) return false;
      } else if (version >= kArrayVersion && PropertyValue::IsArrayType(type)) {
        uint32_t count = 0;
        if (!U32(&count)) return false;
        for (uint32_t i = 0; i < count; ++i) {
          // Elements carry no type byte of their own: the array's type less the offset is the type
          // of each one.
          if (!Value(type - PropertyValue::kArrayOffset, handleFormat)) return false;
        }
      } else {
        // The value's size is not known: nothing after it can be told apart.
        m_stopped = true;
        return false;
      }
    }
  }
  return true;
}

// Bytes refuses to work while the copy is stopped, so the flag is lifted for this one call and
// then set, after which field calls take nothing. The number is taken first because Bytes uses the
// bytes up.
uint32_t ScriptDataCopier::CopyRest() {
  const uint32_t left = GetBytesLeft();
  m_stopped = false;
  Bytes(left);
  m_stopped = true;
  return left;
}

}  // namespace QXScript

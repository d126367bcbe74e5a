/*
 * Turns the scripts bound to a form in the VM into one sub-record block and back. Saving takes two
 * passes over the same VM state: GetScriptDataSize adds up the bytes, and SaveScriptData fills a
 * block of that size through BlockWriter and fails unless it ends exactly at the end. The size
 * helpers and the writing code therefore have to change together. Loading runs through
 * BlockReader, which gives zeros and empty values once the data runs out, and hands the VM the
 * finished script list and the trailing bytes.
 */
#include "Mondrel/Script/AttachedScriptData.h"

#include <cstring>
#include <string>

#include "Mondrel/Script/DataFileHandleReaderWriter.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXMemStorage.h"

namespace MRScript {

namespace {

using Property = QXScript::BoundScript::Property;

constexpr uint8_t kElementOffset = 10;  // an array type's element type is 10 below it

bool IsArrayType(uint8_t type) {
  return type >= QXScript::BoundScript::kTypeObjectArray && type <= QXScript::BoundScript::kTypeBoolArray;
}

// Texts have no fixed width and give 0 like unknown types, so callers handle them before asking.
uint32_t ElementSize(uint8_t type) {
  switch (type) {
    case QXScript::BoundScript::kTypeObject: return 8;
    case QXScript::BoundScript::kTypeInt:
    case QXScript::BoundScript::kTypeFloat: return 4;
    case QXScript::BoundScript::kTypeBool: return 1;
    default: return 0;
  }
}

// Uses the same 65535-byte cap as BlockWriter::Counted; a differing cap would make the written
// length miss the computed size. A text of 70000 bytes counts as 2 + 65535 = 65537.
uint32_t CountedSize(const std::string& text) { return 2 + uint32_t(text.size() > 0xFFFF ? 0xFFFF : text.size()); }

// Mirrors WriteValue case by case. An int array of three numbers takes 4 + 4 * 3 = 16 bytes, and
// an array of the texts "ab" and "c" takes 4 + (2 + 2) + (2 + 1) = 11.
uint32_t ValueSize(const Property& property) {
  const uint8_t type = property.GetValueType();
  if (type == QXScript::BoundScript::kTypeString) return CountedSize(property.m_text);
  if (type == QXScript::BoundScript::kTypeStringArray) {
    uint32_t size = 4;
    for (const std::string& text : property.m_texts) size += CountedSize(text);
    return size;
  }
  if (type == QXScript::BoundScript::kTypeObjectArray) return 4 + 8 * uint32_t(property.m_handles.size());
  if (IsArrayType(type)) return 4 + ElementSize(uint8_t(type - kElementOffset)) * uint32_t(property.m_numbers.size());
  return ElementSize(type);
}

// Writes field by field through a storage over a block of known size; a
// write past its end is refused. Object handles go through the data-file
// handle writer.
class BlockWriter {
 public:
  BlockWriter(uint8_t* block, uint32_t size, bool swapped, QRNFile* file) : m_storage(block, size), m_handles(file) {
    m_storage.SetBigEndian(swapped);
  }
  // Stays false after the first refused write, and later writes are then skipped, so one test at
  // the end covers the whole block.
  bool Fits() const { return m_fits; }
  uint32_t GetPosition() const { return m_storage.GetPosition(); }
  void Bytes(const void* data, uint32_t count) {
    if (m_fits && m_storage.Write(count, data) != 0) m_fits = false;
  }
  // Reverses the bytes when the storage is marked big-endian, then writes them raw. On a
  // little-endian host the uint16_t value 5 goes out as 05 00, or as 00 05 when swapped. One-byte
  // values are unchanged because the loop runs 1 / 2 = 0 times.
  template <class T>
  void Value(T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (m_storage.IsBigEndian()) {
      for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    }
    Bytes(bytes, sizeof(T));
  }
  void Counted(const std::string& text) {
    const uint16_t length = uint16_t(text.size() > 0xFFFF ? 0xFFFF : text.size());
    Value<uint16_t>(length);
    Bytes(text.data(), length);
  }
  void Handle(uint64_t handle) {
    if (m_fits && !m_handles.WriteHandle(m_storage, handle)) m_fits = false;
  }
  uint16_t GetHandleFormat() const { return uint16_t(m_handles.GetHandleFormat()); }

 private:
  QXMemStorage m_storage;
  DataFileHandleReaderWriter m_handles;
  bool m_fits = true;
};

// Reads field by field through a storage over the sub-record (read only); a
// field past the end reads as 0 and marks the reader spent. Object handles go
// through the data-file handle reader with the file's load order.
class BlockReader {
 public:
  BlockReader(const uint8_t* data, uint32_t size, bool swapped, QRNFile* file)
      : m_storage(const_cast<uint8_t*>(data), size), m_handles(file) {
    m_storage.SetBigEndian(swapped);
  }
  uint32_t GetLeft() const { return m_storage.GetSize() - m_storage.GetPosition(); }
  bool Bytes(void* out, uint32_t count) {
    if (m_storage.Read(count, out) != 0) {
      Spend();
      return false;
    }
    return true;
  }
  template <class T>
  T Value() {
    uint8_t bytes[sizeof(T)] = {};
    if (!Bytes(bytes, sizeof(T))) return T();
    if (m_storage.IsBigEndian()) {
      for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    }
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
  // Compares the length with the bytes left before allocating, so a damaged length cannot reserve
  // more than the data holds. A text that does not fit comes back empty, not shortened.
  std::string Counted() {
    const uint16_t length = Value<uint16_t>();
    std::string text(length <= GetLeft() ? length : 0, '\0');
    if (!Bytes(text.data(), uint32_t(text.size())) || text.size() != length) return {};
    return text;
  }
  // The stored handle; a handle cut short is the empty handle and spends the reader.
  uint64_t Handle() {
    uint64_t handle = 0;
    if (!m_handles.ReadHandle(m_storage, handle)) Spend();
    return handle;
  }
  std::vector<uint8_t> Rest() {
    const uint8_t* data = m_storage.GetData();
    std::vector<uint8_t> rest(data + m_storage.GetPosition(), data + m_storage.GetSize());
    Spend();
    return rest;
  }

 private:
  // Moves to the end: nothing more is read.
  void Spend() {
    // After this GetLeft is 0, which stops the script and property loops in LoadScriptData.
    if (m_storage.GetSize() != 0) m_storage.Seek(0, QXStorage::kEnd);
  }

  QXMemStorage m_storage;
  DataFileHandleReaderWriter m_handles;
};

// Packs the kind into the top 16 bits, the alias into the next 16 and the form ID into the low 32.
// Kind 1, alias 0xFFFF and form ID 0x00012345 give 0x0001FFFF00012345, which ReadValue splits with
// the same shifts.
uint64_t PropertyHandle(const Property& property) {
  return uint64_t(property.m_handleKind) << 48 | uint64_t(property.m_handleAlias) << 32 | property.m_formID;
}

void WriteValue(BlockWriter& writer, const Property& property) {
  switch (property.GetValueType()) {
    case QXScript::BoundScript::kTypeObject: writer.Handle(PropertyHandle(property)); break;
    case QXScript::BoundScript::kTypeString: writer.Counted(property.m_text); break;
    case QXScript::BoundScript::kTypeInt: writer.Value<int32_t>(int32_t(property.m_number)); break;
    case QXScript::BoundScript::kTypeFloat: writer.Value<float>(float(property.m_number)); break;
    case QXScript::BoundScript::kTypeBool: writer.Value<uint8_t>(property.m_number != 0.0 ? 1 : 0); break;
    case QXScript::BoundScript::kTypeObjectArray:
      writer.Value<uint32_t>(uint32_t(property.m_handles.size()));
      for (uint64_t handle : property.m_handles) writer.Handle(handle);
      break;
    case QXScript::BoundScript::kTypeStringArray:
      writer.Value<uint32_t>(uint32_t(property.m_texts.size()));
      for (const std::string& text : property.m_texts) writer.Counted(text);
      break;
    case QXScript::BoundScript::kTypeIntArray:
    case QXScript::BoundScript::kTypeFloatArray:
    case QXScript::BoundScript::kTypeBoolArray:
      writer.Value<uint32_t>(uint32_t(property.m_numbers.size()));
      for (double number : property.m_numbers) {
        if (property.m_type == QXScript::BoundScript::kTypeIntArray) writer.Value<int32_t>(int32_t(number));
        if (property.m_type == QXScript::BoundScript::kTypeFloatArray) writer.Value<float>(float(number));
        if (property.m_type == QXScript::BoundScript::kTypeBoolArray) writer.Value<uint8_t>(number != 0.0 ? 1 : 0);
      }
      break;
    default: break;
  }
}

// A type other than int and float is read as a one-byte bool; the callers pass just these three. A
// double holds every 32-bit integer and float value exactly, so nothing is lost in m_number.
double ReadNumber(BlockReader& reader, uint8_t type) {
  if (type == QXScript::BoundScript::kTypeInt) return double(reader.Value<int32_t>());
  if (type == QXScript::BoundScript::kTypeFloat) return double(reader.Value<float>());
  return reader.Value<uint8_t>() != 0 ? 1.0 : 0.0;
}

// Reads one value of a known type into property; false for a type the version does not allow.
bool ReadValue(BlockReader& reader, uint16_t version, uint8_t type, Property& property) {
  property.m_type = type;
  switch (type) {
    case QXScript::BoundScript::kTypeNone: return true;
    case QXScript::BoundScript::kTypeObject: {
      const uint64_t handle = reader.Handle();
      property.m_isForm = true;
      property.m_handleKind = uint16_t(handle >> 48);
      property.m_handleAlias = uint16_t(handle >> 32);
      property.m_formID = uint32_t(handle);
      return true;
    }
    case QXScript::BoundScript::kTypeString: property.m_text = reader.Counted(); return true;
    case QXScript::BoundScript::kTypeInt:
    case QXScript::BoundScript::kTypeFloat:
    case QXScript::BoundScript::kTypeBool: property.m_number = ReadNumber(reader, type); return true;
    default: break;
  }
  // Array types are accepted from version 5 on; an older record that has one is treated like an
  // unknown type.
  if (!IsArrayType(type) || version < 5) return false;
  const uint8_t element = uint8_t(type - kElementOffset);
  const uint32_t count = reader.Value<uint32_t>();
  // Each element takes at least one byte (two for a text): a larger count cannot be in the data.
  const uint32_t least = element == QXScript::BoundScript::kTypeString ? 2 : ElementSize(element);
  // Dividing the bytes left avoids overflow in count * least, and the zero test runs first so
  // nothing divides by 0. With 39 bytes left an int array may claim at most 39 / 4 = 9 elements; a
  // count of 10 discards the remaining data and leaves the array empty. The result is still true
  // because the type itself is valid.
  if (least == 0 || count > reader.GetLeft() / least) {
    reader.Rest();
    return true;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (element == QXScript::BoundScript::kTypeObject) {
      property.m_handles.push_back(reader.Handle());
    } else if (element == QXScript::BoundScript::kTypeString) {
      property.m_texts.push_back(reader.Counted());
    } else {
      property.m_numbers.push_back(ReadNumber(reader, element));
    }
  }
  return true;
}

}  // namespace

// The 3 is a script's status byte and property count, the 2 a property's type and status bytes,
// and the 6 the header. A script "Foo" with one int property "Bar" needs (2 + 3 + 3) + (2 + 3 + 2
// + 4) = 19 bytes, plus 6 = 25. The header is added only when there is something to store.
uint32_t AttachedScriptData::GetScriptDataSize(const MondrelVM& vm, uint32_t formID) {
  if (formID == 0) return 0;
  uint32_t size = 0;
  for (const MondrelBoundScript& script : vm.GetBoundScripts(formID)) {
    size += CountedSize(script.m_scriptName) + 3;
    for (const Property& property : script.m_properties) size += CountedSize(property.m_name) + 2 + ValueSize(property);
  }
  if (const MondrelVM::ScriptExtraData* extra = vm.GetScriptExtraData(formID)) size += uint32_t(extra->m_bytes.size());
  return size == 0 ? 0 : size + 6;
}

bool AttachedScriptData::SaveScriptData(const MondrelVM& vm, uint32_t formID, uint8_t* block, uint32_t size,
                                        bool swapped, QRNFile* file) {
  if (formID == 0 || block == nullptr || size == 0) return false;
  const std::vector<MondrelBoundScript>& scripts = vm.GetBoundScripts(formID);
  BlockWriter writer(block, size, swapped, file);
  writer.Value<uint16_t>(kVersion);
  writer.Value<uint16_t>(writer.GetHandleFormat());
  writer.Value<uint16_t>(uint16_t(scripts.size()));
  for (const MondrelBoundScript& script : scripts) {
    writer.Counted(script.m_scriptName);
    writer.Value<uint8_t>(uint8_t(script.m_status & 0x7));
    writer.Value<uint16_t>(uint16_t(script.m_properties.size()));
    for (const Property& property : script.m_properties) {
      writer.Counted(property.m_name);
      writer.Value<uint8_t>(property.GetValueType());
      writer.Value<uint8_t>(property.m_status);
      WriteValue(writer, property);
    }
  }
  // Fragment data is kept as read: it is written only in the byte order it came in.
  if (const MondrelVM::ScriptExtraData* extra = vm.GetScriptExtraData(formID)) {
    if (extra->m_swapped == swapped) {
      writer.Bytes(extra->m_bytes.data(), uint32_t(extra->m_bytes.size()));
    } else {
      // Zeros of the same length keep the position equal to the computed size, which includes
      // these bytes whatever their byte order.
      std::vector<uint8_t> zeros(extra->m_bytes.size(), 0);
      writer.Bytes(zeros.data(), uint32_t(zeros.size()));
    }
  }
  // The first test catches a block that is too small, the second one that is larger than the data.
  return writer.Fits() && writer.GetPosition() == size;
}

// Parses into a local list and gives it to the VM at the end, so a version below 2 leaves the VM
// untouched. The version decides what is present: trailing bytes from 3, status bytes from 4,
// arrays from 5. A script cut off after its name is still kept, with the properties read so far.
void AttachedScriptData::LoadScriptData(MondrelVM& vm, uint32_t formID, const uint8_t* data, uint32_t size,
                                        bool swapped, QRNFile* file, bool reference) {
  if (formID == 0 || data == nullptr || size == 0) return;
  BlockReader reader(data, size, swapped, file);
  const uint16_t version = reader.Value<uint16_t>();
  if (version < 2) return;
  reader.Value<uint16_t>();  // handle format: every format stores object values in the same 8 bytes
  const uint16_t count = reader.Value<uint16_t>();
  std::vector<MondrelBoundScript> scripts;
  for (uint16_t i = 0; i < count && reader.GetLeft() != 0; ++i) {
    MondrelBoundScript script;
    script.m_scriptName = reader.Counted();
    script.m_status = version >= 4 ? reader.Value<uint8_t>() : 0;
    const uint16_t properties = reader.Value<uint16_t>();
    for (uint16_t j = 0; j < properties && reader.GetLeft() != 0; ++j) {
      Property property;
      property.m_name = reader.Counted();
      const uint8_t type = reader.Value<uint8_t>();
      property.m_status = version >= 4 ? reader.Value<uint8_t>() : 1;
      if (!ReadValue(reader, version, type, property)) {
        ReportWarning(WarningCategory::Scripts, "Unknown property type %d loaded from disk for property %s on script %s",
                      int(type), property.m_name.c_str(), script.m_scriptName.c_str());
        // ReadValue has already put the rejected type in the property, so it is replaced here
        // before the property is stored.
        property.m_type = QXScript::BoundScript::kTypeNone;
      }
      // A later property of the same name replaces the earlier one.
      bool replaced = false;
      for (Property& existing : script.m_properties) {
        if (existing.m_name == property.m_name) {
          existing = property;
          replaced = true;
        }
      }
      if (!replaced && !(reference && property.m_status == 2)) script.m_properties.push_back(std::move(property));
    }
    // A name cut short by the end of the data reads empty: no script can be bound by it.
    if (script.m_scriptName.empty()) continue;
    // Status 2 marks an inherited script and 3 a removed one. References keep the status they
    // loaded, so removed entries stay in their list, while other forms reset it to 0.
    if (reference) {
      if (script.m_status == 2) continue;
    } else {
      // Forms keep their own scripts only: removed entries go, the rest are local.
      if (script.m_status == 3) continue;
      script.m_status = 0;
    }
    scripts.push_back(std::move(script));
  }
  // The bytes are not decoded, so their byte order is stored with them for SaveScriptData to
  // compare. An empty record is passed on too; it adds 0 to the computed size.
  MondrelVM::ScriptExtraData extra;
  extra.m_swapped = swapped;
  if (version >= 3 && reader.GetLeft() != 0) extra.m_bytes = reader.Rest();
  vm.SetScriptExtraData(formID, std::move(extra));
  // A list that became empty through filtering is still set, whereas a stored count of 0 leaves
  // the current bindings alone.
  if (count != 0) vm.SetBoundScripts(formID, scripts);
}

// The callbacks capture nothing and look up the VM on each call, so each copes with a missing VM
// or form: size gives 0, save gives false, load does nothing. The form's last file goes to the
// handle conversion, and AsReference selects the reference filtering in LoadScriptData.
void AttachedScriptData::InstallScriptDataPolicy() {
  QRNScriptDataPolicy policy;
  policy.m_getObjectDataSize = [](uint8_t, QRNForm* form) -> uint32_t {
    MondrelVM* vm = MondrelVM::GetSingleton();
    return vm != nullptr && form != nullptr ? GetScriptDataSize(*vm, form->GetFormID()) : 0;
  };
  policy.m_saveObjectData = [](uint8_t, QRNForm* form, void* block, uint32_t size, bool swapped) {
    MondrelVM* vm = MondrelVM::GetSingleton();
    return vm != nullptr && form != nullptr &&
           SaveScriptData(*vm, form->GetFormID(), static_cast<uint8_t*>(block), size, swapped, form->GetLastFile());
  };
  policy.m_loadObjectData = [](uint8_t, QRNForm* form, const void* data, uint32_t size, bool swapped) {
    MondrelVM* vm = MondrelVM::GetSingleton();
    if (vm == nullptr || form == nullptr) return;
    LoadScriptData(*vm, form->GetFormID(), static_cast<const uint8_t*>(data), size, swapped, form->GetLastFile(),
                   form->AsReference() != nullptr);
  };
  SetScriptDataPolicy(policy);
}

}  // namespace MRScript

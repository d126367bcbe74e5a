#include "Mondrel/Script/AttachedScriptData.h"

#include <cstring>
#include <string>

#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace MRScript {

namespace {

using Property = QXScript::BoundScript::Property;

constexpr uint8_t kElementOffset = 10;  // an array type's element type is 10 below it

bool IsArrayType(uint8_t type) {
  return type >= QXScript::BoundScript::kTypeObjectArray && type <= QXScript::BoundScript::kTypeBoolArray;
}

uint32_t ElementSize(uint8_t type) {
  switch (type) {
    case QXScript::BoundScript::kTypeObject: return 8;
    case QXScript::BoundScript::kTypeInt:
    case QXScript::BoundScript::kTypeFloat: return 4;
    case QXScript::BoundScript::kTypeBool: return 1;
    default: return 0;
  }
}

uint32_t CountedSize(const std::string& text) { return 2 + uint32_t(text.size() > 0xFFFF ? 0xFFFF : text.size()); }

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

// Writes field by field into a block of known size; a write past its end is refused.
class BlockWriter {
 public:
  BlockWriter(uint8_t* block, uint32_t size, bool swapped) : m_block(block), m_size(size), m_swapped(swapped) {}
  bool Fits() const { return m_fits; }
  uint32_t GetPosition() const { return m_position; }
  void Bytes(const void* data, uint32_t count) {
    if (!m_fits || count > m_size - m_position) {
      m_fits = false;
      return;
    }
    if (count != 0) std::memcpy(m_block + m_position, data, count);
    m_position += count;
  }
  template <class T>
  void Value(T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (m_swapped) {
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
    const uint16_t kind = uint16_t(handle >> 48);
    const bool known = kind == 0 || (kind & 1) != 0;
    Value<uint16_t>(kind);
    Value<uint16_t>(known ? uint16_t(handle >> 32) : 0);
    Value<uint32_t>(known ? uint32_t(handle) : 0);
  }

 private:
  uint8_t* m_block;
  uint32_t m_size;
  bool m_swapped;
  uint32_t m_position = 0;
  bool m_fits = true;
};

// Reads field by field; a field past the end reads as 0 and marks the reader spent.
class BlockReader {
 public:
  BlockReader(const uint8_t* data, uint32_t size, bool swapped) : m_data(data), m_size(size), m_swapped(swapped) {}
  uint32_t GetLeft() const { return m_size - m_position; }
  bool Bytes(void* out, uint32_t count) {
    if (count > GetLeft()) {
      m_position = m_size;
      return false;
    }
    if (count != 0) std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return true;
  }
  template <class T>
  T Value() {
    uint8_t bytes[sizeof(T)] = {};
    if (!Bytes(bytes, sizeof(T))) return T();
    if (m_swapped) {
      for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    }
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
  std::string Counted() {
    const uint16_t length = Value<uint16_t>();
    std::string text(length <= GetLeft() ? length : 0, '\0');
    if (!Bytes(text.data(), uint32_t(text.size())) || text.size() != length) return {};
    return text;
  }
  // The stored handle (kind, alias, form ID) as one value; the form ID goes
  // through the load-order conversion. A cut handle is the empty handle.
  uint64_t Handle(QRNFile* file) {
    if (GetLeft() < 8) {
      m_position = m_size;
      return 0;
    }
    const uint16_t kind = Value<uint16_t>();
    const uint16_t alias = Value<uint16_t>();
    uint32_t formID = Value<uint32_t>();
    if (file != nullptr) ResolveFormIDLoadOrder(formID, file);
    return uint64_t(kind & 1) << 48 | uint64_t(alias) << 32 | formID;
  }
  std::vector<uint8_t> Rest() {
    std::vector<uint8_t> rest(m_data + m_position, m_data + m_size);
    m_position = m_size;
    return rest;
  }

 private:
  const uint8_t* m_data;
  uint32_t m_size;
  bool m_swapped;
  uint32_t m_position = 0;
};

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

double ReadNumber(BlockReader& reader, uint8_t type) {
  if (type == QXScript::BoundScript::kTypeInt) return double(reader.Value<int32_t>());
  if (type == QXScript::BoundScript::kTypeFloat) return double(reader.Value<float>());
  return reader.Value<uint8_t>() != 0 ? 1.0 : 0.0;
}

// Reads one value of a known type into property; false for a type the version does not allow.
bool ReadValue(BlockReader& reader, uint16_t version, uint8_t type, Property& property, QRNFile* file) {
  property.m_type = type;
  switch (type) {
    case QXScript::BoundScript::kTypeNone: return true;
    case QXScript::BoundScript::kTypeObject: {
      const uint64_t handle = reader.Handle(file);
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
  if (!IsArrayType(type) || version < 5) return false;
  const uint8_t element = uint8_t(type - kElementOffset);
  const uint32_t count = reader.Value<uint32_t>();
  // Each element takes at least one byte (two for a text): a larger count cannot be in the data.
  const uint32_t least = element == QXScript::BoundScript::kTypeString ? 2 : ElementSize(element);
  if (least == 0 || count > reader.GetLeft() / least) {
    reader.Rest();
    return true;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (element == QXScript::BoundScript::kTypeObject) {
      property.m_handles.push_back(reader.Handle(file));
    } else if (element == QXScript::BoundScript::kTypeString) {
      property.m_texts.push_back(reader.Counted());
    } else {
      property.m_numbers.push_back(ReadNumber(reader, element));
    }
  }
  return true;
}

}  // namespace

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
                                        bool swapped) {
  if (formID == 0 || block == nullptr || size == 0) return false;
  const std::vector<MondrelBoundScript>& scripts = vm.GetBoundScripts(formID);
  BlockWriter writer(block, size, swapped);
  writer.Value<uint16_t>(kVersion);
  writer.Value<uint16_t>(kHandleFormat);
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
      std::vector<uint8_t> zeros(extra->m_bytes.size(), 0);
      writer.Bytes(zeros.data(), uint32_t(zeros.size()));
    }
  }
  return writer.Fits() && writer.GetPosition() == size;
}

void AttachedScriptData::LoadScriptData(MondrelVM& vm, uint32_t formID, const uint8_t* data, uint32_t size,
                                        bool swapped, QRNFile* file, bool reference) {
  if (formID == 0 || data == nullptr || size == 0) return;
  BlockReader reader(data, size, swapped);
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
      if (!ReadValue(reader, version, type, property, file)) {
        ReportWarning(WarningCategory::Scripts, "Unknown property type %d loaded from disk for property %s on script %s",
                      int(type), property.m_name.c_str(), script.m_scriptName.c_str());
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
    if (reference) {
      if (script.m_status == 2) continue;
    } else {
      // Forms keep their own scripts only: removed entries go, the rest are local.
      if (script.m_status == 3) continue;
      script.m_status = 0;
    }
    scripts.push_back(std::move(script));
  }
  MondrelVM::ScriptExtraData extra;
  extra.m_swapped = swapped;
  if (version >= 3 && reader.GetLeft() != 0) extra.m_bytes = reader.Rest();
  vm.SetScriptExtraData(formID, std::move(extra));
  if (count != 0) vm.SetBoundScripts(formID, scripts);
}

void AttachedScriptData::InstallScriptDataPolicy() {
  QRNScriptDataPolicy policy;
  policy.m_getObjectDataSize = [](uint8_t, QRNForm* form) -> uint32_t {
    MondrelVM* vm = MondrelVM::GetSingleton();
    return vm != nullptr && form != nullptr ? GetScriptDataSize(*vm, form->GetFormID()) : 0;
  };
  policy.m_saveObjectData = [](uint8_t, QRNForm* form, void* block, uint32_t size, bool swapped) {
    MondrelVM* vm = MondrelVM::GetSingleton();
    return vm != nullptr && form != nullptr &&
           SaveScriptData(*vm, form->GetFormID(), static_cast<uint8_t*>(block), size, swapped);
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

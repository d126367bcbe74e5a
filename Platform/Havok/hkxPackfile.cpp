// The packfile reader; the layout is in HkxFormat.md.

#include "Platform/Havok/hkxPackfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace hkx {

namespace {

// These minimum sizes let Read hold a count from the file against the bytes left before it
// allocates: 13 bytes for a class, 11 for a member.
constexpr size_t kMinClassRecord = 1 + 4 + 4 + 4;     // empty name, version, size, member count
constexpr size_t kMinMemberRecord = 1 + 1 + 1 + 4 + 4;  // empty name, types, offset, class
// Bounds the recursion between Record and Field. An array of structs may hold its own class and
// point back at its own data, which would otherwise never end.
constexpr int kMaxStructDepth = 16;

struct Failure {
  size_t m_offset;
  std::string m_reason;
};

// A cursor over the file's bytes. U8, U32, Bytes and Skip do not check the range, so a successful
// Need must cover them first. Failures are remembered here, and Read turns them into its error.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  // Cannot wrap as long as m_at stays within m_size, which calling Need before each advance
  // ensures.
  size_t Left() const { return m_size - m_at; }
  size_t At() const { return m_at; }
  bool Need(size_t bytes, const char* what) {
    if (Left() >= bytes) return true;
    Fail(std::string("the file ends inside ") + what);
    return false;
  }
  uint8_t U8() { return m_data[m_at++]; }
  uint32_t U32() {
    uint32_t value = 0;
    // Put together byte by byte, so the result does not depend on the machine's byte order or on
    // alignment: 01 02 00 00 gives 513.
    for (int i = 0; i < 4; ++i) value |= uint32_t(m_data[m_at++]) << (8 * i);
    return value;
  }
  std::string Bytes(size_t count) {
    std::string text(reinterpret_cast<const char*>(m_data + m_at), count);
    m_at += count;
    return text;
  }
  void Skip(size_t count) { m_at += count; }
  void Fail(const std::string& reason) {
    // The first failure stays, as later ones may only follow from it.
    if (!m_failed) m_failure = {m_at, reason};
    m_failed = true;
  }
  // For errors that belong to the start of a record when the cursor has already moved into it.
  void FailAt(size_t offset, const std::string& reason) {
    if (!m_failed) m_failure = {offset, reason};
    m_failed = true;
  }
  bool Failed() const { return m_failed; }
  const Failure& GetFailure() const { return m_failure; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
  bool m_failed = false;
  Failure m_failure{0, {}};
};

// Reads a little-endian number at any alignment. bytes may be at most 8, since a shift by 64 or
// more is undefined.
uint64_t LoadLE(const uint8_t* at, size_t bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= uint64_t(at[i]) << (8 * i);
  return value;
}

float LoadReal(const uint8_t* at) {
  uint32_t bits = uint32_t(LoadLE(at, 4));
  float value;
  // Copying the bits avoids reading an integer through a float pointer, which the aliasing rules
  // forbid.
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// The attribute makes the compiler check the arguments against the format string. It needs this
// separate declaration because GCC does not take it there on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Longer text is cut at 511 characters. Names from the file can have 255 bytes each, so a
  // message with two of them may lose its end.
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return text;
}

// Decodes objects' and arrays' values against the data area.
class Decoder {
 public:
  // The classes are held by reference and must outlive the decoder. dataOffset serves only to
  // report file offsets, and the budget is shared by all objects decoded with this instance.
  Decoder(const std::vector<Class>& classes, const uint8_t* dataArea, size_t dataSize, size_t dataOffset,
          uint32_t objectCount, size_t budget)
      : m_classes(classes), m_data(dataArea), m_dataSize(dataSize), m_dataOffset(dataOffset),
        m_objectCount(objectCount), m_budget(budget) {}

  // Decodes a record of the class at bytes (its size checked by the caller).
  bool Record(const Class& cls, const uint8_t* bytes, size_t fileOffset, int depth, std::vector<Value>& out) {
    // One value is written per member, in class order; lookups elsewhere rely on this to use a
    // member's index as the value's index. After a failure the list is incomplete.
    out.clear();
    out.reserve(cls.m_members.size());
    for (const Member& member : cls.m_members) {
      Value value;
      if (!Field(cls, member, member.m_type, bytes + member.m_offset, fileOffset + member.m_offset, depth, value))
        return false;
      out.push_back(std::move(value));
    }
    return true;
  }

  // A pointer may lead to an object whose class Read has not filled in yet, so the target's class
  // can be compared only after the last object is decoded.
  std::vector<std::pair<uint32_t, const Member*>> m_pointers;  // object index + 1 and member, checked later
  // The file offset of each pointer, at the same index as in m_pointers.
  std::vector<size_t> m_pointerOffsets;
  std::string m_error;
  size_t m_errorOffset = 0;

 private:
  // Returns false so that a caller can fail and leave in one statement. Nothing is decoded after
  // that, so the error is set once.
  bool Fail(size_t offset, const Class& cls, const Member& member, const std::string& reason) {
    m_errorOffset = offset;
    m_error = Format("%s.%s: %s", cls.m_name.c_str(), member.m_name.c_str(), reason.c_str());
    return false;
  }

  // The type comes apart from the member because array elements pass through here with the element
  // type, while errors still name the array member. The bytes at the address must already be known
  // to cover the type.
  bool Field(const Class& cls, const Member& member, uint8_t type, const uint8_t* at, size_t offset, int depth,
             Value& value) {
    value.m_type = type;
    switch (type) {
      case kBool: value.m_int = at[0] != 0; return true;
      case kInt8: value.m_int = int8_t(at[0]); return true;
      case kUInt8: value.m_int = at[0]; return true;
      case kInt16: value.m_int = int16_t(LoadLE(at, 2)); return true;
      case kUInt16: value.m_int = int64_t(LoadLE(at, 2)); return true;
      case kInt32: value.m_int = int32_t(LoadLE(at, 4)); return true;
      case kUInt32: value.m_int = int64_t(LoadLE(at, 4)); return true;
      case kInt64:
      case kUInt64: value.m_int = int64_t(LoadLE(at, 8)); return true;
      case kReal: value.m_real[0] = LoadReal(at); return true;
      case kVector4:
        for (int i = 0; i < 4; ++i) value.m_real[i] = LoadReal(at + 4 * i);
        return true;
      case kQsTransform:
        for (int i = 0; i < 12; ++i) value.m_real[i] = LoadReal(at + 4 * i);
        return true;
      case kString: {
        uint32_t start = uint32_t(LoadLE(at, 4));
        uint32_t length = uint32_t(LoadLE(at + 4, 4));
        // The sum is taken in 64 bits: start 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32
        // bits and pass. An empty string right at the end of the data area is allowed.
        if (uint64_t(start) + length > m_dataSize)
          return Fail(offset, cls, member,
                      Format("the string {%u, %u} passes the end of the %zu-byte data area", start, length, m_dataSize));
        // The length rules, not a terminator, so zero bytes inside the text are kept.
        value.m_string.assign(reinterpret_cast<const char*>(m_data + start), length);
        return true;
      }
      case kPointer:
        value.m_object = uint32_t(LoadLE(at, 4));
        // The stored number is index + 1, so equal to the count is still valid: with 3 objects, 3
        // means index 2.
        if (value.m_object > m_objectCount)
          return Fail(offset, cls, member,
                      Format("object index %u passes the %u objects", value.m_object - 1, m_objectCount));
        if (value.m_object != 0) {
          m_pointers.emplace_back(value.m_object, &member);
          m_pointerOffsets.push_back(offset);
        }
        return true;
      case kStruct: {
        // Only array elements get here, as Read refuses a plain struct member. It also refuses
        // struct arrays without a class, so m_class is a valid index.
        const Class& inner = m_classes[size_t(member.m_class)];
        // An object's own record has depth 0 and each struct level adds one, so 16 levels decode
        // below an object and the next one is refused.
        if (depth >= kMaxStructDepth) return Fail(offset, cls, member, "the records nest too deep");
        value.m_class = member.m_class;
        std::vector<Value> fields;
        if (!Record(inner, at, offset, depth + 1, fields)) return false;
        value.m_elements = std::move(fields);
        return true;
      }
      case kArray: {
        uint32_t start = uint32_t(LoadLE(at, 4));
        uint32_t count = uint32_t(LoadLE(at + 4, 4));
        size_t elementSize = member.m_elementType == kStruct ? m_classes[size_t(member.m_class)].m_size
                                                               : TypeSize(member.m_elementType);
        // start is tested first so that the subtraction cannot wrap. The product is 64-bit:
        // 0x40000000 elements of 4 bytes would come to 0 in 32 bits.
        if (uint64_t(start) > m_dataSize || uint64_t(count) * elementSize > m_dataSize - start)
          return Fail(offset, cls, member,
                      Format("the array {%u, %u} passes the end of the %zu-byte data area", start, count, m_dataSize));
        // Records of arrays can share data: the decoded elements may not
        // outnumber the file's bytes.
        if (count > m_budget) return Fail(offset, cls, member, "the arrays hold more elements than the file has bytes");
        // Taken off before the resize, which bounds the memory used. In a 1000-byte file, an array
        // of 600 elements leaves 400, so a following one of 500 is refused even if both share the
        // same bytes.
        m_budget -= count;
        value.m_elements.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
          size_t at2 = start + size_t(i) * elementSize;
          // The depth stays the same here; the struct case raises it when it enters the element's
          // record.
          if (!Field(cls, member, member.m_elementType, m_data + at2, m_dataOffset + at2, depth, value.m_elements[i]))
            return false;
        }
        return true;
      }
      default: return Fail(offset, cls, member, Format("unknown type %u", type));
    }
  }

  const std::vector<Class>& m_classes;
  const uint8_t* m_data;
  size_t m_dataSize;
  size_t m_dataOffset;
  uint32_t m_objectCount;
  size_t m_budget;
};

}  // namespace

// Gives the bytes a value takes inside its record. Strings and arrays take 8, a start and a count,
// with their contents in the data area. A struct gives 0, since its size comes from its class.
size_t TypeSize(uint8_t type) {
  switch (type) {
    case kBool:
    case kInt8:
    case kUInt8: return 1;
    case kInt16:
    case kUInt16: return 2;
    case kInt32:
    case kUInt32:
    case kReal:
    case kPointer: return 4;
    case kInt64:
    case kUInt64:
    case kString:
    case kArray: return 8;
    case kVector4: return 16;
    case kQsTransform: return 48;
    default: return 0;
  }
}

const char* TypeName(uint8_t type) {
  // Indexed by the type's number, so the names must stay in the order of the type constants.
  static const char* const kNames[] = {"",      "bool", "int8",   "uint8",      "int16",  "uint16",
                                       "int32", "uint32", "int64", "uint64",     "real",   "vector4",
                                       "qstransform", "string", "pointer", "array", "struct"};
  return type <= kStruct ? kNames[type] : "";
}

int Class::FindMember(const std::string& name) const {
  // If a name occurs twice, the first one wins.
  for (size_t i = 0; i < m_members.size(); ++i)
    if (m_members[i].m_name == name) return int(i);
  return -1;
}

int Packfile::FindClass(const std::string& name) const {
  for (size_t i = 0; i < m_classes.size(); ++i)
    if (m_classes[i].m_name == name) return int(i);
  return -1;
}

const Value* Packfile::GetMember(uint32_t object, const char* name) const {
  // Null stands for both an object out of range and a name the class lacks. A found value lies
  // inside m_objects, so the next Read invalidates it.
  if (object >= m_objects.size()) return nullptr;
  int index = GetClassOf(object).FindMember(name);
  return index < 0 ? nullptr : &m_objects[object].m_members[size_t(index)];
}

std::vector<Packfile::NamedVariant> Packfile::GetNamedVariants() const {
  std::vector<NamedVariant> variants;
  // Object 0 is the root, whose class Read has checked. Before a successful Read there is no
  // object, and the list comes out empty.
  const Value* list = GetMember(0, "namedVariants");
  if (!list) return variants;
  for (const Value& element : list->m_elements) {
    // A root of another layout has no records to read variants from.
    if (element.m_type != kStruct || element.m_class < 0) break;
    NamedVariant variant;
    const Class& cls = m_classes[size_t(element.m_class)];
    // Fields are matched by name, so their order in the file's class does not matter, and a field
    // it lacks leaves the variant's own initial value.
    for (size_t i = 0; i < cls.m_members.size() && i < element.m_elements.size(); ++i) {
      const Value& field = element.m_elements[i];
      if (cls.m_members[i].m_name == "name") variant.m_name = field.m_string;
      if (cls.m_members[i].m_name == "className") variant.m_className = field.m_string;
      if (cls.m_members[i].m_name == "variant" && field.m_type == kPointer) variant.m_object = field.m_object;
    }
    variants.push_back(std::move(variant));
  }
  return variants;
}

uint32_t Packfile::FindVariant(const std::string& className) const {
  // Compares the class of the object itself, not the className text stored beside it. The first
  // match is returned as index + 1, so 0 can mean none.
  for (const NamedVariant& variant : GetNamedVariants())
    if (variant.m_object != 0 && GetClassOf(variant.m_object - 1).m_name == className) return variant.m_object;
  return 0;
}

bool Packfile::Read(const uint8_t* data, size_t size, std::string* error,
                    const std::vector<ClassRecord>* knownClasses) {
  // Old contents go first and the new ones are built in locals, so a failed read leaves an empty
  // packfile, never a partly filled one.
  m_classes.clear();
  m_objects.clear();
  std::vector<Class> classes;
  std::vector<Object> objects;
  Reader in(data, size);
  auto refuse = [&](size_t offset, const std::string& reason) {
    if (error) *error = Format("offset %zu: %s", offset, reason.c_str());
    return false;
  };

  // Header.
  if (!in.Need(kHeaderSize, "the header")) return refuse(in.GetFailure().m_offset, in.GetFailure().m_reason);
  if (std::memcmp(data, kMagic, 4) != 0) return refuse(0, "not a packfile (no \"TWHX\")");
  in.Bytes(4);
  uint32_t version = in.U32();
  if (version != kVersion) return refuse(4, Format("version %u, not %u", version, kVersion));
  std::string registry = in.Bytes(kRegistryVersionSize);
  // The registry version fills a field of fixed width; cutting at the first zero byte drops the
  // rest, so the comparison sees only the text.
  registry.resize(std::strlen(registry.c_str()));
  if (registry != kRegistryVersion)
    return refuse(8, Format("registry version \"%s\", not \"%s\"", registry.c_str(), kRegistryVersion));
  uint32_t classCount = in.U32();
  uint32_t objectCount = in.U32();
  uint32_t dataSize = in.U32();
  // Tested before the resize, so that a large count cannot cause a huge allocation: with 130 bytes
  // left, at most 10 classes can follow.
  if (uint64_t(classCount) * kMinClassRecord > in.Left())
    return refuse(24, Format("%u classes pass the end of the file", classCount));

  // Class table.
  classes.resize(classCount);
  // Failures in the loop are kept by the reader: the inner break leaves only the member loop, then
  // this condition ends the outer one and the refusal follows below.
  for (uint32_t c = 0; c < classCount && !in.Failed(); ++c) {
    Class& cls = classes[c];
    size_t start = in.At();
    if (!in.Need(1, "a class name")) break;
    uint8_t nameLength = in.U8();
    // The 12 bytes after the name are version, size and member count.
    if (!in.Need(nameLength + 12u, "a class record")) break;
    cls.m_name = in.Bytes(nameLength);
    cls.m_version = in.U32();
    cls.m_size = in.U32();
    uint32_t memberCount = in.U32();
    // Size 0 must be refused: as an array element it would let any count pass the decoder's range
    // check, since count times 0 is 0.
    if (cls.m_name.empty()) in.FailAt(start, Format("class %u has no name", c));
    else if (cls.m_size == 0) in.FailAt(start, Format("class %s has size 0", cls.m_name.c_str()));
    else if (uint64_t(memberCount) * kMinMemberRecord > in.Left())
      in.FailAt(start, Format("class %s: %u members pass the end of the file", cls.m_name.c_str(), memberCount));
    if (in.Failed()) break;
    cls.m_members.resize(memberCount);
    for (Member& member : cls.m_members) {
      size_t memberStart = in.At();
      if (!in.Need(1, "a member name")) break;
      uint8_t length = in.U8();
      // The 10 bytes after the name are two type bytes, the offset and the class index.
      if (!in.Need(length + 10u, "a member record")) break;
      member.m_name = in.Bytes(length);
      member.m_type = in.U8();
      member.m_elementType = in.U8();
      member.m_offset = in.U32();
      uint32_t classIndex = in.U32();
      const char* what = nullptr;
      // The checks below are what the decoder relies on: known types, a class for struct elements,
      // and a member that ends within its class. The class index is index + 1, so with 5 classes 5
      // names the last, and a class later in the table may be named.
      bool needsClass = member.m_type == kStruct || (member.m_type == kArray && member.m_elementType == kStruct);
      if (member.m_type == 0 || member.m_type >= kStruct) what = "has an unknown type";
      else if (member.m_type == kArray && (member.m_elementType == 0 || member.m_elementType == kArray ||
                                           member.m_elementType > kStruct))
        what = "has an unknown element type";
      else if (classIndex > classCount) what = "names a class past the class table";
      else if (needsClass && classIndex == 0) what = "names no element class";
      else if (uint64_t(member.m_offset) + TypeSize(member.m_type) > cls.m_size) what = "passes the end of its class";
      // Checked against the class count, so it fits.
      member.m_class = classIndex == 0 ? -1 : int32_t(classIndex - 1);
      if (what) {
        in.FailAt(memberStart, Format("class %s: member %s %s (offset %u, class size %u)", cls.m_name.c_str(),
                                      member.m_name.c_str(), what, member.m_offset, cls.m_size));
        break;
      }
    }
  }
  if (in.Failed()) return refuse(in.GetFailure().m_offset, in.GetFailure().m_reason);

  // The program's own classes: another version or size is another layout.
  if (knownClasses) {
    for (const Class& cls : classes) {
      for (const ClassRecord& known : *knownClasses) {
        // Every record of the same name has to match, unlike in CheckClassRecords, where one match
        // is enough, so this list should hold one version per class.
        if (cls.m_name == known.m_name && (cls.m_version != known.m_version || cls.m_size != known.m_size))
          return refuse(kHeaderSize, Format("class %s has version %u and size %u, not version %u and size %u",
                                            cls.m_name.c_str(), cls.m_version, cls.m_size, known.m_version,
                                            known.m_size));
      }
    }
  }

  // Objects: class index and the class's bytes each; the data area follows.
  size_t objectsStart = in.At();
  // Each object needs at least its 4-byte class index, which bounds the reserve below.
  if (uint64_t(objectCount) * 4 > in.Left())
    return refuse(28, Format("%u objects pass the end of the file", objectCount));
  std::vector<std::pair<size_t, uint32_t>> records;  // file offset of the bytes, class
  records.reserve(objectCount);
  for (uint32_t o = 0; o < objectCount; ++o) {
    size_t start = in.At();
    if (!in.Need(4, "an object's class index")) return refuse(in.At(), in.GetFailure().m_reason);
    uint32_t classIndex = in.U32();
    if (classIndex >= classCount)
      return refuse(start, Format("object %u: class index %u passes the %u classes", o, classIndex, classCount));
    // This pass only walks over the objects, proving that each lies within the file and finding
    // where the data area starts, which decoding needs.
    if (!in.Need(classes[classIndex].m_size, "an object")) return refuse(start, in.GetFailure().m_reason);
    records.emplace_back(in.At(), classIndex);
    in.Skip(classes[classIndex].m_size);
  }
  (void)objectsStart;
  // The sizes must agree exactly, so trailing bytes are refused too, and the decoder's limit is
  // the real end of the file.
  if (in.Left() != dataSize)
    return refuse(32, Format("the data area is %u bytes, the file has %zu after the objects", dataSize, in.Left()));
  size_t dataOffset = in.At();
  // The count is tested first because records[0] does not exist in an empty list.
  if (objectCount == 0 || classes[records[0].second].m_name != kRootClassName)
    return refuse(objectsStart, Format("the first object is not a %s", kRootClassName));

  // The file's size in bytes is the budget for array elements over all objects together.
  Decoder decoder(classes, data + dataOffset, dataSize, dataOffset, objectCount, size);
  objects.resize(objectCount);
  for (uint32_t o = 0; o < objectCount; ++o) {
    objects[o].m_class = records[o].second;
    if (!decoder.Record(classes[records[o].second], data + records[o].first, records[o].first, 0,
                        objects[o].m_members))
      return refuse(decoder.m_errorOffset, Format("object %u: %s", o, decoder.m_error.c_str()));
  }
  for (size_t i = 0; i < decoder.m_pointers.size(); ++i) {
    const Member& member = *decoder.m_pointers[i].second;
    uint32_t target = decoder.m_pointers[i].first - 1;
    // A member without a class (-1) may point at anything; otherwise the target must have exactly
    // that class. This has to run before classes and objects are moved away.
    if (member.m_class >= 0 && objects[target].m_class != uint32_t(member.m_class))
      return refuse(decoder.m_pointerOffsets[i],
                    Format("member %s points at a %s, not a %s", member.m_name.c_str(),
                           classes[objects[target].m_class].m_name.c_str(), classes[size_t(member.m_class)].m_name.c_str()));
  }
  m_classes = std::move(classes);
  m_objects = std::move(objects);
  return true;
}

}  // namespace hkx

/*
 * Turns a text description into the bytes of a packfile in two stages, which meet in a vector of
 * classes and a vector of objects. Parser reads the lines, keeps the object values as raw tokens,
 * and only then resolves class names, lays the classes out and decodes the values. Encoder turns
 * decoded objects into fixed-size records plus one shared data area for strings and array
 * contents. The order matters: a value can name an object declared further down, and the size of
 * the data area is known only after the last object is encoded. Both stages store a pointer as
 * object index plus one, with 0 for null.
 */
#include "tools/Hkx/HkxWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace Hkx {

namespace {

// Members a class's size leaves no room for are not written (tests build
// such classes on purpose).
void Put(std::vector<uint8_t>& out, size_t at, uint64_t value, size_t bytes) {
  // A value that would fit only in part is left out whole: 4 bytes at offset 10 of a 12-byte
  // buffer write nothing.
  if (at + bytes > out.size()) return;
  // Lowest byte first whatever the host's byte order, so 0x01020304 becomes 04 03 02 01. Bits
  // above the given width are dropped.
  for (size_t i = 0; i < bytes; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

void Append(std::vector<uint8_t>& out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Copies the bit pattern instead of converting the number; memcpy does this without breaking the
// aliasing rules.
uint32_t RealBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Writes records into the caller's buffer and appends what does not fit in a fixed-size record to
// m_data. It keeps a reference to the classes, so they must outlive it.
class Encoder {
 public:
  explicit Encoder(const std::vector<hkx::Class>& classes) : m_classes(classes) {}
  // The data area. Offsets stored in records count from its start, so one Encoder has to serve all
  // objects of a file.
  std::vector<uint8_t> m_data;

  // Values match members by position, not by name. Members beyond the end of values are skipped
  // and keep the zero bytes the buffer was made with.
  void Record(const hkx::Class& cls, const std::vector<hkx::Value>& values, std::vector<uint8_t>& out, size_t at) {
    for (size_t i = 0; i < cls.m_members.size() && i < values.size(); ++i) {
      const hkx::Member& member = cls.m_members[i];
      Field(member, member.m_type, values[i], out, at + member.m_offset);
    }
  }

 private:
  // The type is passed apart from the member because an array's elements are written through the
  // same member with its element type.
  void Field(const hkx::Member& member, uint8_t type, const hkx::Value& value, std::vector<uint8_t>& out, size_t at) {
    switch (type) {
      case hkx::kReal: Put(out, at, RealBits(value.m_real[0]), 4); break;
      case hkx::kVector4:
        for (int i = 0; i < 4; ++i) Put(out, at + 4 * size_t(i), RealBits(value.m_real[i]), 4);
        break;
      case hkx::kQsTransform:
        for (int i = 0; i < 12; ++i) Put(out, at + 4 * size_t(i), RealBits(value.m_real[i]), 4);
        break;
      case hkx::kString: {
        // An offset of 0 is also valid for the first text in the data area, so it is the length
        // beside it that marks an empty string. The text has no terminator.
        uint32_t offset = value.m_string.empty() ? 0 : uint32_t(m_data.size());
        m_data.insert(m_data.end(), value.m_string.begin(), value.m_string.end());
        Put(out, at, offset, 4);
        Put(out, at + 4, value.m_string.size(), 4);
        break;
      }
      // m_object already holds the index plus one, so it goes out unchanged.
      case hkx::kPointer: Put(out, at, value.m_object, 4); break;
      case hkx::kStruct:
        // Put only checks the end of the buffer, so a record that does not fit whole is skipped
        // here and not written in part. An array element's buffer has exactly the class's size and
        // passes.
        if (at + m_classes[size_t(member.m_class)].m_size <= out.size())
          Record(m_classes[size_t(member.m_class)], value.m_elements, out, at);
        break;
      case hkx::kArray: {
        size_t size = member.m_elementType == hkx::kStruct ? m_classes[size_t(member.m_class)].m_size
                                                           : hkx::TypeSize(member.m_elementType);
        size_t count = value.m_elements.size();
        size_t offset = count == 0 ? 0 : m_data.size();
        // Reserves the whole block before any element is encoded, which keeps the elements
        // contiguous. With two 12-byte records at offset 40 the block takes bytes 40 to 63, and
        // the first record's string starts at 64.
        m_data.resize(m_data.size() + count * size);
        for (size_t i = 0; i < count; ++i) {
          // Elements' own strings and arrays follow the array's bytes.
          std::vector<uint8_t> element(size, 0);
          Field(member, member.m_elementType, value.m_elements[i], element, 0);
          // Encoding the element may have grown and moved m_data, so its address is taken afresh
          // for each copy.
          std::memcpy(m_data.data() + offset + i * size, element.data(), size);
        }
        Put(out, at, offset, 4);
        Put(out, at + 4, count, 4);
        break;
      }
      // The remaining types are integers of their own size. A negative value keeps its low bytes,
      // so -1 in one byte is FF, and 300 in one byte is cut to 44.
      default: Put(out, at, uint64_t(value.m_int), hkx::TypeSize(type)); break;
    }
  }
  const std::vector<hkx::Class>& m_classes;
};

// The description's tokens: words, "quoted text", and [ ] { } one each.
struct Token {
  std::string m_text;
  bool m_quoted = false;
};

// Splits one line into tokens, and gives false with the reason when a quoted text does not end on
// that line. A blank or comment line gives true and no tokens.
bool SplitLine(const std::string& line, std::vector<Token>& tokens, std::string& error) {
  tokens.clear();
  for (size_t i = 0; i < line.size();) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    // Reached only between tokens, so a # inside quotes is text, while one straight after a word
    // ends the word and starts a comment.
    if (c == '#') break;
    if (c == '[' || c == ']' || c == '{' || c == '}') {
      tokens.push_back({std::string(1, c), false});
      ++i;
      continue;
    }
    Token token;
    if (c == '"') {
      // The flag lets the parser tell the text "{" from an opening brace, and keeps an empty text
      // as a token of its own.
      token.m_quoted = true;
      ++i;
      // Only \" and \\ are escapes: paths keep their backslashes.
      while (i < line.size() && line[i] != '"') {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
        token.m_text += line[i++];
      }
      if (i >= line.size()) {
        error = "the quoted text has no end";
        return false;
      }
      ++i;
    } else {
      while (i < line.size() && std::strchr(" \t\r[]{}\"#", line[i]) == nullptr) token.m_text += line[i++];
    }
    tokens.push_back(token);
  }
  return true;
}

const std::map<std::string, uint8_t>& TypeNames() {
  static const std::map<std::string, uint8_t> names = [] {
    std::map<std::string, uint8_t> table;
    // Relies on the type numbers from kBool to kStruct having no gaps. The table also holds array
    // and struct, so callers refuse those where they are not allowed.
    for (uint8_t type = hkx::kBool; type <= hkx::kStruct; ++type) table[hkx::TypeName(type)] = type;
    return table;
  }();
  return names;
}

class Parser {
 public:
  // Both vectors are filled in place and must come in empty, because the root classes are expected
  // at indices 0 and 1.
  Parser(std::vector<hkx::Class>& classes, std::vector<hkx::Object>& objects) : m_classes(classes), m_objects(objects) {}

  bool Parse(const std::string& text, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    // First pass: classes, object names and the root's variants; values are
    // read once every object has its index.
    struct PendingObject {
      std::string m_class;
      std::vector<std::pair<int, std::vector<Token>>> m_values;
    };
    std::vector<PendingObject> pending;
    // Runs parallel to m_classes: entry [c][m] is the class name written for member m of class c,
    // or empty. Whatever adds a class or member must add here too, or the lookup after the scan
    // reads the wrong names.
    std::vector<std::vector<std::string>> memberClasses;
    std::vector<std::pair<int, std::vector<Token>>> variants;
    std::vector<uint32_t> declaredSizes;  // per class, 0: laid out
    enum { kTop, kInClass, kInObject } state = kTop;
    int number = 0;
    std::vector<Token> tokens;
    std::string reason;
    auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // Has to come before the scan, so that the two root classes get indices 0 and 1 and a
    // description that declares their names again is refused.
    AddRootClasses(memberClasses);
    while (std::getline(lines, line)) {
      ++number;
      if (!SplitLine(line, tokens, reason)) return fail(reason);
      if (tokens.empty()) continue;
      const std::string& word = tokens[0].m_text;
      if (state == kTop) {
        if (word == "class" && (tokens.size() == 3 || tokens.size() == 4)) {
          if (FindClass(tokens[1].m_text) >= 0) return fail("class " + tokens[1].m_text + " is named twice");
          hkx::Class cls;
          cls.m_name = tokens[1].m_text;
          cls.m_version = uint32_t(std::strtoul(tokens[2].m_text.c_str(), nullptr, 0));
          // A fourth word fixes the object size (the members lie at its start).
          declaredSizes.resize(m_classes.size() + 1, 0);
          // The vector has just grown to one entry past the classes so far, so back() belongs to
          // the class about to be added. A written size of 0 means the same as none.
          if (tokens.size() == 4) declaredSizes.back() = uint32_t(std::strtoul(tokens[3].m_text.c_str(), nullptr, 0));
          m_classes.push_back(cls);
          memberClasses.emplace_back();
          state = kInClass;
        } else if (word == "object" && tokens.size() == 3) {
          if (m_objectIndex.count(tokens[1].m_text)) return fail("object " + tokens[1].m_text + " is named twice");
          // Index 0 is kept for the root, so the first declared object gets 1. The index is handed
          // out here, before any value is read, which lets objects refer forward, to themselves or
          // in a circle.
          m_objectIndex[tokens[1].m_text] = uint32_t(pending.size() + 1);  // after the root
          pending.push_back({tokens[2].m_text, {}});
          state = kInObject;
        } else if (word == "root" && tokens.size() == 3) {
          // Kept for the end, since the object it names may be declared further down.
          variants.emplace_back(number, tokens);
        } else {
          return fail("expected class, object or root");
        }
      } else if (word == "end" && tokens.size() == 1) {
        state = kTop;
      } else if (state == kInClass) {
        if (tokens.size() < 2) return fail("a member needs a name and a type");
        hkx::Member member;
        member.m_name = word;
        auto type = TypeNames().find(tokens[1].m_text);
        // A record is allowed only as an array element, not as a member by itself.
        if (type == TypeNames().end() || type->second == hkx::kStruct) return fail("unknown type " + tokens[1].m_text);
        member.m_type = type->second;
        size_t next = 2;
        if (member.m_type == hkx::kArray) {
          if (tokens.size() < 3) return fail("an array needs its element type");
          auto element = TypeNames().find(tokens[2].m_text);
          if (element == TypeNames().end() || element->second == hkx::kArray)
            return fail("unknown element type " + tokens[2].m_text);
          member.m_elementType = element->second;
          next = 3;
        }
        // Pointers and records, alone or as array elements, take one more word, the class. So
        // "next pointer hkbClipGenerator" has next at 2 and three tokens, while "weights array
        // real" has next at 3 and must end there.
        bool needsClass = member.m_type == hkx::kPointer || member.m_elementType == hkx::kPointer ||
                          member.m_elementType == hkx::kStruct;
        // The first test catches a class that is missing or not wanted, the second catches two or
        // more extra words after a type that takes no class.
        if (needsClass != (tokens.size() == next + 1) || tokens.size() > next + 1)
          return fail(needsClass ? "a pointer or record member needs its class" : "too many words");
        memberClasses.back().push_back(needsClass ? tokens[next].m_text : "");
        m_classes.back().m_members.push_back(member);
      } else {
        // Member names and values are not checked yet; the line number is kept with the tokens for
        // later messages.
        pending.back().m_values.emplace_back(number, tokens);
      }
    }
    if (state != kTop) return fail("the last class or object has no end");

    // Member classes by name, then the layouts.
    for (size_t c = 0; c < m_classes.size(); ++c) {
      for (size_t m = 0; m < m_classes[c].m_members.size(); ++m) {
        const std::string& name = memberClasses[c][m];
        // An empty name leaves m_class as it is, which also preserves the index AddRootClasses
        // gave the root's array. A * sets no class for the pointer.
        if (name.empty() || name == "*") continue;
        int index = FindClass(name);
        if (index < 0) return fail("class " + m_classes[c].m_name + ": no class " + name);
        m_classes[c].m_members[m].m_class = index;
      }
    }
    // Records lie in the data area, so no layout depends on another class.
    declaredSizes.resize(m_classes.size(), 0);
    for (size_t c = 0; c < m_classes.size(); ++c) {
      HkxWriter::LayOut(m_classes[c], m_classes);
      if (declaredSizes[c] == 0) continue;
      // A fixed size may add room but not take it away: with members of 12 bytes, 16 leaves four
      // zero bytes at the end of each record and 8 is refused.
      if (declaredSizes[c] < m_classes[c].m_size)
        return fail("class " + m_classes[c].m_name + ": its members take " + std::to_string(m_classes[c].m_size) +
                    " bytes, more than " + std::to_string(declaredSizes[c]));
      m_classes[c].m_size = declaredSizes[c];
    }

    // Objects: the root first.
    m_objects.assign(pending.size() + 1, hkx::Object());
    m_objects[0].m_class = 0;
    m_objects[0].m_members = Defaults(m_classes[0]);
    for (size_t o = 0; o < pending.size(); ++o) {
      int cls = FindClass(pending[o].m_class);
      if (cls < 0) return fail("object of unknown class " + pending[o].m_class);
      hkx::Object& object = m_objects[o + 1];
      object.m_class = uint32_t(cls);
      object.m_members = Defaults(m_classes[size_t(cls)]);
      for (auto& [line2, valueTokens] : pending[o].m_values) {
        // Puts the value's own line in the messages, as the scan left number at the last line of
        // the text.
        number = line2;
        int member = m_classes[size_t(cls)].FindMember(valueTokens[0].m_text);
        if (member < 0) return fail(pending[o].m_class + " has no member " + valueTokens[0].m_text);
        size_t at = 1;
        const hkx::Member& m = m_classes[size_t(cls)].m_members[size_t(member)];
        if (!Value(m, m.m_type, valueTokens, at, object.m_members[size_t(member)], reason)) return fail(reason);
        // Value leaves the position just past what it read, so anything still on the line is an
        // error.
        if (at != valueTokens.size()) return fail("words after the value");
      }
    }
    for (auto& [line2, rootTokens] : variants) {
      number = line2;
      // substr(1) on an empty text would throw, hence the start at 0 in that case; the check below
      // then refuses it.
      auto target = m_objectIndex.find(rootTokens[2].m_text.substr(rootTokens[2].m_text.empty() ? 0 : 1));
      if (rootTokens[2].m_text.empty() || rootTokens[2].m_text[0] != '@' || target == m_objectIndex.end())
        return fail("root needs a name and @object");
      hkx::Value variant;
      variant.m_type = hkx::kStruct;
      variant.m_class = 1;
      variant.m_elements = Defaults(m_classes[1]);
      // The indices 0, 1 and 2 follow the member order set in AddRootClasses and must change with
      // it. The class name comes from the object, so the description cannot contradict it.
      variant.m_elements[0].m_string = rootTokens[1].m_text;
      variant.m_elements[1].m_string = m_classes[m_objects[target->second].m_class].m_name;
      // The first declared object has index 1 and is therefore stored as 2.
      variant.m_elements[2].m_object = target->second + 1;
      m_objects[0].m_members[0].m_elements.push_back(variant);
    }
    return true;
  }

 private:
  // The array's record class is given directly as index 1, the second class pushed. Its name entry
  // stays empty so that the lookup by name does not touch it.
  void AddRootClasses(std::vector<std::vector<std::string>>& memberClasses) {
    hkx::Class root;
    root.m_name = hkx::kRootClassName;
    root.m_version = 1;
    root.m_members.push_back({"namedVariants", hkx::kArray, hkx::kStruct, 0, 1});
    hkx::Class variant;
    variant.m_name = "hkRootLevelContainerNamedVariant";
    variant.m_version = 1;
    variant.m_members.push_back({"name", hkx::kString, 0, 0, -1});
    variant.m_members.push_back({"className", hkx::kString, 0, 0, -1});
    variant.m_members.push_back({"variant", hkx::kPointer, 0, 0, -1});
    m_classes.push_back(root);
    m_classes.push_back(variant);
    memberClasses.push_back({""});
    memberClasses.push_back({"", "", ""});
  }

  int FindClass(const std::string& name) const {
    for (size_t i = 0; i < m_classes.size(); ++i)
      if (m_classes[i].m_name == name) return int(i);
    return -1;
  }

  // One value per member with only its type set, so members the description leaves out are still
  // present in the right place.
  std::vector<hkx::Value> Defaults(const hkx::Class& cls) const {
    std::vector<hkx::Value> values(cls.m_members.size());
    for (size_t i = 0; i < values.size(); ++i) values[i].m_type = cls.m_members[i].m_type;
    return values;
  }

  // Reads one value from tokens[at] on. On true, at stands just past the value; on false, reason
  // is set. It calls itself for record fields and array elements, with the type passed apart from
  // the member so that an element is read by the array's element type.
  bool Value(const hkx::Member& member, uint8_t type, const std::vector<Token>& tokens, size_t& at, hkx::Value& out,
             std::string& reason) {
    out.m_type = type;
    if (at >= tokens.size()) {
      reason = "the value is missing";
      return false;
    }
    const Token& token = tokens[at];
    auto reals = [&](int count) {
      if (token.m_text != "{" || token.m_quoted) {
        reason = "expected {";
        return false;
      }
      ++at;
      // Takes exactly count tokens and then wants the brace. In {1 2 3} for a vector4 the brace is
      // used up as the fourth real, so the closing one is missing and the value is refused.
      for (int i = 0; i < count; ++i, ++at) {
        if (at >= tokens.size()) break;
        out.m_real[i] = std::strtof(tokens[at].m_text.c_str(), nullptr);
      }
      if (at >= tokens.size() || tokens[at].m_text != "}") {
        reason = "expected " + std::to_string(count) + " reals and }";
        return false;
      }
      ++at;
      return true;
    };
    switch (type) {
      case hkx::kVector4: return reals(4);
      case hkx::kQsTransform: return reals(12);
      case hkx::kReal: out.m_real[0] = std::strtof(token.m_text.c_str(), nullptr); ++at; return true;
      case hkx::kString:
        if (!token.m_quoted) {
          reason = "expected quoted text";
          return false;
        }
        out.m_string = token.m_text;
        ++at;
        return true;
      case hkx::kPointer: {
        ++at;
        // m_object is left alone and so stays null.
        if (token.m_text == "null") return true;
        auto found = token.m_text.size() > 1 && token.m_text[0] == '@' ? m_objectIndex.find(token.m_text.substr(1))
                                                                        : m_objectIndex.end();
        if (found == m_objectIndex.end()) {
          reason = "no object " + token.m_text;
          return false;
        }
        out.m_object = found->second + 1;
        return true;
      }
      case hkx::kStruct: {
        const hkx::Class& cls = m_classes[size_t(member.m_class)];
        out.m_class = member.m_class;
        // Fields are given by position and may stop early: {0.1} for a record of a real and a
        // string leaves the string empty.
        out.m_elements = Defaults(cls);
        if (token.m_text != "{" || token.m_quoted) {
          reason = "expected {";
          return false;
        }
        ++at;
        for (size_t i = 0; at < tokens.size() && tokens[at].m_text != "}"; ++i) {
          if (i >= cls.m_members.size()) {
            reason = "more fields than " + cls.m_name + " has";
            return false;
          }
          const hkx::Member& field = cls.m_members[i];
          if (!Value(field, field.m_type, tokens, at, out.m_elements[i], reason)) return false;
        }
        if (at >= tokens.size()) {
          reason = "expected }";
          return false;
        }
        ++at;
        return true;
      }
      case hkx::kArray: {
        if (token.m_text != "[" || token.m_quoted) {
          reason = "expected [";
          return false;
        }
        ++at;
        while (at < tokens.size() && tokens[at].m_text != "]") {
          hkx::Value element;
          // The same member is passed on, so elements that are records find their class in its
          // m_class.
          if (!Value(member, member.m_elementType, tokens, at, element, reason)) return false;
          out.m_elements.push_back(element);
        }
        if (at >= tokens.size()) {
          reason = "expected ]";
          return false;
        }
        ++at;
        return true;
      }
      case hkx::kBool:
        out.m_int = token.m_text == "true" || token.m_text == "1";
        ++at;
        return true;
      default: {
        char* end = nullptr;
        // Base 0 accepts 0x10 as 16 and 010 as 8. Reading as unsigned first keeps the full 64-bit
        // range; text that starts with a minus is read again as signed.
        out.m_int = int64_t(std::strtoull(token.m_text.c_str(), &end, 0));
        if (!token.m_text.empty() && token.m_text[0] == '-') out.m_int = std::strtoll(token.m_text.c_str(), &end, 0);
        // The number must use up the whole word, so 12x is refused, and so is a number in quotes.
        if (token.m_quoted || end == token.m_text.c_str() || *end != 0) {
          reason = "expected a number, not " + token.m_text;
          return false;
        }
        ++at;
        return true;
      }
    }
  }

  std::vector<hkx::Class>& m_classes;
  std::vector<hkx::Object>& m_objects;
  std::map<std::string, uint32_t> m_objectIndex;  // object index
};

}  // namespace

// Rounds each offset up to the member's alignment, then the size up to the largest alignment met.
// Members of 1, 4 and 1 bytes get offsets 0, 4 and 8, and the end at 9 rounds up to a size of 12.
void HkxWriter::LayOut(hkx::Class& cls, const std::vector<hkx::Class>& /*classes*/) {
  uint32_t at = 0;
  uint32_t alignment = 1;
  for (hkx::Member& member : cls.m_members) {
    uint32_t size = uint32_t(hkx::TypeSize(member.m_type));
    uint32_t align = size >= 16 ? 16 : size > 4 ? 4 : size;
    at = (at + align - 1) / align * align;
    member.m_offset = at;
    at += size;
    if (align > alignment) alignment = align;
  }
  if (at == 0) at = 1;  // a class takes at least one byte
  cls.m_size = (at + alignment - 1) / alignment * alignment;
}

// Writes the header, the class table, the object records and the data area, in that order. Each
// object's m_class must be a valid index into classes, and its values must stand in member order.
std::vector<uint8_t> HkxWriter::Write(const std::vector<hkx::Class>& classes, const std::vector<hkx::Object>& objects) {
  std::vector<uint8_t> out(hkx::kMagic, hkx::kMagic + 4);
  Append(out, hkx::kVersion, 4);
  char registry[hkx::kRegistryVersionSize] = {};
  // Copies at most one byte less than the field, which is zeroed first, so the text always ends in
  // a zero and the field keeps its fixed size.
  std::strncpy(registry, hkx::kRegistryVersion, sizeof(registry) - 1);
  out.insert(out.end(), registry, registry + sizeof(registry));
  Append(out, classes.size(), 4);
  Append(out, objects.size(), 4);
  // Remembers where the size of the data area goes; a zero holds the place until every object is
  // encoded.
  size_t dataSizeAt = out.size();
  Append(out, 0, 4);
  for (const hkx::Class& cls : classes) {
    out.push_back(uint8_t(cls.m_name.size()));
    out.insert(out.end(), cls.m_name.begin(), cls.m_name.end());
    Append(out, cls.m_version, 4);
    Append(out, cls.m_size, 4);
    Append(out, cls.m_members.size(), 4);
    for (const hkx::Member& member : cls.m_members) {
      out.push_back(uint8_t(member.m_name.size()));
      out.insert(out.end(), member.m_name.begin(), member.m_name.end());
      out.push_back(member.m_type);
      out.push_back(member.m_elementType);
      Append(out, member.m_offset, 4);
      // Shifted by one so that -1, no class, is written as 0 and class 0 as 1.
      Append(out, uint32_t(member.m_class + 1), 4);
    }
  }
  Encoder encoder(classes);
  for (const hkx::Object& object : objects) {
    Append(out, object.m_class, 4);
    const hkx::Class& cls = classes[object.m_class];
    size_t at = out.size();
    // The zero fill supplies the padding and the members without a value. Making the full room
    // first is also needed because Put does not write past the end.
    out.resize(at + cls.m_size, 0);
    encoder.Record(cls, object.m_members, out, at);
  }
  Put(out, dataSizeAt, encoder.m_data.size(), 4);
  out.insert(out.end(), encoder.m_data.begin(), encoder.m_data.end());
  return out;
}

bool HkxWriter::ParseDescription(const std::string& text, std::vector<hkx::Class>& classes,
                                 std::vector<hkx::Object>& objects, std::string* error) {
  // The parser counts on its root classes and root object being first, so anything left in the
  // vectors would shift the indices.
  classes.clear();
  objects.clear();
  Parser parser(classes, objects);
  if (parser.Parse(text, error)) return true;
  // A failed parse may have filled the vectors in part; the caller gets them empty.
  classes.clear();
  objects.clear();
  return false;
}

bool HkxWriter::WriteDescription(const std::string& text, std::vector<uint8_t>& out, std::string* error) {
  std::vector<hkx::Class> classes;
  std::vector<hkx::Object> objects;
  if (!ParseDescription(text, classes, objects, error)) return false;
  // Assigned only after a successful parse, so on failure the caller's bytes stay as they were.
  out = Write(classes, objects);
  return true;
}

bool HkxWriter::WriteDescriptionToFile(const std::string& text, const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!WriteDescription(text, bytes, error)) return false;
  // Opened only once the bytes are ready, so a bad description does not truncate a file that
  // already exists.
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check covers it along with
  // a failed write.
  if (!file) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace Hkx

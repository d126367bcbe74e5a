/*
 * Packs script instructions into a bit stream and walks such streams again. An instruction is an
 * opcode, for calls a count of variable arguments, then the arguments: a kind tag with a payload,
 * or a bare field for a jump target. Strings are stored as numbers from a process-wide table, and
 * the stream holds one reference per string argument, taken in EncodeArgument and dropped when
 * Release walks the stream. Nothing marks where an instruction ends, so skipping, visiting and
 * releasing decode from the start, with the same field widths as the encoder used.
 */
#include "QXScript/QXScriptByteCode.h"

#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXCRC32.h"
#include "QXCore/QXSpinLock.h"
#include "QXMain/QXBitReader.h"
#include "QXMain/QXBitWriter.h"
#include "QXScript/FixedStringReference.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXStorage.h"

namespace {

constexpr const char* kByteCodeFile = "QXScript\\QXScriptByteCode";

// The row number is the opcode stored in packed streams, so rows can't be reordered. The columns
// are the name, one signature letter per argument ('*' for a variable tail), and the lowest major
// and minor version that IsOpcodeAllowed accepts.
const QXScriptByteCode::OpcodeInfo kOpcodes[QXScriptByteCode::kOpcodeCount] = {
    {"Noop", "", 0, 6},          {"IAdd", "SII", 0, 6},        {"FAdd", "SFF", 0, 6},
    {"ISubtract", "SII", 0, 6},  {"FSubtract", "SFF", 0, 6},   {"IMultiply", "SII", 0, 6},
    {"FMultiply", "SFF", 0, 6},  {"IDivide", "SII", 0, 6},     {"FDivide", "SFF", 0, 6},
    {"IMod", "SII", 0, 6},       {"Not", "SA", 0, 6},          {"INegate", "SI", 0, 6},
    {"FNegate", "SF", 0, 6},     {"Assign", "SA", 0, 6},       {"Cast", "SA", 0, 6},
    {"CompareEQ", "SAA", 0, 6},  {"CompareLT", "SAA", 0, 6},   {"CompareLTE", "SAA", 0, 6},
    {"CompareGT", "SAA", 0, 6},  {"CompareGTE", "SAA", 0, 6},  {"Jump", "L", 0, 6},
    {"JumpT", "AL", 0, 6},       {"JumpF", "AL", 0, 6},        {"CallMethod", "NSS*", 0, 6},
    {"CallParent", "NS*", 0, 6}, {"CallStatic", "NNS*", 0, 6}, {"Return", "A", 0, 6},
    {"StrCat", "SQQ", 1, 0},     {"PropGet", "NSS", 3, 0},     {"PropSet", "NSA", 3, 0},
    {"ArrayCreate", "Su", 3, 1}, {"ArrayLength", "SS", 3, 1},  {"ArrayGetElement", "SSI", 3, 1},
    {"ArraySetElement", "SIA", 3, 1},
};

// The interned strings numbered for packed code; kept until exit.
struct StringTable {
  // Guards both containers below, which must change together.
  QXSpinLock m_lock;
  // The position is the string's number. Entries are not removed, so a number stays valid, and the
  // reference held here keeps the pointer used as a key in m_indices alive.
  std::vector<QXFixedString> m_strings;
  // Keyed by address, not by characters; this works because equal texts are interned to one
  // pointer.
  std::unordered_map<const char*, uint32_t> m_indices;
};

// The table is never deleted, so a stream released by a static destructor during exit can still
// look up its strings.
StringTable& GetStringTable() {
  static StringTable* table = new StringTable();
  return *table;
}

// Reads bit fields for the walks; a walk over a stream of known length
// refuses a field that would pass the end (reading on would leave the buffer).
struct BitSource {
  QXBitReader& m_reader;
  // The word that positions are counted from; null is allowed only with an unchecked limit.
  const uint32_t* m_base;
  uint32_t m_limit;  // bits from m_base; 0xFFFFFFFF: unchecked
  // Once false it stays false: later non-empty reads return 0 without moving the reader, so a walk
  // can test it once after several reads.
  bool m_ok = true;

  // Bits from m_base: a reader two words on, at bit 5, is at 2 * 32 + 5 = 69.
  uint32_t Position() const { return uint32_t(m_reader.GetWord() - m_base) * 32 + m_reader.GetBitPosition(); }
  bool Fits(uint32_t count) {
    // The sum is made in 64 bits so that a position near the 32-bit top can't wrap and pass the
    // test.
    if (m_limit != 0xFFFFFFFFu && (m_base == nullptr || uint64_t(Position()) + count > m_limit)) m_ok = false;
    return m_ok;
  }
  // A zero count reads nothing and isn't a failure; the width for locals is 0 when there are none.
  uint32_t Read(uint32_t count) { return count == 0 || !Fits(count) ? 0 : m_reader.Read(count); }
  uint32_t ReadWord() { return Fits(32) ? m_reader.ReadWord() : 0; }
};

// Folds the sign into the lowest bit so that small negative numbers also get small codes: 0, -1,
// 1, -2 become 0, 1, 2, 3. For a negative value the shift gives all ones, which inverts the
// doubled value.
uint32_t EncodeIntegerCode(int32_t value) { return (uint32_t(value) << 1) ^ uint32_t(value >> 31); }

uint32_t IntegerPayloadBits(int32_t value) {
  const uint32_t code = EncodeIntegerCode(value);
  // Must match the groups EncodeArgument writes: 6, 6 + 9 or 6 + 9 + 19 bits. Values -16 to 15
  // take the short form, -4096 to 4095 the middle one.
  return code < 32 ? 6 : code <= 8191 ? 15 : 34;
}

// Reads (or, without out, steps over) one argument's kind and payload.
// Releasing drops the reference the stream holds on a string argument.
void ReadArgumentBits(BitSource& source, uint32_t localWidth, uint32_t memberWidth, QXScriptByteCode::Argument* out,
                      bool release) {
  using Argument = QXScriptByteCode::Argument;
  const uint32_t kind = source.Read(QXScriptByteCode::kKindBits);
  const uint32_t payload = QXScriptByteCode::ReadArgumentPayload(source, kind, localWidth, memberWidth);
  Argument argument;
  switch (kind) {
    case Argument::kIdentifier:
    case Argument::kString: {
      // A failed read leaves no usable string number, so no reference may be dropped for it. A
      // plain skip needs no text and avoids the table's lock.
      if (!source.m_ok || (out == nullptr && !release)) break;
      const QXFixedString text = QXScriptByteCode::GetIndexedString(payload);
      // Undoes the reference EncodeArgument took for this argument; the local copy keeps the text
      // valid meanwhile.
      if (release) QXScript::DropFixedStringReference(text.c_str());
      argument = kind == Argument::kString ? Argument::MakeString(text) : Argument::MakeIdentifier(text);
      break;
    }
    case Argument::kInteger:
      // The payload is already the plain value here, with the sign folding undone.
      argument = Argument::MakeInteger(int32_t(payload));
      break;
    case Argument::kFloat: {
      float value;
      std::memcpy(&value, &payload, 4);
      argument = Argument::MakeFloat(value);
      break;
    }
    case Argument::kBool:
      argument = Argument::MakeBool(payload != 0);
      break;
    case Argument::kLocal:
      argument = Argument::MakeLocal(payload);
      break;
    case Argument::kMember:
      argument = Argument::MakeMember(payload);
      break;
    default:
      break;
  }
  // After a failed read the caller gets an empty argument, not one built from partial bits.
  if (out != nullptr) *out = source.m_ok ? argument : Argument();
}

}  // namespace

// ---- opcode table ----

const QXScriptByteCode::OpcodeInfo* QXScriptByteCode::GetOpcodeInfo(uint32_t opcode) {
  // Null for a number past the table, which callers must test before using the row.
  return opcode < kOpcodeCount ? &kOpcodes[opcode] : nullptr;
}

// Versions compare major first, minor only on a tie: an opcode marked 3, 1 is refused for 3.0 and
// accepted for 3.1 and 4.0. An unknown opcode is refused.
bool QXScriptByteCode::IsOpcodeAllowed(uint32_t opcode, uint32_t majorVersion, uint32_t minorVersion) {
  const OpcodeInfo* info = GetOpcodeInfo(opcode);
  if (info == nullptr) return false;
  return majorVersion > info->m_majorVersion ||
         (majorVersion == info->m_majorVersion && minorVersion >= info->m_minorVersion);
}

// Wording for messages about a wrong argument. Letters without a phrase give null, among them 'A',
// which many signatures use.
const char* QXScriptByteCode::GetSignatureLetterText(char letter) {
  switch (letter) {
    case 'S': return "an identifier";
    case 'I': return "an integer literal or an identifier";
    case 'F': return "a float literal or an identifier";
    case 'L': return "a label";
    case 'N': return "a type, property, or function name";
    case 'Q': return "a string literal or an identifier";
    case 'u': return "an unsigned integer literal";
    case '*': return "an unsigned int count for variable length arguments";
    default: return nullptr;
  }
}

uint32_t QXScriptByteCode::GetArgumentCount(uint32_t opcode, uint32_t variableCount) {
  const OpcodeInfo* info = GetOpcodeInfo(opcode);
  if (info == nullptr) return 0;
  // With "NSS*" and a variable count of 2 this gives 4 - 1 + 2 = 5 arguments.
  const uint32_t fixed = uint32_t(std::strlen(info->m_signature));
  // The '*' letter stands for the variable arguments, not an argument of its own.
  return HasCallCount(opcode) ? fixed - 1 + variableCount : fixed;
}

// Tells the walks which argument has no kind tag and is read as a bare field of the jump width. It
// must agree with the place of 'L' in the signatures.
uint32_t QXScriptByteCode::GetJumpTargetIndex(uint32_t opcode) {
  if (opcode == kJump) return 0;
  if (opcode == kJumpT || opcode == kJumpF) return 1;
  return kInvalidIndex;
}

// ---- interned strings ----

uint32_t QXScriptByteCode::GetStringIndex(const QXFixedString& text) {
  StringTable& table = GetStringTable();
  // Held over both the search and the insertion, so two threads can't number the same string
  // twice.
  QXSpinLockGuard guard(&table.m_lock);
  const auto found = table.m_indices.find(text.c_str());
  if (found != table.m_indices.end()) return found->second;
  const uint32_t index = uint32_t(table.m_strings.size());
  // The number must fit its field in the stream. A full table adds nothing and returns 0, and the
  // read-back in EncodeArgument then finds a different string.
  if (index >= (1u << kStringIndexBits)) {
    ReportAssertionFailure(kByteCodeFile, __LINE__, "Too many strings for packed script code");
    return 0;
  }
  // The vector takes its reference along with the map entry, because the map stores only the bare
  // pointer.
  table.m_strings.push_back(text);
  table.m_indices.emplace(text.c_str(), index);
  return index;
}

QXFixedString QXScriptByteCode::GetIndexedString(uint32_t index) {
  StringTable& table = GetStringTable();
  QXSpinLockGuard guard(&table.m_lock);
  // Returns a copy made while the lock is held, since another thread's insertion may move the
  // vector's storage. An unknown number gives the empty string.
  return index < table.m_strings.size() ? table.m_strings[index] : GetEmptyFixedString();
}

// ---- arguments ----

QXScriptByteCode::Argument QXScriptByteCode::Argument::MakeInteger(int32_t value) {
  Argument argument;
  argument.m_kind = kInteger;
  argument.m_word = uint32_t(value);
  return argument;
}

QXScriptByteCode::Argument QXScriptByteCode::Argument::MakeFloat(float value) {
  Argument argument;
  argument.m_kind = kFloat;
  // Copies the bit pattern, so the word isn't a converted number; GetFloat reverses this.
  std::memcpy(&argument.m_word, &value, 4);
  return argument;
}

QXScriptByteCode::Argument QXScriptByteCode::Argument::MakeBool(bool value) {
  Argument argument;
  argument.m_kind = kBool;
  argument.m_word = value ? 1 : 0;
  return argument;
}

QXScriptByteCode::Argument QXScriptByteCode::Argument::MakeLocal(uint32_t index) {
  Argument argument;
  argument.m_kind = kLocal;
  argument.m_word = index;
  return argument;
}

QXScriptByteCode::Argument QXScriptByteCode::Argument::MakeMember(uint32_t index) {
  Argument argument;
  argument.m_kind = kMember;
  argument.m_word = index;
  return argument;
}

QXScriptByteCode::Argument::Argument(const Argument& other)
    : m_kind(other.m_kind), m_word(other.m_word), m_text(other.m_text) {}

QXScriptByteCode::Argument& QXScriptByteCode::Argument::operator=(const Argument& other) {
  m_text = other.m_text;  // the new reference is taken before the old goes
  m_kind = other.m_kind;
  m_word = other.m_word;
  return *this;
}

QXScriptByteCode::Argument::~Argument() = default;

float QXScriptByteCode::Argument::GetFloat() const {
  // The word is shared by several kinds, so bits of another kind must not be read as a float.
  if (m_kind != kFloat) return 0.0f;
  float value;
  std::memcpy(&value, &m_word, 4);
  return value;
}

// Gives the empty string for another kind or a null text, so callers needn't test for null.
const QXFixedString& QXScriptByteCode::Argument::GetIdentifier() const {
  return m_kind == kIdentifier && !m_text.IsNull() ? m_text : GetEmptyFixedString();
}

const QXFixedString& QXScriptByteCode::Argument::GetString() const {
  return m_kind == kString && !m_text.IsNull() ? m_text : GetEmptyFixedString();
}

bool QXScriptByteCode::Argument::operator==(const Argument& other) const {
  if (m_kind != other.m_kind) return false;
  switch (m_kind) {
    case kNone: return true;
    case kIdentifier:
    case kString: return m_text == other.m_text;
    case kFloat: return GetFloat() == other.GetFloat();
    case kBool: return (m_word != 0) == (other.m_word != 0);
    default: return m_word == other.m_word;
  }
}

// Reads one kind byte and then a payload laid out as WriteValueRecord writes it. The argument is
// reset beforehand and filled only after a successful read, so a false return leaves it empty.
bool QXScriptByteCode::Argument::ReadValueRecord(QXStorage& storage, QXScript::ScriptStringTableReader& strings) {
  *this = Argument();
  uint8_t kind = 0;
  if (storage.Read(1, &kind) != 0) return false;
  switch (kind) {
    case kNone: return true;
    case kIdentifier:
    case kString: {
      QXFixedString text;
      if (!strings.ReadReference(storage, text)) return false;
      *this = kind == kIdentifier ? MakeIdentifier(text) : MakeString(text);
      return true;
    }
    // Both kinds are stored as the raw 32-bit word; only the kind byte tells them apart.
    case kInteger:
    case kFloat: {
      uint32_t bits = 0;
      if (storage.ReadU32(bits) != 0) return false;
      m_kind = kind;
      m_word = bits;
      return true;
    }
    case kBool: {
      uint8_t value = 0;
      if (storage.Read(1, &value) != 0) return false;
      *this = MakeBool(value != 0);
      return true;
    }
    // These hold indices rather than literal values, and a value record can't carry them.
    case kLocal:
    case kMember:
      ReportAssertionFailure(kByteCodeFile, __LINE__, "Invalid bytecode argument type on read");
      return false;
    default:
      return false;
  }
}

bool QXScriptByteCode::Argument::WriteValueRecord(QXStorage& storage,
                                                  const QXScript::ScriptStringTableWriter& strings) const {
  // Relies on the enum order, in which locals and members come after kBool. Testing first means
  // that a refused argument writes nothing.
  if (m_kind > kBool) {
    ReportAssertionFailure(kByteCodeFile, __LINE__, "Invalid bytecode argument type on write");
    return false;
  }
  const uint8_t kind = uint8_t(m_kind);
  // If a later write fails, this byte has already gone out, so the storage then holds a partial
  // record.
  if (storage.Write(1, &kind) != 0) return false;
  switch (m_kind) {
    case kIdentifier:
    case kString: return strings.WriteReference(storage, m_text);
    case kInteger:
    case kFloat: return storage.WriteU32(m_word) == 0;
    case kBool: {
      const uint8_t value = m_word != 0 ? 1 : 0;
      return storage.Write(1, &value) == 0;
    }
    default: return true;
  }
}

// Has to follow EncodeArgument exactly, as DecodeArgument compares the bits consumed with it.
// Integer 20 has code 40, so it takes the kind bits plus 15.
uint32_t QXScriptByteCode::GetArgumentBitSize(const Argument& argument, uint32_t localWidth, uint32_t memberWidth) {
  switch (argument.GetKind()) {
    case Argument::kIdentifier:
    case Argument::kString: return kKindBits + kStringIndexBits;
    case Argument::kInteger: return kKindBits + IntegerPayloadBits(argument.GetInteger());
    case Argument::kFloat: return kKindBits + 32;
    case Argument::kBool: return kKindBits + 1;
    case Argument::kLocal: return kKindBits + localWidth;
    case Argument::kMember: return kKindBits + memberWidth;
    default: return kKindBits;
  }
}

QXScriptByteCode::Argument QXScriptByteCode::ReadArgument(QXBitReader& reader, uint32_t localWidth,
                                                          uint32_t memberWidth) {
  // No limit is known here, so the caller must place the reader at the start of a complete
  // argument.
  BitSource source{reader, nullptr, 0xFFFFFFFFu};
  Argument argument;
  ReadArgumentBits(source, localWidth, memberWidth, &argument, false);
  return argument;
}

// Reads like ReadArgument, then checks the bits consumed against GetArgumentBitSize and against a
// second pass that only skips. Differences are reported, but the argument is returned all the
// same.
QXScriptByteCode::Argument QXScriptByteCode::DecodeArgument(QXBitReader& reader, uint32_t localWidth,
                                                            uint32_t memberWidth) {
  const QXBitReader start = reader;
  Argument argument = ReadArgument(reader, localWidth, memberWidth);
  const auto consumed = [&](const QXBitReader& end) {
    // Unsigned wrap does no harm: from bit 30 to bit 4 of the next word is 32 + 4 - 30 = 6.
    return uint32_t(end.GetWord() - start.GetWord()) * 32 + end.GetBitPosition() - start.GetBitPosition();
  };
  if (consumed(reader) != GetArgumentBitSize(argument, localWidth, memberWidth)) {
    ReportAssertionFailure(kByteCodeFile, __LINE__, "Argument size mismatch on read");
  }
  QXBitReader skip = start;
  BitSource source{skip, nullptr, 0xFFFFFFFFu};
  ReadArgumentBits(source, localWidth, memberWidth, nullptr, false);
  if (skip.GetWord() != reader.GetWord() || skip.GetBitPosition() != reader.GetBitPosition()) {
    ReportAssertionFailure(kByteCodeFile, __LINE__, "Argument skip mismatch on read");
  }
  return argument;
}

void QXScriptByteCode::EncodeArgument(QXBitWriter& writer, const Argument& argument, uint32_t localWidth,
                                      uint32_t memberWidth) {
  // A copy that remembers where the argument begins, for the read-back at the end.
  const QXBitWriter start = writer;
  const uint32_t kind = argument.GetKind();
  writer.Write(kind, kKindBits);
  switch (kind) {
    case Argument::kIdentifier:
    case Argument::kString: {
      const QXFixedString& text = kind == Argument::kString ? argument.GetString() : argument.GetIdentifier();
      // This reference belongs to the stream, which stores only a number; Release finds it again
      // by decoding the argument.
      QXScript::TakeFixedStringReference(text);
      writer.Write(GetStringIndex(text), kStringIndexBits);
      break;
    }
    case Argument::kInteger: {
      const uint32_t code = EncodeIntegerCode(argument.GetInteger());
      if (code < 32) {
        // Five code bits, with 0x20 marking that nothing follows. The value 3 has code 6 and is
        // written as 0x26.
        writer.Write(code | 0x20, 6);
      } else if (code <= 8191) {
        writer.Write(code & 0x1F, 6);
        // The first group went out without its 0x20 mark, so the reader goes on; 0x100 marks the
        // end here. The value 100 has code 200, written as 8 and then 0x106.
        writer.Write((code >> 5) | 0x100, 9);
      } else {
        writer.Write(code & 0x1F, 6);
        writer.Write((code >> 5) & 0xFF, 9);
        // Neither earlier group carries a mark, and the remaining 19 bits complete 5 + 8 + 19 =
        // 32. The value 4096 has code 8192, written as 0, 0, 1.
        writer.Write(code >> 13, 19);
      }
      break;
    }
    case Argument::kFloat: {
      const float value = argument.GetFloat();
      uint32_t bits;
      std::memcpy(&bits, &value, 4);
      writer.WriteWord(bits);
      break;
    }
    case Argument::kBool:
      writer.Write(argument.GetBool() ? 1 : 0, 1);
      break;
    case Argument::kLocal:
    case Argument::kMember: {
      const bool local = kind == Argument::kLocal;
      const uint32_t width = local ? localWidth : memberWidth;
      const uint32_t index = local ? argument.GetLocalIndex() : argument.GetMemberIndex();
      // The width is tested before the shift because shifting a 32-bit value by 32 is undefined. A
      // width of 3 holds indices 0 to 7.
      if (width == 0 || width > 31 || (index >> width) != 0) {
        ReportAssertionFailure(kByteCodeFile, __LINE__, local ? "Wrong LocalVar bits size" : "Wrong MemberVar bits size");
      }
      // With a width of 0 or above 31 only the kind tag is written.
      if (width != 0 && width <= 31) writer.Write(index, width);
      break;
    }
    default:
      break;
  }
  // Decodes what was just written from the same buffer. Both the value and the end position must
  // match, because one surplus bit would shift every later argument. A mismatch is only reported;
  // the bits stay.
  QXBitReader check(start.GetWord(), start.GetBitPosition());
  const Argument written = ReadArgument(check, localWidth, memberWidth);
  if (written != argument || check.GetWord() != writer.GetWord() ||
      check.GetBitPosition() != writer.GetBitPosition()) {
    ReportAssertionFailure(kByteCodeFile, __LINE__, "Mismatch between written and read bitstreams");
  }
}

void QXScriptByteCode::WriteInstructionHeader(QXBitWriter& writer, uint32_t opcode, uint32_t argumentCount) {
  writer.Write(opcode, kOpcodeBits);
  // Stores only the arguments beyond the fixed ones, two for CallParent and three for the other
  // calls, which is what GetArgumentCount adds back: 5 arguments of a CallMethod store 2. The
  // count must not be below the fixed number, or the subtraction wraps.
  if (HasCallCount(opcode)) writer.Write(argumentCount - (opcode == kCallParent ? 2 : 3), kCallCountBits);
}

uint32_t QXScriptByteCode::GetInstructionHeaderBitSize(uint32_t opcode) {
  return kOpcodeBits + (HasCallCount(opcode) ? kCallCountBits : 0);
}

// Finds the smallest width whose range exceeds the whole stream length. The jump fields are part
// of that length, so each wider try is measured anew: 100 other bits and 2 jumps fail at 6 (112
// against 64) and fit at 7 (114 against 128).
uint32_t QXScriptByteCode::ComputeJumpWidth(uint64_t nonJumpBits, uint32_t jumpCount) {
  uint32_t width = 1;
  while (width < 32 && nonJumpBits + uint64_t(jumpCount) * width >= (uint64_t(1) << width)) ++width;
  return width;
}

// Index 0 still needs one bit; 7 needs 3 and 8 needs 4. Without locals the field vanishes. The
// result may reach 32, while EncodeArgument accepts at most 31.
uint32_t QXScriptByteCode::ComputeLocalWidth(bool hasLocals, uint32_t largestLocalIndex) {
  if (!hasLocals) return 0;
  uint32_t width = 1;
  while (width < 32 && (uint64_t(1) << width) <= largestLocalIndex) ++width;
  return width;
}

uint32_t QXScriptByteCode::ComputeMemberWidth(bool hasMemberMap, uint32_t largestMemberIndex) {
  if (!hasMemberMap) return 0;
  return ComputeLocalWidth(true, largestMemberIndex);
}

// ---- the stream ----

QXScriptByteCode::QXScriptByteCode(uint32_t* buffer, uint32_t bitLength, uint16_t jumpWidth, uint8_t localWidth,
                                   uint8_t memberWidth)
    : m_bitLength(bitLength),
      m_jumpWidth(jumpWidth),
      m_localWidth(localWidth),
      m_memberWidth(memberWidth),
      m_buffer(buffer) {}

QXScriptByteCode& QXScriptByteCode::operator=(QXScriptByteCode&& other) noexcept {
  // Without this test, Release would destroy the very stream that is to be kept.
  if (this == &other) return *this;
  // The old stream has to be released while its own length and widths are still set, since the
  // walk needs them.
  Release();
  m_bitLength = other.m_bitLength;
  m_jumpWidth = other.m_jumpWidth;
  m_localWidth = other.m_localWidth;
  m_memberWidth = other.m_memberWidth;
  m_buffer = other.m_buffer;
  other.m_bitLength = 0;
  other.m_jumpWidth = 0;
  other.m_localWidth = 0;
  other.m_memberWidth = 0;
  // The source gives up the buffer, so its references are dropped and its memory freed only once,
  // by the new owner.
  other.m_buffer = nullptr;
  return *this;
}

// The reader must point into this stream's own buffer, or the difference means nothing.
uint32_t QXScriptByteCode::GetPosition(const QXBitReader& reader) const {
  return uint32_t(reader.GetWord() - m_buffer) * 32 + reader.GetBitPosition();
}

// Moves the reader past one instruction, and with release also drops its string references. After
// false the reader may stand inside an instruction, so the walk can't go on from there.
bool QXScriptByteCode::SkipInstruction(QXBitReader& reader, const char* message, bool release) const {
  BitSource source{reader, m_buffer, m_bitLength};
  const uint32_t opcode = source.Read(kOpcodeBits);
  if (!source.m_ok || opcode >= kOpcodeCount) {
    ReportAssertionFailure(kByteCodeFile, __LINE__, message);
    return false;
  }
  const uint32_t variable = HasCallCount(opcode) ? source.Read(kCallCountBits) : 0;
  const uint32_t count = GetArgumentCount(opcode, variable);
  const uint32_t jump = GetJumpTargetIndex(opcode);
  for (uint32_t i = 0; i < count && source.m_ok; ++i) {
    if (i == jump) {
      // A jump target has no kind tag; reading one would put the rest of the walk out of step.
      source.Read(m_jumpWidth);
    } else {
      ReadArgumentBits(source, m_localWidth, m_memberWidth, nullptr, release);
    }
  }
  if (!source.m_ok) ReportAssertionFailure(kByteCodeFile, __LINE__, message);
  return source.m_ok;
}

// The references can be found only by decoding, so the stream is walked before the buffer is
// freed. After a bad instruction the walk stops, but the buffer is still freed. The fields end up
// zero, so a second call has nothing to release.
void QXScriptByteCode::Release() {
  if (m_buffer != nullptr) {
    QXBitReader reader(m_buffer);
    bool inSync = true;
    while (GetPosition(reader) < m_bitLength) {
      if (!SkipInstruction(reader, "Unexpected instruction in arStream, possible loss of sync", true)) {
        inSync = false;
        break;
      }
    }
    if (!inSync || GetPosition(reader) != m_bitLength) {
      ReportAssertionFailure(kByteCodeFile, __LINE__, "Unexpected out-of-sync releasing instruction stream");
    }
    delete[] m_buffer;
  }
  m_buffer = nullptr;
  m_bitLength = 0;
  m_jumpWidth = 0;
  m_localWidth = 0;
  m_memberWidth = 0;
}

uint32_t QXScriptByteCode::GetInstructionCount() const {
  // The index belonging to the end offset equals the number of instructions; a stream that can't
  // be walked to its end counts as 0.
  return GetInstructionIndex(m_bitLength) == kInvalidIndex ? 0 : GetInstructionIndex(m_bitLength);
}

// Only exact instruction starts and the stream's end have an index. With instructions at 0, 20 and
// 45, offset 20 gives 1, while 30 gives kInvalidIndex because the walk steps from 20 to 45.
uint32_t QXScriptByteCode::GetInstructionIndex(uint32_t bitOffset) const {
  if (m_buffer == nullptr) return bitOffset == 0 ? 0 : kInvalidIndex;
  QXBitReader reader(m_buffer);
  uint32_t index = 0;
  while (GetPosition(reader) < bitOffset && GetPosition(reader) < m_bitLength) {
    if (!SkipInstruction(reader, "Unexpected instruction in arStream, possible loss of sync", false)) {
      return kInvalidIndex;
    }
    ++index;
  }
  return GetPosition(reader) == bitOffset ? index : kInvalidIndex;
}

// The reverse of GetInstructionIndex. An index at or past the instruction count gives the stream's
// length, as does a failed walk, so that result need not mean a real instruction.
uint32_t QXScriptByteCode::GetInstructionBitOffset(uint32_t index) const {
  if (m_buffer == nullptr) return m_bitLength;
  QXBitReader reader(m_buffer);
  for (uint32_t i = 0; i < index; ++i) {
    if (GetPosition(reader) >= m_bitLength) return m_bitLength;
    if (!SkipInstruction(reader, "Unexpected instruction in arStream, possible loss of sync", false)) {
      return m_bitLength;
    }
  }
  return GetPosition(reader);
}

void QXScriptByteCode::Visit(IVisitor& visitor) const {
  if (m_buffer == nullptr) return;
  QXBitReader reader(m_buffer);
  const char* const message = "Unexpected instruction in stream, possible loss of sync";
  while (GetPosition(reader) < m_bitLength) {
    const uint32_t offset = GetPosition(reader);
    BitSource source{reader, m_buffer, m_bitLength};
    const uint32_t opcode = source.Read(kOpcodeBits);
    if (!source.m_ok || opcode >= kOpcodeCount) {
      ReportAssertionFailure(kByteCodeFile, __LINE__, message);
      return;
    }
    const uint32_t variable = HasCallCount(opcode) ? source.Read(kCallCountBits) : 0;
    const uint32_t count = GetArgumentCount(opcode, variable);
    const uint32_t jump = GetJumpTargetIndex(opcode);
    // Any answer but 1 ends the whole visit, before the arguments are read.
    bool handing = visitor.OnInstruction(opcode, offset, count) == 1;
    if (!handing) return;
    for (uint32_t i = 0; i < count && source.m_ok; ++i) {
      Argument argument;
      if (i == jump) {
        // The target arrives as a plain integer argument, so a visitor must tell it from a literal
        // by the opcode and the argument's place.
        argument = Argument::MakeInteger(int32_t(source.Read(m_jumpWidth)));
      } else {
        // Once the visitor has declined, the remaining arguments are still stepped over to reach
        // the next instruction, but without looking up strings.
        ReadArgumentBits(source, m_localWidth, m_memberWidth, handing ? &argument : nullptr, false);
      }
      // An answer other than 1 ends only this instruction's arguments; the visit resumes with the
      // next instruction.
      if (handing && source.m_ok) handing = visitor.OnArgument(argument) == 1;
    }
    if (!source.m_ok) {
      ReportAssertionFailure(kByteCodeFile, __LINE__, message);
      return;
    }
  }
}

uint32_t QXScriptByteCode::GetChecksum() const {
  if (m_buffer == nullptr || m_bitLength == 0) return 0;
  uint32_t crc = 0;
  // Covers whole words, so the unused bits of the last word count too and must be equal for equal
  // streams to match. Strings enter as their table numbers, so the result also depends on the
  // order in which strings were numbered.
  CalculateCRC32(crc, m_buffer, GetWordCount(m_bitLength) * 4);
  return crc;
}

#pragma once
// QXScriptByteCode: the packed code of a linked script function, with the
// opcode table and the argument value (QXScriptByteCode::Argument) that
// instructions carry before they are packed.
//
// Instructions are bit fields packed least significant first (QXBitReader,
// QXBitWriter): a 6-bit opcode, for the three call opcodes a 9-bit count of
// variable arguments, then the arguments. A jump target is J bits holding the
// absolute bit offset of the target instruction (the bit length for the end
// of the function); every other argument is a 3-bit kind and its payload.
// Strings are held by their index in the process-wide table of interned
// strings (equal texts, equal index); the packed code holds one reference
// on each string argument's text until Release. Any thread may read packed
// code; it is built once and not changed.

#include <cstdint>

#include "QXSystem/QXFixedString.h"

class QXBitReader;
class QXBitWriter;
class QXStorage;

namespace QXScript {
class ScriptStringTableReader;
class ScriptStringTableWriter;
}  // namespace QXScript

class QXScriptByteCode {
 public:
  enum Opcode : uint32_t {
    kNoop, kIAdd, kFAdd, kISubtract, kFSubtract, kIMultiply, kFMultiply, kIDivide, kFDivide, kIMod, kNot,
    kINegate, kFNegate, kAssign, kCast, kCompareEQ, kCompareLT, kCompareLTE, kCompareGT, kCompareGTE, kJump,
    kJumpT, kJumpF, kCallMethod, kCallParent, kCallStatic, kReturn, kStrCat, kPropGet, kPropSet, kArrayCreate,
    kArrayLength, kArrayGetElement, kArraySetElement,
    kOpcodeCount,
  };
  static constexpr uint32_t kMaxVariableArguments = 511;
  static constexpr uint32_t kOpcodeBits = 6;
  static constexpr uint32_t kCallCountBits = 9;
  static constexpr uint32_t kKindBits = 3;
  static constexpr uint32_t kStringIndexBits = 30;
  static constexpr uint32_t kInvalidIndex = 0xFFFFFFFFu;

  struct OpcodeInfo {
    const char* m_name;
    // One letter per fixed argument (S, I, F, A, L, N, Q, u); '*' ends a
    // signature whose variable arguments follow.
    const char* m_signature;
    uint8_t m_majorVersion;
    uint8_t m_minorVersion;
  };
  // The opcode's row; null from 0x22 up.
  static const OpcodeInfo* GetOpcodeInfo(uint32_t opcode);
  // Whether a compiled file of this version may use the opcode.
  static bool IsOpcodeAllowed(uint32_t opcode, uint32_t majorVersion, uint32_t minorVersion);
  // The words of the message "Argument %u on instruction %s must be %s" for a signature letter; null for 'A'.
  static const char* GetSignatureLetterText(char letter);
  // The instruction's argument count with variableCount variable arguments.
  static uint32_t GetArgumentCount(uint32_t opcode, uint32_t variableCount);
  // Whether the opcode carries the 9-bit count; and the argument index of a jump's target (kInvalidIndex for others).
  static bool HasCallCount(uint32_t opcode) { return opcode >= kCallMethod && opcode <= kCallStatic; }
  static uint32_t GetJumpTargetIndex(uint32_t opcode);

  class Argument {
   public:
    enum Kind : uint32_t { kNone, kIdentifier, kString, kInteger, kFloat, kBool, kLocal, kMember };

    Argument() = default;
    static Argument MakeIdentifier(const QXFixedString& name) { return Argument(kIdentifier, name); }
    static Argument MakeString(const QXFixedString& text) { return Argument(kString, text); }
    static Argument MakeInteger(int32_t value);
    static Argument MakeFloat(float value);
    static Argument MakeBool(bool value);
    static Argument MakeLocal(uint32_t index);
    static Argument MakeMember(uint32_t index);
    Argument(const Argument& other);
    Argument& operator=(const Argument& other);
    ~Argument();

    uint32_t GetKind() const { return m_kind; }
    int32_t GetInteger() const { return m_kind == kInteger ? int32_t(m_word) : 0; }
    float GetFloat() const;
    bool GetBool() const { return m_kind == kBool && m_word != 0; }
    uint32_t GetLocalIndex() const { return m_kind == kLocal ? m_word : 0; }
    uint32_t GetMemberIndex() const { return m_kind == kMember ? m_word : 0; }
    // The text of an identifier, respectively a string; the empty string for other kinds.
    const QXFixedString& GetIdentifier() const;
    const QXFixedString& GetString() const;
    // Kinds equal and: none always; floats as floats; bools by truth; the rest by payload.
    bool operator==(const Argument& other) const;
    bool operator!=(const Argument& other) const { return !(*this == other); }

    // A value record of a compiled file or save: u8 kind, then nothing (0),
    // a u16 string reference (1, 2), 4 bytes (3, 4) or a u8 (5, non-zero
    // true), in the storage's byte order. Reading refuses kinds 6 and 7
    // ("Invalid bytecode argument type on read") and 8 up; writing refuses
    // kinds 6 and 7 ("Invalid bytecode argument type on write"). False on a
    // short read or write or a reference the table does not hold.
    [[nodiscard]] bool ReadValueRecord(QXStorage& storage, QXScript::ScriptStringTableReader& strings);
    [[nodiscard]] bool WriteValueRecord(QXStorage& storage, const QXScript::ScriptStringTableWriter& strings) const;

   private:
    Argument(uint32_t kind, const QXFixedString& text) : m_kind(kind), m_text(text) {}
    uint32_t m_kind = kNone;
    uint32_t m_word = 0;
    QXFixedString m_text{nullptr};  // kinds 1 and 2
  };

  // OnInstruction answers 1 to have the instruction's arguments handed to
  // OnArgument (a jump target as an integer holding the bit offset), which
  // answers 1 to go on; anything else stops.
  class IVisitor {
   public:
    virtual ~IVisitor() = default;
    virtual uint32_t OnInstruction(uint32_t opcode, uint32_t bitOffset, uint32_t argumentCount) = 0;
    virtual uint32_t OnArgument(const Argument& argument) = 0;
  };

  QXScriptByteCode() = default;
  // Takes the buffer (new[]; (bitLength + 31) / 32 words) and the widths.
  QXScriptByteCode(uint32_t* buffer, uint32_t bitLength, uint16_t jumpWidth, uint8_t localWidth, uint8_t memberWidth);
  QXScriptByteCode(const QXScriptByteCode&) = delete;
  QXScriptByteCode& operator=(const QXScriptByteCode&) = delete;
  // Releases this stream first; the source is left empty.
  QXScriptByteCode& operator=(QXScriptByteCode&& other) noexcept;
  ~QXScriptByteCode() { Release(); }

  // Drops the references of the string arguments, frees the buffer, zeroes the fields.
  void Release();

  uint32_t GetBitLength() const { return m_bitLength; }
  uint16_t GetJumpWidth() const { return m_jumpWidth; }
  uint8_t GetLocalWidth() const { return m_localWidth; }
  uint8_t GetMemberWidth() const { return m_memberWidth; }
  const uint32_t* GetBuffer() const { return m_buffer; }
  static uint32_t GetWordCount(uint32_t bitLength) { return (bitLength + 31) / 32; }

  uint32_t GetInstructionCount() const;
  // The index of the instruction starting at the offset (the count for the
  // bit length); kInvalidIndex for an offset inside an instruction or on loss of sync.
  uint32_t GetInstructionIndex(uint32_t bitOffset) const;
  // The bit offset of instruction index; the bit length at or past the end or on loss of sync.
  uint32_t GetInstructionBitOffset(uint32_t index) const;
  void Visit(IVisitor& visitor) const;
  // CRC-32 of the buffer's words; 0 for an empty stream.
  uint32_t GetChecksum() const;

  // Packing and reading single arguments (not jump targets) with the widths L and M.
  static uint32_t GetArgumentBitSize(const Argument& argument, uint32_t localWidth, uint32_t memberWidth);
  // Reads the argument at the reader, checking the bits it took against its size.
  static Argument DecodeArgument(QXBitReader& reader, uint32_t localWidth, uint32_t memberWidth);
  // The payload of an argument whose kind has just been read, as one word:
  // a string or identifier's table index, the integer, the float's bits,
  // the bool (0 or 1), or the local or member index; 0 for the other kinds.
  // Reader has Read (1-31 bits) and ReadWord: the walks over a stream use
  // their checked source, the interpreter its bit reader, with no argument
  // object made (always inline: the interpreter calls it for every operand).
  template <class Reader>
  [[gnu::always_inline]] static uint32_t ReadArgumentPayload(Reader& reader, uint32_t kind, uint32_t localWidth, uint32_t memberWidth) {
    // Locals and integers first, by tests rather than a table: they are most
    // operands, and a jump through a table mispredicts as the kinds alternate.
    if (kind == Argument::kLocal) return localWidth != 0 ? reader.Read(localWidth) : 0;
    if (kind == Argument::kInteger) {
      // 6 bits with 0x20 set hold codes below 32; else 9 more, whose top bit
      // set ends codes up to 8,191; else 19 more.
      uint32_t code = reader.Read(6);
      if ((code & 0x20) != 0) {
        code &= 0x1F;
      } else {
        code += reader.Read(9) << 5;
        code = (code & 0x2000) != 0 ? code & 0x1FFF : code + (reader.Read(19) << 13);
      }
      // Even codes are the values from 0 up, odd ones the negative values.
      return (code & 1) == 0 ? code >> 1 : ~(code >> 1);
    }
    switch (kind) {
      case Argument::kIdentifier:
      case Argument::kString: return reader.Read(kStringIndexBits);
      case Argument::kFloat: return reader.ReadWord();
      case Argument::kBool: return reader.Read(1);
      case Argument::kMember: return memberWidth != 0 ? reader.Read(memberWidth) : 0;
      default: return 0;
    }
  }
  // Writes the argument at the writer (a string argument takes a reference
  // for the stream) and checks that it reads back equal.
  static void EncodeArgument(QXBitWriter& writer, const Argument& argument, uint32_t localWidth,
                             uint32_t memberWidth);
  // The opcode and, for the call opcodes, the count field of an instruction of argumentCount arguments.
  static void WriteInstructionHeader(QXBitWriter& writer, uint32_t opcode, uint32_t argumentCount);
  static uint32_t GetInstructionHeaderBitSize(uint32_t opcode);

  // The widths: J is the least (at least 1) with nonJumpBits + jumpCount * J
  // below 2^J; L and M the least (at least 1) with 2^width above the
  // largest index, L 0 without locals, M 0 without a member map and 1 when
  // only "self" and "::State" are used (largestMember below 2).
  static uint32_t ComputeJumpWidth(uint64_t nonJumpBits, uint32_t jumpCount);
  static uint32_t ComputeLocalWidth(bool hasLocals, uint32_t largestLocalIndex);
  static uint32_t ComputeMemberWidth(bool hasMemberMap, uint32_t largestMemberIndex);

  // The process-wide table of interned strings: a string's index (the
  // table keeps a reference on every string it numbers) and the string of an
  // index (the empty string for an unknown one).
  static uint32_t GetStringIndex(const QXFixedString& text);
  static QXFixedString GetIndexedString(uint32_t index);

 private:
  // Steps over one instruction at the reader; false on loss of sync
  // (reported with message). Releasing drops the string references it passes.
  bool SkipInstruction(QXBitReader& reader, const char* message, bool release) const;
  static bool SkipArgument(QXBitReader& reader, uint32_t localWidth, uint32_t memberWidth, bool release);
  static Argument ReadArgument(QXBitReader& reader, uint32_t localWidth, uint32_t memberWidth);
  uint32_t GetPosition(const QXBitReader& reader) const;

  uint32_t m_bitLength = 0;
  uint16_t m_jumpWidth = 0;
  uint8_t m_localWidth = 0;
  uint8_t m_memberWidth = 0;
  uint32_t* m_buffer = nullptr;
};

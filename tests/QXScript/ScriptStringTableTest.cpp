// The string tables in front of compiled scripts and saves: reading with
// lazy interning and its edge cases, texts of any length kept whole, the
// writer's numbering and bytes in either order, and the type names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXMemStorage.h"
#include "ScriptTestSupport.h"
#include "StubMachine.h"

namespace {

using QXScript::ScriptStringTableReader;
using QXScript::ScriptStringTableWriter;

// u16 little-endian.
std::string U16(uint32_t value) { return std::string{char(value & 0xFF), char((value >> 8) & 0xFF)}; }

// Builds the little-endian form the reader expects, a u16 count and then a u16 length and the
// bytes of each text, without terminators. A table of just "ab" is 01 00 02 00 61 62. U16 keeps
// only the low 16 bits, so neither the count nor a text's size may exceed 65,535.
std::string Table(const std::vector<std::string>& texts) {
  std::string bytes = U16(uint32_t(texts.size()));
  for (const std::string& text : texts) bytes += U16(uint32_t(text.size())) + text;
  return bytes;
}

// Reads a reference of index from a storage over its two bytes.
bool Reference(ScriptStringTableReader& reader, uint32_t index, QXFixedString& out) {
  // The storage is given a pointer into this string, so the bytes are kept in a named local that
  // outlives the read.
  std::string bytes = U16(index);
  QXMemStorage storage(bytes.data(), 2);
  return reader.ReadReference(storage, out);
}

}  // namespace

TEST(ScriptStringTableReader, TablesReadAndTheirReferencesResolveAsTheEdgeCasesSay) {
  struct Ref {
    uint32_t m_index;
    bool m_ok;
    // What the output string holds afterwards, which is empty when the reference fails.
    const char* m_text;
  };
  struct Case {
    const char* m_name;
    std::string m_bytes;
    bool m_read;
    uint32_t m_count;
    std::vector<Ref> m_references;
  };
  // Valid indices run from 0 to the count minus one, so index 3 fails in a table of three, and
  // index 0 fails in an empty one. An empty entry still resolves successfully, so only the return
  // value tells it from a failure. The broken tables stop inside the count, after one of three
  // promised entries, and after 3 of 5 promised characters.
  const Case cases[] = {
      {"no strings", Table({}), true, 0, {{0, false, ""}}},
      {"second entry empty", Table({"StringTableFirst", "", "StringTableThird"}), true, 3,
       {{0, true, "StringTableFirst"}, {1, true, ""}, {2, true, "StringTableThird"}, {3, false, ""}}},
      {"count cut", std::string(1, '\x01'), false, 0, {}},
      {"count past the bytes", U16(3) + U16(0), false, 0, {}},
      {"text cut", U16(1) + U16(5) + "abc", false, 0, {}},
  };
  for (const Case& c : cases) {
    std::string bytes = c.m_bytes;
    QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
    ScriptStringTableReader reader;
    EXPECT_EQ(reader.Read(storage), c.m_read) << c.m_name;
    // The count is compared only after a successful read, so the test fixes no value for it when
    // the table is broken.
    if (c.m_read) {
      EXPECT_EQ(reader.GetCount(), c.m_count) << c.m_name;
    }
    for (const Ref& ref : c.m_references) {
      // Starting from a text that no case expects proves that a failed reference overwrites the
      // output with an empty string instead of leaving it alone.
      QXFixedString text("not read");
      EXPECT_EQ(Reference(reader, ref.m_index, text), ref.m_ok) << c.m_name << " " << ref.m_index;
      EXPECT_STREQ(text.c_str(), ref.m_text) << c.m_name << " " << ref.m_index;
    }
    // A reference cut short fails too.
    std::string one(1, '\0');
    QXMemStorage cut(one.data(), 1);
    QXFixedString text;
    // This runs after the failed reads as well, so a reader whose table was rejected must still
    // refuse a reference in an orderly way.
    EXPECT_FALSE(reader.ReadReference(cut, text)) << c.m_name;
  }
}

TEST(ScriptStringTableReader, TextsTooLongForABlockGetTheirOwnAndEveryTextStaysWhole) {
  // Long and short texts alternate on purpose. A long text placed in its own block must not close
  // the shared block, so "still shared" and the final empty text join "next block". The longest
  // text has 65,535 characters, the largest size a u16 length can state.
  const std::vector<std::string> texts = {std::string(4095, 'a'), "next block",         std::string(4096, 'b'),
                                          "still shared",         std::string(65535, 'c'), ""};
  std::string bytes = Table(texts);
  QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
  ScriptStringTableReader reader;
  ASSERT_TRUE(reader.Read(storage));
  ASSERT_EQ(reader.GetCount(), texts.size());
  // Building a string from the returned pointer stops at the first zero byte, so the comparison
  // covers the terminator as well as the content.
  for (uint32_t i = 0; i < texts.size(); ++i) EXPECT_EQ(std::string(reader.GetText(i)), texts[i]) << i;
  // 4,095 bytes and a terminator fill a block; the 4,096 and 65,535 byte
  // texts have one each; the short texts share the second ordinary block.
  EXPECT_EQ(reader.GetBlockCount(), 4u);
  reader.Clear();
  EXPECT_EQ(reader.GetCount(), 0u);
  EXPECT_EQ(reader.GetBlockCount(), 0u);
}

// Numbers follow the order of the first Add. The text in capitals matches the first entry and gets
// no number of its own, which leaves the first string at 0 and the empty one at 1.
TEST(ScriptStringTableWriter, EachStringIsNumberedOnceAndWrittenInEitherByteOrder) {
  ScriptStringTableWriter writer;
  const QXFixedString first("StringWriterFirst");
  const QXFixedString empty("");
  writer.Add(first);
  writer.Add(empty);
  writer.Add(QXFixedString("STRINGWRITERFIRST"));
  EXPECT_EQ(writer.GetCount(), 2u);
  for (bool bigEndian : {false, true}) {
    char buffer[64] = {};
    QXMemStorage storage(buffer, sizeof(buffer));
    storage.SetBigEndian(bigEndian);
    ASSERT_TRUE(writer.Write(storage));
    ASSERT_TRUE(writer.WriteReference(storage, empty));
    // A string that was never added has no number, so the call fails. It must also write nothing,
    // because the bytes up to the current position are compared as a whole below.
    EXPECT_FALSE(writer.WriteReference(storage, QXFixedString("StringWriterNeverAdded")));
    const std::string written(buffer, storage.GetPosition());
    // The parts are the count 2, the length 0x11 for the 17 letters, the text, the length 0 of the
    // empty string, and the reference 1. That makes 25 bytes in either order. The explicit length
    // of 4 is needed because the literals contain zero bytes that would otherwise end them early.
    const std::string expected =
        bigEndian ? std::string("\0\x02\0\x11", 4) + first.c_str() + std::string("\0\0\0\x01", 4)
                  : std::string("\x02\0\x11\0", 4) + first.c_str() + std::string("\0\0\x01\0", 4);
    EXPECT_EQ(written, expected) << bigEndian;
  }
  RecordingAssertions assertions;
  ScriptStringTableWriter unused;
  char buffer[4];
  QXMemStorage storage(buffer, sizeof(buffer));
  // A writer to which nothing was added refuses to write at all instead of producing a table with
  // count 0. Each of the two calls reports its own message, and the exact list also rules out
  // further ones.
  EXPECT_FALSE(unused.Write(storage));
  EXPECT_FALSE(unused.WriteReference(storage, first));
  EXPECT_EQ(assertions.Messages(), (std::vector<std::string>{"Null string table ptr", "NULL RefMap ptr."}));
}

// Names are resolved through the machine for script types, so one valid and one invalid type are
// registered there first. Both stay alive through their pointers while type words made from them
// are in use.
TEST(QXScriptUtilities, TypeWordsAndNamesConvertBothWaysIgnoringCase) {
  QXScriptObjectTypeInfo::Pointer linked(new QXScriptObjectTypeInfo("TypeNameLinkedScript"));
  linked->SetLinkState(QXScriptObjectTypeInfo::kLinkedValid);
  QXScriptObjectTypeInfo::Pointer invalid(new QXScriptObjectTypeInfo("TypeNameInvalidScript"));
  invalid->SetLinkState(QXScriptObjectTypeInfo::kLinkedInvalid);
  QXScriptIVirtualMachine::Pointer machine(new StubMachine);
  static_cast<StubMachine*>(machine.Get())->AddLinkedType(linked.Get());
  static_cast<StubMachine*>(machine.Get())->AddLinkedType(invalid.Get());
  const QXScriptVariable::TypeWord object = QXScriptVariable::MakeTypeWord(linked.Get(), false);
  const QXScriptVariable::TypeWord array = QXScriptVariable::MakeTypeWord(linked.Get(), true);
  struct Case {
    const char* m_name;
    bool m_ok;
    QXScriptVariable::TypeWord m_type;
    const char* m_typeName;  // the name of m_type
  };
  // Each name is turned into a type word, and that word back into a name. An array suffix adds 10
  // to a built-in word, as with Int 3 and Int[] 13. A type linked as invalid is refused just like
  // an unknown one, and a bare "[]" fails because it names no element. Failing rows expect word 0,
  // whose name is "None".
  const Case cases[] = {
      {"None", true, 0, "None"},
      {"STRING", true, 2, "String"},
      {"int", true, 3, "Int"},
      {"Float", true, 4, "Float"},
      {"bool", true, 5, "Bool"},
      {"String[]", true, 12, "String[]"},
      {"int[]", true, 13, "Int[]"},
      {"FLOAT[]", true, 14, "Float[]"},
      {"Bool[]", true, 15, "Bool[]"},
      {"typenamelinkedscript", true, object, "TypeNameLinkedScript"},
      {"TypeNameLinkedScript[]", true, array, "TypeNameLinkedScript[]"},
      {"TypeNameInvalidScript", false, 0, "None"},
      {"TypeNameUnknownScript[]", false, 0, "None"},
      {"[]", false, 0, "None"},
  };
  for (const Case& c : cases) {
    // 99 is no row's expected word, so a failing conversion has to set the output to 0 itself.
    QXScriptVariable::TypeWord type = 99;
    EXPECT_EQ(QXScriptUtilities::GetTypeFromName(c.m_name, machine.Get(), type), c.m_ok) << c.m_name;
    EXPECT_EQ(type, c.m_type) << c.m_name;
    QXFixedString name;
    QXScriptUtilities::GetTypeName(c.m_type, name);
    EXPECT_TRUE(name == c.m_typeName) << c.m_name << ": " << name.c_str();
  }
  // 1 and 11 are the object and object array words without a type info, and 6 lies outside the
  // built-in kinds. None of them has a name, although 0 does.
  for (QXScriptVariable::TypeWord bad : {QXScriptVariable::TypeWord(1), QXScriptVariable::TypeWord(6),
                                         QXScriptVariable::TypeWord(11)}) {
    QXFixedString name;
    QXScriptUtilities::GetTypeName(bad, name);
    EXPECT_STREQ(name.c_str(), "<bad type>") << bad;
  }
  // The same output serves all three calls, and its content is checked only after the successful
  // one. The suffix alone is rejected because nothing would remain in front of it.
  QXFixedString element;
  EXPECT_FALSE(QXScriptUtilities::StripArraySuffix("[]", element));
  EXPECT_FALSE(QXScriptUtilities::StripArraySuffix("Int", element));
  EXPECT_TRUE(QXScriptUtilities::StripArraySuffix("StripElement[]", element));
  EXPECT_TRUE(element == "StripElement");
}

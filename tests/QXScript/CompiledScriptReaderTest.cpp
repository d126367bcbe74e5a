// The compiled script reader: a class's parent and variables in either byte
// order, a later class found past the ones before it, the type words of the
// type names, and the files it refuses (wrong magic, versions, game, a bad
// string reference or initial value, any cut-off length).

#include "QXScript/CompiledScriptReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/Script/CompiledScriptWriter.h"

namespace {

using compiled_script_writer::Class;
using compiled_script_writer::WriteCompiledScript;
using QXScript::CompiledScriptClass;
using QXScript::CompiledScriptReader;

const std::vector<Class> kScriptClasses = {
    {"BaseScript", "", {{"Base", "INT"}}},
    {"QuestScript", "BaseScript", {{"Count", "Int"}, {"Ratio", "FLOAT"}, {"Owner", "Actor"}, {"Items", "int[]"}}},
};

bool ReadScriptClass(const std::string& bytes, const char* name, CompiledScriptClass& out) {
  return CompiledScriptReader::ReadClass(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, out);
}

}  // namespace

TEST(CompiledScriptReader, AClassReadsItsParentAndVariablesInEitherByteOrderPastTheClassesBeforeIt) {
  for (bool bigEndian : {false, true}) {
    const std::string bytes = WriteCompiledScript(kScriptClasses, bigEndian);
    CompiledScriptClass read;
    ASSERT_TRUE(ReadScriptClass(bytes, "questscript", read)) << bigEndian;
    EXPECT_EQ(read.m_name, "QuestScript");
    EXPECT_EQ(read.m_parentName, "BaseScript");
    std::vector<std::string> names, types;
    for (const auto& variable : read.m_variables) {
      names.push_back(variable.m_name);
      types.push_back(variable.m_typeName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Count", "Ratio", "Owner", "Items"})) << bigEndian;
    EXPECT_EQ(types, (std::vector<std::string>{"Int", "FLOAT", "Actor", "int[]"})) << bigEndian;
    ASSERT_TRUE(ReadScriptClass(bytes, "BaseScript", read));
    EXPECT_EQ(read.m_parentName, "");
    EXPECT_FALSE(ReadScriptClass(bytes, "OtherScript", read));
  }
}

TEST(CompiledScriptReader, TypeNamesGiveTheirTypeWords) {
  struct Case {
    const char* name;
    uint32_t word;
  };
  for (const Case& c : {Case{"NONE", 0}, Case{"none[]", 0}, Case{"String", 2}, Case{"INT", 3}, Case{"float", 4},
                        Case{"Bool", 5}, Case{"STRING[]", 12}, Case{"Int[]", 13}, Case{"FLOAT[]", 14},
                        Case{"bool[]", 15}, Case{"Actor", 16}, Case{"Actor[]", 17}}) {
    EXPECT_EQ(CompiledScriptReader::GetTypeWord(c.name), c.word) << c.name;
  }
}

TEST(CompiledScriptReader, BadOrCutOffFilesAreRefused) {
  const std::string good = WriteCompiledScript(kScriptClasses);
  CompiledScriptClass read;
  ASSERT_TRUE(ReadScriptClass(good, "QuestScript", read));
  // Every shorter file fails, whatever field it ends in.
  for (size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(ReadScriptClass(good.substr(0, length), "QuestScript", read)) << length;
  }
  struct Case {
    const char* name;
    size_t offset;
    std::string bytes;
  };
  // Header: magic 0-3, version 4-5, game 6-7, stamp, three inline strings; then the string count.
  const size_t stringCount = 16 + 2 + (sizeof("BaseScript.osc") - 1) + 2 + 2;
  ASSERT_LT(stringCount + 1, good.size());
  const std::string countReference = good.substr(stringCount, 2);
  // The last variable's value kind is the byte before the two counts and the empty state.
  const size_t lastValueKind = good.size() - 9;
  const Case cases[] = {
      {"magic", 0, std::string("\x01\x02\x03\x04", 4)},
      {"version 3.2", 4, std::string("\x03\x02", 2)},
      {"version 4.0", 4, std::string("\x04\x00", 2)},
      {"version 2.9", 4, std::string("\x02\x09", 2)},
      {"game 2", 6, std::string("\x02\x00", 2)},
      {"string reference at the count", lastValueKind - 8, countReference},
      {"identifier as initial value", lastValueKind, std::string("\x01\x00\x00", 3)},
      {"value kind 6", lastValueKind, std::string("\x06", 1)},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad.replace(c.offset, c.bytes.size(), c.bytes);
    EXPECT_FALSE(ReadScriptClass(bad, "QuestScript", read)) << c.name;
  }
}

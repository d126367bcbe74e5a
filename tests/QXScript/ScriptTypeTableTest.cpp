// The type tables of a save: written with each type's chain and variables,
// read back onto the types linked now (variables whose type changed or that
// are gone are skipped with a warning), and mapped root first; a table whose
// parent names loop, or whose count the bytes cannot hold, maps nothing.

#include "QXScript/ScriptLoadTypeTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/ScriptSaveTypeTable.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXMemStorage.h"
#include "ScriptClassTestLoader.h"
#include "ScriptTestSupport.h"

namespace {

using Argument = QXScriptByteCode::Argument;

struct TypeTableTest : ::testing::Test {
  TypeTableTest() {
    m_machine.SetLoader(&m_loader);
    TestClass root;
    root.m_variables = {{"b", "FLOAT", Argument()}, {"a", "INT", Argument()}};
    TestClass child;
    child.m_parent = "Root";
    child.m_variables = {{"c", "STRING", Argument()}, {"d", "Root", Argument()}, {"e", "INT[]", Argument()}};
    m_loader.SetClass("Root", root);
    m_loader.SetClass("Child", child);
  }

  // The string table and the type table of the types' chains, as a save holds them.
  std::vector<uint8_t> WriteTables(std::initializer_list<const char*> typeNames) {
    QXScript::ScriptStringTableWriter strings;
    QXScript::ScriptSaveTypeTable types;
    for (const char* name : typeNames) {
      QXScriptObjectTypeInfo::Pointer type;
      EXPECT_TRUE(m_machine.GetLinkedType(name, type) || m_machine.GetOrLoadType(name, type)) << name;
      types.AddTypeChain(type.Get(), strings);
    }
    std::vector<uint8_t> bytes(4096);
    QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
    EXPECT_TRUE(strings.Write(storage));
    EXPECT_TRUE(types.Write(storage, strings));
    bytes.resize(storage.GetPosition());
    return bytes;
  }
  bool ReadTables(std::vector<uint8_t>& bytes, QXScript::ScriptLoadTypeTable& table) {
    QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
    QXScript::ScriptStringTableReader strings;
    if (!strings.Read(storage)) return false;
    return table.Read(storage, strings, m_machine);
  }
  std::vector<int32_t> Mapping(const QXScript::ScriptLoadTypeTable& table, const char* name) {
    QXTArray<int32_t> mapping;
    if (!table.GetVariableMapping(name, mapping)) return {-99};
    return std::vector<int32_t>(mapping.begin(), mapping.end());
  }

  TestLogger m_logger;
  CountingHandlePolicy m_handles;
  ScriptClassTestLoader m_loader;
  QXScriptInternalVirtualMachine m_machine{&m_logger, nullptr, &m_handles, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(TypeTableTest, SavedVariablesMapOntoTheTypesLinkedNow) {
  std::vector<uint8_t> bytes = WriteTables({"Child", "Root"});
  QXScript::ScriptLoadTypeTable table;
  ASSERT_TRUE(ReadTables(bytes, table));
  EXPECT_EQ(table.GetCount(), 2u);
  // Variables are saved in name order: Root a, b; Child c, d, e.
  EXPECT_EQ(Mapping(table, "Child"), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Mapping(table, "Root"), (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(m_logger.Posted().empty());

  // Since the save, c became an INT and d went; e still maps.
  TestClass child;
  child.m_parent = "Root";
  child.m_variables = {{"c", "INT", Argument()}, {"e", "INT[]", Argument()}};
  m_loader.SetClass("Child", child);
  ASSERT_TRUE(m_machine.RelinkType("Child"));
  ASSERT_TRUE(ReadTables(bytes, table));
  EXPECT_EQ(Mapping(table, "Child"), (std::vector<int32_t>{0, 1, -1, -1, 3}));
  EXPECT_EQ(m_logger.Posted(),
            (std::vector<std::pair<std::string, uint32_t>>{
                {"Type of variable c on script Child, which is String, doesn't match the type loaded in the actual "
                 "object. This variable will be skipped.",
                 QXScript::kSeverityWarning},
                {"Variable d on script Child loaded from save not found within the actual object. This variable will "
                 "be skipped.",
                 QXScript::kSeverityWarning}}));
}

TEST_F(TypeTableTest, ATypeNoLongerLinkedLeavesNoRecord) {
  std::vector<uint8_t> bytes = WriteTables({"Child"});
  TestClass broken;
  broken.m_parent = "Nowhere";
  m_loader.SetClass("Child", broken);
  m_machine.RelinkType("Child");
  QXScript::ScriptLoadTypeTable table;
  ASSERT_TRUE(ReadTables(bytes, table));
  EXPECT_EQ(table.GetCount(), 1u);
  EXPECT_EQ(Mapping(table, "Child"), (std::vector<int32_t>{-99}));
  EXPECT_EQ(Mapping(table, "Root"), (std::vector<int32_t>{0, 1}));
  bool warned = false;
  for (const auto& [text, severity] : m_logger.Posted()) {
    warned |= text == "Unable to get type Child referenced by the save game. Objects of this type will not be loaded.";
  }
  EXPECT_TRUE(warned);
}

// A table written by hand: the strings, then u32 count and per type its name, parent and no variables.
std::vector<uint8_t> HandWrittenTable(const std::vector<std::pair<const char*, const char*>>& types,
                                      uint32_t countOverride) {
  QXScript::ScriptStringTableWriter strings;
  strings.Add(GetEmptyFixedString());
  for (const auto& [name, parent] : types) {
    strings.Add(name);
    strings.Add(parent);
  }
  std::vector<uint8_t> bytes(1024);
  QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
  EXPECT_TRUE(strings.Write(storage));
  EXPECT_EQ(storage.WriteU32(countOverride != 0 ? countOverride : uint32_t(types.size())), 0u);
  for (const auto& [name, parent] : types) {
    EXPECT_TRUE(strings.WriteReference(storage, name));
    EXPECT_TRUE(strings.WriteReference(storage, parent));
    EXPECT_EQ(storage.WriteU32(0), 0u);
  }
  bytes.resize(storage.GetPosition());
  return bytes;
}

TEST_F(TypeTableTest, LoopingParentsAndHostileCountsMapNothing) {
  for (const char* name : {"Root", "Child"}) ASSERT_TRUE(m_machine.IsTypeValid(name));
  QXScript::ScriptLoadTypeTable table;
  std::vector<uint8_t> looping = HandWrittenTable({{"Root", "Child"}, {"Child", "Root"}}, 0);
  ASSERT_TRUE(ReadTables(looping, table));
  EXPECT_EQ(Mapping(table, "Child"), (std::vector<int32_t>{-99}));
  std::vector<uint8_t> self = HandWrittenTable({{"Root", "Root"}}, 0);
  ASSERT_TRUE(ReadTables(self, table));
  EXPECT_EQ(Mapping(table, "Root"), (std::vector<int32_t>{-99}));
  std::vector<uint8_t> hostile = HandWrittenTable({{"Root", ""}}, 0x7FFFFFFF);
  EXPECT_FALSE(ReadTables(hostile, table));
  EXPECT_EQ(table.GetCount(), 0u);
  std::vector<uint8_t> fine = HandWrittenTable({{"Root", ""}}, 0);
  ASSERT_TRUE(ReadTables(fine, table));
  EXPECT_EQ(Mapping(table, "Root"), (std::vector<int32_t>{}));
  fine.resize(fine.size() - 1);
  EXPECT_FALSE(ReadTables(fine, table));
}

}  // namespace

// The compiled-script loader over files our writer makes: a class with
// every section read into its unlinked records in both byte orders and its
// functions made and written back to the file's bytes; each refusal with its
// message word for word at its severity; the section kept or stepped over
// by the loader's flags; files cut anywhere; and loaders on several threads.

#include "QXScript/QXScriptCompiledScriptLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MemoryScriptStore.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptUnlinkedTypes.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXMemStorage.h"
#include "ScriptTestSupport.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

namespace writer = compiled_script_writer;
using Argument = QXScriptByteCode::Argument;
using Messages = std::vector<std::pair<std::string, uint32_t>>;
using Op = QXScriptByteCode;
using QXScript::UnlinkedObject;

// Id names a variable or another symbol, while Str is text. The distinction matters below: an
// identifier is refused as an initial value, a string is not.
Argument Id(const char* name) { return Argument::MakeIdentifier(name); }
Argument Str(const char* text) { return Argument::MakeString(text); }
Argument Int(int32_t value) { return Argument::MakeInteger(value); }

// Serves both as the name the file is stored under and as the class looked up in it, and is the
// start of the expected messages.
constexpr const char* kClass = "LoaderScript";

// Locals, documentation and the global and native marks keep their defaults; callers set them on
// the returned function where they need them.
writer::Function MakeFunction(const char* name, const char* returnType,
                              std::vector<std::pair<std::string, std::string>> parameters,
                              std::vector<writer::Instruction> code = {}) {
  writer::Function function;
  function.m_name = name;
  function.m_returnType = returnType;
  function.m_parameters = std::move(parameters);
  function.m_code = std::move(code);
  return function;
}

// A class with every section: docstrings, user flags, debug lines, variables
// with and without initial values, an automatic property and accessors,
// static and native functions, the empty state and a named one whose last
// function is also the file's last record.
writer::File MakeFile(bool bigEndian = false) {
  writer::File file;
  // Only the byte order depends on the argument, so both forms must load into the same records.
  file.m_bigEndian = bigEndian;
  file.m_stamp = 0x0102030405060708ull;
  file.m_headerText2 = "LoaderMachine";
  file.m_headerText3 = "LoaderUser";
  file.m_hasDebugInfo = true;
  file.m_modificationTime = 0x1122334455667788ull;
  // The first entry has a line for each of the three instructions of LoaderUpdate, the second only
  // two lines for six instructions. The loader takes both without a message.
  file.m_debugFunctions = {{kClass, "", "LoaderUpdate", 0, {10, 11, 12}}, {kClass, "LoaderBusy", "LoaderEverything", 0, {20, 21}}};
  // Each flag is a name and a bit number, so the class flags 0x3 below carry both of them.
  file.m_userFlags = {{"LoaderHidden", 0}, {"LoaderConditional", 1}};
  writer::Class c(kClass, "LoaderBase");
  c.m_documentation = "The loader's class.";
  c.m_userFlags = 0x3;
  c.m_autoState = "LoaderBusy";
  // The last variable has no initial value, which is why five variables lead to four initial
  // values.
  c.m_variables = {{"LoaderCount", "INT", 0x1, Int(5)},
                   {"LoaderRatio", "FLOAT", 0, Argument::MakeFloat(0.5f)},
                   {"LoaderName", "STRING", 0, Str("LoaderNobody")},
                   {"LoaderReady", "BOOL", 0, Argument::MakeBool(true)},
                   {"LoaderTarget", "LoaderBase"}};
  // No flags are set here. Naming the variable behind the property makes it automatic, and it
  // loads as both readable and writable without accessors.
  writer::Property health;
  health.m_name = "LoaderHealth";
  health.m_type = "INT";
  health.m_documentation = "LoaderHealth points.";
  health.m_autoVariable = "LoaderCount";
  writer::Property label;
  label.m_name = "LoaderLabel";
  label.m_type = "STRING";
  label.m_flags = 0x1;
  // Accessors have no name of their own; they are reached through the property.
  label.m_read = MakeFunction("", "STRING", {}, {{Op::kReturn, {Id("LoaderName")}}});
  writer::Property level;
  level.m_name = "LoaderLevel";
  level.m_type = "INT";
  level.m_flags = 0x3;
  level.m_read = MakeFunction("", "INT", {}, {{Op::kReturn, {Id("LoaderCount")}}});
  level.m_write = MakeFunction("", "NONE", {{"value", "INT"}}, {{Op::kAssign, {Id("LoaderCount"), Id("value")}}});
  c.m_properties = {health, label, level};
  // The arguments come to 3 + 2 + 1 = 6, the number the loading test expects. The call passes
  // nothing beyond its three fixed arguments.
  writer::Function update = MakeFunction("LoaderUpdate", "NONE", {{"loaderDt", "FLOAT"}},
                                         {{Op::kCallMethod, {Str("LoaderTick"), Id("self"), Id("loaderI")}},
                                          {Op::kJumpF, {Id("LoaderReady"), Int(2)}},
                                          {Op::kReturn, {Argument()}}});
  update.m_locals = {{"loaderI", "INT"}};
  update.m_documentation = "Runs each update.";
  // Global and native, so it lands in the table of global functions and has no code. LoaderOnTimer
  // below is native only and stays with its state.
  writer::Function create = MakeFunction("LoaderCreate", kClass, {});
  create.m_global = true;
  create.m_native = true;
  writer::Function timer = MakeFunction("LoaderOnTimer", "NONE", {{"loaderId", "INT"}});
  timer.m_native = true;
  // Overrides the empty state's LoaderUpdate with another parameter name but the same type, which
  // the signature check accepts.
  writer::Function busyUpdate = MakeFunction("LoaderUpdate", "NONE", {{"loaderDelta", "FLOAT"}}, {{Op::kNoop, {}}});
  // Covers the less common encodings: a negative integer, text, a static call, a jump and an array
  // opcode. The array opcode stands at index 3 and needs file version 3.1, which the version tests
  // rely on.
  writer::Function everything =
      MakeFunction("LoaderEverything", "INT", {{"loaderA", "INT"}},
                   {{Op::kIAdd, {Id("loaderA"), Id("loaderA"), Int(-4097)}},
                    {Op::kStrCat, {Id("LoaderName"), Str("loaderX"), Id("LoaderName")}},
                    {Op::kCallStatic, {Str(kClass), Str("LoaderCreate"), Id("LoaderTarget"), Id("loaderA"), Argument::MakeBool(false)}},
                    {Op::kArrayCreate, {Id("loaderList"), Int(3)}},
                    {Op::kJumpT, {Id("LoaderReady"), Int(2)}},
                    {Op::kReturn, {Id("::State")}}});
  everything.m_locals = {{"loaderList", "LoaderBase[]"}};
  // The order is part of the fixture. Tests reach the empty state as index 0 and LoaderBusy as
  // index 1, and LoaderEverything must come last so that its record ends the file.
  c.m_states = {{"", {update, create, timer}}, {"LoaderBusy", {busyUpdate, everything}}};
  file.m_classes = {c};
  return file;
}

// What one load leaves behind, copied out so that it outlives the logger and the assertion
// recorder.
struct Loaded {
  bool m_ok = false;
  Messages m_messages;
  std::vector<std::string> m_assertions;
};

// Loads the class out of bytes stored under kClass.
Loaded Load(const std::string& bytes, UnlinkedObject& object, bool keepDebug = true, bool keepDocs = true,
            const char* className = kClass) {
  QXScript::IStore::Pointer store(new MemoryScriptStore);
  // Always stored under kClass, whichever class is then asked for.
  static_cast<MemoryScriptStore*>(store.Get())->SetFile(kClass, bytes);
  TestLogger logger;
  // Has to exist before GetClass runs, so that assertions raised during the load are recorded.
  RecordingAssertions assertions;
  QXScriptCompiledScriptLoader loader(&logger, keepDebug, keepDocs);
  loader.SetStore(store.Get());
  Loaded loaded;
  loaded.m_ok = loader.GetClass(className, object);
  loaded.m_messages = logger.Posted();
  loaded.m_assertions = assertions.Messages();
  return loaded;
}

// Fatal messages are expected at severity 3 and errors at severity 2, each with the file name in
// front.
std::string Fatal(const std::string& message) { return std::string(kClass) + ".oex : fatal: " + message; }
std::string Error(const std::string& message) { return std::string(kClass) + ".oex : error: " + message; }

// Writes the low byte first, so it fits only files in little-endian order, such as MakeFile gives
// by default: 2 becomes the bytes 02 00.
void PutU16(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = char(value & 0xFF);
  bytes[offset + 1] = char(value >> 8);
}

// Gives null both for a missing map and for a missing function, so the result of FindState can be
// passed in unchecked.
QXScript::UnlinkedFunction* Function(const QXScript::UnlinkedFunctionMap* map, const char* name) {
  return map != nullptr ? UnlinkedObject::FindFunction(*map, name) : nullptr;
}

// Basic type names and the fixture's classes.
class FixtureResolver : public QXScript::ITypeResolver {
 public:
  FixtureResolver() : m_base(new QXScriptObjectTypeInfo("LoaderBase")), m_self(new QXScriptObjectTypeInfo(kClass)) {}
  bool ResolveType(const QXFixedString& name, QXScriptVariable::TypeWord& type) override {
    // Basic types come first; what is left must be one of the two fixture classes or an array of
    // one. For example, LoaderBase[] is stripped to LoaderBase and gets a type word marked as an
    // array.
    if (QXScriptUtilities::GetTypeFromName(name, nullptr, type)) return true;
    QXFixedString element;
    const bool array = QXScriptUtilities::StripArraySuffix(name, element);
    // Without a suffix the whole name is the element name.
    if (!array) element = name;
    for (QXScriptObjectTypeInfo* known : {m_base.Get(), m_self.Get()}) {
      if (known->GetName() == element) {
        type = QXScriptVariable::MakeTypeWord(known, array);
        return true;
      }
    }
    return false;
  }

 private:
  QXScriptObjectTypeInfo::Pointer m_base;
  QXScriptObjectTypeInfo::Pointer m_self;
};

}  // namespace

TEST(QXScriptCompiledScriptLoader, AClassWithEverySectionLoadsInEitherByteOrder) {
  for (bool bigEndian : {false, true}) {
    const std::string bytes = writer::WriteFile(MakeFile(bigEndian));
    // The same four bytes in opposite order, which is how a reader can tell the byte order before
    // it reads anything else.
    ASSERT_EQ(bytes.substr(0, 4), bigEndian ? "\xFA\x57\xC0\xDE" : "\xDE\xC0\x57\xFA");
    UnlinkedObject object;
    const Loaded loaded = Load(bytes, object);
    ASSERT_TRUE(loaded.m_ok) << bigEndian;
    EXPECT_TRUE(loaded.m_messages.empty());
    EXPECT_TRUE(loaded.m_assertions.empty());
    EXPECT_EQ(object.m_headerStamp, 0x0102030405060708ull);
    EXPECT_TRUE(object.m_sourceFileName == "LoaderScript.osc");
    EXPECT_TRUE(object.m_headerText2 == "LoaderMachine" && object.m_headerText3 == "LoaderUser");
    EXPECT_TRUE(object.m_hasDebugInfo);
    EXPECT_EQ(object.m_sourceModificationTime, 0x1122334455667788ull);
    ASSERT_EQ(object.m_debugFunctions.GetSize(), 2u);
    EXPECT_TRUE(object.m_debugFunctions[1].m_stateName == "LoaderBusy" && object.m_debugFunctions[1].m_functionName == "LoaderEverything");
    EXPECT_EQ(object.m_debugFunctions[0].m_lineNumbers.GetSize(), 3u);
    EXPECT_EQ(object.m_debugFunctions[0].m_lineNumbers[2], 12u);
    uint32_t bit = 9;
    EXPECT_TRUE(object.m_userFlagBits.Lookup("LoaderConditional", bit) && bit == 1);
    EXPECT_TRUE(object.m_className == kClass && object.m_parentName == "LoaderBase");
    EXPECT_TRUE(object.m_documentation == "The loader's class.");
    EXPECT_EQ(object.m_userFlags, 0x3u);
    EXPECT_TRUE(object.m_autoStateName == "LoaderBusy");

    // Variables; only constants have initial values.
    EXPECT_EQ(object.m_variables.GetCount(), 5u);
    QXScript::UnlinkedVariable count;
    // Looked up in lower case on purpose: names are matched without regard to case.
    ASSERT_TRUE(object.m_variables.Lookup("loadercount", count));
    EXPECT_TRUE(count.m_typeName == "INT");
    EXPECT_EQ(count.m_userFlags, 0x1u);
    EXPECT_EQ(object.m_initialValues.GetCount(), 4u);
    Argument value;
    EXPECT_TRUE(object.m_initialValues.Lookup("LoaderReady", value) && value == Argument::MakeBool(true));
    EXPECT_TRUE(object.m_initialValues.Lookup("LoaderRatio", value) && value == Argument::MakeFloat(0.5f));
    EXPECT_FALSE(object.m_initialValues.ContainsKey("LoaderTarget"));

    // Properties: automatic (flags 7) without accessors, and accessors of kinds 1 and 2.
    QXScript::UnlinkedProperty* property = nullptr;
    ASSERT_TRUE(object.m_properties.Lookup("LoaderHealth", property));
    // Of the file's flags 7, only the bits for reading, 1, and writing, 2, remain in m_access.
    // That the property is automatic shows in its variable name instead.
    EXPECT_EQ(property->m_access, 3u);
    EXPECT_TRUE(property->m_autoVariableName == "LoaderCount" && property->m_documentation == "LoaderHealth points.");
    EXPECT_FALSE(property->m_readAccessor || property->m_writeAccessor);
    ASSERT_TRUE(object.m_properties.Lookup("LoaderLabel", property));
    EXPECT_EQ(property->m_access, 1u);
    ASSERT_TRUE(property->m_readAccessor && !property->m_writeAccessor);
    EXPECT_EQ(property->m_readAccessor->m_kind, QXScript::kFunctionPropertyGet);
    ASSERT_TRUE(object.m_properties.Lookup("LoaderLevel", property));
    ASSERT_TRUE(property->m_readAccessor && property->m_writeAccessor);
    EXPECT_EQ(property->m_writeAccessor->m_kind, QXScript::kFunctionPropertySet);

    // States: the static native in its own table, two non-global functions in each state.
    EXPECT_EQ(object.m_globalFunctions.GetCount(), 1u);
    ASSERT_NE(Function(&object.m_globalFunctions, "LoaderCreate"), nullptr);
    EXPECT_TRUE(Function(&object.m_globalFunctions, "LoaderCreate")->IsNative());
    // LoaderUpdate and LoaderOnTimer; LoaderCreate, though written in the same state, has gone to
    // the global table.
    EXPECT_EQ(object.m_emptyStateFunctions.GetCount(), 2u);
    const QXScript::UnlinkedFunction* update = Function(&object.m_emptyStateFunctions, "LoaderUpdate");
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->m_documentation == "Runs each update.");
    EXPECT_EQ(update->m_instructions.GetInstructionCount(), 3u);
    EXPECT_EQ(update->m_instructions.GetArgumentCount(), 6u);  // the call's count of 0 is not kept
    EXPECT_EQ(object.m_states.GetCount(), 1u);
    EXPECT_NE(Function(object.FindState("loaderbusy"), "LoaderEverything"), nullptr);
    // Two functions in the empty state and two in LoaderBusy. Neither the global function nor the
    // three property accessors are counted.
    EXPECT_EQ(object.m_functionCount, 4u);
  }
}

TEST(QXScriptCompiledScriptLoader, LoadedFunctionsAreMadeAndGiveTheirFileBytesBack) {
  for (bool bigEndian : {false, true}) {
    writer::Layout layout;
    const std::string bytes = writer::WriteFile(MakeFile(bigEndian), &layout);
    UnlinkedObject object;
    ASSERT_TRUE(Load(bytes, object).m_ok);
    // The file's own table, in its order.
    QXScript::ScriptStringTableWriter strings;
    // Strings are referred to by their index, so the table is rebuilt in the file's order. Any
    // other order would give the rewritten functions different references, and the comparison with
    // the file's own bytes would fail.
    for (const std::string& text : layout.m_strings) strings.Add(text.c_str());
    QXScript::MemberIndexMap members;
    QXTArray<QXFixedString> memberNames;
    for (const char* name : {"LoaderCount", "LoaderName", "LoaderRatio", "LoaderReady", "LoaderTarget"}) {
      // The index is taken before the name is added, so the map from name to index and the list
      // from index to name agree. Linking uses the first and the way back uses the second.
      members.Insert(name, memberNames.GetSize());
      memberNames.Add(name);
    }
    FixtureResolver resolver;
    TestLogger logger;
    // Writes the loaded record, links it into a function, turns that back into an unlinked record
    // and writes it again. Equal bytes mean that linking lost nothing the file format can express.
    const auto roundTrip = [&](QXScript::UnlinkedFunction& function, const char* state, const char* name) {
      std::vector<char> before(4096), after(4096);
      QXMemStorage first(before.data(), uint32_t(before.size()));
      // Both storages take the byte order of the file, or the result could not be compared with
      // the file's bytes.
      first.SetBigEndian(bigEndian);
      EXPECT_TRUE(function.WriteFunction(strings, first)) << name;
      QXScript::CallablePointer linked;
      EXPECT_TRUE(function.CreateFunction(object.m_sourceFileName, object.m_className, state, name, &members, resolver,
                                          nullptr, &logger, linked))
          << name;
      // There is nothing to convert back without a linked function. The empty result makes the
      // check on the last record fail as well.
      if (!linked) return std::string();
      QXScript::UnlinkedFunction again;
      again.CreateFromFunction(*linked, &memberNames, &logger);
      QXMemStorage second(after.data(), uint32_t(after.size()));
      second.SetBigEndian(bigEndian);
      EXPECT_TRUE(again.WriteFunction(strings, second)) << name;
      // Only the bytes up to each position count; the rest of the 4,096-byte buffers was not
      // written.
      EXPECT_EQ(std::string(after.data(), second.GetPosition()), std::string(before.data(), first.GetPosition()))
          << name << " " << bigEndian;
      return std::string(after.data(), second.GetPosition());
    };
    roundTrip(*Function(&object.m_emptyStateFunctions, "LoaderUpdate"), "", "LoaderUpdate");
    roundTrip(*Function(&object.m_globalFunctions, "LoaderCreate"), "", "LoaderCreate");
    QXScript::UnlinkedProperty* level = nullptr;
    ASSERT_TRUE(object.m_properties.Lookup("LoaderLevel", level));
    // The accessor has no name, so the property's name is used for the linked function.
    roundTrip(*level->m_writeAccessor, "", "LoaderLevel");
    // The last record of the file, byte for byte.
    const std::string last = roundTrip(*Function(object.FindState("LoaderBusy"), "LoaderEverything"), "LoaderBusy", "LoaderEverything");
    ASSERT_FALSE(last.empty());
    // Compares from the end of the file, which works because LoaderEverything is its last record.
    EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last) << bigEndian;
    EXPECT_TRUE(logger.Posted().empty());
  }
}

TEST(QXScriptCompiledScriptLoader, BadFilesAreRefusedWithTheirMessage) {
  // One way to spoil a file and what must come of it. m_change edits the description before it is
  // written, m_patch edits the finished bytes afterwards, and a case may use both.
  struct Case {
    const char* m_name;
    void (*m_change)(writer::File& file);                               // or null
    void (*m_patch)(std::string& bytes, const writer::Layout& layout);  // or null
    // Some cases must load without a message; they mark the near side of a rule that other cases
    // break.
    bool m_ok;
    Messages m_messages;
  };
  // The patches at fixed offsets use the start of the file: the magic number in bytes 0 to 3, the
  // major version in byte 4, the minor version in byte 5 and the game number in bytes 6 and 7.
  const Case cases[] = {
      {"another magic", nullptr, [](std::string& b, const writer::Layout&) { b.replace(0, 4, "\x01\x02\x03\x04"); },
       false, {{Fatal("Magic number doesn't match, file is not a compiled script."), 3}}},
      {"version 2.9", nullptr, [](std::string& b, const writer::Layout&) { b.replace(4, 2, "\x02\x09"); }, false,
       {{Fatal("Version number is too old. Expected 3.0 or higher, found 2.9"), 3}}},
      {"version 3.0 without array opcodes",
       [](writer::File& f) {
         // Version 3.0 is still accepted as long as no array opcode is used, so the array
         // instruction at index 3 of LoaderEverything is taken out.
         f.m_minorVersion = 0;
         auto& code = f.m_classes[0].m_states[1].m_functions[1].m_code;
         code.erase(code.begin() + 3);
       },
       nullptr, true, {}},
      {"version 3.2", nullptr, [](std::string& b, const writer::Layout&) { b.replace(4, 2, "\x03\x02"); }, false,
       {{Fatal("Version number is too new. Expected 3.1 or lower, found 3.2"), 3}}},
      {"version 4.0", nullptr, [](std::string& b, const writer::Layout&) { b.replace(4, 2, std::string("\x04\x00", 2)); },
       false, {{Fatal("Version number is too new. Expected 3.1 or lower, found 4.0"), 3}}},
      {"game 2", nullptr, [](std::string& b, const writer::Layout&) { PutU16(b, 6, 2); }, false,
       {{Fatal("Game ID number doesn't match. Expected 0x1h found 0x2h"), 3}}},
      {"an array opcode in a 3.0 file", [](writer::File& f) { f.m_minorVersion = 0; }, nullptr, false,
       {{Error("Opcode too new for file version: 0x1Eh"), 2}}},
      {"a reference equal to the string count", nullptr,
       [](std::string& b, const writer::Layout& l) { PutU16(b, l.m_objectRecords[0], uint16_t(l.m_strings.size())); },
       false, {{Fatal("Error reading parent class name from store."), 3}}},
      {"the requested class second, the first unreadable",
       [](writer::File& f) { f.m_classes.insert(f.m_classes.begin(), writer::Class("LoaderOther", "", {{"loaderV", "INT"}})); },
       [](std::string& b, const writer::Layout& l) {
         // Fills the first class's record with 0xFF but stops 6 bytes before the second record,
         // sparing what leads the loader to it. The load succeeds only if classes that were not
         // asked for are stepped over unread.
         b.replace(l.m_objectRecords[0], l.m_objectRecords[1] - 6 - l.m_objectRecords[0],
                   std::string(l.m_objectRecords[1] - 6 - l.m_objectRecords[0], '\xFF'));
       },
       true, {}},
      {"no such class", [](writer::File& f) { f.m_classes[0].m_name = "LoaderOther"; }, nullptr, false,
       {{Error("Unable to find object \"LoaderScript\""), 2}}},
      {"property flags 4",
       [](writer::File& f) {
         // 4 has neither the readable bit 1 nor the writable bit 2.
         f.m_classes[0].m_properties[0].m_flags = 0x4;
       },
       nullptr, false, {{Fatal("Property flags are invalid - must specify readable, writable, or both."), 3}}},
      {"512 variable arguments",
       [](writer::File& f) {
         writer::Instruction call{Op::kCallMethod, {Str("LoaderTick"), Id("self"), Id("loaderR")}};
         // Three fixed arguments plus 512 variable ones, one more than the limit of 511.
         call.m_arguments.resize(3 + 512, Int(1));
         f.m_classes[0].m_states[0].m_functions.push_back(MakeFunction("LoaderMany", "NONE", {}, {call}));
       },
       nullptr, false, {{Error("Function call has 512 parameters, and we only support up to 511"), 2}}},
      {"duplicates and an identifier as initial value",
       [](writer::File& f) {
         // These errors do not stop the reading, so a single load collects all six messages, in
         // the order in which the file presents them. A fatal message, by contrast, ends the load.
         writer::Class& c = f.m_classes[0];
         // Differs from LoaderCount only in case and still counts as a duplicate.
         c.m_variables.push_back({"loadercount", "FLOAT"});
         c.m_variables.push_back({"LoaderOther", "INT", 0, Id("LoaderCount")});
         c.m_properties.push_back(c.m_properties[0]);
         // Index 0 is LoaderUpdate and index 1 the global LoaderCreate. The two live in different
         // tables, so their duplicates are reported with different messages.
         c.m_states[0].m_functions.push_back(c.m_states[0].m_functions[0]);
         c.m_states[0].m_functions.push_back(c.m_states[0].m_functions[1]);
         c.m_states.push_back(c.m_states[1]);
       },
       nullptr, false,
       {{Error("Duplicate variable \"LoaderCount\" in object \"LoaderScript\""), 2},
        {Error("Variable \"LoaderOther\" in object \"LoaderScript\" cannot have a non-constant initial value"), 2},
        {Error("Duplicate property \"LoaderHealth\" in object \"LoaderScript\""), 2},
        {Error("Duplicate function \"LoaderUpdate\" in state \"<empty state>\""), 2},
        {Error("Duplicate static function \"LoaderCreate\""), 2},
        {Error("Duplicate state \"LoaderBusy\" in object \"LoaderScript\""), 2}}},
      {"two empty states",
       [](writer::File& f) {
         f.m_classes[0].m_states.push_back({"", {MakeFunction("LoaderSecond", "NONE", {})}});
       },
       nullptr, false, {{Error("Duplicate empty state in object \"LoaderScript\""), 2}}},
      {"no empty state", [](writer::File& f) { f.m_classes[0].m_states.erase(f.m_classes[0].m_states.begin()); },
       nullptr, false, {{Error("Object \"LoaderScript\" must have at least the empty state"), 2}}},
      {"a static function in a named state",
       [](writer::File& f) {
         // Valid on its own; only its place in LoaderBusy makes it an error.
         writer::Function helper = MakeFunction("LoaderHelper", "NONE", {});
         helper.m_global = true;
         f.m_classes[0].m_states[1].m_functions.push_back(helper);
       },
       nullptr, false, {{Error("Static functions may only exist in the empty state"), 2}}},
      {"a signature unlike the empty state's",
       [](writer::File& f) { f.m_classes[0].m_states[1].m_functions[0].m_parameters[0].second = "INT"; }, nullptr,
       false, {{Error("Function \"LoaderUpdate\" in state \"LoaderBusy\" does not match signature in <empty state>"), 2}}},
      {"a hostile instruction count",
       [](writer::File& f) { f.m_classes[0].m_states[1].m_functions.pop_back(); },
       [](std::string& b, const writer::Layout&) { PutU16(b, b.size() - 3, 0xFFFF); }, false,
       {{Fatal("Error reading instruction opcode from store."), 3}}},
  };
  for (const Case& c : cases) {
    writer::File file = MakeFile();
    // Each case starts from a fresh file, so changes do not add up from one case to the next.
    if (c.m_change != nullptr) c.m_change(file);
    writer::Layout layout;
    std::string bytes = writer::WriteFile(file, &layout);
    ASSERT_FALSE(bytes.empty()) << c.m_name;
    // In the case of the instruction count, LoaderBusy has lost its last function, so the file
    // ends with the single instruction of LoaderUpdate: a 2-byte count and a 1-byte opcode. The
    // count therefore starts 3 bytes before the end, and 0xFFFF announces 65,535 instructions
    // where one follows.
    if (c.m_patch != nullptr) c.m_patch(bytes, layout);
    UnlinkedObject object;
    const Loaded loaded = Load(bytes, object);
    EXPECT_EQ(loaded.m_ok, c.m_ok) << c.m_name;
    // Compares the whole list with order and severity, so an additional message fails the case
    // too.
    EXPECT_EQ(loaded.m_messages, c.m_messages) << c.m_name;
  }
}

TEST(QXScriptCompiledScriptLoader, NativeFunctionsWithLocalsOrCodeAreReportedAsTheyStand) {
  writer::File file;
  writer::Class c(kClass);
  // Written as an ordinary function with a local and one instruction, and turned into a native one
  // afterwards by changing its flags byte in the file.
  writer::Function function = MakeFunction("NativeWithBody", "NONE", {}, {{Op::kNoop, {}}});
  function.m_locals = {{"loaderL", "INT"}};
  c.m_states = {{"", {function}}};
  file.m_classes = {c};
  writer::Layout layout;
  std::string bytes = writer::WriteFile(file, &layout);
  // The record: parent, docstring, flags, auto state, three counts, the
  // state's name and count, the function's name, return type, docstring and
  // user flags; then its flags byte.
  const size_t flags = layout.m_objectRecords[0] + 2 + 2 + 4 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 4;
  // Guards the offset: the function is neither global nor native, so its flags must be 0. If the
  // record's layout changes, the test is likely to stop here before it alters some other byte.
  ASSERT_EQ(bytes[flags], '\0');
  bytes[flags] = '\x02';
  UnlinkedObject object;
  const Loaded loaded = Load(bytes, object);
  EXPECT_FALSE(loaded.m_ok);
  EXPECT_EQ(loaded.m_messages, (Messages{{Error("Native function\"NativeWithBody\" cannot have locals"), 2},
                                         {Error("Native function \"NativeWithBody\" cannot have code"), 2}}));
  // The instruction also trips an assertion while it is being loaded, apart from the two posted
  // errors.
  EXPECT_EQ(loaded.m_assertions, std::vector<std::string>{"Native functions cannot have instructions"});
}

TEST(QXScriptCompiledScriptLoader, AFunctionDefinedInTwoNamedStatesMustKeepItsSignature) {
  writer::File file = MakeFile();
  writer::Class& c = file.m_classes[0];
  // LoaderWander is missing from the empty state, so there is no signature there to compare with
  // and the two named states must be checked against each other.
  c.m_states[1].m_functions.push_back(MakeFunction("LoaderWander", "NONE", {{"loaderSteps", "INT"}}));
  c.m_states.push_back({"LoaderResting", {MakeFunction("LoaderWander", "NONE", {{"loaderSteps", "FLOAT"}})}});
  UnlinkedObject object;
  const Loaded loaded = Load(writer::WriteFile(file), object);
  EXPECT_FALSE(loaded.m_ok);
  // Whichever state the check meets second names the first.
  const Messages either[] = {
      {{Error("Function \"LoaderWander\" in state \"LoaderResting\" does not match signature in state \"LoaderBusy\""), 2}},
      {{Error("Function \"LoaderWander\" in state \"LoaderBusy\" does not match signature in state \"LoaderResting\""), 2}}};
  EXPECT_TRUE(loaded.m_messages == either[0] || loaded.m_messages == either[1]) << loaded.m_messages.size();
}

// Docstrings depend on both flags: with debug lines off, they are dropped even when asked for. The
// load succeeds in all four combinations, so a section that is not kept must still be stepped over
// correctly.
TEST(QXScriptCompiledScriptLoader, DebugLinesAndDocstringsAreKeptOnlyAsTheFlagsSay) {
  const std::string bytes = writer::WriteFile(MakeFile());
  struct Case {
    bool m_debug;
    bool m_docs;
    bool m_keptDebug;
    bool m_keptDocs;
  };
  for (const Case& c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, true, false, false},
                        Case{false, false, false, false}}) {
    UnlinkedObject object;
    ASSERT_TRUE(Load(bytes, object, c.m_debug, c.m_docs).m_ok) << c.m_debug << c.m_docs;
    EXPECT_EQ(object.m_hasDebugInfo, c.m_keptDebug);
    EXPECT_EQ(object.m_debugFunctions.GetSize(), c.m_keptDebug ? 2u : 0u);
    EXPECT_EQ(object.m_documentation == "The loader's class.", c.m_keptDocs);
    EXPECT_EQ(Function(&object.m_emptyStateFunctions, "LoaderUpdate")->m_documentation == "Runs each update.", c.m_keptDocs);
    // Needs neither logger nor store, as it is only asked for its flags and its clone.
    QXScriptCompiledScriptLoader loader(nullptr, c.m_debug, c.m_docs);
    const auto clone = loader.Clone();
    EXPECT_EQ(static_cast<QXScriptCompiledScriptLoader&>(*clone).GetFlags(), loader.GetFlags());
    // Bit 1 stands for debug lines and bit 2 for docstrings. Asking for docstrings alone gives 0,
    // not 2.
    EXPECT_EQ(loader.GetFlags(), (c.m_keptDebug ? 1 : 0) | (c.m_keptDocs ? 2 : 0));
  }
}

TEST(QXScriptCompiledScriptLoader, StoresAndTheThreadsCountsDecideTheLoad) {
  TestLogger logger;
  QXScriptCompiledScriptLoader loader(&logger, true, true);
  UnlinkedObject object;
  // No store has been set yet, so this must fail with a message of its own and not touch a store.
  EXPECT_FALSE(loader.GetClass(kClass, object));
  QXScript::IStore::Pointer store(new MemoryScriptStore);
  auto& memory = static_cast<MemoryScriptStore&>(*store);
  // Big-endian on purpose, so that the byte order left in the store can be checked further down.
  memory.SetFile(kClass, writer::WriteFile(MakeFile(true)));
  loader.SetStore(store.Get());
  EXPECT_FALSE(loader.GetClass("LoaderMissing", object));
  EXPECT_EQ(logger.Posted(),
            (Messages{{"Cannot load class \"LoaderScript\" without a store", 3},
                      {"Cannot open store for class \"LoaderMissing\", missing file?", 3}}));
  // A warning on the loading thread lets the load pass; an error fails it.
  memory.SetOnOpen([&] { logger.PostError("a warning meanwhile", QXScript::kSeverityWarning); });
  UnlinkedObject first;
  EXPECT_TRUE(loader.GetClass(kClass, first));
  EXPECT_EQ(loader.GetMajorVersion(), 3u);
  EXPECT_EQ(loader.GetMinorVersion(), 1u);
  memory.SetOnOpen([&] { logger.PostError("an error meanwhile", QXScript::kSeverityError); });
  UnlinkedObject second;
  // The file itself is the one that has just loaded; only the error posted meanwhile makes this
  // load fail.
  EXPECT_FALSE(loader.GetClass(kClass, second));
  // Each load closed the store, and the byte order found was kept for the next file.
  EXPECT_EQ(memory.GetCloseCount(), 6u);
  EXPECT_TRUE(memory.IsBigEndian());
  // Without this the hook would post its error again and the third load would fail as well.
  memory.SetOnOpen(nullptr);
  memory.SetFile(kClass, writer::WriteFile(MakeFile(false)));
  UnlinkedObject third;
  // The store is still set to big-endian from the earlier files, so the loader has to find the
  // order anew from this file.
  EXPECT_TRUE(loader.GetClass(kClass, third));
  EXPECT_FALSE(memory.IsBigEndian());
}

// Tries each length from 0 to one byte short of the full file. Exactly one message means that the
// first failed read ends the load, with no further messages following from it.
TEST(QXScriptCompiledScriptLoader, AFileCutAnywhereFailsWithOneMessage) {
  const std::string bytes = writer::WriteFile(MakeFile());
  for (size_t length = 0; length < bytes.size(); ++length) {
    UnlinkedObject object;
    const Loaded loaded = Load(bytes.substr(0, length), object);
    EXPECT_FALSE(loaded.m_ok) << length;
    EXPECT_EQ(loaded.m_messages.size(), 1u) << length;
  }
}

TEST(QXScriptCompiledScriptLoader, LoadersOnThreeThreadsShareALoggerAndEachSeesOnlyItsOwnErrors) {
  const std::string good = writer::WriteFile(MakeFile());
  writer::File badFile = MakeFile(true);
  // The copied state adds exactly one error to each load of this file, which the final count of
  // messages depends on.
  badFile.m_classes[0].m_states.push_back(badFile.m_classes[0].m_states[1]);  // a duplicate state: an error
  const std::string bad = writer::WriteFile(badFile);
  TestLogger logger;
  // Each thread writes only its own row and the rows are read after the joins, so no lock is
  // needed.
  bool results[3][20] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    // t is copied because the loop changes it while the threads run. The rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      QXScript::IStore::Pointer store(new MemoryScriptStore);
      // Only the middle thread gets the bad file, so good loads run beside failing ones.
      static_cast<MemoryScriptStore&>(*store).SetFile(kClass, t == 1 ? bad : good);
      QXScriptCompiledScriptLoader loader(&logger, true, true);
      // Store and loader belong to the thread; the logger is the only object the loads share.
      loader.SetStore(store.Get());
      for (bool& result : results[t]) {
        UnlinkedObject object;
        result = loader.GetClass(kClass, object) && object.m_properties.GetCount() == 3;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 3; ++t) {
    // If errors were counted for the logger as a whole, the bad thread's messages would make loads
    // on the other two fail.
    for (bool result : results[t]) EXPECT_EQ(result, t != 1) << t;
  }
  // Twenty loads of the bad file with one message each; the forty good loads add none.
  EXPECT_EQ(logger.Posted().size(), 20u);
}

// Programs our Ostrel compiler makes, run by the machine: each source is
// compiled, the file read by the compiled-script loader from a store, the
// type linked and its static Main queued and run over update ticks; the
// value it returns is the program's result. A golden file shows format drift.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MemoryScriptStore.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXCore/QXTaskletManager.h"
#include "QXScript/IStackCallback.h"
#include "QXScript/NoArguments.h"
#include "QXScript/QXScriptCompiledScriptLoader.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptUnlinkedTypes.h"
#include "ScriptTestSupport.h"
#include "tools/OstrelCompiler/Compiler.h"
#include "tools/OstrelCompiler/Declarations.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

namespace fs = std::filesystem;

// Compiles small Ostrel sources in a temporary folder, puts the resulting bytes in a memory store
// and lets a fresh virtual machine load and run them. This callback turns the value Main returns
// into text, and the fixture updates the machine until that text arrives or time runs out. RunMain
// queues a static Main, while RunMethod first creates an object of the linked type and calls Main
// on it. The last two tests look into the compiled file itself: its line table, and its exact
// bytes.
class TextCallback : public QXScript::IStackCallback {
 public:
  // Runs while the test polls Values, so both take the lock. Results are appended rather than
  // overwritten, which lets a call that finishes twice show up as a wrong count.
  void OnCallFinished(const QXScriptVariable& value) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (value.GetRawType()) {
      case QXScriptVariable::kInt: m_values.push_back(std::to_string(value.GetInt())); break;
      // Prints six decimals, so 1.5 becomes "1.500000".
      case QXScriptVariable::kFloat: m_values.push_back(std::to_string(value.GetFloat())); break;
      case QXScriptVariable::kBool: m_values.push_back(value.GetBool() ? "True" : "False"); break;
      // The quotes keep a String result apart from a number: the text 5 reads "\"5\"", the Int
      // reads "5".
      case QXScriptVariable::kString: m_values.push_back(std::string("\"") + value.GetString().c_str() + "\""); break;
      default: m_values.push_back("None"); break;
    }
  }
  void SetTemporaryObject(QXScriptObject*) override {}
  // Returns a copy, so the caller can look at it after the lock is gone.
  std::vector<std::string> Values() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_values;
};

struct OstrelCompiledProgram : ::testing::Test {
  OstrelCompiledProgram() {
    InitPerformanceFrequency();
    QXTaskletManager::GetSingleton()->Start();
    // The clock count gives each fixture a folder of its own, so files of another test or an
    // earlier run are not picked up.
    m_root = fs::temp_directory_path() /
             ("ostrel-run-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(m_root / "src");
    fs::create_directories(m_root / "out");
    // The compiler gets this file by its bare name and finds it through the source folder. The
    // temporary stream closes at the end of the statement, so the file is complete before anything
    // reads it. The exact-bytes test expects these same two flags in its output.
    std::ofstream(m_root / "src" / "QRNV_Ostrel_Flags.flg") << "Hidden 0\nConditional 1\n";
  }
  ~OstrelCompiledProgram() override {
    // Has to happen here, while m_handles is still alive: the members are destroyed after this
    // body.
    QXScriptObject::ForgetHandlePolicy(&m_handles);
    std::error_code error;
    // The error-code form does not throw when a file cannot be removed; an exception leaving a
    // destructor would end the test program.
    fs::remove_all(m_root, error);
  }

  // Compiles the source as class name; the file's bytes, or "" with the errors in output.
  std::string CompileToBytes(const std::string& name, const std::string& source, std::string& output) {
    // Binary mode writes each newline as one byte on every platform. A second compile under the
    // same name overwrites the source of the first.
    std::ofstream(m_root / "src" / (name + ".osc"), std::ios::binary) << source;
    const int code = ostrel::Compiler::Run({name, "-f=QRNV_Ostrel_Flags.flg", "-i=" + (m_root / "src").string(),
                                            "-o=" + (m_root / "out").string()},
                                           "", output);
    std::string bytes;
    // A compile error and an unreadable output file look alike to the caller, which prints the
    // collected output to tell them apart.
    if (code != 0 || !ostrel::ReadWholeFile((m_root / "out" / (name + ".oex")).string(), bytes)) return std::string();
    return bytes;
  }

  // Runs Main of a fresh machine over the compiled class; its result as text.
  std::string RunMain(const std::string& bytes) {
    // The store is counted: the loader keeps it.
    QXScript::IStore::Pointer store(new MemoryScriptStore);
    static_cast<MemoryScriptStore*>(store.Get())->SetFile("Program", bytes);
    QXScriptCompiledScriptLoader loader(&m_logger, true, false);
    loader.SetStore(store.Get());
    // Declared after the store and the loader, so it is destroyed before them and never outlives
    // the loader it was given.
    QXScriptInternalVirtualMachine machine{&m_logger, &m_pages, &m_handles, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_TRUE(machine.Initialize());
    machine.SetLoader(&loader);
    QXScript::StackCallbackPointer callback(new TextCallback);
    // A plain pointer into the counted callback, good as long as callback is in scope.
    auto* values = static_cast<TextCallback*>(callback.Get());
    QXScript::NoArguments arguments;
    if (!machine.QueueStaticCall("Program", "Main", &arguments, callback.Get())) return "<not queued>";
    // A program that never returns ends as "<0 results>" after ten seconds instead of hanging the
    // test run.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (values->Values().empty() && std::chrono::steady_clock::now() < until) {
      machine.Update(1.0f);
      // Gives other threads a chance to run between updates.
      std::this_thread::yield();
    }
    const std::vector<std::string> results = values->Values();
    // Anything but one result is reported by its count, which cannot match an expected value.
    return results.size() == 1 ? results[0] : "<" + std::to_string(results.size()) + " results>";
  }

  // Runs Main on a new initialised object of Program (its parents read from the same files).
  std::string RunMethod(const std::vector<std::pair<std::string, std::string>>& files) {
    QXScript::IStore::Pointer store(new MemoryScriptStore);
    // The name is the key the loader asks for, so the parent's file must be stored under the name
    // used after "extends".
    for (const auto& [name, bytes] : files) static_cast<MemoryScriptStore*>(store.Get())->SetFile(name, bytes);
    QXScriptCompiledScriptLoader loader(&m_logger, true, false);
    loader.SetStore(store.Get());
    QXScriptInternalVirtualMachine machine{&m_logger, &m_pages, &m_handles, nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_TRUE(machine.Initialize());
    machine.SetLoader(&loader);
    QXScriptObjectTypeInfo::Pointer type;
    // Links the type before any object exists, since creating the object needs the finished type;
    // a missing or unusable parent would surface here.
    if (!machine.GetOrLoadType("Program", type)) return "<not linked>";
    // Held counted from the start: the machine's calls count the object too.
    QXScriptObjectPointer object(QXScriptObject::Create(type.Get(), &m_handles, 0));
    if (object.Get() == nullptr) return "<no object>";
    // Variables are constructed first, then the object is marked initialised, and only then is
    // Main queued, which counts on values such as Tally = 3 being in place.
    object->ConstructVariables();
    object->SetInitialized();
    QXScript::StackCallbackPointer callback(new TextCallback);
    auto* values = static_cast<TextCallback*>(callback.Get());
    QXScript::NoArguments arguments;
    // Kept in a variable instead of returned at once, so that the wait at the end runs on each
    // path from here.
    std::string result = "<not queued>";
    if (machine.QueueMethodCall(object.Get(), "Main", &arguments, callback.Get())) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (values->Values().empty() && std::chrono::steady_clock::now() < deadline) {
        machine.Update(1.0f);
        std::this_thread::yield();
      }
      const std::vector<std::string> results = values->Values();
      result = results.size() == 1 ? results[0] : "<" + std::to_string(results.size()) + " results>";
    }
    // The result can arrive before the machine has removed the finished stack, which may still
    // count the object. Updating until no stack is left, for five seconds at most, lets those
    // references go before the object and the machine are destroyed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (machine.GetStackCount() != 0 && std::chrono::steady_clock::now() < until) machine.Update(1.0f);
    return result;
  }

  fs::path m_root;
  TestLogger m_logger;
  QXScriptMemoryPagePolicy m_pages{1024, 8192, 1 << 20};
  CountingHandlePolicy m_handles;
};

// Each case runs on a new store and machine, so all can use the name Program.
TEST_F(OstrelCompiledProgram, CompiledProgramsRunWithTheirResults) {
  struct Case {
    const char* m_name;
    const char* m_body;  // of "<type> Function Main() Global", helpers after it
    // The text TextCallback makes of the value, so a String result carries its quotes.
    const char* m_result;
  };
  // The loop adds 0 to 9. The branches give 1 + 10 + 10 + 100. In the cast case 7 / 2 is an Int
  // division, so ratio is 3.5, then 7.0, and 6 - 1 leaves 5. Of the three Tick calls only the last
  // is reached, as False && and True || skip theirs, so marks[0] is 1. The array case gives 16 + 1
  // + 5. The last gives 5 * 2 with the default and 1 * 3 without, and the first Twice call leaves
  // nothing behind.
  const Case cases[] = {
      {"a loop", "Int Function Main() Global\n  Int total = 0\n  Int step = 0\n  While step < 10\n    total += step\n    step += 1\n"
                 "  EndWhile\n  Return total\nEndFunction\n", "45"},
      {"branches", "Int Function Main() Global\n  Int score = 0\n  Int step = 0\n  While step < 4\n    If step == 0\n      score += 1\n"
                   "    ElseIf step == 1 || step == 2\n      score += 10\n    Else\n      score += 100\n    EndIf\n    step += 1\n"
                   "  EndWhile\n  Return score\nEndFunction\n", "121"},
      {"Int and Float with casts", "Int Function Main() Global\n  Float ratio = 7 / 2 + 0.5\n  ratio *= 2\n"
                                   "  Return (ratio - 1.0) as Int + -(3 % 2)\nEndFunction\n", "5"},
      {"String + of numbers", "String Function Main() Global\n  Return \"n\" + 5 + \" \" + 1.5 + True\nEndFunction\n",
       "\"n5 1.500000True\""},
      {"short-circuit", "Int Function Main() Global\n  Int[] marks = new Int[1]\n"
                        "  If False && Tick(marks)\n  EndIf\n  If True || Tick(marks)\n  EndIf\n"
                        "  If !(True && Tick(marks))\n  EndIf\n  Return marks[0]\nEndFunction\n"
                        "Bool Function Tick(Int[] marks) Global\n  marks[0] = marks[0] + 1\n  Return True\nEndFunction\n",
       "1"},
      {"arrays", "Int Function Main() Global\n  Int[] lhs = new Int[5]\n  Int step = 0\n  While step < lhs.Length\n"
                 "    lhs[step] = step * step\n    step += 1\n  EndWhile\n  lhs[4] += 1\n  Return lhs[4] + lhs.Length\nEndFunction\n",
       "22"},
      {"globals with defaults and a discarded result",
       "Int Function Main() Global\n  Twice(4)\n  Return Twice(5) + Program.Twice(1, 3)\nEndFunction\n"
       "Int Function Twice(Int lhs, Int rhs = 2) Global\n  Return lhs * rhs\nEndFunction\n", "13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    std::string output;
    const std::string bytes = CompileToBytes("Program", std::string("Scriptname Program\n") + c.m_body, output);
    ASSERT_FALSE(bytes.empty()) << output;
    EXPECT_EQ(RunMain(bytes), c.m_result);
  }
  // The logger is shared by all cases, so a message posted during any of them fails the test even
  // when each result was right.
  for (const auto& posted : m_logger.Posted()) ADD_FAILURE() << posted.first;
}

// These need an object, because properties, parent calls and states belong to an instance.
TEST_F(OstrelCompiledProgram, MethodsOfAnObjectRunWithPropertiesParentsAndTheAutoState) {
  const std::string base =
      "Scriptname Base\nInt Function Worth()\n  Return 1\nEndFunction\n"
      "Int Function Twice(Int lhs)\n  Return lhs * 2\nEndFunction\n";
  struct Case {
    const char* m_name;
    const char* m_body;  // after "Scriptname Program extends Base"
    const char* m_result;
  };
  // Tally goes from 3 to 7 to 14. Setting Whole to 5 stores 5 and reads back 50, so 51; a lost
  // setter would give 21. In the Parent case Worth is 1 + 10, Twice(3) is 6, and the cast to Base
  // still reaches the override, so 11 + 6 + 11 is 28. The auto state makes the object start in
  // Occupied, whose Pick returns 2, while Main is still found outside the state.
  const Case cases[] = {
      {"an auto property", "Int Property Tally = 3 Auto\nInt Function Main()\n  Tally += 4\n"
                           "  self.Tally = self.Tally * 2\n  Return Tally\nEndFunction\n", "14"},
      {"a full property", "Int kept = 2\nInt Property Whole\n  Int Function Get()\n    Return kept * 10\n"
                          "  EndFunction\n  Function Set(Int given)\n    kept = given\n  EndFunction\nEndProperty\n"
                          "Int Function Main()\n  Whole = 5\n  Return Whole + 1\nEndFunction\n", "51"},
      {"Parent calls", "Int Function Worth()\n  Return Parent.Worth() + 10\nEndFunction\n"
                       "Int Function Main()\n  Return Worth() + Twice(3) + (self as Base).Worth()\nEndFunction\n",
       "28"},
      {"a Parent call of a function the script does not override",
       "Int Function Main()\n  Return Parent.Twice(3)\nEndFunction\n", "6"},
      {"an auto state", "Int Function Pick()\n  Return 1\nEndFunction\nInt Function Main()\n  Return Pick()\n"
                        "EndFunction\nAuto State Occupied\n  Int Function Pick()\n    Return 2\n  EndFunction\nEndState\n",
       "2"},
  };
  std::string output;
  // Comes first because the source of Base stays in the folder, where the compiler can find it
  // when Program extends it. Its bytes serve all cases.
  const std::string baseBytes = CompileToBytes("Base", base, output);
  ASSERT_FALSE(baseBytes.empty()) << output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    const std::string bytes =
        CompileToBytes("Program", std::string("Scriptname Program extends Base\n") + c.m_body, output);
    ASSERT_FALSE(bytes.empty()) << output;
    EXPECT_EQ(RunMethod({{"Base", baseBytes}, {"Program", bytes}}), c.m_result);
  }
  for (const auto& posted : m_logger.Posted()) ADD_FAILURE() << posted.first;
}

// Line numbers are stored in 16 bits, so a line beyond 65535 is held at that value rather than
// wrapped.
TEST_F(OstrelCompiledProgram, TheDebugTableHoldsOneLinePerInstructionUpTo65535) {
  std::string source = "Scriptname Program\nInt Function Main() Global\n  Int a = 1 + 2\n";
  source += std::string(70000, '\n');
  source += "  Return a * 3\nEndFunction\n";
  std::string output;
  const std::string bytes = CompileToBytes("Program", source, output);
  ASSERT_FALSE(bytes.empty()) << output;
  QXScript::IStore::Pointer store(new MemoryScriptStore);
  static_cast<MemoryScriptStore*>(store.Get())->SetFile("Program", bytes);
  // The last argument is true here and false in the run helpers; this test reads the debug
  // functions.
  QXScriptCompiledScriptLoader loader(&m_logger, true, true);
  loader.SetStore(store.Get());
  QXScript::UnlinkedObject object;
  // Asks the loader directly, without a machine, to see the table as it was read from the file.
  ASSERT_TRUE(loader.GetClass("Program", object));
  ASSERT_EQ(object.m_debugFunctions.GetSize(), 1u);
  const QXScript::DebugFunctionRecord& debug = object.m_debugFunctions[0];
  EXPECT_STREQ(debug.m_functionName.c_str(), "Main");
  std::vector<uint16_t> lines;
  for (uint32_t i = 0; i < debug.m_lineNumbers.GetSize(); ++i) lines.push_back(debug.m_lineNumbers[i]);
  // a = 1 + 2 (the sum, the assignment), a * 3, Return.
  EXPECT_EQ(lines, (std::vector<uint16_t>{3, 3, 65535, 65535}));
  // (1 + 2) * 3: the capped line numbers do not affect how the program runs.
  EXPECT_EQ(RunMain(bytes), "9");
}

// Checks the file in two ways: against the output of the compiled-script writer, and in parts
// against bytes put together by hand, so a change of layout made in compiler and writer alike
// still fails.
TEST_F(OstrelCompiledProgram, AnEmptyScriptCompilesToItsExactBytes) {
  std::string output;
  const std::string bytes = CompileToBytes("A", "Scriptname A\n", output);
  ASSERT_FALSE(bytes.empty()) << output;
  // The same file built from the layout: the stamp is the source's modification time.
  const auto time = fs::last_write_time(m_root / "src" / "A.osc");
  // The file clock's epoch differs between platforms, so the time is converted to system time and
  // cut to whole seconds.
  const uint64_t stamp = uint64_t(std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::file_clock::to_sys(time).time_since_epoch())
                                      .count());
  std::string expected;
  const auto u8 = [&](uint8_t v) { expected.push_back(char(v)); };
  // Low byte first, and the wider ones build on this: 0x0102 is stored as 02 01.
  const auto u16 = [&](uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); };
  const auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
  const auto u64 = [&](uint64_t v) { u32(uint32_t(v)), u32(uint32_t(v >> 32)); };
  // A 16-bit length, then the bytes without a terminator.
  const auto text = [&](const std::string& s) { u16(uint16_t(s.size())), expected += s; };
  u32(0xFA57C0DEu);
  u8(3), u8(1), u16(1);  // version 3.1, game 1
  u64(stamp);
  text("A.osc"), text("OstrelCompiler"), text("");
  // Filled by WriteFile with the string table and the position of the debug section, both needed
  // for the hand-built tail below.
  compiled_script_writer::Layout layout;
  const std::string written = compiled_script_writer::WriteFile(
      [&] {
        compiled_script_writer::File file;
        file.m_classes.emplace_back("A");
        file.m_stamp = stamp;
        file.m_sourceFileName = "A.osc";
        file.m_headerText2 = "OstrelCompiler";
        file.m_hasDebugInfo = true;
        file.m_modificationTime = stamp;
        // The same names and bits as in the fixture's flag file, in the same order.
        file.m_userFlags = {{"Hidden", 0}, {"Conditional", 1}};
        return file;
      }(),
      &layout);
  // The header as laid out above; the whole file as the writer lays it out.
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(bytes.substr(0, expected.size()), expected);
  EXPECT_EQ(bytes, written);
  std::string rest;
  const auto add8 = [&](uint8_t v) { rest.push_back(char(v)); };
  const auto add16 = [&](uint16_t v) { add8(uint8_t(v)), add8(uint8_t(v >> 8)); };
  // Names are stored as positions in the string table. An unknown name fails the test but still
  // returns 0, so the remaining bytes can be compared.
  const auto index = [&](const std::string& s) {
    for (size_t i = 0; i < layout.m_strings.size(); ++i)
      if (layout.m_strings[i] == s) return uint16_t(i);
    ADD_FAILURE() << s;
    return uint16_t(0);
  };
  // The debug section: present, the modification time, no functions.
  add8(1);
  // The 64-bit time, low byte first as in the header.
  for (int i = 0; i < 8; ++i) add8(uint8_t(stamp >> (8 * i)));
  add16(0);
  // The user flags: each name's string and its bit.
  add16(2), add16(index("Hidden")), add8(0), add16(index("Conditional")), add8(1);
  // The user flags follow the debug section directly, so one compare covers both: 1 + 8 + 2 bytes
  // of debug data, 2 for the flag count and 3 for each of the two flags, 19 in all.
  EXPECT_EQ(bytes.substr(layout.m_debugInfo, rest.size()), rest);
}

}  // namespace

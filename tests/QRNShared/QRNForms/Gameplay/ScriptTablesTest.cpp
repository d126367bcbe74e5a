// The old script language's tables: their start-up check (silent in order,
// each fault reported, then the fatal error) and the look-ups by name and
// opcode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"

namespace {

// The handler ends a report with its line break.
constexpr char kFatal[] = "You must fix the problems in QRNScriptShared.h/cpp to run this game.\r\n";

}  // namespace

// Runs the check with no argument, so a disorder added to the tables themselves fails here first.
// The suppress count must read 0 afterwards: a check that raised it and returned early would leave
// message boxes off for whatever runs next.
TEST(ScriptTables, TablesInOrderPassSilently) {
  FatalCapture capture;
  EXPECT_TRUE(CheckScriptTables());
  EXPECT_TRUE(capture.m_reports.empty());
  EXPECT_TRUE(capture.m_fatalErrors.empty());
  EXPECT_EQ(GetMessageBoxSuppressCount(), 0);
}

TEST(ScriptTables, EachFaultIsReportedOnceThenStartUpStops) {
  // The set holds plain pointers with counts, so each list is copied into a vector before anything
  // is changed. The tables themselves stay intact for the other tests.
  const ScriptTableSet real = QRNScriptShared::GetScriptTables();
  std::vector<ConditionFunction> functions(real.m_functions, real.m_functions + real.m_functionCount);
  std::vector<ScriptCommandInfo> blocks(real.m_blocks, real.m_blocks + real.m_blockCount);
  std::vector<ScriptCommandInfo> console(real.m_console, real.m_console + real.m_consoleCount);
  std::vector<ScriptParamTypeInfo> types(real.m_paramTypes, real.m_paramTypes + real.m_paramTypeCount);
  const struct {
    const char *name;
    // A plain function pointer is enough because the lambdas below capture nothing. The arguments
    // come in the order functions, blocks, console commands, parameter types, and each case
    // touches one entry of one list.
    void (*spoil)(std::vector<ConditionFunction> &, std::vector<ScriptCommandInfo> &, std::vector<ScriptCommandInfo> &,
                  std::vector<ScriptParamTypeInfo> &);
    // Texts in the order they must arrive. An entry that repeats an earlier opcode gives two:
    // console entry 306 normally has 0x100 + 306 = 0x232, and setting it to 0x100 both collides
    // with entry 0 and breaks the rising order.
    std::vector<std::string> reports;
  } cases[] = {
      {"two functions with one opcode",
       [](auto &f, auto &, auto &, auto &) { f[3].m_opcode = f[2].m_opcode; },
       {"ScriptFunction data 2 (AddItem) and ScriptFunction data 3 "
        "(SetEssential) have the same output value.",
        "ScriptFunction data 3 (SetEssential) in QRNScriptShared.cpp is out of "
        "order."}},
      {"block out of order",
       [](auto &, auto &b, auto &, auto &) { b[5].m_opcode = 40; },
       {"ScriptBlock data 5 (OnUnequip)in QRNScriptShared.cpp is out of "
        "order."}},
      {"console pair",
       [](auto &, auto &, auto &c, auto &) { c[306].m_opcode = 0x100; },
       {"ScriptConsole data 0 (Show) and ScriptConsole data 306 (ForceReset) "
        "have the same output value.",
        "ScriptConsole data 306 (ForceReset) in QRNScriptShared.cpp is out of "
        "order."}},
      {"parameter type",
       [](auto &, auto &, auto &, auto &t) { t[83].m_type = 82; },
       {"ScriptParam data 83 in QRNScriptShared.cpp is out of order."}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh copies for each case, so one case's fault can't add reports to the next.
    auto f = functions;
    auto b = blocks;
    auto k = console;
    auto t = types;
    c.spoil(f, b, k, t);
    // The fields are filled by position, and their order (types, blocks, console, functions)
    // differs from that of the spoil arguments. The set points into the four vectors, so they must
    // not be resized before the check has run.
    const ScriptTableSet spoilt = {t.data(), uint32_t(t.size()), b.data(), uint32_t(b.size()),
                                   k.data(), uint32_t(k.size()), f.data(), uint32_t(f.size())};
    FatalCapture capture;
    EXPECT_FALSE(CheckScriptTables(spoilt));
    std::vector<std::string> reported;
    for (const CapturedReport &report : capture.m_reports) {
      EXPECT_EQ(report.m_category, int(WarningCategory::Scripts));
      reported.push_back(report.m_text);
    }
    // Comparing whole lists fixes the number, order and wording of the reports at once.
    EXPECT_EQ(reported, c.reports);
    // One fatal error, even where the case gave two reports: the faults are all listed before
    // start-up is stopped.
    EXPECT_EQ(capture.m_fatalErrors, std::vector<std::string>{kFatal});
    EXPECT_EQ(GetMessageBoxSuppressCount(), 0);
  }
}

TEST(ScriptTables, NamesAndOpcodesFindTheirEntries) {
  using namespace QRNScriptShared;
  const struct {
    const char *name;
    const ScriptCommandInfo *(*find)(const char *);
    // 0 can't mean "none" here, since it is the opcode of the gamemode block.
    uint32_t opcode;  // UINT32_MAX: none
  } names[] = {
      {"scn", &FindStatement, kScriptName},
      {"INT", &FindStatement, kShort},
      {"ref", &FindStatement, kReference},
      {"Begin", &FindStatement, kBegin},
      {"OnPackageEnd", &FindBlock, 16},
      {"gamemode", &FindBlock, 0},
      {"OnDestructionStageChange", &FindBlock, 35},
      {"coc", &FindConsoleCommand, 0x125},
      {"ForceReset", &FindConsoleCommand, 0x232},
      {"任务", &FindConsoleCommand, 0x1F9},
      {"GetDistance", &FindConsoleCommand, UINT32_MAX},
      {"", &FindBlock, UINT32_MAX},
  };
  for (const auto &n : names) {
    const ScriptCommandInfo *entry = n.find(n.name);
    if (n.opcode == UINT32_MAX) {
      EXPECT_EQ(entry, nullptr) << n.name;
    } else {
      // Must be an ASSERT: the next line reads through the pointer.
      ASSERT_NE(entry, nullptr) << n.name;
      EXPECT_EQ(entry->m_opcode, n.opcode) << n.name;
    }
  }
  // Blocks refused in quest scripts carry the reference flag; their parameters
  // as listed.
  EXPECT_EQ(GetBlock(1)->m_referenceFunction, 0);
  EXPECT_EQ(GetBlock(2)->m_referenceFunction, 1);
  // Stops the test before m_params[0] is read from an empty list.
  ASSERT_EQ(GetBlock(15)->m_paramCount, 1);
  EXPECT_STREQ(GetBlock(15)->m_params[0].m_name, "组件");
  EXPECT_EQ(GetBlock(15)->m_params[0].m_type, 29u);
  EXPECT_EQ(GetBlock(15)->m_params[0].m_optional, 0u);
  EXPECT_EQ(GetBlock(0)->m_paramCount, 0);
  EXPECT_EQ(FindConsoleCommand("mbc")->m_flags, 0x100u);
  // The closing entries select no command.
  EXPECT_EQ(GetConsoleClosingEntry()->m_opcode, 0x233u);
  EXPECT_STREQ(GetConsoleClosingEntry()->m_longName, " ");
  // The closing entry holds 0x233 but the look-up leaves it out. Valid console opcodes run from
  // 0x100 to 0x232, which makes 307 commands, and 0xFF tests the value just below.
  EXPECT_EQ(GetConsoleCommandByOpcode(0x233), nullptr);
  EXPECT_EQ(GetConsoleCommandByOpcode(0xFF), nullptr);
  EXPECT_STREQ(GetConsoleCommandByOpcode(0x100)->m_longName, "Show");
  // 0x12D7 is 4823, the opcode of the function list's closing entry, so the last function that can
  // be found is 0x12D6.
  EXPECT_EQ(ConditionFunctionTable::GetFunctionByOpcode(0x12D7), nullptr);
  EXPECT_STREQ(ConditionFunctionTable::GetFunctionByOpcode(0x12D6)->m_name, "DoesNotExist");
  EXPECT_EQ(GetStatement(16), nullptr);
}

TEST(ScriptTables, TheCompilersCheckOfTheClosingEntriesNamesTheListThatLacksNames) {
  const ConditionFunction& functions = *ConditionFunctionTable::GetClosingEntry();
  const ScriptCommandInfo& console = *QRNScriptShared::GetConsoleClosingEntry();
  // A closing entry's opcode shows whether its list is full. These two numbers must change
  // together with the tables when a function or console command is added.
  EXPECT_EQ(functions.m_opcode, 4823u);
  EXPECT_EQ(console.m_opcode, 563u);
  {
    FatalCapture capture;
    EXPECT_TRUE(CheckScriptTableClosingEntries());
    EXPECT_TRUE(capture.m_fatalErrors.empty());
  }
  // One less than the full value, as if a single name were missing. Only the copy is changed, and
  // the other list stays correct, so the message must name the right list.
  ConditionFunction shortFunctions = functions;
  shortFunctions.m_opcode = 4822;
  ScriptCommandInfo shortConsole = console;
  shortConsole.m_opcode = 562;
  const struct {
    const char* name;
    // References, not copies: they bind to the entries above, which outlive the loop.
    const ConditionFunction& functions;
    const ScriptCommandInfo& console;
    std::vector<std::string> fatal;
  } cases[] = {
      {"functions", shortFunctions, console, {"The script function list doesn't have all the names filled in."}},
      {"console", functions, shortConsole, {"The script console-command list doesn't have all the names filled in."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FatalCapture capture;
    EXPECT_FALSE(CheckScriptTableClosingEntries(c.functions, c.console));
    ASSERT_EQ(capture.m_fatalErrors.size(), c.fatal.size());
    // rfind with position 0 is a prefix test, so the message may go on after the expected
    // sentence.
    for (size_t i = 0; i < c.fatal.size(); ++i) EXPECT_EQ(capture.m_fatalErrors[i].rfind(c.fatal[i], 0), 0u);
  }
}

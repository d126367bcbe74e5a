// The old script compiler: one script's byte code byte for byte, the
// boundaries of lines, nesting, size and parameters, every error message,
// the parameter types' names, and recompiles keeping variable indices.

#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

constexpr int kScripts = int(WarningCategory::Scripts);
using Kind = QRNScript::Kind;

std::string Wrap(const std::string& body) { return "scn T\r\nbegin GameMode\r\n" + body + "end\r\n"; }

// Joins count copies of text; a count of 0 gives an empty string.
std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::string Bytes16(uint16_t value) { return Bytes().U16(value).Get(); }

// Copies the bits of the number and writes the low half first, giving the eight bytes in
// little-endian order: 0.5 becomes six bytes of 00, then E0 and 3F.
std::string Double(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  return Bytes().U32(uint32_t(bits)).U32(uint32_t(bits >> 32)).Get();
}

// Fixture with one form for each kind of name the compiler must resolve: a quest, a message, a
// global, a placed reference and a deleted quest. Tests either compile whole scripts through
// NewScript and Compile or push a single argument through Parameter. The report capture takes the
// error messages that are then compared.
class ScriptCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_quest = Add(kFormTypeQUST, 0xA20, "SampleQUST");
    m_message = Add(kFormTypeMESG, 0xA21, "SampleMESG");
    Add(kFormTypeGLOB, 0xA22, "SampleGlobal");
    m_reference = Add(kFormTypeREFR, 0xA23, "SampleRef");
    // The name can still be found, but using it must give the error for deleted forms and not the
    // one for unknown names.
    Add(kFormTypeQUST, 0xA24, "GoneQUST")->SetDeleted(true);
  }
  // Compile errors force the next warning box, which the capture never shows.
  // A reference outside a cell is no part of the data the handler clears.
  void TearDown() override {
    SetForceNextWarningBox(false);
    // Removed from the handler's lists first, so that they hold no pointer to the deleted form
    // when the handler scope ends.
    m_handler->RemoveFormFromLists(m_reference);
    delete m_reference;
  }

  QRNForm* Add(uint8_t type, uint32_t formID, const char* editorID) {
    QRNForm* form = m_handler->CreateFormByType(type);
    form->SetFormID(formID, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  // Registers a script under the next free ID, so a test can make as many as it likes. It starts
  // without an editor ID and takes its name from the scn line when it is compiled. The kind
  // matters for the errors that concern quest scripts alone.
  QRNScript* NewScript(const std::string& text, Kind kind = Kind::kObject) {
    auto* script = static_cast<QRNScript*>(Add(kFormTypeSCPT, m_nextScriptID++, ""));
    script->SetText(text.c_str());
    script->SetKind(kind);
    return script;
  }
  bool Compile(QRNScript* script, ScriptCompileMode mode = ScriptCompileMode::kDefault) {
    return ScriptCompiler::GetSingleton().Compile(script, mode);
  }
  // Gives the byte code as a string built from both ends of the data, so zero bytes are kept and
  // two codes can be compared in one step.
  std::string Code(const QRNScript* script) const {
    const std::vector<uint8_t>& code = script->GetCompiledData();
    return std::string(code.begin(), code.end());
  }
  // The data of one parameter of type compiled from text ("ERROR" when it failed).
  std::string Parameter(uint32_t type, const std::string& text, bool optional = false) {
    const ScriptParamInfo param = {"P", type, optional ? 1u : 0u};
    // A new buffer for each call, so no references carry over: a form named in the text always
    // gets reference number 1.
    ScriptCompileBuffer buffer;
    ScriptLine line;
    line.m_text = text;
    if (!ScriptCompiler::StandardCompile(1, &param, line, buffer)) return "ERROR";
    // The length is given because the data contains zero bytes.
    return std::string(reinterpret_cast<const char*>(line.m_data), line.m_dataLength);
  }

  ReportCapture m_capture;
  DataHandlerScope m_handler{0x800};
  QRNForm* m_quest = nullptr;
  QRNForm* m_message = nullptr;
  QRNForm* m_reference = nullptr;
  uint32_t m_nextScriptID = 0xB00;
};

}  // namespace

TEST_F(ScriptCompilerTest, CompilesStatementsCommandsAndReferencesToTheByteCodeOfTheLayout) {
  QRNScript* script = NewScript(
      "scn SmallScript\r\nshort count\r\nfloat ratio ; a comment\r\n\r\nbegin GameMode\r\n\tif count == 0\r\n"
      "\t\tset count to 5\r\n\t\tSetStage SampleQUST 10\r\n\telse\r\n\t\tShowMessage SampleMESG\r\n\tendif\r\n"
      "\tset ratio to SampleGlobal * 2\r\nend\r\n");
  ASSERT_TRUE(Compile(script));
  // The If holds a jump of 2, the statements in its branch (set and SetStage), then the length and
  // the text of the condition. "count == 0" is stored in postfix order: a space and 's' with
  // variable index 1, " 0" and " ==", nine bytes in all. The explicit 9 keeps the zero byte inside
  // the literal.
  const std::string ifData = Bytes().U16(2).U16(9).Raw(std::string(" s\x01\x00 0 ==", 9)).Get();
  // The target is a type letter, 's' for a short and 'f' for a float, with its variable index,
  // followed by the length and text of the expression.
  const std::string setCount = Bytes().U8('s').U16(1).U16(2).Raw(" 5").Get();
  // Forms are numbered in the order the script first uses them: SampleQUST is 1, SampleMESG 2 and
  // SampleGlobal 3.
  const std::string setStage = Bytes().U16(2).U8('r').U16(1).U8('n').U32(10).Get();
  const std::string showMessage = Bytes().U16(1).U8('r').U16(2).U16(0).U32(0).Get();
  // "SampleGlobal * 2" becomes postfix, with 'G' and reference number 3 for the global: four
  // bytes, then " 2" and " *", eight in all.
  const std::string setRatio = Bytes().U8('f').U16(2).U16(8).Raw(std::string(" G\x03\x00 2 *", 8)).Get();
  // The 88 in Begin is the number of bytes after the Begin command up to and including End: 17 for
  // the If, 11, 14, 6 for the Else, 15, 4, 17 and 4. The Else carries a jump of 1 for its single
  // statement. Changing any statement in the block changes this number too.
  const std::string expected = Bytes()
                                   .U16(0x1D).U16(0)                                        // scn
                                   .U16(0x10).U16(6).U16(0).U32(88)                         // begin GameMode
                                   .U16(0x16).U16(uint16_t(ifData.size())).Raw(ifData)      // if
                                   .U16(0x15).U16(uint16_t(setCount.size())).Raw(setCount)  // set count
                                   .U16(0x1039).U16(uint16_t(setStage.size())).Raw(setStage)
                                   .U16(0x17).U16(2).U16(1)  // else
                                   .U16(0x1059).U16(uint16_t(showMessage.size())).Raw(showMessage)
                                   .U16(0x19).U16(0)  // endif
                                   .U16(0x15).U16(uint16_t(setRatio.size())).Raw(setRatio)
                                   .U16(0x11).U16(0)  // end
                                   .Get();
  EXPECT_EQ(Code(script), expected);
  // The script was registered without an editor ID, so the name can only have come from its scn
  // line.
  EXPECT_STREQ(script->GetFormEditorID(), "SmallScript");
  const ScriptHeader& header = script->GetHeader();
  // 102 bytes: 4 for scn, 10 for Begin and the 88 of the block.
  EXPECT_EQ(header.m_compiledSize, expected.size());
  EXPECT_EQ(header.m_refObjectCount, 3u);
  EXPECT_EQ(header.m_lastVariableIndex, 2u);
  EXPECT_EQ(header.m_isCompiled, 1);
  ASSERT_EQ(script->GetVariables().size(), 2u);
  EXPECT_EQ(script->GetVariables()[0].m_name, "count");
  EXPECT_EQ(script->GetVariables()[0].m_isInteger, 1);
  EXPECT_EQ(script->GetVariables()[1].m_index, 2u);
  EXPECT_EQ(script->GetVariables()[1].m_isInteger, 0);
  ASSERT_EQ(script->GetRefObjects().size(), 3u);
  EXPECT_EQ(script->GetRefObjects()[0].m_form, m_quest);
  EXPECT_EQ(script->GetRefObjects()[1].m_form, m_message);
  // Compiling changes the form, so it must be marked for saving.
  EXPECT_TRUE(script->IsAltered());
  EXPECT_EQ(m_capture.m_reports.size(), 0u);
}

TEST_F(ScriptCompilerTest, BoundariesOfLinesNestingSizeAndParameters) {
  // 511 kept characters compile, 512 do not.
  const std::string head = "ShowWarning \"";
  // The head is 13 characters long, so 497 letters and the closing quote make exactly 511. The
  // next script has one letter more and reaches 512.
  const std::string longest = head + std::string(511 - head.size() - 1, 'a') + "\"";
  EXPECT_TRUE(Compile(NewScript(Wrap(longest + "\r\n"))));
  EXPECT_FALSE(Compile(NewScript(Wrap(head + std::string(511 - head.size(), 'a') + "\"\r\n"))));
  EXPECT_EQ(m_capture.Count("Max script line length (512 characters) exceeded.", kScripts), 1);

  // Nine Ifs inside an If compile, ten do not.
  auto nested = [](int inner) {
    std::string body = "short x\r\n";
    for (int i = 0; i <= inner; ++i) body += "if x\r\n";
    for (int i = 0; i <= inner; ++i) body += "endif\r\n";
    return Wrap(body);
  };
  EXPECT_TRUE(Compile(NewScript(nested(9))));
  EXPECT_FALSE(Compile(NewScript(nested(10))));
  EXPECT_EQ(m_capture.Count("Max nesting of 10 exceeded.", kScripts), 1);

  // Declarations in an If body do not count: the jump is 2.
  QRNScript* jump = NewScript(Wrap("short x\r\nif x\r\nshort y\r\nref z\r\nset x to 1\r\nset y to 2\r\nendif\r\n"));
  ASSERT_TRUE(Compile(jump));
  // The length of 8 is two bytes of jump, two of condition length and four for the condition, a
  // space, 's' and index 1.
  EXPECT_EQ(Code(jump).substr(14, 6), Bytes().U16(0x16).U16(8).U16(2).Get());

  // A condition of only a control character converts to no expression: the If keeps its jump and a length of 0.
  QRNScript* bare = NewScript(Wrap("if \036\r\nendif\r\n"));
  ASSERT_TRUE(Compile(bare));
  // The length of 4 covers the jump and the condition length, both 0; no bytes of a condition
  // follow.
  EXPECT_EQ(Code(bare).substr(14, 8), Bytes().U16(0x16).U16(4).U16(0).U16(0).Get());

  // Only two letters of "to" are compared.
  QRNScript* ton = NewScript(Wrap("float x\r\nset x ton 5\r\n"));
  ASSERT_TRUE(Compile(ton));
  EXPECT_EQ(Code(ton).substr(14, 11), Bytes().U16(0x15).U16(7).U8('f').U16(1).U16(2).Raw(" 5").Get());

  // 16,384 bytes with a margin of 10: the End's emission decides.
  auto sized = [&](size_t extra) {
    std::string body;
    for (int i = 0; i < 34; ++i) body += "ShowWarning \"" + std::string(471 + (i == 0 ? extra : 0), 'b') + "\"\r\n";
    return Wrap(body);
  };
  QRNScript* fits = NewScript(sized(1));
  ASSERT_TRUE(Compile(fits));
  EXPECT_EQ(fits->GetHeader().m_compiledSize, 16384u - 11u);
  EXPECT_FALSE(Compile(NewScript(sized(2))));
  EXPECT_EQ(m_capture.Count("MAX_SCRIPT_SIZE exceeded.\r\nCompiled script not saved!", kScripts), 1);

  // An optional parameter left out: the count says how many were given.
  QRNScript* menu = NewScript("scn M\r\nbegin MenuMode\r\nend\r\nbegin MenuMode 3\r\nend\r\n");
  ASSERT_TRUE(Compile(menu));
  EXPECT_EQ(Code(menu).substr(4, 12), Bytes().U16(0x10).U16(8).U16(1).U32(4).U16(0).Get());
  // The first block takes 12 bytes and its End 4, so the second Begin starts at 20. Its length is
  // 13 and not 8 because the argument adds 'n' and a 32-bit 3. The jump of 4 is the same in both,
  // as End is all that follows.
  EXPECT_EQ(Code(menu).substr(20, 17), Bytes().U16(0x10).U16(13).U16(1).U32(4).U16(1).U8('n').U32(3).Get());

  // Console commands compile in mode 1 only.
  for (ScriptCompileMode mode : {ScriptCompileMode::kDefault, ScriptCompileMode::kSysWindowCompileAndRun,
                                 ScriptCompileMode::kDialogueCompileAndRun}) {
    EXPECT_EQ(Compile(NewScript(Wrap("ToggleAI\r\n")), mode), mode == ScriptCompileMode::kSysWindowCompileAndRun);
  }
  // Two of the three modes refuse the command, each with one report.
  EXPECT_EQ(m_capture.Count("Script command \"ToggleAI\" is a console-only command.", kScripts), 2);
}

TEST_F(ScriptCompilerTest, EachErrorIsReportedWithTheScriptAndLineAndTheScriptKeepsItsByteCode) {
  // Each row is a script, a piece of the message it must cause, the script's kind and whether it
  // goes through the partial compile. A script that causes two reports is listed twice, once for
  // each. The row with 200 repeats is a line of just 410 characters; it is the converted
  // expression that grows too long, with 201 variables of four bytes and 200 operators of two
  // making 1,204.
  const struct {
    std::string text;
    const char* message;
    Kind kind;
    bool partial;
  } cases[] = {
      {"begin GameMode\r\nend\r\n", "You need to start scripts with \"scriptname ScriptName\"", Kind::kObject, false},
      {"scn T\r\nSetStage SampleQUST 10\r\n", "All script commands must be inside a begin/end block.", Kind::kObject, false},
      {"scn T\r\nbegin GameMode\r\nbegin GameMode\r\nend\r\n", "Nested begin/end blocks are not allowed.", Kind::kObject, false},
      {"scn T\r\nend\r\n", "End without matching Begin.", Kind::kObject, false},
      {"scn T\r\nbegin GameMode\r\n", "Mismatched begin/end block starting on line 2.", Kind::kObject, false},
      {"scn T\r\nbegin GameMode\r\n", "\nMismatched begin/end block.", Kind::kObject, false},
      {"scn T\r\nbegin\r\nend\r\n", "Syntax Error.  Missing block type in 'begin' command.", Kind::kObject, false},
      {"scn T\r\nbegin Whenever\r\nend\r\n", "Syntax Error.  Invalid block type in 'begin' command.", Kind::kObject, false},
      {"scn T\r\nbegin OnActivate\r\nend\r\n", "Invalid block type for quest script.", Kind::kQuest, false},
      {Wrap("FooBar\r\n"), "Script command \"FooBar\" not found.", Kind::kObject, false},
      {Wrap("\"\"\r\n"), "Syntax Error\r\n\"\"\r\nCould not parse this line.", Kind::kObject, false},
      {"scn\r\n", "Syntax Error.  Missing script name.", Kind::kObject, false},
      {Wrap("if\r\nendif\r\n"), "Syntax Error.  No condition specified for 'if' or 'elseif'.", Kind::kObject, false},
      {"scn T\r\nshort\r\n", "Missing variable name in variable declaration.", Kind::kObject, false},
      {"scn T\r\nshort SampleQUST\r\n", "Invalid variable name 'SampleQUST'.\r\nCompiled script not saved!", Kind::kObject, false},
      {"scn T\r\nfloat SetStage\r\n", "Invalid variable name 'SetStage'.", Kind::kObject, false},
      {Wrap("set\r\n"), "Missing variable name in set command.", Kind::kObject, false},
      {Wrap("set y to 1\r\n"), "Unknown variable 'y'.", Kind::kObject, false},
      {Wrap("short x\r\nset x 5\r\n"), "Syntax Error.  Missing \"to\" in set command.", Kind::kObject, false},
      {Wrap("short x\r\nset x to (5\r\n"), "Syntax Error.  Mismatched parentheses in set command.", Kind::kObject, false},
      {Wrap("short x\r\nset x to\r\n"), "Syntax Error.  Missing expression in set command.", Kind::kObject, false},
      {Wrap("short x\r\nset x to 5 & 1\r\n"), "InfixToPostfix Error.", Kind::kObject, false},
      {Wrap("short x\r\nif (x\r\nendif\r\n"), "\nMismatched parentheses.", Kind::kObject, false},
      {Wrap("short x\r\nif x & 1\r\nendif\r\n"), "Expression Error: SYNTAX", Kind::kObject, false},
      {Wrap("short x\r\nif x\r\n"), "Mismatched if/else/endif block starting on line 4.", Kind::kObject, false},
      {Wrap("short x\r\nif x\r\n"), "\nMismatched if/then/else block.", Kind::kObject, false},
      {Wrap("While_DEPRECATED\r\n"), "Unknown function code 26.", Kind::kObject, false},
      {Wrap("GetDistance player\r\n"), "Reference function requires explicit reference in quest script.", Kind::kQuest, false},
      {Wrap("SampleQUST.GetDistance player\r\n"), "Syntax error.  Functions may not be called on quests.", Kind::kObject, false},
      {Wrap("SampleMESG.GetDistance player\r\n"),
       "Syntax error.  Invalid reference 'SampleMESG' (only object references and reference variables are allowed in "
       "this context).",
       Kind::kObject, false},
      {Wrap("Nobody.SetStage SampleQUST 10\r\n"), "Unknown referenced object 'Nobody'.", Kind::kObject, false},
      {Wrap("SetStage SampleQUST Nobody.x\r\n"), "Unknown object 'Nobody'.", Kind::kObject, false},
      {Wrap("ShowWarning \"open\r\n"), "Syntax Error.  Mismatched quotes.", Kind::kObject, false},
      {Wrap("SetStage SampleQUST.x 10\r\n"), "Syntax Error.  Reference not allowed in this context.", Kind::kObject, false},
      {Wrap("short x\r\nset a.b.x to 1\r\n"), "Syntax Error.  Invalid reference syntax.", Kind::kObject, false},
      {Wrap("set SampleQUST.zz to 1\r\n"), "Unknown variable or function 'zz'.", Kind::kObject, false},
      {Wrap("SetStage SampleQUST SampleMESG.GetDistance\r\n"),
       "Syntax error.  Invalid reference 'SampleMESG' (only quests and object references are allowed in this "
       "context).",
       Kind::kObject, false},
      {Wrap("SetStage SampleQUST\r\n"), "Missing parameter Stage.\r\nCompiled script not saved!", Kind::kObject, false},
      {Wrap("short x\r\nSetStage x 10\r\n"), "Parameter Quest may not be a variable.", Kind::kObject, false},
      {Wrap("SetStage Nobody 10\r\n"), "Item 'Nobody' not found for parameter Quest.", Kind::kObject, false},
      {Wrap("SetStage GoneQUST 10\r\n"), "Deleted reference 'GoneQUST' cannot be used in a script.", Kind::kObject, false},
      {Wrap("SetStage SampleMESG 10\r\n"), "Invalid info 'SampleMESG' for parameter Quest.\r\nCompiled script not saved!",
       Kind::kObject, false},
      {Wrap("SetStage SampleQUST 10 11\r\n"), "Expected end of line.\r\nCompiled script not saved!", Kind::kObject, false},
      {Wrap("SetStage SampleQUST ten\r\n"), "Unknown variable 'ten' for parameter Stage.", Kind::kObject, false},
      {Wrap("ShowWarning\r\n"), "No message text.", Kind::kObject, false},
      {Wrap("ShowMessage\r\n"), "Missing parameter Message.", Kind::kObject, false},
      {Wrap("ShowMessage SampleQUST\r\n"), "Invalid message 'SampleQUST' for parameter Message.", Kind::kObject, false},
      {Wrap("short x\r\nShowMessage x\r\n"), "Parameter Message may not be a variable.", Kind::kObject, false},
      {Wrap("ShowMessage Nobody\r\n"), "Item 'Nobody' not found for parameter Message.", Kind::kObject, false},
      {Wrap("ShowMessage SampleMESG soon\r\n"), "Message time must be an integer.", Kind::kObject, false},
      {Wrap("ShowWarning \"%g%g%g%g%g%g%g%g%g%g\"\r\n"), "Max variables of 10 exceeded.", Kind::kObject, false},
      {Wrap("ShowWarning \"%g\"\r\n"), "Too few variables in MessageBox parameters; expected 1, found 0.", Kind::kObject, false},
      {Wrap("ShowWarning \"%g\" zz\r\n"), "Unknown variable 'zz' in MessageBox parameters.", Kind::kObject, false},
      {Wrap("short x\r\nset x to If\r\n"), "Syntax Error.  Undefined function 'If'.", Kind::kObject, false},
      {Wrap("short x\r\nset x to GetDistance player\r\n"),
       "Reference function 'GetDistance' requires explicit reference in quest script.", Kind::kQuest, false},
      {Wrap("short x\r\nset x to zz\r\n"), "Syntax Error.  Unknown command 'zz'.", Kind::kObject, false},
      {Wrap("ToggleAI\r\n"), "Script command \"ToggleAI\" is a console-only command.", Kind::kObject, false},
      {"end\r\n", "Syntax Error.  Failed to store the 'begin' 'end' jump block.", Kind::kObject, true},
      {"else\r\n", "Mismatched if/else/endif block starting on line 1.", Kind::kObject, true},
      {"short x\r\nset x to " + Repeat("x+", 200) + "x\r\n",
       "Max script line length (512 characters) exceeded.", Kind::kObject, true},
      {Wrap("short x\r\nset x to KnockAreaEffect 5\r\n"),
       "Parameters of command 'KnockAreaEffect' are not known to this editor.", Kind::kObject, false},
      {Wrap("KnockAreaEffect 5\r\n"), "Parameters of command 'KnockAreaEffect' are not known to this editor.",
       Kind::kObject, false},
  };
  for (const auto& c : cases) {
    QRNScript* script = NewScript(c.text, c.kind);
    // A well-formed old byte code, a bare scn command, is put in first so that the comparison
    // below can show whether a failed compile replaced it.
    const uint8_t kept[] = {0x1D, 0, 0, 0};
    script->SetCompiledData(4, kept);
    // Reports of the previous row would otherwise be counted for this one.
    m_capture.m_reports.clear();
    // The partial compile wants no scn line and no block, so errors such as a lone "end" or "else"
    // can be reached this way; a full compile would stop earlier at the missing script name.
    const bool compiled = c.partial ? ScriptCompiler::GetSingleton().CompilePartial(script, nullptr,
                                                                                    ScriptCompileMode::kDefault, true)
                                    : Compile(script);
    EXPECT_FALSE(compiled) << c.message;
    // At least one and not exactly one, because a script may draw several reports, as an open
    // block does.
    EXPECT_GE(m_capture.Count(c.message, kScripts), 1) << c.message;
    // Every report must be one of two kinds, wrapped with the script's name or about a parameter
    // type, so the two counts together have to equal the number of reports. A bare message would
    // break the sum.
    EXPECT_EQ(m_capture.Count("Script '", kScripts) + m_capture.Count("Param type", kScripts),
              int(m_capture.m_reports.size()))
        << c.message;
    EXPECT_EQ(Code(script), std::string(reinterpret_cast<const char*>(kept), 4)) << c.message;
    // The old bytes stay, but the header no longer calls the script compiled.
    EXPECT_EQ(script->GetHeader().m_isCompiled, 0) << c.message;
  }
  // The wrapping names the script and the line.
  m_capture.m_reports.clear();
  EXPECT_FALSE(Compile(NewScript(Wrap("FooBar\r\n"))));
  ASSERT_EQ(m_capture.m_reports.size(), 1u);
  EXPECT_EQ(m_capture.m_reports[0].m_text, "Script 'T', line 3:\nScript command \"FooBar\" not found.");
}

TEST_F(ScriptCompilerTest, ParameterTypesTakeTheirNamesAndRefuseOthers) {
  // The actor values by name, for this test only.
  struct FilledActorValues {
    FilledActorValues() { ActorValueTable::GetSingleton()->Fill(); }
    ~FilledActorValues() { ActorValueTable::GetSingleton()->Clear(); }
  } values;
  // The name that a form type argument must match is taken from the factory and not written out,
  // so the test follows whatever the factory calls it.
  const IFormFactory* questFactory = IFormFactory::GetFormFactory(kFormTypeQUST);
  ASSERT_NE(questFactory, nullptr);
  ASSERT_NE(questFactory->GetObjectName(), nullptr);
  const std::string one = Bytes16(1);
  // Each row holds a type, a text it accepts with the bytes expected, and a text it refuses with
  // the error. An empty good text or a null message skips that half of the row. "y" stored as "Y"
  // and "male" or "lean" being accepted show that case does not matter. Most named values become a
  // 16-bit number; the axis is a single letter, and a float is 'z' with eight bytes.
  const struct {
    uint32_t type;
    std::string good;
    std::string bytes;  // after the count
    std::string bad;
    const char* message;
  } cases[] = {
      {0, "\"a b\"", Bytes().U16(3).Raw("a b").Get(), "", nullptr},
      {1, "-12", Bytes().U8('n').U32(uint32_t(-12)).Get(), "1.5", "Unknown variable '1.5' for parameter P."},
      {2, ".5", "z" + Double(0.5), "x5", "Unknown variable 'x5' for parameter P."},
      {5, "Paralysis", Bytes16(53), "Vigour", "Invalid actor value 'Vigour' for parameter P."},
      {8, "y", "Y", "w", "Axis (X,Y,Z) required for parameter P."},
      {10, "", "", "Idle", "Animation group \"Idle\" not found for parameter P."},
      {18, "女性", Bytes16(1), "Other", "Sex (Male, Female) required for parameter P."},
      {18, "male", Bytes16(0), "", nullptr},
      {28, "6", Bytes16(6), "7",
       "Invalid crime type '7' for parameter P.  Crime type must be a numeric value from 0-6."},
      {32, questFactory->GetObjectName(), Bytes16(kFormTypeQUST), "Nothing", "Form Type \"Nothing\" not found"},
      {41, "", "", "NoSuchStat", "Invalid misc stat 'NoSuchStat' for parameter P."},
      {54, "VeryEvil", Bytes16(4), "Chaotic", "Invalid alignment 'Chaotic' for parameter P."},
      {58, "DisintegrateEnd", Bytes16(4), "Goo", "Invalid CriticalStage 'Goo' for parameter P."},
      {63, "", "", "Alias", "No owner quest on script for parameter P."},
      {66, "Archnemesis", Bytes16(8), "Pal", "Invalid Relationship Rank 'Pal' for parameter P."},
      {68, "Instant", Bytes16(3), "Foot", "Invalid Casting Source 'Foot' for parameter P."},
      {70, "Break", Bytes16(2), "Hold", "Invalid Ward State 'Hold' for parameter P."},
      {73, "lean", Bytes16(4), "Kneel", "Invalid Furniture Anim Type 'Kneel' for parameter P."},
      {74, "Up", Bytes16(16), "Down", "Invalid Furniture Entry Type 'Down' for parameter P."},
      {80, "\"Normal Usage\"", Bytes16(0), "Pick", "Invalid SkillAction 'Pick' for parameter P."},
      {62, "SampleQUST", Bytes().U8('r').U16(1).Get(), "SampleRef",
       "Form 'SampleRef' for parameter P is a reference, which is not allowed\r\nCompiled script not saved!"},
      {4, "SampleRef", Bytes().U8('r').U16(1).Get(), "SampleQUST", "Invalid object reference 'SampleQUST' for parameter P."},
      {51, "", "", "SampleQUST", "Invalid Idle form'SampleQUST' for parameter P."},
      {22, "", "", "x", "Param type '22' unimplemented in ScriptCompiler::StandardCompile."},
      {44, "", "", "x", "Param type '44' (referenced object) unimplemented in ScriptCompiler::StandardCompile."},
  };
  for (const auto& c : cases) {
    if (!c.good.empty()) {
      // A refused text comes back as "ERROR", so the last report is added to the output to show
      // why.
      EXPECT_EQ(Parameter(c.type, c.good), one + c.bytes)
          << c.type << (m_capture.m_reports.empty() ? "" : m_capture.m_reports.back().m_text);
    }
    if (c.message == nullptr) continue;
    // Cleared between the two halves, so that the count of 1 covers the refused text alone.
    m_capture.m_reports.clear();
    EXPECT_EQ(Parameter(c.type, c.bad), "ERROR") << c.type;
    EXPECT_EQ(m_capture.Count(c.message, kScripts), 1) << c.type;
  }
  // Left out: an optional parameter writes a count of 0, a required one fails.
  EXPECT_EQ(Parameter(1, "", true), Bytes16(0));
  EXPECT_EQ(Parameter(1, ""), "ERROR");
}

TEST_F(ScriptCompilerTest, MessageBoxesCountSpecifiersAndTakeVariablesAndButtons) {
  QRNScript* script = NewScript(Wrap(
      "short x\r\nShowWarning \"%g%% of %g\" x SampleGlobal\r\nEssentialDeathReload SampleMESG \"Reload\" \"Quit\"\r\n"));
  ASSERT_TRUE(Compile(script));
  // The text is ten characters long and asks for two variables, since "%%" is a plain percent sign
  // and no specifier. They follow as 's' with variable index 1 and 'G' with reference number 1.
  const std::string warning = Bytes()
                                  .U16(1).U16(10).Raw("%g%% of %g")
                                  .U16(2).U8('s').U16(1).U8('G').U16(1)
                                  .Get();
  // SampleMESG is number 2 because the global in the line before already took 1; the list is
  // shared by the whole script. The two buttons come after their count, each with its length and
  // text.
  const std::string reload = Bytes()
                                 .U16(1).U8('r').U16(2).U16(0)
                                 .U16(2).U16(1).U16(6).Raw("Reload").U16(1).U16(4).Raw("Quit")
                                 .Get();
  const std::string expected = Bytes()
                                   .U16(0x11B8).U16(uint16_t(warning.size())).Raw(warning)
                                   .U16(0x114D).U16(uint16_t(reload.size())).Raw(reload)
                                   .Get();
  // Cut from byte 14, where the body starts; the End after it is left out by the length.
  EXPECT_EQ(Code(script).substr(14, expected.size()), expected);
}

TEST_F(ScriptCompilerTest, RecompilingKeepsVariableIndicesAndPartialCompilesNeedNoFrame) {
  QRNScript* script = NewScript("scn Keep\r\nshort b\r\n");
  ASSERT_TRUE(Compile(script));
  ASSERT_EQ(script->GetVariables().size(), 1u);
  EXPECT_EQ(script->GetVariables()[0].m_index, 1u);
  // The new text puts another variable in front of b. The list follows the order of declaration,
  // but b keeps index 1 from the first compile and c gets the next free one, 2. Byte code names
  // variables by index, so b must not be renumbered just because it moved.
  script->SetText("scn Keep\r\nshort c\r\nshort b\r\n");
  ASSERT_TRUE(Compile(script));
  ASSERT_EQ(script->GetVariables().size(), 2u);
  EXPECT_EQ(script->GetVariables()[0].m_name, "c");
  EXPECT_EQ(script->GetVariables()[0].m_index, 2u);
  EXPECT_EQ(script->GetVariables()[1].m_index, 1u);
  EXPECT_EQ(script->GetHeader().m_lastVariableIndex, 2u);

  // A fragment compiles without a name line or block; its name is the mode's.
  QRNScript fragment;
  fragment.MakeTemporary();
  fragment.SetText("SetStage SampleQUST 10\r\nKnockAreaEffect\r\n");
  ASSERT_TRUE(ScriptCompiler::GetSingleton().CompilePartial(&fragment, nullptr, ScriptCompileMode::kDefault, true));
  // SetStage takes 14 bytes: opcode, length and ten of arguments. KnockAreaEffect without
  // arguments is just its opcode and a length of 0; given an argument it is refused, as the error
  // table shows.
  EXPECT_EQ(fragment.GetHeader().m_compiledSize, 14u + 4u);
  EXPECT_STREQ(fragment.GetFormEditorID(), "DefaultCompiler");
  // A script without text compiles to nothing and is marked deleted.
  QRNScript* empty = NewScript("");
  // Null replaces the empty string that NewScript set, so the script has no text at all.
  empty->SetText(nullptr);
  // Nothing to compile counts as success, not as an error, and the closing check makes sure it is
  // not reported either.
  ASSERT_TRUE(Compile(empty));
  EXPECT_TRUE(empty->IsDeleted());
  EXPECT_EQ(m_capture.m_reports.size(), 0u) << (m_capture.m_reports.empty() ? "" : m_capture.m_reports[0].m_text);
}

// The script tables' execute handlers: the maths functions on compiled
// scripts, the entries that act on quests, the reference's 3D, the
// collision display, the audio thread and the interface queue, the entries that share the
// plain handler, the argument reader's refusals and the texture data size.

#include "QRNShared/QRNForms/Gameplay/ScriptCommandHandlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/UIMessageQueue.h"
#include "QXAudio/QXAudioInitSettings.h"
#include "QXAudio/QXAudioManager.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXShader/QXFadeNode.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Report counts are asked for by category number, so the enumerator is turned into an int once
// here for the Count calls of the fixture's tests.
constexpr int kScripts = int(WarningCategory::Scripts);

// Goes from name to index to table entry and dereferences the pointer without a test, so the name
// must be one the condition function table holds. It serves script functions such as AddItem too,
// since they share that table; console commands and blocks are looked up through QRNScriptShared
// instead.
const ConditionFunction& Function(const char* name) {
  return *ConditionFunctionTable::GetFunction(uint16_t(ConditionFunctionTable::FindFunction(name)));
}

// Gizmos directly below node.
int CountGizmos(NiNode* node) {
  // Looks at the node's own slots and does not descend, so a gizmo below the arm is not counted
  // for the root although the arm hangs from it. That is what lets the tests tell which of the two
  // nodes was marked.
  int count = 0;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    // A slot of the child array may be empty, so the pointer is tested before the name is read.
    NiAVObject* child = node->GetAt(i);
    if (child != nullptr && child->GetName().Equals("AXISARROW")) ++count;
  }
  return count;
}

// Fixture with one quest (objective 10), one message, one placed reference and a script whose
// reference list names the quest first and the message second. Parameter data counts that list
// from 1, so reference number 1 is SampleQUST and 2 is SampleMESG. Tests build parameter data by
// hand and pass it to Run, which calls a handler directly without compiling anything.
class ScriptCommandHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_quest = static_cast<QRNQuest*>(Add(kFormTypeQUST, 0xA20, "SampleQUST"));
    // 10 is the index that the commands name and ObjectiveState looks up. It is not a position in
    // the quest's list, and a test that needs an unknown objective uses 11.
    auto* objective = new QRNQuestObjective();
    objective->SetIndex(10);
    m_quest->AddObjective(objective);
    m_message = Add(kFormTypeMESG, 0xA21, "SampleMESG");
    m_reference = static_cast<QRNObjectREFR*>(Add(kFormTypeREFR, 0xA23, "SampleRef"));
    m_script = static_cast<QRNScript*>(Add(kFormTypeSCPT, 0xB00, "HandlerScript"));
    // The order of this list fixes the reference numbers in the tests' byte data: swapping the two
    // forms would make number 1 the message. The cast gives both elements one type, which the
    // braced list needs in order to be deduced.
    for (QRNForm* form : {static_cast<QRNForm*>(m_quest), m_message}) {
      ScriptRefObject entry;
      entry.m_name = form->GetFormEditorID();
      entry.m_form = form;
      m_script->GetRefObjects().push_back(entry);
    }
    // The display mode and the occlusion switch outlive the fixture, so their values are kept here
    // and put back in TearDown. The toggle test also measures against m_occlusion rather than
    // assuming a starting value.
    m_collisionMode = GetCollisionDisplayMode();
    m_occlusion = ScriptCommandHandlers::IsOcclusionEnabled();
  }
  // Puts back what outlives a test, then disposes of the reference. This runs before the fixture's
  // members are destroyed, so m_handler can still be used here.
  void TearDown() override {
    SetForceNextWarningBox(false);
    SetCollisionDisplayMode(m_collisionMode);
    ScriptCommandHandlers::SetOcclusionEnabled(m_occlusion);
    // The isolated node is held outside the fixture, so it is let go here, also when a test
    // stopped before it had cleared the node itself.
    ScriptCommandHandlers::ClearIsolatedNode();
    m_reference->Set3D(nullptr, false);
    // The handler's lists must let go of the reference before it is deleted, or they would keep a
    // pointer to freed memory for the handler's own clean-up to meet.
    m_handler->RemoveFormFromLists(m_reference);
    delete m_reference;
  }

  // Makes a form of the given type, names it and only then registers it, so the handler receives
  // it with its ID and editor ID in place. The result is the plain base pointer; callers cast it
  // to the class that belongs to the type they asked for.
  QRNForm* Add(uint8_t type, uint32_t formID, const char* editorID) {
    QRNForm* form = m_handler->CreateFormByType(type);
    form->SetFormID(formID, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  // Runs handler on one command (opcode 0x1000) whose parameter data is data;
  // the offset must end past it. The result starts at 7.
  bool Run(ScriptExecuteHandler handler, const std::vector<ScriptParamInfo>& params, const std::string& data,
           QRNObjectREFR* reference, double* result) {
    // A command is a 16-bit opcode, a 16-bit length and that many bytes of data, low byte first.
    // Empty data therefore gives four bytes, 00 10 00 00, and a ten-byte argument block gives
    // fourteen. The length is always right here, so commands with a wrong length have to be built
    // without this helper.
    const std::string code = Bytes().U16(0x1000).U16(uint16_t(data.size())).Raw(data).Get();
    *result = 7.0;
    // The handler gets the start of its command and has to move the offset to the next one itself;
    // with ten bytes of data it must end at 14.
    uint32_t offset = 0;
    // With no parameters the handler gets a null pointer and a count of 0. The script is passed
    // along because reference numbers in the data are resolved through its list.
    const bool ran = handler(params.empty() ? nullptr : params.data(), uint32_t(params.size()),
                             reinterpret_cast<const uint8_t*>(code.data()), uint32_t(code.size()), reference,
                             nullptr, m_script, nullptr, result, &offset);
    // The offset is checked only after success. What a refused command does with it is the subject
    // of the short-data test, which expects it to stay where it was.
    if (ran) {
      EXPECT_EQ(offset, code.size());
    }
    return ran;
  }
  // Reads the objective afresh on each call, so it shows what the last command did. Objective 10
  // has to exist, as the pointer is not tested.
  uint8_t ObjectiveState() const { return m_quest->GetObjectiveByIndex(10)->GetState(); }

  // Declared before m_handler, so it is built first and destroyed last and still stands while the
  // handler scope starts and ends.
  ReportCapture m_capture;
  DataHandlerScope m_handler{0x800};
  QRNQuest* m_quest = nullptr;
  QRNForm* m_message = nullptr;
  QRNObjectREFR* m_reference = nullptr;
  QRNScript* m_script = nullptr;
  int32_t m_collisionMode = 1;
  bool m_occlusion = true;
};

}  // namespace

TEST_F(ScriptCommandHandlersTest, MathsFunctionsOfCompiledScriptsGiveTheirValueAsFloat) {
  // The expected values use the handlers' own factor, so the comparison is about the functions and
  // not about a differently rounded constant. The factor itself is checked on the next line.
  const float factor = ScriptCommandHandlers::GetAngleConversionFactor();
  EXPECT_FLOAT_EQ(factor, 3.14159265f / 180.0f);
  const struct {
    const char* line;
    float expected;
  } cases[] = {
      {"Sin 30", std::sin(30.0f * factor)},     {"Cos 60", std::cos(60.0f * factor)},
      {"Tan 45", std::tan(45.0f * factor)},     {"Sqrt 16", 4.0f},
      {"Log 2.7182817", 1.0f},                  {"Log 20", std::log(20.0f) / std::log(2.7182817f)},
      {"Abs -2.5", 2.5f},                       {"Abs 3", 3.0f},
  };
  // Counts up with each case, giving every script its own form ID. The name is made after the
  // increment, so the script with ID 0xB10 is called Maths2833, the decimal form of 0xB11.
  uint32_t id = 0xB10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto* script = static_cast<QRNScript*>(Add(kFormTypeSCPT, id++, ""));
    const std::string text = "scn Maths" + std::to_string(id) + "\r\nbegin GameMode\r\n" + c.line + "\r\nend\r\n";
    script->SetText(text.c_str());
    // An ASSERT, because the steps below read the compiled data, which a failed compile would not
    // have filled.
    ASSERT_TRUE(ScriptCompiler::GetSingleton().Compile(script, ScriptCompileMode::kDefault));
    // scn (4 bytes) and Begin (10) come first; End (4) follows the command.
    uint32_t offset = 14;
    double result = 7.0;
    // Unlike Run, this goes through the script's real byte code: the opcode found at the offset
    // decides which handler runs. No reference is passed, so these functions must work without
    // one.
    ASSERT_TRUE(ScriptCommandHandlers::ExecuteCommand(script, &offset, nullptr, &result));
    // An exact comparison on purpose. The expected float is widened to double, so the result must
    // already have been rounded to float; a logarithm or sine kept in double precision would
    // differ in its low digits and fail.
    EXPECT_EQ(result, double(c.expected));
    // The four bytes left over are the End command, an opcode and a length of 0, so the offset
    // must stand exactly at its start.
    EXPECT_EQ(offset, script->GetCompiledData().size() - 4);
  }
  EXPECT_EQ(m_capture.m_reports.size(), 0u);
}

TEST_F(ScriptCommandHandlersTest, EntriesCarryTheirHandlersAndTheRestShareThePlainOne) {
  // Entries of the plain handler; a sample of each table.
  for (const char* name : {"GetWantBlocking", "AddItem", "Enable", "Disable", "ShowMessage"}) {
    // Compares function pointers, not behaviour: an entry that gains a handler of its own has to
    // leave this list, even if the new handler does nothing more.
    EXPECT_EQ(Function(name).m_execute, &ScriptCommandHandlers::Default) << name;
  }
  for (const char* name : {"Show", "ShowVars", "ToggleSky"}) {
    EXPECT_EQ(QRNScriptShared::FindConsoleCommand(name)->m_execute, &ScriptCommandHandlers::Default) << name;
  }
  EXPECT_EQ(QRNScriptShared::FindBlock("GameMode")->m_execute, &ScriptCommandHandlers::Default);
  // The entries that set the result to 0.
  std::vector<ScriptExecuteHandler> zeroing;
  for (const char* name : {"SetEssential", "Say", "SayTo", "IsActionRef"}) zeroing.push_back(Function(name).m_execute);
  for (const char* name : {"OnActivate", "ScriptEffectStart", "ScriptEffectFinish", "ScriptEffectUpdate", "OnOpen",
                           "OnClose", "OnGrab", "OnRelease", "OnDestructionStageChange"}) {
    zeroing.push_back(QRNScriptShared::FindBlock(name)->m_execute);
  }
  for (ScriptExecuteHandler handler : zeroing) {
    // This 0 does not reach the handler, because Run stores 7 first. A 0 afterwards therefore
    // shows that the handler wrote it.
    double result = 0.0;
    ASSERT_TRUE(Run(handler, {}, "", nullptr, &result));
    EXPECT_EQ(result, 0.0);
  }
  double result = 0.0;
  ASSERT_TRUE(Run(&ScriptCommandHandlers::Default, {}, "", nullptr, &result));
  // The counterpart of the loop above: the plain handler succeeds, steps over the command and
  // leaves the 7 that Run stored.
  EXPECT_EQ(result, 7.0);
  // UnLock needs a reference; the condition functions answer as conditions do.
  EXPECT_FALSE(Run(Function("UnLock").m_execute, {}, "", nullptr, &result));
  EXPECT_TRUE(Run(Function("UnLock").m_execute, {}, "", m_reference, &result));
  // Answers for a reference that has been given no 3D. As Run resets the result to 7 each time,
  // every value listed, the zeros included, must have been written by the handler.
  const struct {
    const char* name;
    double expected;
  } conditions[] = {{"IsWin32", 1.0}, {"IsXBox", 0.0}, {"IsMoving", 0.0}, {"GetAnimAction", -1.0}};
  for (const auto& c : conditions) {
    ASSERT_TRUE(Run(Function(c.name).m_execute, {}, "", m_reference, &result)) << c.name;
    EXPECT_EQ(result, c.expected) << c.name;
  }
  // GetIsFormType compares the reference's form type with its argument.
  const std::vector<ScriptParamInfo> formType = {{"Form Type", 32, 0}};
  ASSERT_TRUE(Run(Function("GetIsFormType").m_execute, formType, Bytes().U16(1).U16(kFormTypeREFR).Get(),
                  m_reference, &result));
  EXPECT_EQ(result, 1.0);
  ASSERT_TRUE(Run(Function("GetIsFormType").m_execute, formType, Bytes().U16(1).U16(kFormTypeQUST).Get(),
                  m_reference, &result));
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(m_capture.m_reports.size(), 0u);
}

TEST_F(ScriptCommandHandlersTest, ObjectiveCommandsSetAndAskTheStateOfAQuestsObjective) {
  // One list serves the setters and the getters. Its last entry is optional, so two arguments are
  // enough where no flag is given.
  const std::vector<ScriptParamInfo> params = {{"Quest", 14, 0}, {"Objective", 1, 0}, {"Flag", 1, 1}};
  // Builds an argument block: the count, then 'r' with a 16-bit reference number, then 'n' with a
  // 32-bit number for each integer. A negative flag means that the flag is left out. So args(1,
  // 10, -1) has a count of 2 and ten bytes, and args(1, 10, 0) a count of 3 and fifteen.
  auto args = [](uint16_t quest, int32_t objective, int flag) {
    Bytes bytes;
    bytes.U16(flag < 0 ? 2 : 3).U8('r').U16(quest).U8('n').U32(uint32_t(objective));
    if (flag >= 0) bytes.U8('n').U32(uint32_t(flag));
    return bytes.Get();
  };
  // Each step: the command, its arguments, then the state and the three answers.
  const struct {
    const char* command;
    int flag;
    uint8_t state;
    double completed, displayed, failed;
  } steps[] = {
      {"SetObjectiveDisplayed", -1, 1, 0, 1, 0}, {"SetObjectiveCompleted", -1, 3, 1, 1, 0},
      {"SetObjectiveFailed", 1, 5, 0, 1, 1},     {"SetObjectiveCompleted", 1, 3, 1, 1, 0},
      {"SetObjectiveCompleted", 0, 1, 0, 1, 0},  {"SetObjectiveDisplayed", 0, 0, 0, 0, 0},
  };
  double result = 0.0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.command);
    ASSERT_TRUE(Run(Function(step.command).m_execute, params, args(1, 10, step.flag), nullptr, &result));
    EXPECT_EQ(ObjectiveState(), step.state);
    const double answers[] = {step.completed, step.displayed, step.failed};
    // The names stand in the same order as the answers above, since one index walks both arrays.
    const char* getters[] = {"GetObjectiveCompleted", "GetObjectiveDisplayed", "GetObjectiveFailed"};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(Run(Function(getters[i]).m_execute, params, args(1, 10, -1), nullptr, &result));
      EXPECT_EQ(result, answers[i]) << getters[i];
    }
  }
  const std::vector<ScriptParamInfo> questOnly = {{"Quest", 14, 0}};
  ASSERT_TRUE(Run(Function("CompleteAllObjectives").m_execute, questOnly, Bytes().U16(1).U8('r').U16(1).Get(),
                  nullptr, &result));
  // From state 0 the quest-wide command sets the completed bit alone; it does not display the
  // objective as well. FailAllObjectives below then takes 2 to 4, again exchanging one bit for the
  // other.
  EXPECT_EQ(ObjectiveState(), 2);
  ASSERT_TRUE(Run(Function("FailAllObjectives").m_execute, questOnly, Bytes().U16(1).U8('r').U16(1).Get(), nullptr,
                  &result));
  EXPECT_EQ(ObjectiveState(), 4);
  EXPECT_EQ(m_capture.m_reports.size(), 0u);
  // A form that is no quest and an objective the quest lacks are warned about.
  ASSERT_TRUE(Run(Function("SetObjectiveCompleted").m_execute, params, args(2, 10, -1), nullptr, &result));
  ASSERT_TRUE(Run(Function("SetObjectiveCompleted").m_execute, params, args(1, 11, -1), nullptr, &result));
  ASSERT_TRUE(Run(Function("GetObjectiveCompleted").m_execute, params, args(1, 11, -1), nullptr, &result));
  EXPECT_EQ(result, 0.0);
  EXPECT_EQ(m_capture.Count("Script error: quest SampleMESG (00000A21) does not exist.", kScripts), 1);
  EXPECT_EQ(m_capture.Count("Script error: objective 11 does not exist in quest SampleQUST (00000A20)", kScripts), 1);
  // Three calls but two reports: objective 11 is named by a setter and by a getter and is warned
  // about once in all.
  EXPECT_EQ(m_capture.m_reports.size(), 2u);
  // Still the 4 that FailAllObjectives left, so neither bad setter call touched the objective that
  // does exist.
  EXPECT_EQ(ObjectiveState(), 4);
}

TEST_F(ScriptCommandHandlersTest, DisplayCommandsActOnTheReferencesNodeTheCollisionDisplayAndTheInterface) {
  NiNodePtr root = new QXFadeNode;  // a reference's 3D is a fade node
  NiNodePtr arm = new NiNode;
  root->SetName("Root");
  arm->SetName("LeftArm01");
  root->AttachChild(arm);
  m_reference->Set3D(root, false);
  // The rest of the test looks for gizmos below this root, which means nothing unless the
  // reference really took the node as its 3D.
  ASSERT_EQ(m_reference->Get3D(), static_cast<NiAVObject*>(root));
  const ScriptExecuteHandler showNodes = QRNScriptShared::FindConsoleCommand("ShowNodes")->m_execute;
  const std::vector<ScriptParamInfo> text = {{"Text", 0, 1}};
  // A text argument is the count, a 16-bit length and the bare characters, with no tag and no
  // closing zero: "all" becomes 01 00 03 00 and three letters, seven bytes.
  auto textArgument = [](const std::string& value) {
    return Bytes().U16(1).U16(uint16_t(value.size())).Raw(value).Get();
  };
  double result = 0.0;
  // "all" marks every node; "OFFSET" is "off" by its first three characters.
  ASSERT_TRUE(Run(showNodes, text, textArgument("all"), m_reference, &result));
  EXPECT_EQ(CountGizmos(root), 1);
  EXPECT_EQ(CountGizmos(arm), 1);
  ASSERT_TRUE(Run(showNodes, text, textArgument("OFFSET"), m_reference, &result));
  EXPECT_EQ(CountGizmos(root) + CountGizmos(arm), 0);
  // The text is looked for inside node names without regard to case: "arm" is found in "LeftArm01"
  // and not in "Root".
  ASSERT_TRUE(Run(showNodes, text, textArgument("arm"), m_reference, &result));
  EXPECT_EQ(CountGizmos(root), 0);
  EXPECT_EQ(CountGizmos(arm), 1);
  ASSERT_TRUE(Run(showNodes, text, textArgument("off"), nullptr, &result));  // no reference: nothing
  EXPECT_EQ(CountGizmos(arm), 1);
  ASSERT_TRUE(Run(showNodes, text, textArgument("off"), m_reference, &result));

  // Run with a reference, the command isolates that reference's 3D; run without one, it ends the
  // isolation. Both succeed.
  const ScriptExecuteHandler isolate = QRNScriptShared::FindConsoleCommand("IsolateRendering")->m_execute;
  ASSERT_TRUE(Run(isolate, {}, "", m_reference, &result));
  EXPECT_EQ(ScriptCommandHandlers::GetIsolatedNode(), static_cast<NiAVObject*>(root));
  ASSERT_TRUE(Run(isolate, {}, "", nullptr, &result));
  EXPECT_EQ(ScriptCommandHandlers::GetIsolatedNode(), nullptr);

  // Each expected mode differs from the one before, so from the second row on a command that left
  // the mode alone would be noticed.
  const struct {
    const char* command;
    int32_t mode;
  } modes[] = {{"ToggleMaterialGeometry", 0}, {"ToggleStairsGeometry", 2}, {"ToggleCollisionGeometry", 1}};
  for (const auto& m : modes) {
    ASSERT_TRUE(Run(QRNScriptShared::FindConsoleCommand(m.command)->m_execute, {}, "", nullptr, &result));
    EXPECT_EQ(GetCollisionDisplayMode(), m.mode) << m.command;
  }
  const ScriptExecuteHandler occlusion = QRNScriptShared::FindConsoleCommand("tocc")->m_execute;
  // Run twice, since one run could not tell a switch that flips from one that sets a fixed value.
  // The second run also brings the starting value back.
  ASSERT_TRUE(Run(occlusion, {}, "", nullptr, &result));
  EXPECT_EQ(ScriptCommandHandlers::IsOcclusionEnabled(), !m_occlusion);
  ASSERT_TRUE(Run(occlusion, {}, "", nullptr, &result));
  EXPECT_EQ(ScriptCommandHandlers::IsOcclusionEnabled(), m_occlusion);

  // TestAllCells posts its two messages, which the interface's queue takes and gives back.
  ASSERT_TRUE(Run(QRNScriptShared::FindConsoleCommand("TAC")->m_execute, {}, "", nullptr, &result));
  EXPECT_EQ(UIMessageQueue::GetSingleton().GetHandedOutCount(), 0u);
  // Run stores 7 before every command, so this speaks for the last one, TAC, alone.
  EXPECT_EQ(result, 7.0);
  EXPECT_EQ(m_capture.m_reports.size(), 0u) << (m_capture.m_reports.empty() ? "" : m_capture.m_reports[0].m_text);
}

// Commands that cannot do their work in the editor fail with a warning that
// says why; none reports a success it did not have.
TEST_F(ScriptCommandHandlersTest, CommandsTheEditorCannotCarryOutFailWithAWarning) {
  const struct {
    ScriptExecuteHandler handler;
    const char* warning;
  } cases[] = {
      {QRNScriptShared::FindConsoleCommand("SaveWorld")->m_execute,
       "Script command SaveWorld failed: the command gives no file to save the world to."},
      {Function("Drop").m_execute, "Script command Drop failed: the command gives no item to drop."},
      {QRNScriptShared::FindConsoleCommand("rcc")->m_execute,
       "Script command ReloadCurrentClimate failed: the sky has no current climate."},
      {QRNScriptShared::FindConsoleCommand("rcw")->m_execute,
       "Script command ReloadCurrentWeather failed: the sky has no current weather."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    // Cleared for each case, so the count of 1 below belongs to this command alone.
    m_capture.m_reports.clear();
    double result = 0.0;
    // A reference is passed although no parameters are, so Drop cannot be failing for want of a
    // reference; the missing item is what its warning must name.
    EXPECT_FALSE(Run(c.handler, {}, "", m_reference, &result));
    // A command that fails must leave the result as it found it.
    EXPECT_EQ(result, 7.0);
    EXPECT_EQ(m_capture.Count(c.warning, kScripts), 1);
  }
}

// SaveWorld writes the current physics world under the name it is given,
// ".hkx" appended; without a world manager, or a file it cannot write, it fails.
TEST_F(ScriptCommandHandlersTest, SaveWorldSavesThePhysicsWorldUnderItsName) {
  const ScriptCommandInfo* command = QRNScriptShared::FindConsoleCommand("SaveWorld");
  // An ASSERT, because the next line copies as many entries as this count says and the checks
  // after it read the first one.
  ASSERT_EQ(command->m_paramCount, 1u);
  const std::vector<ScriptParamInfo> params(command->m_params, command->m_params + command->m_paramCount);
  EXPECT_EQ(params[0].m_type, 0u);
  // Since the name is optional, a script line without it still compiles, and the handler has to
  // deal with the missing name when it runs.
  EXPECT_NE(params[0].m_optional, 0u);
  auto name = [](const std::string& value) { return Bytes().U16(1).U16(uint16_t(value.size())).Raw(value).Get(); };
  // The names given below are relative, so the files land in this temporary folder as long as the
  // object lives.
  TemporaryWorkingFolder folder;
  double result = 0.0;
  // The first call needs a state without a world manager; one left over from elsewhere would make
  // it take the wrong path.
  ASSERT_EQ(QRN::GetSingletonOrNull(), nullptr);
  EXPECT_FALSE(Run(command->m_execute, params, name("Saved"), nullptr, &result));
  EXPECT_EQ(m_capture.Count("Script command SaveWorld failed: no world is loaded.", kScripts), 1);

  // From here to QRN::Destroy the test uses EXPECT and no ASSERT: an early return would leave the
  // manager behind and upset later tests that expect none.
  QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_TRUE(Run(command->m_execute, params, name("Saved"), nullptr, &result));
  EXPECT_EQ(result, 7.0);
  EXPECT_TRUE(std::filesystem::exists(folder.GetPath() / "Saved.hkx"));
  // A folder that is not there takes no file.
  EXPECT_FALSE(Run(command->m_execute, params, name("missing/Saved"), nullptr, &result));
  EXPECT_EQ(m_capture.Count("Script command SaveWorld failed: \"missing/Saved.hkx\" could not be written.", kScripts),
            1);
  // An argument count of 0 is how an omitted optional parameter is stored, so this is the command
  // written without a name. It takes the same refusal as a call without any data.
  EXPECT_FALSE(Run(command->m_execute, params, Bytes().U16(0).Get(), nullptr, &result));
  EXPECT_EQ(m_capture.Count("the command gives no file to save the world to", kScripts), 1);
  QRN::Destroy();
}

TEST_F(ScriptCommandHandlersTest, SetAudioMultithreadingSuspendsAndResumesTheAudioThread) {
  const ScriptExecuteHandler handler = Function("SetAudioMultithreading").m_execute;
  const std::vector<ScriptParamInfo> params = {{"Flag", 1, 0}};
  auto flag = [](uint32_t on) { return Bytes().U16(1).U8('n').U32(on).Get(); };
  double result = 0.0;
  ASSERT_TRUE(Run(handler, params, flag(0), nullptr, &result));  // without an audio manager: nothing
  // An unknown back end gives way to the silent one, whose thread runs.
  ASSERT_EQ(QXAudioManager::GetSingletonOrNull(), nullptr);
  QXAudioManager::Create();
  QXAudioInitSettings settings;
  settings.m_apiName = "NoSuchBackEnd";
  QXAudioManager* audio = QXAudioManager::GetSingleton();
  audio->Initialize(settings);
  // Choosing the silent back end may itself be reported, so the list is emptied here and the
  // closing check covers the flag commands alone.
  m_capture.m_reports.clear();
  ASSERT_NE(audio->GetAudioThreadID(), 0u);
  // The steps run in order on one thread. The data with an argument count of 0 leaves it
  // suspended, a repeated 1 leaves it running, and 2 resumes it just as 1 does, so any flag other
  // than 0 means on.
  const struct {
    std::string data;
    bool suspended;
  } steps[] = {{flag(0), true}, {Bytes().U16(0).Get(), true}, {flag(1), false}, {flag(1), false}, {flag(0), true},
               {flag(2), false}};
  for (const auto& step : steps) {
    ASSERT_TRUE(Run(handler, params, step.data, nullptr, &result));
    EXPECT_EQ(audio->IsThreadSuspended(), step.suspended);
  }
  audio->Shutdown();
  QXAudioManager::Destroy();
  EXPECT_EQ(m_capture.m_reports.size(), 0u);
}

TEST_F(ScriptCommandHandlersTest, CommandDataThatRunsShortIsRefusedWithAWarning) {
  const std::vector<ScriptParamInfo> params = {{"Quest", 14, 0}, {"Objective", 1, 0}};
  // Each case breaks one rule while the rest holds. In the second the length says 9 but two bytes
  // follow. In the fourth the length of 6 is right (2 for the count, 3 for the quest, 1 for the
  // tag 'n'), yet the number after the tag is missing. In the last the five bytes are all there,
  // but a form must be tagged 'r'.
  const struct {
    const char* what;
    std::string code;
    const char* warning;
  } cases[] = {
      {"no length", Bytes().U16(0x1000).Get(), "runs past the compiled data"},
      {"length past the end", Bytes().U16(0x1000).U16(9).U16(1).Get(), "runs past the compiled data"},
      {"more arguments than parameters", Bytes().U16(0x1000).U16(2).U16(3).Get(), "has a wrong argument count"},
      {"an argument cut short", Bytes().U16(0x1000).U16(6).U16(2).U8('r').U16(1).U8('n').Get(),
       "argument Objective of command 0x1000 is not readable"},
      {"a form without its tag", Bytes().U16(0x1000).U16(5).U16(1).U8('n').U16(1).Get(),
       "argument Quest of command 0x1000 is not readable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_capture.m_reports.clear();
    uint32_t offset = 0;
    double result = 7.0;
    // Calls the handler itself instead of Run, which would write a correct length in front of the
    // data.
    EXPECT_FALSE(Function("SetObjectiveCompleted")
                     .m_execute(params.data(), 2, reinterpret_cast<const uint8_t*>(c.code.data()),
                                uint32_t(c.code.size()), nullptr, nullptr, m_script, nullptr, &result, &offset));
    // A refused command leaves the offset at its start and the objective untouched: the arguments
    // are read in full before anything is changed.
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(ObjectiveState(), 0);
    // With exactly one report, the two counts below must both be about it, so the same message
    // names the script and gives the reason.
    ASSERT_EQ(m_capture.m_reports.size(), 1u);
    EXPECT_EQ(m_capture.Count(std::string("Script 'HandlerScript': "), kScripts), 1);
    EXPECT_EQ(m_capture.Count(c.warning, kScripts), 1) << m_capture.m_reports[0].m_text;
  }
  // An offset past the byte code and an opcode of no command.
  uint32_t offset = 100;
  double result = 0.0;
  EXPECT_FALSE(ScriptCommandHandlers::ExecuteCommand(m_script, &offset, nullptr, &result));
  offset = 0;
  EXPECT_FALSE(ScriptCommandHandlers::ExecuteCommand(m_script, &offset, nullptr, &result));
}

namespace {

// Renderer data that reports the numbers it was given, so sizes and format kinds can be tried
// without a graphics device. It holds no pixels, so the size must be worked out from these four
// numbers.
struct FakeRendererData : NiTexture::RendererData {
  FakeRendererData(uint32_t width, uint32_t height, uint32_t levels, uint32_t kind)
      : m_width(width), m_height(height), m_levels(levels), m_kind(kind) {}
  uint32_t GetWidth() const override { return m_width; }
  uint32_t GetHeight() const override { return m_height; }
  uint32_t GetMipmapLevels() const override { return m_levels; }
  uint32_t GetFormatKind() const override { return m_kind; }
  uint32_t m_width, m_height, m_levels, m_kind;
};

}  // namespace

TEST(ScriptCommandHandlers, TextureRendererDataSizeCountsEveryMipmapLevel) {
  EXPECT_EQ(ScriptCommandHandlers::GetTextureRendererDataSize(nullptr), 0u);
  NiPointer<NiTexture> texture =
      NiSourceTexture::CreateFromPixelData(new NiPixelData(4, 4, D3DFMT_A8R8G8B8), "size.dds",
                                           NiTexture::GetDefaultFormatPrefs());
  ASSERT_NE(texture, nullptr);
  // A texture can exist without renderer data; its size is then 0, whatever its own pixels take
  // up.
  texture->SetRendererData(nullptr);
  EXPECT_EQ(ScriptCommandHandlers::GetTextureRendererDataSize(texture), 0u);
  // Each level halves both sides, down to one pixel. For 8 by 2 with four levels at four bytes a
  // pixel that is 8x2, 4x1, 2x1 and 1x1, so 64 + 16 + 8 + 4. Block formats count 4 by 4 blocks: 8
  // by 8 has four of them, 32 bytes at 8 each, and its second level of 4 by 4 is one block of 8
  // bytes.
  const struct {
    uint32_t width, height, levels, kind, bytes;
  } cases[] = {
      {4, 4, 1, 1, 64},            // RGBA, one level
      {4, 4, 3, 1, 64 + 16 + 4},   // with its mipmaps
      {8, 2, 4, 0, 64 + 16 + 8 + 4},  // the short side stays at one pixel
      {16, 16, 1, 2, 256},         // palette
      {8, 8, 2, 4, 32 + 8},        // DXT1 blocks of 8 bytes
      {8, 8, 2, 6, 64 + 16},       // DXT5 blocks of 16 bytes
      {0, 8, 1, 1, 0},             // no pixels
  };
  for (const auto& c : cases) {
    texture->SetRendererData(new FakeRendererData(c.width, c.height, c.levels, c.kind));
    EXPECT_EQ(ScriptCommandHandlers::GetTextureRendererDataSize(texture), c.bytes)
        << c.width << "x" << c.height << " levels " << c.levels << " kind " << c.kind;
  }
}

// The reload commands read the sky's current climate and weather again from
// the data file they came from: changes made since are gone, and the climate
// is the sky's again. A form without a record there is refused.
TEST(ScriptCommandReload, TheSkysClimateAndWeatherAreReadAgainFromTheirDataFile) {
  constexpr uint32_t kClimateID = 0x00000D30, kWeatherID = 0x00000D31;
  LoadCapture capture;
  DataFolderScope data;
  // The climate's FNAM data is fourteen bytes: the twelve characters of the path, the zero that
  // ends it, taken in by the length of 13, and one more zero. The weather has no data of its own,
  // so its fog is whatever loading gives it.
  data.WriteFile("Sky.qdp",
                 BuildDataFile(false, {},
                               {{"CLMT", kClimateID, "Arid", 0,
                                 Bytes().Chunk("FNAM", std::string("Sky\\Sun2.dds", 13) + std::string(1, '\0')).Get()},
                                {"WTHR", kWeatherID, "Drizzle", 0, ""}}));
  data.Select({}, "Sky.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The cast gives null for a missing form as well as for one of another class; both are caught by
  // the ASSERT below.
  auto* climate = dynamic_cast<QRNClimate*>(QRNForm::LookupByID(kClimateID));
  auto* weather = dynamic_cast<QRNWeather*>(QRNForm::LookupByID(kWeatherID));
  ASSERT_TRUE(climate != nullptr && weather != nullptr);
  // Kept before the change, since the file states no fog and the test cannot name the number
  // itself.
  const float fog = weather->GetFog(0);
  Sky* sky = Sky::GetSingleton();
  QRN::Create(nullptr, nullptr, nullptr, sky, 0);
  sky->SetClimate(climate, true);
  sky->ForceWeather(weather, false);
  ASSERT_EQ(sky->GetClimate(), climate);
  ASSERT_EQ(sky->GetCurrentWeather(), weather);

  // Both forms are changed in memory only. The new values differ from the loaded ones, so a reload
  // that did nothing would be seen.
  climate->GetSunTextureComponent().SetPath("Sky\\Changed.dds");
  weather->SetFog(0, fog + 1000.0f);
  // Opcode 0x1000, low byte first, and a length of 0: a command without arguments.
  const uint8_t code[] = {0x00, 0x10, 0x00, 0x00};
  // Neither a reference nor a script is passed, so the reload commands must do their work from the
  // sky alone.
  auto run = [&code](const char* command) {
    uint32_t offset = 0;
    double result = 0.0;
    return QRNScriptShared::FindConsoleCommand(command)->m_execute(nullptr, 0, code, sizeof code, nullptr, nullptr,
                                                                   nullptr, nullptr, &result, &offset);
  };
  EXPECT_TRUE(run("rcw"));
  EXPECT_EQ(weather->GetFog(0), fog);
  // The form is read again in place: lookup and sky still give the same object, so pointers held
  // elsewhere stay valid across a reload.
  EXPECT_EQ(QRNForm::LookupByID(kWeatherID), weather);
  EXPECT_EQ(sky->GetCurrentWeather(), weather);
  EXPECT_TRUE(run("rcc"));
  EXPECT_STREQ(climate->GetSunTexture(), "Sky\\Sun2.dds");
  EXPECT_EQ(sky->GetClimate(), climate);
  EXPECT_EQ(capture.Count("Script command", int(WarningCategory::Scripts)), 0);

  // A weather made in this session has no record in the file to read.
  QRNWeather made;
  made.SetFormID(0x00000D32, false);
  made.SetEditorID("Made");
  sky->ForceWeather(&made, false);
  EXPECT_FALSE(run("rcw"));
  EXPECT_EQ(capture.Count("Script command ReloadCurrentWeather failed: weather 'Made' (00000D32) could not be read "
                          "from Sky.qdp.",
                          int(WarningCategory::Scripts)),
            1);
  // The sky holds none of these forms past the test.
  sky->ResetWeather();
  sky->SetClimate(nullptr, true);
  // Comes after the sky has dropped its weather and climate, and leaves no manager behind for
  // tests that expect to start without one.
  QRN::Destroy();
}

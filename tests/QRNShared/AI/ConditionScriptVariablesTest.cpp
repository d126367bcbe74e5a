// Condition parameters on script variables and the parameter texts of
// numbers and named values: the variable check over a bound script's type
// and its parents, the listed numeric variables, InitItem's warning for a
// variable no bound script declares (skipped while the machine holds no
// compiled types), and the display texts by parameter type.

#include "QRNShared/AI/VMConditionalVariableExistsFunc.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/AI/QRNParameters.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXScript/IFindBoundObjectFunctor.h"
#include "QXScript/IScriptTypeQueries.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXCore/QXString.h"
#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptObjectTypeInfo.h"

namespace {

// A response of number, emotion (type and value), text and edit notes.
QRNResponse MakeResponse(uint8_t number, uint32_t emotion, uint32_t value, const char* text, const char* edits) {
  QRNResponse response;
  response.m_responseNumber = number;
  response.m_emotionType = emotion;
  response.m_emotionValue = value;
  response.m_text.SetText(text);
  response.m_edits = edits;
  return response;
}

constexpr uint16_t kGetVMQuestVariable = 629;

// A linked type of the given variables.
QXScriptObjectTypeInfo::Pointer MakeVariablesType(const char* name, const QXScriptObjectTypeInfo::Pointer& parent,
                                                  const std::vector<std::pair<const char*, uint32_t>>& variables) {
  QXScript::LinkDescription description;
  description.m_valid = true;
  description.m_parent = parent;
  for (const auto& [variable, type] : variables) description.m_variableTypes[variable] = type;
  QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo(name));
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);
  type->Link(description, nullptr);
  return type;
}

// A script machine of fixed bound scripts (by form ID) and types (by name).
class FakeScriptMachine : public QXScript::IScriptTypeQueries {
 public:
  FakeScriptMachine() {
    m_parent = MakeVariablesType("BaseScript", nullptr, {{"Base", 3}, {"Owner", 1}});
    m_child = MakeVariablesType("QuestScript", m_parent, {{"Count", 4}, {"Done", 5}, {"Items", 13}});
    QXScript::SetScriptTypeQueries(this);
  }
  ~FakeScriptMachine() override { QXScript::SetScriptTypeQueries(nullptr); }
  bool HasBoundScripts(QXScript::ObjectHandle handle) const override { return m_bound.count(uint32_t(handle)) != 0; }
  bool HasScriptTypes() const override { return m_hasTypes; }
  bool FindBoundObject(QXScript::ObjectHandle handle, QXScript::IFindBoundObjectFunctor& functor) const override {
    const auto found = m_bound.find(uint32_t(handle));
    if (found == m_bound.end()) return false;
    for (const std::string& name : found->second) {
      QXScriptBoundScript::Pointer script;
      QXScriptBoundScript::CreateEmpty(script, QXFixedString(name.c_str()), 0);
      if (script && functor(*script)) return true;
    }
    return false;
  }
  bool ReloadScriptType(const char* name) override { return std::string(name) != "Broken"; }
  QXScriptObjectTypeInfo::Pointer GetScriptObjectType(const char* name) override {
    return std::string(name) == "QuestScript" ? m_child : nullptr;
  }

  std::map<uint32_t, std::vector<std::string>> m_bound;
  bool m_hasTypes = true;
  QXScriptObjectTypeInfo::Pointer m_parent;
  QXScriptObjectTypeInfo::Pointer m_child;
};

}  // namespace

TEST(ConditionScriptVariables, TheCheckFindsAVariableOfTheTypeOrAParentAndDropsItsReference) {
  FakeScriptMachine machine;
  const uint32_t references = machine.m_child->GetRefCount();
  struct Case {
    const char* script;
    const char* variable;
    bool found;
  };
  const Case cases[] = {{"QuestScript", "Count", true},  {"QuestScript", "base", true},
                        {"QuestScript", "Owner", true},  {"QuestScript", "Missing", false},
                        {"OtherScript", "Count", false}, {"QuestScript", "", false}};
  for (const Case& c : cases) {
    VMConditionalVariableExistsFunc exists(machine, c.variable);
    EXPECT_EQ(exists.HasVariable(c.script), c.found) << c.script << "." << c.variable;
    EXPECT_EQ(machine.m_child->GetRefCount(), references) << c.variable;
  }
}

TEST(ConditionScriptVariables, TheListHoldsTheNumericVariablesOfEachBoundScriptAndItsParents) {
  ReportCapture capture;
  FakeScriptMachine machine;
  QRNQuest quest;
  quest.SetFormID(0x900, true);
  machine.m_bound[0x900] = {"Broken", "QuestScript"};
  std::vector<std::string> names;
  QRNParameters::CollectVMVariableNames(&quest, names);
  EXPECT_EQ(names, (std::vector<std::string>{"Count", "Done", "Base"}));
  EXPECT_EQ(capture.Count("Failed to reload VM script 'Broken' to refresh data.", int(WarningCategory::Scripts)), 1);

  machine.m_hasTypes = false;
  names.clear();
  QRNParameters::CollectVMVariableNames(&quest, names);
  EXPECT_TRUE(names.empty());
}

TEST(ConditionScriptVariables, InitItemReportsAVariableNoBoundScriptDeclares) {
  ReportCapture capture;
  FakeScriptMachine machine;
  QRNQuest quest;
  quest.SetFormID(0x900, true);
  quest.SetEditorID("MQ01");
  machine.m_bound[0x900] = {"QuestScript"};
  const std::string warning =
      "Unable to find variable Missing on any VM scripts for form 'MQ01' (00000900) in QRNConditionItem Parameter "
      "Init for UNKNOWN.";
  struct Case {
    const char* variable;
    bool hasTypes;
    int warnings;
  };
  for (const Case& c : {Case{"Done", true, 0}, Case{"Missing", true, 1}, Case{"Missing", false, 0}}) {
    capture.m_reports.clear();
    machine.m_hasTypes = c.hasTypes;
    QRNConditionItem item;
    item.SetFunction(kGetVMQuestVariable);
    item.m_parameters.SetForm(0, &quest);
    item.m_parameters.SetString(1, c.variable);
    item.InitItem(nullptr);
    EXPECT_EQ(capture.Count(warning, int(WarningCategory::MasterFile)), c.warnings) << c.variable << c.hasTypes;
    EXPECT_EQ(item.m_parameters.GetString(1), c.variable);
  }
}

// A parameter's text by its type: the sexes by name, an integer signed, an
// object type (GetIsFormType) by its factory's object name, "UNKNOWN" for a
// value without a name.
TEST(ConditionScriptVariables, ParameterTextsFollowTheType) {
  const IFormFactory* listed = nullptr;
  for (uint32_t category = 0; category <= 102 && listed == nullptr; ++category) {
    const IFormFactory* factory = IFormFactory::FindByObjectType(category);
    if (factory != nullptr && factory->GetObjectName() != nullptr) listed = factory;
  }
  ASSERT_NE(listed, nullptr);
  struct Case {
    uint16_t function;
    uint32_t value;
    std::string text;
  };
  const Case cases[] = {
      {70, 0, "Male"},  {70, 1, "女性"},  {70, 2, "UNKNOWN"},  {437, uint32_t(-3), "-3"},
      {425, listed->GetObjectCategory(), listed->GetObjectName()}, {425, 500, "UNKNOWN"},
  };
  for (const Case& c : cases) {
    QRNParameters parameters;
    parameters.SetFunction(c.function);
    parameters.Set(0, c.value);
    EXPECT_EQ(parameters.GetParamText(0, QRNParameters::kModeNone, false), c.text) << c.function << " " << c.value;
  }
}

// The item's own InitItem messages (here the missing global) name a topic
// info owner by its responses ("[E] " before one with edit notes), quest
// and topic, any other form by type name, editor ID and form ID.
TEST(ConditionScriptVariables, InitItemNamesATopicInfoOwnerByItsResponsesQuestAndTopic) {
  ReportCapture capture;
  QRNPlaceholderForm quest(kFormTypeQUST);
  quest.SetFormID(0x5001, false);
  quest.SetEditorID("MQ101");
  QRNTopic topic;
  topic.SetFormID(0x5002, false);
  topic.SetEditorID("MQ101Greet");
  topic.SetQuest(&quest);
  auto* info = new QRNTopicInfo();
  info->SetFormID(0x0100ABCD, false);
  topic.AddInfo(info);
  info->GetResponses().push_back(MakeResponse(1, 5, 50, "Well met.", "smiles"));
  info->GetResponses().push_back(MakeResponse(2, 0, 0, "Farewell.", ""));
  QXString first;
  info->GetResponsesText(first, true);
  // The separator follows the first response when a second one exists.
  EXPECT_STREQ(first.c_str(), "[E] Well met. | ");

  QRNPlaceholderForm statue(kFormTypeSTAT);
  statue.SetFormID(0x5003, false);
  statue.SetEditorID("Statue");
  const std::string missing = "Unable to find Value QRNGlobal (00000870) in QRNConditionItem Init for form:\n\n";
  struct Case {
    QRNForm* owner;
    std::string text;
  };
  const Case cases[] = {
      {info, "TopicInfo 0100ABCD \"[E] Well met. | Farewell.\" in Quest MQ101 (00005001) Topic MQ101Greet (00005002)."},
      {&statue, "Form " + std::string(statue.GetTypeName()) + " Statue (00005003)."},
  };
  for (const Case& c : cases) {
    capture.m_reports.clear();
    QRNConditionItem item;
    item.m_flags |= QRNConditionItem::kFlagUseGlobal;
    item.m_globalID = 0x870;
    item.InitItem(c.owner);
    EXPECT_EQ(capture.Count(missing + c.text, int(WarningCategory::MasterFile)), 1) << c.text;
  }
}

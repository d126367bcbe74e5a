// Evaluating condition items and lists in the editor: the run-on reference,
// functions the editor tests, passes or cannot run, GetIsAliasRef without
// aliases, operators 6 and 7, and the OR groups of a list; a new item's
// defaults and a chosen function's; the resolution after loading; the texts
// of items and lists.

#include "QRNShared/AI/QRNCondition.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataLocation.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataSaveableTemplate.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// The shared scene of these tests: a subject whose base object is the barrel, and a crate that
// nothing uses yet. The handler comes first, so it is there before the forms and goes after them.
// The subject is released in the destructor's body, before the members are destroyed, so it never
// outlives its base object.
struct ConditionEvaluationWorld {
  HandlerTestScope handler;
  // Bound objects: GetIsID compares only those.
  QRNObjectSTAT barrel;
  QRNObjectSTAT crate;
  QRNObjectREFR* subject = new QRNObjectREFR();
  ConditionEvaluationWorld() { subject->SetBaseObject(&barrel); }
  ~ConditionEvaluationWorld() { QRNObjectREFR::Release(subject); }

  // Sets the function on the parameters, not through the item's own SetFunction. That one would
  // apply the function's defaults and refuse an index outside the table, and the tests need such
  // indices, 800 for one. The form is stored as an already resolved pointer, so an item built here
  // can be evaluated without InitItem.
  static QRNConditionItem Item(uint16_t function, QRNForm* parameter, float value, uint8_t op = 0, bool orFlag = false) {
    QRNConditionItem item;
    item.m_parameters.SetFunction(function);
    item.m_parameters.SetForm(0, parameter);
    item.m_comparisonValue = value;
    item.SetOperator(op);
    if (orFlag) item.m_flags |= QRNConditionItem::kFlagOr;
    return item;
  }
};

}  // namespace

TEST(ConditionEvaluation, ItemsPassFailOrRunByTheirFunction) {
  ConditionEvaluationWorld w;
  using W = ConditionEvaluationWorld;
  struct Case {
    const char* name;
    QRNConditionItem item;
    bool withSubject;
    bool result;
  };
  // The target made below has the crate as its base, so asking for the barrel on the target fails.
  QRNConditionItem onTarget = W::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f);
  onTarget.m_runOn = QRNConditionItem::kRunOnTarget;
  // Differs from the item above in one flag. With the two references exchanged, the item that runs
  // on the target tests the subject, whose base is the barrel, and passes.
  QRNConditionItem swapped = onTarget;
  swapped.m_flags |= QRNConditionItem::kFlagSwapSubjectAndTarget;
  // There are two ways of not testing. A function the editor does not test passes whatever its
  // operator and value are. An index that is no condition function, has no evaluator or lies past
  // the table fails. Operators 6 and 7 pass without a comparison: GetIsID of the crate is 0, and 0
  // against 1 still gives true. In the "!= 0" row the function also gives 0, and 0 != 0 is false.
  const Case cases[] = {
      {"GetIsID of the base", W::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f), true, true},
      {"GetIsID of another base", W::Item(ConditionFunctionTable::kGetIsID, &w.crate, 1.0f), true, false},
      {"GetIsID != 0 of another base", W::Item(ConditionFunctionTable::kGetIsID, &w.crate, 0.0f, 1), true, false},
      {"operator 6", W::Item(ConditionFunctionTable::kGetIsID, &w.crate, 1.0f, 6), true, true},
      {"operator 7", W::Item(ConditionFunctionTable::kGetIsID, &w.crate, 1.0f, 7), true, true},
      {"a reference function without a subject", W::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f), false, false},
      {"a function the editor does not test", W::Item(576, nullptr, 9.0f, 2), true, true},
      {"no condition function", W::Item(57, nullptr, 1.0f), true, false},
      {"GetIsFormType has no evaluator", W::Item(ConditionFunctionTable::kGetIsFormType, nullptr, 1.0f), true, false},
      {"GetIsAliasRef == 0", W::Item(ConditionFunctionTable::kGetIsAliasRef, nullptr, 0.0f), true, true},
      {"GetIsAliasRef == 1", W::Item(ConditionFunctionTable::kGetIsAliasRef, nullptr, 1.0f), true, false},
      {"GetIsAliasRef != 1", W::Item(ConditionFunctionTable::kGetIsAliasRef, nullptr, 1.0f, 1), true, true},
      {"an index past the table", W::Item(800, nullptr, 1.0f), true, false},
      {"on the target", onTarget, true, false},
      {"on the target, swapped with the subject", swapped, true, true},
  };
  QRNObjectREFR* target = new QRNObjectREFR();
  target->SetBaseObject(&w.crate);
  for (const Case& c : cases) {
    // A null subject makes a function that needs a reference fail; it does not count as a function
    // that is passed over.
    EXPECT_EQ(c.item.Evaluate(c.withSubject ? w.subject : nullptr, target), c.result) << c.name;
  }
  QRNObjectREFR::Release(target);
}

TEST(ConditionEvaluation, ListsCombineOrGroupsAndPlainItems) {
  ConditionEvaluationWorld w;
  const QRNConditionItem yes = ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f);
  const QRNConditionItem no = ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, &w.crate, 1.0f);
  // The OR flag joins an item to the one after it. A group therefore runs from the first flagged
  // item up to and including the first item without the flag.
  QRNConditionItem yesOr = yes;
  yesOr.m_flags |= QRNConditionItem::kFlagOr;
  QRNConditionItem noOr = no;
  noOr.m_flags |= QRNConditionItem::kFlagOr;
  struct Case {
    const char* name;
    std::vector<QRNConditionItem> items;
    bool result;
  };
  // Groups and plain items are joined by AND. {noOr, yes, no} is the group (no or yes), which is
  // true, and then a plain no, so the list is false. A group the list's end leaves open still
  // counts: {yes, noOr} is false because its last group holds nothing true. The empty list passes.
  const Case cases[] = {
      {"empty", {}, true},
      {"A or B, A true", {yesOr, no}, true},
      {"A or B, both false", {noOr, no}, false},
      {"A and B, A false", {no, yes}, false},
      {"A and B", {yes, yes}, true},
      {"(A or B) and C, C false", {noOr, yes, no}, false},
      {"(A or B) and (C or D)", {noOr, yes, yesOr, no}, true},
      {"(A or B) and (C or D), second group false", {yesOr, no, noOr, no}, false},
      {"a trailing OR, its group true", {yes, noOr, yesOr}, true},
      {"a trailing OR, its group false", {yes, noOr}, false},
  };
  for (const Case& c : cases) {
    QRNCondition list;
    for (const QRNConditionItem& item : c.items) list.AppendItem(item);
    EXPECT_EQ(list.Evaluate(w.subject, nullptr), c.result) << c.name;
  }
}

// Dialogue filtering evaluates a list for one function: a plain item only of
// that function, in an OR group also an item of an editor-filtered function
// (GetIsFormType, filtered without an evaluator, is false), only items run
// on Subject, and the found flag says whether an item of the function ran.
TEST(ConditionEvaluation, EvaluatingForOneFunctionRunsOnlyItsItemsAndTheFilteredOnesOfOrGroups) {
  ConditionEvaluationWorld w;
  using W = ConditionEvaluationWorld;
  const QRNConditionItem yes = W::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f);
  const QRNConditionItem no = W::Item(ConditionFunctionTable::kGetIsID, &w.crate, 1.0f);
  const QRNConditionItem yesOr = W::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f, 0, true);
  // Without the OR flag this item can be plain or can close a group, and that decides whether it
  // runs. In {filtered, yes} it is plain and skipped; in {filteredOr, filtered} it is the last
  // member of the group, runs and is false.
  const QRNConditionItem filtered = W::Item(ConditionFunctionTable::kGetIsFormType, nullptr, 1.0f);
  const QRNConditionItem filteredOr = W::Item(ConditionFunctionTable::kGetIsFormType, nullptr, 1.0f, 0, true);
  const QRNConditionItem unfilteredOr = W::Item(57, nullptr, 1.0f, 0, true);  // false if it ran
  // Differs from the false item only in where it runs, so a true result shows that it was passed
  // over.
  QRNConditionItem noOnTarget = no;
  noOnTarget.m_runOn = QRNConditionItem::kRunOnTarget;
  QRNConditionItem filteredOrOnTarget = filteredOr;
  filteredOrOnTarget.m_runOn = QRNConditionItem::kRunOnTarget;
  struct Case {
    const char* name;
    std::vector<QRNConditionItem> items;
    bool result;
    bool found;
  };
  // An item that is not run counts as true. In {unfilteredOr, no} that satisfies the group at
  // once, the item of the function is skipped, and found stays false although the list contains
  // it. So a true result with found false means that nothing was tested, not that the function
  // passed. {no, unfilteredOr, yes} ends at its first item, which did run, so found is true there.
  const Case cases[] = {
      {"empty", {}, true, false},
      {"the function's plain item, false", {no}, false, true},
      {"the function's plain item, true", {yes}, true, true},
      {"a plain filtered item of another function is not run", {filtered, yes}, true, true},
      {"an item on the target is not run", {noOnTarget}, true, false},
      {"a filtered item in a group runs, the group false", {filteredOr, no}, false, true},
      {"a filtered item in a group runs, the function's true", {filteredOr, yes}, true, true},
      {"an unfiltered item counts true and ends its group", {unfilteredOr, no}, true, false},
      {"a group of filtered items only, false", {filteredOr, filtered}, false, false},
      {"a filtered item on the target counts true", {filteredOrOnTarget, no}, true, false},
      {"a true member skips the rest", {yesOr, no}, true, true},
      {"a trailing OR group decides", {yes, filteredOr}, false, true},
      {"a false plain item ends before the group", {no, unfilteredOr, yes}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRNCondition list;
    for (const QRNConditionItem& item : c.items) list.AppendItem(item);
    // Reset for each case, because a list in which no item of the function runs might leave the
    // variable as it was.
    bool found = false;
    EXPECT_EQ(list.EvaluateFunction({w.subject, w.subject, ConditionFunctionTable::kGetIsID, &found}), c.result);
    EXPECT_EQ(found, c.found);
  }
}

TEST(ConditionEvaluation, ANewItemRunsGetIsIDAndChoosingAFunctionAppliesItsDefaults) {
  QRNConditionItem item;
  EXPECT_EQ(item.GetFunction(), ConditionFunctionTable::kGetIsID);
  EXPECT_EQ(item.GetOperator(), 0);
  EXPECT_EQ(item.m_comparisonValue, 1.0f);
  EXPECT_EQ(item.m_thirdValue, -1);
  EXPECT_EQ(item.m_runOn, QRNConditionItem::kRunOnSubject);
  struct Case {
    uint32_t chosen;
    bool useGlobal;
    uint16_t function;
    uint8_t op;
    float value;
    uint32_t parameter;
  };
  // The function can be given as an index or as an opcode, which is the index plus 0x1000: 0x106B
  // is 0x1000 + 107. The item always stores the index.
  const Case cases[] = {
      {1, false, 1, 4, 100.0f, 0},          // GetDistance by index: "<" 100.00
      {0x1001, true, 1, 4, 7.0f, 0},        // by opcode, with a global: the value stays
      {0x106B, false, 107, 1, 0.0f, 0},     // GetKnockedState "!=" 0.00
      {247, false, 247, 0, 1.0f, 41},       // GetIsUsedItemType, parameter 41
      {614, false, 614, 0, 1.0f, 0x10000},  // IsFurnitureEntryType
      {14, false, 14, 2, 7.0f, 0},          // GetActorValue keeps operator and value
  };
  for (const Case& c : cases) {
    QRNConditionItem chosen;
    // Operator 2, value 7 and parameter 99 are defaults of none of the cases, so whatever
    // SetFunction overwrites shows. GetActorValue keeps the 2 and the 7.0, while the second
    // parameter goes back to 0 in each case.
    chosen.SetOperator(2);
    chosen.m_comparisonValue = 7.0f;
    chosen.m_parameters.Set(1, 99);
    // Has to be set before the function is chosen: with a global the operator still takes its
    // default but the comparison value is left alone.
    if (c.useGlobal) chosen.m_flags |= QRNConditionItem::kFlagUseGlobal;
    ASSERT_TRUE(chosen.SetFunction(c.chosen)) << c.chosen;
    EXPECT_EQ(chosen.GetFunction(), c.function) << c.chosen;
    EXPECT_EQ(chosen.GetOperator(), c.op) << c.chosen;
    EXPECT_EQ(chosen.m_comparisonValue, c.value) << c.chosen;
    EXPECT_EQ(chosen.m_parameters.Get(0), c.parameter) << c.chosen;
    EXPECT_EQ(chosen.m_parameters.Get(1), 0u) << c.chosen;
  }
  // The same limit in both forms: 727 is refused as an index, and 0x12D7 is 0x1000 + 727. 0xFFF
  // lies between the last index and the first opcode.
  for (uint32_t invalid : {727u, 0xFFFu, 0x12D7u}) {
    QRNConditionItem unchanged;
    EXPECT_FALSE(unchanged.SetFunction(invalid)) << invalid;
    EXPECT_EQ(unchanged.GetFunction(), ConditionFunctionTable::kGetIsID) << invalid;
  }
}

TEST(ConditionEvaluation, InitItemResolvesFormsAndReportsWhatIsMissing) {
  ReportCapture capture;
  ConditionEvaluationWorld w;
  QRNPlaceholderForm owner(kFormTypeSTAT);
  owner.SetFormID(0x850, true);
  owner.SetEditorID("ConditionOwner");
  // The two references differ only in the persistent flag. A reference parameter that is not
  // persistent is resolved all the same but reported.
  auto* loose = new QRNObjectREFR();
  loose->SetFormID(0x860, true);
  auto* persistent = new QRNObjectREFR();
  persistent->SetFormID(0x861, true);
  persistent->SetFlags(persistent->GetFlags() | QRNForm::kFlagPersistent);
  auto* exterior = new QRNObjectCELL();
  exterior->SetFormID(0x862, true);
  exterior->SetEditorID("OpenField");
  exterior->SetInterior(false);
  exterior->AllocateCellData();
  exterior->SetGridCoordinates(3, -2);
  w.barrel.SetFormID(0x863, true);
  const std::string ownerText = "Form " + std::string(owner.GetTypeName()) + " ConditionOwner (00000850)";
  struct Case {
    const char* name;
    uint16_t function;
    uint32_t word;
    uint8_t runOn;
    uint32_t reference;
    uint32_t global;
    bool withOwner;
    std::string warning;  // "" for none
    bool parameterFound;
  };
  // The word is the raw form ID that InitItem turns into a pointer. Two kinds of warning have to
  // be told apart: a missing form leaves the parameter null, while an exterior cell or a
  // non-persistent reference is reported and kept. The owner only serves the wording, and without
  // one the run-on warning says UNKNOWN owner.
  const Case cases[] = {
      {"a form parameter", ConditionFunctionTable::kGetIsID, 0x863, 0, 0, 0, true, "", true},
      {"a missing form parameter", ConditionFunctionTable::kGetIsID, 0x870, 0, 0, 0, true,
       "Unable to find Function Info QRNForm (00000870) in QRNConditionItem Parameter Init for", false},
      {"an exterior cell, kept", 67, 0x862, 0, 0, 0, true,
       "Invalid Function Info Cell (00000862) 'OpenField' (3, -2) in QRNConditionItem Parameter for", true},
      {"a non-persistent reference", 136, 0x860, 0, 0, 0, true,
       "Non-Persistent Function Info Reference (00000860) in QRNConditionItem Parameter for", true},
      {"a persistent reference", 136, 0x861, 0, 0, 0, true, "", true},
      {"a run-on reference", ConditionFunctionTable::kGetIsID, 0, 2, 0x861, 0, true, "", false},
      {"a missing run-on reference", ConditionFunctionTable::kGetIsID, 0, 2, 0x871, 0, true,
       "Could not find reference (00000871) for condition item on owner form " + std::string(owner.GetTypeName()) +
           " 'ConditionOwner' (00000850).",
       false},
      {"a missing run-on reference without owner", ConditionFunctionTable::kGetIsID, 0, 2, 0x871, 0, false,
       "Could not find reference (00000871) for condition item on UNKNOWN owner.", false},
      {"no condition function", 57, 0, 0, 0, 0, true,
       ownerText + " in file  contains bad condition item data. Function \"SetStage\" is not a condition function.",
       false},
      {"a missing global", ConditionFunctionTable::kGetIsID, 0, 0, 0, 0x872, true,
       "Unable to find Value QRNGlobal (00000872) in QRNConditionItem Init for form:\n\n" + ownerText + ".", false},
  };
  for (const Case& c : cases) {
    // The capture lives through the whole loop, so a report of the case before would otherwise be
    // counted for this one.
    capture.m_reports.clear();
    QRNConditionItem item;
    // The function comes first, because choosing one resets the parameters; a word stored before
    // it would be lost.
    item.SetFunction(c.function);
    item.m_parameters.Set(0, c.word);
    item.m_runOn = c.runOn;
    item.m_referenceID = c.reference;
    if (c.global != 0) {
      item.m_flags |= QRNConditionItem::kFlagUseGlobal;
      item.m_globalID = c.global;
    }
    item.InitItem(c.withOwner ? &owner : nullptr);
    if (c.warning.empty()) {
      // m_reports[0] is read only when the check fails, since gtest evaluates the message only
      // then, and in that case there is at least one report.
      EXPECT_TRUE(capture.m_reports.empty()) << c.name << ": " << capture.m_reports[0].m_text;
    } else {
      EXPECT_EQ(capture.Count(c.warning, int(WarningCategory::MasterFile)), 1) << c.name;
    }
    EXPECT_EQ(item.m_parameters.GetForm(0) != nullptr, c.parameterFound) << c.name;
    // Run-on kind 2 is the only one here that names a reference by ID. It resolves in the same
    // rows that expect no warning.
    if (c.runOn == 2) {
      EXPECT_EQ(item.GetRunOnReference() != nullptr, c.warning.empty()) << c.name;
    }
  }
  // A reference named by GetDistance or by IsCurrentFurnitureRef resolves and has the owner as its user.
  for (uint16_t function : {uint16_t(1), uint16_t(162)}) {
    QRNConditionItem item;
    item.SetFunction(function);
    item.m_parameters.Set(0, 0x861);
    // Besides resolving the pointer, InitItem enters the owner in the reference's user list, so
    // the reference knows which form depends on it.
    item.InitItem(&owner);
    EXPECT_EQ(item.m_parameters.GetForm(0), persistent) << function;
    QRNFormList* users = persistent->GetUserList(false);
    ASSERT_NE(users, nullptr) << function;
    EXPECT_NE(users->IndexOf(&owner), QRNFormList::kInvalidIndex) << function;
    // Taken out before the next function is tried. Left in the list, the owner of the first pass
    // would let the second check succeed without InitItem doing anything.
    persistent->RemoveFormUser(&owner);
  }
  // With aliases a reference parameter is an alias ID, never a form.
  QRNConditionItem alias;
  alias.SetFunction(136);
  alias.m_flags |= QRNConditionItem::kFlagUseAliases;
  // 0x860 is the form ID of a reference that does exist, so the null below shows that no lookup
  // was made. The parameter counts as bound because the number itself is the answer.
  alias.m_parameters.Set(0, 0x860);
  alias.InitItem(&owner);
  EXPECT_EQ(alias.m_parameters.GetForm(0), nullptr);
  EXPECT_TRUE(alias.IsParameterBound(0));
  // The cell is deleted directly, while references are given back through Release and are never
  // deleted here.
  delete exterior;
  QRNObjectREFR::Release(loose);
  QRNObjectREFR::Release(persistent);
}

// Parameters bound to package data name a datum of the owning package's
// list (else they become 255); alias IDs need an owner that has a quest.
TEST(ConditionEvaluation, InitItemChecksAliasAndPackageDataParametersAgainstTheOwner) {
  ReportCapture capture;
  ConditionEvaluationWorld w;
  QRNPackage package;  // made in the editor: it has custom data
  package.SetFormID(0x880, true);
  package.SetEditorID("SitHere");
  ASSERT_NE(package.GetCustomData(), nullptr);
  std::unique_ptr<IPackageData> datum(new VLTPackageDataRef());  // a reference datum for a reference parameter
  // The parameter stores this unique ID, not the position in the list. The name belongs to the
  // descriptions, which are kept apart from the list under the same ID.
  const uint8_t uid = package.GetCustomData()->GetDataList().Add(datum);
  package.GetCustomData()->GetDescriptions()->SetName(uid, "Sit");
  QRNPlaceholderForm statue(kFormTypeSTAT);
  statue.SetFormID(0x881, true);
  QRNQuest quest;
  quest.SetFormID(0x882, true);
  auto* guard = new VLTRefAlias(&quest, 3);
  guard->SetName("Guard");
  quest.AddAlias(guard);
  // A topic info's aliases are its topic's quest's.
  QRNTopic topic;
  topic.SetQuest(&quest);
  // The info has no quest of its own set. An alias check on it has to go through its topic to
  // reach the quest.
  QRNTopicInfo* info = topic.CreateInfoAt(0);
  const std::string missingPackage = "Unable to find owner package for packdata validation in QRNConditionItem Parameter Init for";
  const std::string missingQuest = "Unable to find owner quest for alias validation in QRNConditionItem Parameter Init for";
  struct Case {
    const char* name;
    uint8_t flag;
    QRNForm* owner;
    uint32_t word;
    std::string warning;  // "" for none
    uint32_t after;
    const char* text;
  };
  // What happens to the word depends on why the check fails. If the owner has no package or quest
  // to ask, the word stays as it was, 0 or 3. If there is one and it lacks the ID, the word
  // becomes the value for none: 7 turns into 255 and alias 4 into 0xFFFFFFFF. Those values are
  // accepted as input without a warning, so a second InitItem does not report the same parameter
  // again.
  const Case cases[] = {
      {"a datum of the package", QRNConditionItem::kFlagUsePackageData, &package, uid, "", uid, "Sit"},
      {"no datum", QRNConditionItem::kFlagUsePackageData, &package, 7,
       "Unable to find package data ID (7) in QRNConditionItem Parameter Init for", 255, "INVALID"},
      {"none", QRNConditionItem::kFlagUsePackageData, &package, 255, "", 255, "INVALID"},
      {"an owner that is no package", QRNConditionItem::kFlagUsePackageData, &statue, 0, missingPackage, 0, "INVALID"},
      {"an alias without quest", QRNConditionItem::kFlagUseAliases, &statue, 3, missingQuest, 3, "INVALID ALIAS"},
      {"an alias of a package without quest", QRNConditionItem::kFlagUseAliases, &package, 3, missingQuest, 3,
       "INVALID ALIAS"},
      {"an alias of the quest", QRNConditionItem::kFlagUseAliases, &quest, 3, "", 3, "Alias: Guard"},
      {"an alias the quest does not have", QRNConditionItem::kFlagUseAliases, &quest, 4,
       "Unable to find Alias ID (4) in QRNConditionItem Parameter Init for", 0xFFFFFFFFu, "INVALID ALIAS"},
      {"no alias", QRNConditionItem::kFlagUseAliases, &quest, 0xFFFFFFFFu, "", 0xFFFFFFFFu, "INVALID ALIAS"},
      {"an alias of the info's quest", QRNConditionItem::kFlagUseAliases, info, 3, "", 3, "Alias: Guard"},
      {"an alias the info's quest does not have", QRNConditionItem::kFlagUseAliases, info, 4,
       "Unable to find Alias ID (4) in QRNConditionItem Parameter Init for", 0xFFFFFFFFu, "INVALID ALIAS"},
  };
  for (const Case& c : cases) {
    capture.m_reports.clear();
    QRNConditionItem item;
    item.SetFunction(136);  // a reference parameter: bound in both modes
    item.m_flags |= c.flag;
    item.m_parameters.Set(0, c.word);
    item.InitItem(c.owner);
    if (c.warning.empty()) {
      EXPECT_TRUE(capture.m_reports.empty()) << c.name << ": " << capture.m_reports[0].m_text;
    } else {
      EXPECT_EQ(capture.Count(c.warning, int(WarningCategory::MasterFile)), 1) << c.name;
    }
    EXPECT_EQ(item.m_parameters.Get(0), c.after) << c.name;
    // The text is built after InitItem, from the word it left. A number that could not be resolved
    // therefore reads INVALID or INVALID ALIAS and never shows as a bare number.
    EXPECT_EQ(item.m_parameters.GetParamText(0, item.GetParameterMode(), false, c.owner), c.text) << c.name;
  }
}

// A bound parameter names its datum only when the datum is of the kind the
// parameter asks for: a reference parameter a target, a number a Bool, Int
// or Float.
TEST(ConditionEvaluation, PackageDataTextsNameOnlyADatumOfTheKindTheParameterAsksFor) {
  ConditionEvaluationWorld w;
  QRNPackage package;
  package.SetFormID(0x880, true);
  ASSERT_NE(package.GetCustomData(), nullptr);
  VLTPackageDataList& list = package.GetCustomData()->GetDataList();
  // Adds a datum and its name in one step. Both go by the unique ID that Add returns, so the name
  // can only be set after the datum is in the list.
  auto add = [&](IPackageData* value, const char* name) {
    std::unique_ptr<IPackageData> owned(value);
    const uint8_t uid = list.Add(owned);
    package.GetCustomData()->GetDescriptions()->SetName(uid, name);
    return uid;
  };
  const uint8_t boolean = add(new VLTPackageDataBool(), "Flag");
  const uint8_t integer = add(new VLTPackageDataInt(), "Count");
  const uint8_t floating = add(new VLTPackageDataFloat(), "Wait");
  const uint8_t reference = add(new VLTPackageDataRef(), "Target");
  const uint8_t location = add(new VLTPackageDataLocation(), "Place");
  struct Case {
    uint16_t function;
    uint8_t uid;
    const char* text;
  };
  // Function 136 takes a reference and 437 a number. An existing datum of the wrong kind reads the
  // same as the ID 200, which the list does not have. The text alone does not tell which of the
  // two it was.
  const Case cases[] = {{136, reference, "Target"}, {136, boolean, "INVALID"},  {136, location, "INVALID"},
                        {437, boolean, "Flag"},     {437, integer, "Count"},    {437, floating, "Wait"},
                        {437, reference, "INVALID"}, {437, location, "INVALID"}, {437, 200, "INVALID"}};
  for (const Case& c : cases) {
    // Parameters are used here without an item, so the mode is passed in directly and not derived
    // from an item's flags.
    QRNParameters parameters;
    parameters.SetFunction(c.function);
    parameters.Set(0, c.uid);
    EXPECT_EQ(parameters.GetParamText(0, QRNParameters::kModePackageData, false, &package), c.text)
        << c.function << " " << int(c.uid);
  }
  // A location datum fits both kinds, 71 and 78, while a Bool does not fit 78. Null fits no kind,
  // so the result of a failed GetByUniqueID can be passed on unchecked.
  EXPECT_TRUE(QRNParameters::IsPackageDataOfKind(71, list.GetByUniqueID(location)));
  EXPECT_TRUE(QRNParameters::IsPackageDataOfKind(78, list.GetByUniqueID(location)));
  EXPECT_FALSE(QRNParameters::IsPackageDataOfKind(78, list.GetByUniqueID(boolean)));
  EXPECT_FALSE(QRNParameters::IsPackageDataOfKind(71, nullptr));
}

TEST(ConditionEvaluation, ItemTextsJoinTheirPartsAndAListDescribesItsItems) {
  ConditionEvaluationWorld w;
  w.barrel.SetEditorID("Barrel01");
  QRNGlobal global;
  global.SetEditorID("GateOpen");
  // The OR flag on this first item is what the description has to print between it and the second
  // one.
  QRNConditionItem first = ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f, 0, true);
  QRNConditionItem second = ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsRace, nullptr, 0.0f, 3);
  second.m_runOn = QRNConditionItem::kRunOnTarget;
  second.m_flags |= QRNConditionItem::kFlagUseGlobal;
  second.m_global = &global;
  QRNConditionItem third = ConditionEvaluationWorld::Item(46, nullptr, 5.0f, 4);
  third.m_runOn = QRNConditionItem::kRunOnReference;
  QRNCondition list;
  for (const QRNConditionItem& item : {first, second, third}) list.AppendItem(item);
  std::string text;
  list.BuildDescription(text);
  // The word between two items comes from the earlier one: OR after the first, AND after the
  // second, nothing after the last. A run-on other than Subject puts its prefix before the
  // bracket. A null form where the function wants one reads INVALID, while a function without
  // parameters reads NONE.
  EXPECT_EQ(text, "(GetIsID Barrel01 == 1.00) OR OnTarget(GetIsRace INVALID >= Global: 'GateOpen') AND "
                  "OnRef(GetDead NONE < 5.00)");
  struct Case {
    uint32_t parts;
    const char* text;
  };
  // The parts are bits that can be combined. Name, parameter and operator bring their own trailing
  // space, so joined they read "GetIsID Barrel01 == 1.00" with no separate join step. 0x01 and
  // 0x80 add nothing for this item.
  const Case cases[] = {{0x02, "GetIsID "}, {0x04, "Barrel01 "}, {0x08, "== "}, {0x10, "1.00"}, {0x20, " OR "},
                        {0x40, "()"},       {0x01, ""},          {0x80, ""}};
  for (const Case& c : cases) {
    std::string part;
    first.BuildText(part, c.parts);
    EXPECT_EQ(part, c.text) << c.parts;
  }
  EXPECT_EQ(first.GetParameterText(0, false), std::string(w.barrel.GetTypeName()) + ": 'Barrel01'");
  // The complement is an int in C++, so it is cast back to the width of the flags. The pointer to
  // the global stays set: the number printed below shows that the flag alone decides between
  // global and value.
  second.m_flags &= uint8_t(~QRNConditionItem::kFlagUseGlobal);
  std::string none;
  second.BuildText(none, 0x10);
  EXPECT_EQ(none, "0.00");
  EXPECT_STREQ(QRNConditionItem::GetOperatorText(6), "");
}

TEST(ConditionEvaluation, ColumnTextsAndTheDescriptionOfOneFunctionsItem) {
  ConditionEvaluationWorld w;
  w.barrel.SetEditorID("Barrel01");
  QRNGlobal global;
  global.SetEditorID("GateOpen");
  QRNConditionItem isID = ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 0.0f, 1, true);
  isID.m_runOn = QRNConditionItem::kRunOnTarget;
  QRNConditionItem race = ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsRace, nullptr, 0.0f, 3);
  race.m_flags |= QRNConditionItem::kFlagUseGlobal;
  race.m_global = &global;
  char globalText[64];
  // The global was never given a form ID in this test, so the expected text is made from whatever
  // ID it reports.
  std::snprintf(globalText, sizeof(globalText), "Global: 'GateOpen' (%08X)", global.GetFormID());
  const std::vector<std::string> isIDColumns = {
      "T", "GetIsID", std::string(w.barrel.GetTypeName()) + ": 'Barrel01'", "!=", "0.00", "OR", ""};
  const std::vector<std::string> raceColumns = {"S", "GetIsRace", "INVALID", ">=", globalText, "AND", ""};
  for (uint32_t column = 0; column < 7; ++column) {
    EXPECT_EQ(isID.GetColumnText(column), isIDColumns[column]) << column;
    EXPECT_EQ(race.GetColumnText(column), raceColumns[column]) << column;
  }
  // Kinds 0 and 1 are the S and T of the two items above. The string holds one letter per kind, so
  // index 2 is R, 3 is C and 7 is E.
  for (uint8_t runOn = 2; runOn < 8; ++runOn) {
    QRNConditionItem item;
    item.m_runOn = runOn;
    EXPECT_EQ(item.GetColumnText(0), std::string(1, "STRCLAPE"[runOn])) << int(runOn);
  }
  race.m_flags &= uint8_t(~QRNConditionItem::kFlagUseGlobal);
  race.m_global = nullptr;
  race.m_comparisonValue = 2.5f;
  EXPECT_EQ(race.GetColumnText(4), "2.50");
  // The flag without a global gives a text of its own and does not fall back to the 2.50 still
  // stored in the item.
  race.m_flags |= QRNConditionItem::kFlagUseGlobal;
  EXPECT_EQ(race.GetColumnText(4), "Global: NONE");

  // The first item of the function that meets the run-on switches.
  QRNCondition list;
  list.AppendItem(isID);
  list.AppendItem(ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, nullptr, 1.0f));
  struct Case {
    uint16_t function;
    bool subjectOnly, targetOnly, referenceOnly, markNot;
    const char* text;
  };
  // The list holds the barrel item on the target and then an item without a form on the subject.
  // With no switch the first one wins. The subject switch skips it and reaches the second, whose
  // missing form reads INVALID. No item runs on a reference and none is GetIsRace, so those
  // requests give a single space, not an empty text.
  const Case cases[] = {
      {ConditionFunctionTable::kGetIsID, false, false, false, true, " NOT GetIsID Barrel01 "},
      {ConditionFunctionTable::kGetIsID, false, false, false, false, " GetIsID Barrel01 "},
      {ConditionFunctionTable::kGetIsID, true, false, false, true, " GetIsID INVALID "},
      {ConditionFunctionTable::kGetIsID, false, true, false, false, " GetIsID Barrel01 "},
      {ConditionFunctionTable::kGetIsID, false, false, true, false, " "},
      {ConditionFunctionTable::kGetIsRace, false, false, false, true, " "},
  };
  for (const Case& c : cases) {
    // Old content shows that the request replaces the text; appending would leave "old" in front.
    std::string text = "old";
    QRNCondition::DescribeRequest request;
    request.m_text = &text;
    request.m_function = c.function;
    // 0x06 is 0x02 | 0x04, the function's name and its parameter as in BuildText.
    request.m_parts = 0x06;
    request.m_subjectOnly = c.subjectOnly;
    request.m_targetOnly = c.targetOnly;
    request.m_referenceOnly = c.referenceOnly;
    request.m_markNot = c.markNot;
    list.DescribeFunctionItem(request);
    EXPECT_EQ(text, c.text) << c.function << c.subjectOnly << c.targetOnly << c.referenceOnly << c.markNot;
  }
}

TEST(ConditionEvaluation, ListsKnowTheirOwnersAndCopyAndCompareTheirItems) {
  ConditionEvaluationWorld w;
  QRNPlaceholderForm owner(kFormTypeSTAT);
  QRNPlaceholderForm working(kFormTypeSTAT);
  // Marks the form as a working copy. Its lists must not pass it on as an owner.
  working.MakeTemporary();
  QRNCondition source;
  EXPECT_EQ(source.GetOwner(), nullptr);
  source.SetOwner(&owner);
  EXPECT_EQ(source.GetOwner(), &owner);
  source.AppendItem(ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f));
  source.AppendItem(ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsRace, nullptr, 1.0f));
  // A copy into a list without owner takes the source's owner; one whose owner is temporary does not.
  QRNCondition copy;
  copy.CopyFrom(source, nullptr);
  EXPECT_EQ(copy.GetOwner(), &owner);
  EXPECT_FALSE(copy.IsDifferent(source));
  QRNCondition fromWorking;
  QRNCondition temporarySource;
  temporarySource.SetOwner(&working);
  fromWorking.CopyFrom(temporarySource, nullptr);
  EXPECT_EQ(fromWorking.GetOwner(), nullptr);
  // A prefix is different; so is any changed field.
  QRNCondition prefix;
  prefix.AppendItem(source.GetItems()[0]);
  // Compared from both sides. A comparison that walked only its own items would find the one-item
  // list equal to the longer one and miss the difference.
  EXPECT_TRUE(prefix.IsDifferent(source));
  EXPECT_TRUE(source.IsDifferent(prefix));
  QRNConditionItem changed = source.GetItems()[0];
  EXPECT_FALSE(changed.IsDifferent(&source.GetItems()[0]));
  // The item was made with -1 here. The value is compared even though this item, which runs on the
  // subject, has no use for it.
  changed.m_thirdValue = 4;
  EXPECT_TRUE(changed.IsDifferent(&source.GetItems()[0]));
  EXPECT_TRUE(changed.IsDifferent(nullptr));
  // Function 629 takes a text as its second parameter. Texts are compared without regard to case,
  // so the two spellings count as the same condition.
  QRNConditionItem text;
  text.SetFunction(629);
  QRNConditionItem otherCase = text;
  text.m_parameters.SetString(1, "::Count");
  otherCase.m_parameters.SetString(1, "::COUNT");
  EXPECT_FALSE(text.IsDifferent(&otherCase));
  // The clipboard is one list of no owner.
  EXPECT_EQ(&QRNCondition::GetClipboard(), &QRNCondition::GetClipboard());
  EXPECT_EQ(QRNCondition::GetClipboard().GetOwner(), nullptr);
}

// The list operations the conditions panel uses: insertion past the end
// appends, removal and moves past either end change nothing.
TEST(ConditionEvaluation, InsertRemoveAndMoveKeepTheListInOrder) {
  // The comparison value serves as the label by which the items are told apart after each step.
  auto item = [](float value) { return ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, nullptr, value); };
  QRNCondition list;
  // Index 5 in an empty list appends. The next insert puts 1 in front of it, and index 2, equal to
  // the count by then, appends again.
  list.InsertItemAt(item(2.0f), 5);
  list.InsertItemAt(item(1.0f), 0);
  list.InsertItemAt(item(3.0f), 2);
  auto values = [&] {
    std::vector<float> out;
    for (const QRNConditionItem& entry : list.GetItems()) out.push_back(entry.m_comparisonValue);
    return out;
  };
  EXPECT_EQ(values(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
  // The second argument is the direction, true towards the end. The first item cannot go further
  // forward, the last not further back, and index 3 is refused in either direction because there
  // is no such item.
  EXPECT_FALSE(list.MoveItem(0, false));
  EXPECT_FALSE(list.MoveItem(2, true));
  EXPECT_FALSE(list.MoveItem(3, false));
  // Swaps with the neighbour: {1, 2, 3} becomes {2, 1, 3}. Moving index 2 forward then gives {2,
  // 3, 1}.
  EXPECT_TRUE(list.MoveItem(0, true));
  EXPECT_EQ(values(), (std::vector<float>{2.0f, 1.0f, 3.0f}));
  EXPECT_TRUE(list.MoveItem(2, false));
  EXPECT_EQ(values(), (std::vector<float>{2.0f, 3.0f, 1.0f}));
  // The index has to be below the count of 3. The call after it takes out the middle item, the 3,
  // and leaves {2, 1}.
  EXPECT_FALSE(list.RemoveItem(3));
  EXPECT_TRUE(list.RemoveItem(1));
  EXPECT_EQ(values(), (std::vector<float>{2.0f, 1.0f}));
  EXPECT_EQ(list.GetItem(2), nullptr);
}

// The clipboard never keeps a form that left the data: the items naming it
// (as a parameter or as the global) go, and a clear of all data empties it.
TEST(ConditionEvaluation, TheClipboardDropsFormsThatLeaveTheData) {
  ConditionEvaluationWorld w;
  auto* global = new QRNGlobal();
  global->SetFormID(0x00000901, false);
  // The global has to be known to the data handler, because its removal is tested through the
  // handler below. The barrel is not registered and is dropped by a direct call.
  ASSERT_TRUE(QRNDataHandler::GetSingleton()->AddForm(global));
  QRNCondition& clipboard = QRNCondition::GetClipboard();
  // The clipboard is shared by the whole process and may still hold items of an earlier test.
  clipboard.ClearAllItems();
  QRNConditionItem byGlobal = ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, nullptr, 1.0f);
  byGlobal.m_flags |= QRNConditionItem::kFlagUseGlobal;
  byGlobal.m_global = global;
  clipboard.AppendItem(ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f));
  clipboard.AppendItem(byGlobal);
  clipboard.AppendItem(ConditionEvaluationWorld::Item(ConditionFunctionTable::kGetIsID, &w.crate, 2.0f));
  // Removes every item naming the form and keeps the others in their order, so the item with the
  // global moves up to index 0.
  QRNCondition::DropClipboardForm(&w.barrel);
  ASSERT_EQ(clipboard.GetCount(), 2u);
  EXPECT_EQ(clipboard.GetItem(0)->m_global, global);
  EXPECT_EQ(clipboard.GetItem(1)->m_parameters.GetForm(0), &w.crate);
  // Taken out of the lists before it is deleted. In the opposite order the clipboard would hold a
  // pointer to a dead global in between.
  QRNDataHandler::GetSingleton()->RemoveFormFromLists(global);
  ASSERT_EQ(clipboard.GetCount(), 1u);
  EXPECT_EQ(clipboard.GetItem(0)->m_parameters.GetForm(0), &w.crate);
  delete global;
  // The crate still exists, but its item goes too: a clear empties the clipboard without asking
  // which forms survive.
  QRNDataHandler::GetSingleton()->ClearData();
  EXPECT_TRUE(clipboard.IsEmpty());
}

// GetIsAliasRef with the check's quest: the alias by its fill (created
// object, own conditions, another quest's alias followed), a chain that
// comes back and an alias whose conditions test itself answer false.
TEST(ConditionEvaluation, GetIsAliasRefTestsTheSubjectAgainstTheQuestsAlias) {
  ConditionEvaluationWorld w;
  using W = ConditionEvaluationWorld;
  QRNQuest quest;
  QRNQuest other;
  // The new alias is handed to the quest and returned, so a caller can go on to set what its fill
  // type needs.
  auto add = [](QRNQuest& owner, int32_t id, uint16_t fill) {
    auto* alias = new VLTRefAlias(&owner, id);
    alias->SetFillType(fill);
    owner.AddAlias(alias);
    return alias;
  };
  // The subject's base is the barrel. An alias that creates a barrel matches it and one that
  // creates a crate does not. The aliases with conditions, 2 and 3, repeat the pair through
  // GetIsID.
  add(quest, 0, VLTRefAlias::kCreateObject)->GetCreatedObject().SetForm(&w.barrel);
  add(quest, 1, VLTRefAlias::kCreateObject)->GetCreatedObject().SetForm(&w.crate);
  add(quest, 2, VLTRefAlias::kFindMatching)->GetConditions()->AppendItem(W::Item(ConditionFunctionTable::kGetIsID, &w.barrel, 1.0f));
  add(quest, 3, VLTRefAlias::kFindMatching)->GetConditions()->AppendItem(W::Item(ConditionFunctionTable::kGetIsID, &w.crate, 1.0f));
  add(other, 0, VLTRefAlias::kCreateObject)->GetCreatedObject().SetForm(&w.barrel);
  // Alias 4 is answered by the other quest's alias 0, which creates a barrel, so it is true. The
  // ID 0 exists in both quests, and the external quest decides which one is meant.
  VLTRefAlias* external = add(quest, 4, VLTRefAlias::kFromExternalAlias);
  external->GetExternalQuest().SetForm(&other);
  external->SetExternalAliasID(0);
  // 5 names the other quest's 1, which names 5 back.
  VLTRefAlias* loop = add(quest, 5, VLTRefAlias::kFromExternalAlias);
  loop->GetExternalQuest().SetForm(&other);
  loop->SetExternalAliasID(1);
  VLTRefAlias* back = add(other, 1, VLTRefAlias::kFromExternalAlias);
  back->GetExternalQuest().SetForm(&quest);
  back->SetExternalAliasID(5);
  add(quest, 6, VLTRefAlias::kFindMatching);  // no conditions: anyone
  // Testing alias 7 runs a condition that asks for alias 7 again. The evaluation has to notice
  // that it is already inside this alias and answer false, or it would never end.
  QRNConditionItem self = W::Item(ConditionFunctionTable::kGetIsAliasRef, nullptr, 1.0f);
  self.m_parameters.Set(0, 7);
  add(quest, 7, VLTRefAlias::kFindMatching)->GetConditions()->AppendItem(self);
  // 5 and 7 come to an end with false, and so does 99, which the quest does not have. 6 is true
  // because an empty condition list passes.
  const struct {
    int32_t alias;
    bool result;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}, {5, false}, {6, true}, {7, false}, {99, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alias);
    QRNConditionItem item = W::Item(ConditionFunctionTable::kGetIsAliasRef, nullptr, 1.0f);
    item.m_parameters.Set(0, uint32_t(c.alias));
    EXPECT_EQ(item.Evaluate(ConditionCheckParams{w.subject, nullptr, &quest}), c.result);
    // Without the check's quest no alias is found; the value 0 passes either way.
    EXPECT_FALSE(item.Evaluate(w.subject, nullptr));
    item.m_comparisonValue = 0.0f;
    EXPECT_TRUE(item.Evaluate(ConditionCheckParams{w.subject, nullptr, &quest}));
  }
  // A list owned by the quest takes the quest as the check's (dialogue filtering).
  QRNCondition list;
  list.SetOwner(&quest);
  QRNConditionItem byAlias = W::Item(ConditionFunctionTable::kGetIsAliasRef, nullptr, 1.0f);
  // Alias 2 matches through its own GetIsID of the barrel. The call below passes no quest, so the
  // list can only find the alias through its owner.
  byAlias.m_parameters.Set(0, 2);
  list.AppendItem(byAlias);
  EXPECT_TRUE(list.EvaluateFunction(ConditionFunctionTable::kGetIsAliasRef, w.subject, nullptr));
  list.SetOwner(nullptr);
}

// A list names an alias only when its owner's quest is the alias's: by the
// run-on kind Quest Alias with the alias's ID, by a QuestAlias parameter, or
// in alias mode by a reference parameter. True tests and the trailing OR.
TEST(ConditionEvaluation, AListReferencesAnAliasOfItsOwnersQuestAndTrueTestsAreEqualsOneOrNotZero) {
  using W = ConditionEvaluationWorld;
  W w;
  QRNQuest quest;
  quest.SetFormID(0x890, true);
  QRNQuest other;
  other.SetFormID(0x891, true);
  // Both quests have an alias with the ID 4, so the number alone cannot tell them apart. Only the
  // quest of the list's owner does.
  auto* guard = new VLTRefAlias(&quest, 4);
  quest.AddAlias(guard);
  auto* stranger = new VLTRefAlias(&other, 4);
  other.AddAlias(stranger);
  QRNConditionItem runOn = W::Item(ConditionFunctionTable::kGetIsID, nullptr, 1.0f);
  runOn.m_runOn = QRNConditionItem::kRunOnQuestAlias;
  // For this run-on kind the third value holds the alias ID. It is -1 in a new item.
  runOn.m_thirdValue = 4;
  QRNConditionItem aliasParameter = W::Item(ConditionFunctionTable::kGetIsAliasRef, nullptr, 1.0f);
  aliasParameter.m_parameters.Set(0, 4);
  QRNConditionItem boundReference = W::Item(136, nullptr, 1.0f);
  boundReference.m_parameters.Set(0, 4);
  // Copied before the flag is set on the original, so the two differ in nothing but alias mode.
  // The number 4 is an alias ID in one and a form ID in the other.
  QRNConditionItem plainReference = boundReference;
  boundReference.m_flags |= QRNConditionItem::kFlagUseAliases;
  QRNConditionItem otherAlias = aliasParameter;
  otherAlias.m_parameters.Set(0, 5);
  struct Case {
    const char* name;
    QRNConditionItem item;
    bool references;
  };
  const Case cases[] = {{"run on the alias", runOn, true},
                        {"an alias parameter", aliasParameter, true},
                        {"a reference parameter in alias mode", boundReference, true},
                        {"a reference parameter without it", plainReference, false},
                        {"another alias", otherAlias, false}};
  for (const Case& c : cases) {
    QRNCondition list;
    list.SetOwner(&quest);
    list.AppendItem(c.item);
    EXPECT_EQ(list.ReferencesAlias(guard), c.references) << c.name;
    // Holds for each item, even the ones that name ID 4, because the stranger belongs to another
    // quest.
    EXPECT_FALSE(list.ReferencesAlias(stranger)) << c.name;
    list.SetOwner(nullptr);
  }

  QRNConditionItem test;
  const struct {
    uint8_t op;
    float value;
    bool isTrue;
  } tests[] = {{0, 1.0f, true}, {1, 0.0f, true}, {0, 0.0f, false}, {1, 1.0f, false}, {2, 1.0f, false}};
  // Operator 0 is "==" and 1 is "!=", so "== 1" and "!= 0" are the two spellings of true. Other
  // operators do not qualify, whatever the value: 2 with 1.0 is false.
  for (const auto& t : tests) {
    test.SetOperator(t.op);
    test.m_comparisonValue = t.value;
    EXPECT_EQ(test.IsTrueTest(), t.isTrue) << int(t.op) << " " << t.value;
  }
  QRNCondition list;
  list.AppendItem(W::Item(ConditionFunctionTable::kGetIsID, nullptr, 1.0f, 0, true));
  list.AppendItem(W::Item(ConditionFunctionTable::kGetIsID, nullptr, 1.0f, 0, true));
  // Clears the flag of the last item only, since it has nothing after it to join. The first keeps
  // its flag and the pair is still a group.
  list.ClearTrailingOr();
  EXPECT_NE(list.GetItems()[0].m_flags & QRNConditionItem::kFlagOr, 0);
  EXPECT_EQ(list.GetItems()[1].m_flags & QRNConditionItem::kFlagOr, 0);
}

// The scene functions take the scene that owns the list as their parameter:
// a scene's own lists name it, other owners (and none) leave it empty.
TEST(ConditionEvaluation, SceneFunctionsTakeTheOwningSceneAsTheirParameter) {
  ConditionEvaluationWorld w;
  VLTScene scene;
  scene.SetFormID(0x8A0, true);
  QRNPlaceholderForm statue(kFormTypeSTAT);
  struct Case {
    uint16_t function;
    const QRNForm* owner;
    const QRNForm* parameter;
  };
  // Two functions, 248 and 550, each with the scene as owner and without one. A form that is not a
  // scene and a null owner both leave the parameter null, and the choice of the function still
  // succeeds.
  for (const Case& c : {Case{248, &scene, &scene}, Case{550, &scene, &scene}, Case{248, &statue, nullptr},
                        Case{550, nullptr, nullptr}}) {
    QRNConditionItem item;
    // The scene is filled in while the function is chosen, so a caller that leaves the owner out
    // gets an empty parameter. No InitItem is involved.
    EXPECT_TRUE(item.SetFunction(c.function, c.owner));
    EXPECT_EQ(item.m_parameters.GetForm(0), c.parameter) << c.function;
    EXPECT_EQ(item.GetOperator(), 0) << c.function;
    EXPECT_EQ(item.m_comparisonValue, 1.0f) << c.function;
  }
  EXPECT_EQ(GetOwnerScene(&scene), &scene);
  EXPECT_EQ(GetOwnerScene(&statue), nullptr);
}

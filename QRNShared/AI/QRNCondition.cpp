/*
 * Loads, resolves, evaluates, describes and saves condition lists, whose items each compare a
 * function's result with a number or a global. Load leaves raw form IDs in an item; InitItem then
 * looks them up in the owner's load order and registers the owner as a user, so it has to run
 * before evaluation. A map keyed by list address gives each list its owning form, from which the
 * quest, scene or event is derived. EvaluateItems holds the AND/OR logic, and ForEachItemForm is
 * the shared walk for clearing, counting and checking forms. Dialog work goes through installed
 * functions.
 */
#include "QRNShared/AI/QRNCondition.h"

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/PackageOwnerQuest.h"
#include "QRNShared/AI/QRNParameters.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerNodeBase.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXTHashMap.h"
#include "QXMain/MessageHandler.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kConditionCTDA = MakeChunkID("CTDA");
constexpr uint32_t kConditionCITC = MakeChunkID("CITC");
// Indexed by parameter position: CIS1 belongs to parameter 0, CIS2 to parameter 1.
constexpr uint32_t kConditionStrings[2] = {MakeChunkID("CIS1"), MakeChunkID("CIS2")};

// The text of the current CIS sub-record: at most 260 bytes, up to its first zero.
std::string ReadConditionString(QRNFile* file) {
  const char* data = reinterpret_cast<const char*>(file->GetChunkPointer());
  // The length is bounded by the sub-record's size as well as the maximum, so text without a
  // closing zero is not read past its end.
  const uint32_t size = std::min(file->GetChunkSize(), QRNConditionItem::kMaxStringLength);
  return data != nullptr ? std::string(data, strnlen(data, size)) : std::string();
}

// The defaults a function brings when it is chosen: operator, value and
// (when not 0) parameter word 1.
struct ConditionFunctionDefaults {
  // The function's index, not its opcode; SetFunction converts before it compares.
  uint16_t m_function;
  // The operator number used by GetOperatorText and Compare: 0 is "==", 1 is "!=", 4 is "<".
  uint8_t m_operator;
  float m_value;
  uint32_t m_parameter;
};
// SetFunction uses the entry whose index matches; a function without one keeps the operator and
// value the item already had. For example {1, 4, 100.0f, 0} turns the item into GetDistance "<"
// 100.00, and {107, 1, 0.0f, 0} gives GetKnockedState "!=" 0.00.
const ConditionFunctionDefaults kConditionFunctionDefaults[] = {
    {1, 4, 100.0f, 0},      // GetDistance "<"
    {107, 1, 0.0f, 0},      // GetKnockedState "!="
    {62, 0, 1.0f, 0},       // IsRaining
    {64, 0, 1.0f, 0},       // GetIsCreature
    {67, 0, 1.0f, 0},       // GetInCell
    {68, 0, 1.0f, 0},       // GetIsClass
    {69, 0, 1.0f, 0},       // GetIsRace
    {70, 0, 1.0f, 0},       // GetIsSex
    {71, 0, 1.0f, 0},       // GetInFaction
    {72, 0, 1.0f, 0},       // GetIsID
    {91, 0, 1.0f, 0},       // GetIsAlerted
    {102, 0, 1.0f, 0},      // IsTorchOut
    {103, 0, 1.0f, 0},      // IsShieldOut
    {106, 0, 1.0f, 0},      // IsFacingUp
    {111, 0, 1.0f, 0},      // IsWaiting
    {112, 0, 1.0f, 0},      // IsIdlePlaying
    {263, 0, 1.0f, 0},      // IsWeaponOut
    {310, 0, 1.0f, 0},      // GetInWorldspace
    {247, 0, 1.0f, 41},     // GetIsUsedItemType
    {613, 0, 1.0f, 1},      // IsFurnitureAnimType
    {614, 0, 1.0f, 0x10000},  // IsFurnitureEntryType
    {248, 0, 1.0f, 0},      // IsScenePlaying (parameter 1: the owner's scene)
    {550, 0, 1.0f, 0},      // IsSceneActionComplete
};
constexpr uint16_t kIsScenePlaying = 248;
constexpr uint16_t kIsSceneActionComplete = 550;

// The owning form of every condition list, keyed by the list's address.
QXTHashMap<const QRNCondition*, QRNForm*>& ConditionOwnerMap() {
  // Allocated once and not destroyed, so a list that is destroyed late in program exit can still
  // take itself out of the map.
  static auto* map = new QXTHashMap<const QRNCondition*, QRNForm*>();
  return *map;
}

// The owner as the item's own messages name it (reference, function and
// global): a topic info by its responses, quest and topic; any other form by
// type name, editor ID and form ID.
std::string ConditionOwnerDescription(QRNForm* owner) {
  if (owner == nullptr) return "UNKNOWN";
  char text[1400] = "";
  if (const auto* info = dynamic_cast<const QRNTopicInfo*>(owner)) {
    QXString responses;
    info->GetResponsesText(responses, false);
    const QRNTopic* topic = info->GetTopic();
    const QRNForm* quest = topic != nullptr ? topic->GetQuest() : nullptr;
    std::snprintf(text, sizeof(text), "TopicInfo %08X \"%s\" in Quest %s (%08x) Topic %s (%08x)", owner->GetFormID(),
                  responses.c_str(), quest != nullptr ? quest->GetFormEditorID() : "",
                  quest != nullptr ? quest->GetFormID() : 0u, topic != nullptr ? topic->GetFormEditorID() : "",
                  topic != nullptr ? topic->GetFormID() : 0u);
    return text;
  }
  std::snprintf(text, sizeof(text), "Form %s %s (%08X)", owner->GetTypeName(), owner->GetFormEditorID(),
                owner->GetFormID());
  return text;
}

// The owner as the parameters' messages name it: its own description, at
// most 512 characters.
std::string ConditionParameterOwnerText(QRNForm* owner) {
  if (owner == nullptr) return "UNKNOWN";
  char text[513] = "";
  owner->GetDescription(text, sizeof(text));
  return text;
}

// A form ID read from the owner's file, in the load order.
QRNForm* LookUpConditionForm(uint32_t formID, QRNForm* owner) {
  if (formID == 0) return nullptr;
  // formID is a copy, so resolving it changes nothing for the caller, which can still keep and
  // save the ID as it was loaded.
  ResolveFormIDLoadOrder(formID, owner != nullptr ? owner->GetLastFile() : nullptr);
  return QRNForm::LookupByID(formID);
}

// Whether voiceType is the voice of an entry of the restriction: an NPC's
// own (through its templates), or a form list's voice types and NPCs.
bool ConditionVoiceRestrictionHolds(const QRNForm* restriction, const QRNForm* voiceType) {
  // The null test keeps a subject without a voice type from matching an NPC that has none either,
  // where null would equal null.
  if (restriction == nullptr || voiceType == nullptr) return false;
  if (restriction->GetFormType() == kFormTypeNPC_) return QRNNPC::GetVoiceTypeThroughTemplates(restriction) == voiceType;
  if (restriction->GetFormType() != kFormTypeFLST) return false;
  for (uint32_t i = 0; i < VLTListForm::GetCount(restriction); ++i) {
    const QRNForm* entry = VLTListForm::GetAt(restriction, i);
    if (entry == nullptr) continue;
    if (entry == voiceType) return true;
    if (entry->GetFormType() == kFormTypeNPC_ && QRNNPC::GetVoiceTypeThroughTemplates(entry) == voiceType) return true;
  }
  return false;
}

// GetIsAliasRef's test: whether subject could fill the check quest's alias.
bool IsSubjectInConditionAlias(QRNObjectREFR* subject, int32_t aliasID, const ConditionCheckParams& params) {
  // Without a quest in params there is no alias to look up, and the test is false.
  const VLTBaseAlias* alias = params.m_quest != nullptr ? params.m_quest->GetAliasByID(aliasID) : nullptr;
  // An alias that names another quest's alias stands for that one; a chain that comes back is no alias.
  std::vector<const VLTBaseAlias*> passed;
  while (alias != nullptr && alias->AsRefAlias() != nullptr &&
         alias->GetFillType() == VLTRefAlias::kFromExternalAlias) {
    // Without this test a ring of aliases would loop forever. If A stands for B and B for A,
    // passed holds A and B when A comes up again, and the result is false.
    if (std::find(passed.begin(), passed.end(), alias) != passed.end()) return false;
    passed.push_back(alias);
    const VLTRefAlias* external = alias->AsRefAlias();
    const auto* other = dynamic_cast<const QRNQuest*>(external->GetExternalQuest().m_form);
    alias = other != nullptr ? other->GetAliasByID(external->GetExternalAliasID()) : nullptr;
  }
  const VLTRefAlias* reference = alias != nullptr ? alias->AsRefAlias() : nullptr;
  if (reference == nullptr) return false;
  const QRNForm* base = subject != nullptr ? subject->GetBaseObject() : nullptr;
  bool result = false;
  switch (reference->GetFillType()) {
    case VLTRefAlias::kForced: {
      const QRNObjectREFR* forced = reference->GetForcedReference();
      // Base objects are compared, not the references, so a different reference placed from the
      // same base also passes.
      result = base != nullptr && forced != nullptr && forced->GetBaseObject() == base;
      break;
    }
    case VLTRefAlias::kCreateObject: result = base != nullptr && reference->GetStoredForm() == base; break;
    case VLTRefAlias::kFindMatching:
    case VLTRefAlias::kFromEvent: {
      // An alias whose own conditions come back to it (directly or through
      // another alias) is not entered twice: that inner test is false.
      static thread_local std::vector<const VLTRefAlias*> s_evaluating;
      if (std::find(s_evaluating.begin(), s_evaluating.end(), reference) != s_evaluating.end()) return false;
      const QRNCondition* own = reference->GetConditions();
      // The push and the pop have to stay paired around Evaluate. An entry left behind would make
      // later tests of this alias on this thread false.
      s_evaluating.push_back(reference);
      result = own == nullptr || own->IsEmpty() || own->Evaluate(params);
      s_evaluating.pop_back();
      break;
    }
    default: break;  // from a location alias, another quest, a unique actor: false
  }
  // An NPC that failed the fill test gets a second chance through its voice type; a subject that
  // passed, or is no NPC, is finished here.
  if (result || base == nullptr || base->GetFormType() != kFormTypeNPC_) return result;
  const QRNForm* restriction = reference->GetVoiceTypes().m_form;
  // For a unique actor without a voice restriction, the actor itself serves as the restriction, so
  // an NPC sharing its voice type passes.
  if (restriction == nullptr && reference->GetFillType() == VLTRefAlias::kUniqueActor) restriction = reference->GetStoredForm();
  return ConditionVoiceRestrictionHolds(restriction, QRNNPC::GetVoiceTypeThroughTemplates(base));
}

}  // namespace

uint32_t QRNConditionItem::GetParameterMode() const {
  // The alias flag is tested first, so an item with both flags set works in mode 1. 0 means that
  // neither flag is set.
  if ((m_flags & kFlagUseAliases) != 0) return 1;
  if ((m_flags & kFlagUsePackageData) != 0) return 2;
  return 0;
}

bool QRNConditionItem::IsParameterBound(uint32_t position) const {
  return m_parameters.IsBound(position, GetParameterMode());
}

// Checks that a bound parameter names an alias of the owner's quest or a datum of the owner's
// package. An ID not found there is reported and replaced by the "none" value. When the quest or
// package itself cannot be found the ID stays, because nothing is there to judge it by.
void QRNConditionItem::CheckBoundParameter(uint32_t position, uint32_t mode, QRNForm* owner) {
  const uint32_t value = m_parameters.Get(position);
  if (mode == QRNParameters::kModeAliases) {
    if (owner == nullptr) {
      ReportWarning(WarningCategory::Quests, "Failed to get owner quest for unowned conditions.");
    }
    const QRNQuest* quest = GetOwnerQuest(owner);
    if (quest == nullptr) {
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find owner quest for alias validation in QRNConditionItem Parameter Init for %s.",
                    ConditionParameterOwnerText(owner).c_str());
      return;
    }
    if (value != QRNParameters::kNoAlias && quest->GetAliasByID(int32_t(value)) == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find Alias ID (%i) in QRNConditionItem Parameter Init for %s.",
                    int32_t(value), ConditionParameterOwnerText(owner).c_str());
      m_parameters.Set(position, QRNParameters::kNoAlias);
    }
    return;
  }
  const VLTPackageDataList* list = QRNParameters::GetOwnerPackageData(owner);
  if (list == nullptr) {
    ReportWarning(WarningCategory::MasterFile,
                  "Unable to find owner package for packdata validation in QRNConditionItem Parameter Init for %s.",
                  ConditionParameterOwnerText(owner).c_str());
    return;
  }
  // The range test has to come before the cast to one byte: 259 would otherwise narrow to 3 and
  // match datum 3.
  if (value != QRNParameters::kNoPackageData && (value > 254 || list->GetByUniqueID(uint8_t(value)) == nullptr)) {
    ReportWarning(WarningCategory::MasterFile,
                  "Unable to find package data ID (%i) in QRNConditionItem Parameter Init for %s.", int32_t(value),
                  ConditionParameterOwnerText(owner).c_str());
    m_parameters.Set(position, QRNParameters::kNoPackageData);
  }
}

// Turns loaded IDs into forms, in the order parameters, run-on reference, function check, global.
// Each failed lookup is reported, but the outcomes differ: an unknown global's ID stays and is
// saved again, while an unknown run-on reference is set to 0. The owner gains a use for each form
// found here.
void QRNConditionItem::InitItem(QRNForm* owner) {
  // Parameters: the unbound form parameters become forms.
  const uint32_t mode = GetParameterMode();
  for (uint32_t i = 0; i < m_parameters.GetCount(); ++i) {
    if (m_parameters.IsBound(i, mode)) {
      CheckBoundParameter(i, mode, owner);
      continue;
    }
    if (!m_parameters.IsUnboundForm(i, mode)) continue;
    const uint32_t id = m_parameters.Get(i);
    // ID 0 means no form. A parameter that already has its form is skipped too, so a second call
    // does not add another use for it.
    if (id == 0 || m_parameters.GetForm(i) != nullptr) continue;
    QRNForm* form = LookUpConditionForm(id, owner);
    // Not found: the ID stays and is written back.
    if (form != nullptr) m_parameters.SetForm(i, form);
    if (form == nullptr) {
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find Function Info QRNForm (%08X) in QRNConditionItem Parameter Init for %s.", id,
                    ConditionParameterOwnerText(owner).c_str());
      continue;
    }
    // The two checks below only warn; the form stays in the parameter and still gains owner as a
    // user.
    const uint8_t type = form->GetFormTypeByte();
    if (type == kFormTypeCELL) {
      auto* cell = dynamic_cast<QRNObjectCELL*>(form);
      if (cell != nullptr && !cell->IsInterior()) {
        ReportWarning(WarningCategory::MasterFile,
                      "Invalid Function Info Cell (%08X) '%s' (%i, %i) in QRNConditionItem Parameter for %s. Only "
                      "Interior cells are allowed",
                      form->GetFormID(), form->GetFormEditorID(), int(cell->GetGridX()), int(cell->GetGridY()),
                      ConditionParameterOwnerText(owner).c_str());
      }
    } else if ((type == kFormTypeREFR || (type >= 63 && type <= 70)) && (form->GetFlags() & QRNForm::kFlagPersistent) == 0) {
      ReportWarning(WarningCategory::MasterFile,
                    "Non-Persistent Function Info Reference (%08X) in QRNConditionItem Parameter for %s. "
                    "Initialization may fail in game.",
                    form->GetFormID(), ConditionParameterOwnerText(owner).c_str());
    }
    if (owner != nullptr) form->AddFormUser(owner);
  }
  m_parameters.CheckVMVariableNames(mode, ConditionParameterOwnerText(owner));
  // The run-on reference.
  if (m_referenceID != 0) {
    uint32_t formID = m_referenceID;
    ResolveFormIDLoadOrder(formID, owner != nullptr ? owner->GetLastFile() : nullptr);
    QRNForm* form = QRNForm::LookupByID(formID);
    if (form != nullptr && form->AsReference() != nullptr) {
      // The load-order ID replaces the loaded one, since GetRunOnReference passes m_referenceID to
      // the lookup without resolving it again.
      m_referenceID = formID;
      if (owner != nullptr) form->AddFormUser(owner);
    } else {
      m_referenceID = 0;
      if (owner != nullptr) {
        ReportWarning(WarningCategory::MasterFile,
                      "Could not find reference (%08X) for condition item on owner form %s '%s' (%08X).", formID,
                      owner->GetTypeName(), owner->GetFormEditorID(), owner->GetFormID());
      } else {
        ReportWarning(WarningCategory::MasterFile,
                      "Could not find reference (%08X) for condition item on UNKNOWN owner.", formID);
      }
    }
  }
  // A function that is no condition function stays, reported.
  const ConditionFunction* function = ConditionFunctionTable::GetFunction(GetFunction());
  // GetIsAliasRef is exempt because Evaluate answers it itself, without an evaluator from the
  // table.
  if ((function == nullptr || function->m_evaluator == nullptr) && GetFunction() != ConditionFunctionTable::kGetIsAliasRef) {
    const QRNFile* file = owner != nullptr ? owner->GetLastFile() : nullptr;
    ReportWarning(WarningCategory::MasterFile,
                  "%s in file %s contains bad condition item data. Function \"%s\" is not a condition function.",
                  ConditionOwnerDescription(owner).c_str(), file != nullptr ? file->GetFileName() : "",
                  function != nullptr ? function->m_name : "");
  }
  // The global.
  if ((m_flags & kFlagUseGlobal) != 0 && m_global == nullptr && m_globalID != 0) {
    QRNForm* form = LookUpConditionForm(m_globalID, owner);
    // A form of another type is treated like a missing one. The item then compares with 0 through
    // GetComparisonValue, while m_globalID stays for Save.
    m_global = form != nullptr && form->GetFormTypeByte() == kFormTypeGLOB ? dynamic_cast<QRNGlobal*>(form) : nullptr;
    if (m_global != nullptr) {
      if (owner != nullptr) form->AddFormUser(owner);
    } else {
      ReportWarning(WarningCategory::MasterFile,
                    "Unable to find Value QRNGlobal (%08X) in QRNConditionItem Init for form:\n\n%s.", m_globalID,
                    ConditionOwnerDescription(owner).c_str());
    }
  }
}

const char* QRNConditionItem::GetOperatorText(uint8_t op) {
  // The order has to match the cases in Compare. The operators 6 and 7 have no text here and pass
  // there.
  static const char* const kTexts[] = {"==", "!=", ">", ">=", "<", "<="};
  return op < 6 ? kTexts[op] : "";
}

std::string QRNConditionItem::GetParameterText(uint32_t position, bool shortForm) const {
  return m_parameters.GetParamText(position, GetParameterMode(), shortForm);
}

// Gives the text of one list column: 0 run-on letter, 1 function, 2 parameters, 3 operator, 4
// value, 5 joiner. A GetDistance item with its defaults, run on the subject, shows "S",
// "GetDistance", its parameters, "<", "100.00" and "AND". Other columns give an empty text.
std::string QRNConditionItem::GetColumnText(uint32_t column, const QRNForm* owner) const {
  char text[600] = "";
  switch (column) {
    case 0: {
      // Indexed by m_runOn in the same order as GetRunOnName: 0 is S for Subject, 4 is L for
      // Linked Reference.
      static const char kRunOnLetters[] = "STRCLAPE";
      return m_runOn < 8 ? std::string(1, kRunOnLetters[m_runOn]) : std::string();
    }
    case 1: {
      const ConditionFunction* function = ConditionFunctionTable::GetFunction(GetFunction());
      return function != nullptr ? function->m_name : "";
    }
    case 2: return m_parameters.GetText(GetParameterMode(), false, owner);
    case 3: return GetOperatorText(GetOperator());
    case 4:
      if ((m_flags & kFlagUseGlobal) == 0) {
        std::snprintf(text, sizeof(text), "%.02f", double(m_comparisonValue));
      } else if (m_global != nullptr) {
        std::snprintf(text, sizeof(text), "Global: '%s' (%08X)", m_global->GetFormEditorID(), m_global->GetFormID());
      } else {
        std::snprintf(text, sizeof(text), "Global: NONE");
      }
      return text;
    case 5: return (m_flags & kFlagOr) != 0 ? "OR" : "AND";
    default: return "";
  }
}

std::string QRNConditionItem::GetParametersText(bool shortForm) const {
  return m_parameters.GetText(GetParameterMode(), shortForm);
}

// Appends the pieces chosen by the bits of parts: 0x01 and 0x80 the run-on prefixes, 0x40 the
// brackets, 0x02 the function, 0x04 the parameters, 0x08 the operator, 0x10 the value, 0x20 the
// joiner. So 0x18 on a GetDistance item with its defaults appends "< 100.00". Existing text is
// kept.
void QRNConditionItem::BuildText(std::string& text, uint32_t parts) const {
  if ((parts & 0x01) != 0 && m_runOn == kRunOnTarget) text += "OnTarget";
  if ((parts & 0x80) != 0 && m_runOn == kRunOnReference) text += "OnRef";
  if ((parts & 0x40) != 0) text += "(";
  if ((parts & 0x02) != 0) {
    const ConditionFunction* function = ConditionFunctionTable::GetFunction(GetFunction());
    text += function != nullptr ? function->m_name : "";
    text += " ";
  }
  if ((parts & 0x04) != 0) text += GetParametersText(true) + " ";
  if ((parts & 0x08) != 0) text += std::string(GetOperatorText(GetOperator())) + " ";
  if ((parts & 0x10) != 0) {
    char value[300];
    if ((m_flags & kFlagUseGlobal) != 0) {
      if (m_global != nullptr) {
        std::snprintf(value, sizeof(value), "Global: '%s'", m_global->GetFormEditorID());
      } else {
        std::snprintf(value, sizeof(value), "Global: NONE");
      }
    } else {
      std::snprintf(value, sizeof(value), "%.02f", double(m_comparisonValue));
    }
    text += value;
  }
  if ((parts & 0x40) != 0) text += ")";
  if ((parts & 0x20) != 0) text += (m_flags & kFlagOr) != 0 ? " OR " : " AND ";
}

QRNObjectREFR* QRNConditionItem::GetRunOnReference() const {
  // Looked up on each call instead of keeping a pointer, so a reference that is gone gives null.
  QRNForm* form = m_referenceID != 0 ? QRNForm::LookupByID(m_referenceID) : nullptr;
  return form != nullptr ? form->AsReference() : nullptr;
}

// Going through SetFunction gives a new item the table's operator and value too, here "==" and 1.
QRNConditionItem::QRNConditionItem() { SetFunction(ConditionFunctionTable::kGetIsID); }

// Accepts a function's opcode or its plain index; opcodes start at kFirstOpcode and are reduced to
// the index. Numbers between the last index and the first opcode, or past the last opcode, return
// false and leave the item as it was.
bool QRNConditionItem::SetFunction(uint32_t opcodeOrIndex, const QRNForm* owner) {
  uint32_t index = opcodeOrIndex;
  if (opcodeOrIndex >= ConditionFunctionTable::kFirstOpcode) index = opcodeOrIndex - ConditionFunctionTable::kFirstOpcode;
  if (index >= ConditionFunctionTable::kFunctionCount ||
      (opcodeOrIndex >= ConditionFunctionTable::kFunctionCount && opcodeOrIndex < ConditionFunctionTable::kFirstOpcode)) {
    return false;
  }
  m_parameters.SetFunction(uint16_t(index));
  for (const ConditionFunctionDefaults& defaults : kConditionFunctionDefaults) {
    if (defaults.m_function != index) continue;
    SetOperator(defaults.m_operator);
    // With the global flag set the item does not compare with this number, so the default is not
    // applied to it.
    if ((m_flags & kFlagUseGlobal) == 0) m_comparisonValue = defaults.m_value;
    m_parameters.Set(0, defaults.m_parameter);
    break;
  }
  // This has to follow the loop: both functions are in the table, and its Set on parameter 0 would
  // otherwise come after the scene was stored.
  if (index == kIsScenePlaying || index == kIsSceneActionComplete) m_parameters.SetForm(0, GetOwnerScene(owner));
  return true;
}

// Reads one CTDA record and the strings that follow it, leaving form IDs unresolved until
// InitItem. Fields sit at fixed offsets: flags 0, value 4, function 8, parameters 12 and 16,
// run-on 20, reference 24, third value 28. Save writes the same layout, so the two have to change
// together.
void QRNConditionItem::Load(QRNFile* file) {
  if (file == nullptr) return;
  uint8_t record[kRecordSize] = {};
  // The third value of a short record is -1; the other fields start at 0.
  std::memset(record + 28, 0xFF, 4);
  const uint32_t size = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  // Bytes past 32 are ignored. A 20-byte record ends after the second parameter, so its run-on and
  // reference are 0 (run on the subject) and its third value is -1.
  if (data != nullptr) std::memcpy(record, data, std::min(size, kRecordSize));
  if (size < kRecordSize) {
    ReportWarning(WarningCategory::AI, "Condition item data of %u bytes (32 expected) in file '%s'.", size,
                  file->GetFileName());
  }
  const bool swap = file->NeedsByteSwap();
  m_flags = record[0];
  const uint32_t value = QRNRecordBuffer::GetUInt32(record + 4, swap);
  // The function goes straight to m_parameters and not through the item's own SetFunction, whose
  // table defaults would replace the operator and value just read.
  m_parameters.SetFunction(uint16_t(swap ? (record[8] << 8) | record[9] : record[8] | (record[9] << 8)));
  m_parameters.SetFileWords(QRNRecordBuffer::GetUInt32(record + 12, swap), QRNRecordBuffer::GetUInt32(record + 16, swap));
  m_runOn = uint8_t(QRNRecordBuffer::GetUInt32(record + 20, swap) & 0xFF);
  m_referenceID = QRNRecordBuffer::GetUInt32(record + 24, swap);
  m_thirdValue = int32_t(QRNRecordBuffer::GetUInt32(record + 28, swap));
  m_global = nullptr;
  // One word serves for both meanings, so the flags have to be read first. Without the flag
  // 0x42C80000 is the number 100.0; with it, the same bits are a global's form ID.
  if ((m_flags & kFlagUseGlobal) != 0) {
    m_globalID = value;
    m_comparisonValue = 0.0f;
  } else {
    m_globalID = 0;
    m_comparisonValue = QRNRecordBuffer::BitsFloat(value);
  }
  for (uint32_t i = 0; i < 2; ++i) {
    // The peek keeps the current sub-record in place when no string follows. LoadCounted moves on
    // by one before each item, so a sub-record taken here by mistake would lose the next item.
    if (file->PeekNextChunkType() == kConditionStrings[i]) {
      file->NextChunk();
      m_parameters.KeepString(i, ReadConditionString(file));
    } else if (m_parameters.IsStringParam(i)) {
      ReportWarning(WarningCategory::AI, "Missing condition item string data for param %u in file '%s'", i + 1,
                    file->GetFileName());
    }
  }
}

void QRNConditionItem::Save() const {
  const bool swap = IsByteSwappedSave();
  uint8_t record[kRecordSize] = {};
  record[0] = m_flags;
  uint32_t value = QRNRecordBuffer::FloatBits(m_comparisonValue);
  // An unresolved global is written with its ID as loaded, so a failed lookup does not lose it on
  // saving.
  if ((m_flags & kFlagUseGlobal) != 0) value = m_global != nullptr ? m_global->GetFormID() : m_globalID;
  QRNRecordBuffer::PutUInt32(record + 4, value, swap);
  const uint16_t function = GetFunction();
  // Function 248 is 0x00F8: bytes 8 and 9 become F8 00 in the normal order and 00 F8 in the
  // swapped one, as Load expects.
  record[swap ? 9 : 8] = uint8_t(function & 0xFF);
  record[swap ? 8 : 9] = uint8_t(function >> 8);
  uint32_t words[2] = {0, 0};
  m_parameters.GetFileWords(GetParameterMode(), &words[0], &words[1]);
  QRNRecordBuffer::PutUInt32(record + 12, words[0], swap);
  QRNRecordBuffer::PutUInt32(record + 16, words[1], swap);
  QRNRecordBuffer::PutUInt32(record + 20, m_runOn, swap);
  // The reference is written only for an item that runs on one; a leftover ID under another run-on
  // becomes 0 in the file.
  QRNRecordBuffer::PutUInt32(record + 24, m_runOn == kRunOnReference ? m_referenceID : 0, swap);
  QRNRecordBuffer::PutUInt32(record + 28, uint32_t(m_thirdValue), swap);
  QRNForm::AddChunk(kConditionCTDA, record, kRecordSize);
  for (uint32_t i = 0; i < 2; ++i) {
    // A string parameter gets its sub-record even when the text is empty. It then holds one byte,
    // the closing zero, and the next Load does not report it as missing.
    if (!m_parameters.HasString(i) && !m_parameters.IsStringParam(i)) continue;
    const std::string& text = m_parameters.GetString(i);
    QRNForm::AddChunk(kConditionStrings[i], text.c_str(), uint32_t(text.size() + 1));
  }
}

float QRNConditionItem::GetComparisonValue() const {
  if ((m_flags & kFlagUseGlobal) == 0) return m_comparisonValue;
  // A global that was not found counts as 0.
  return m_global != nullptr ? m_global->GetValue() : 0.0f;
}

bool QRNConditionItem::Compare(double result) const {
  const double value = GetComparisonValue();
  switch (GetOperator()) {
    case 0: return result == value;
    case 1: return result != value;
    case 2: return result > value;
    case 3: return result >= value;
    case 4: return result < value;
    case 5: return result <= value;
    default: return true;  // 6 and 7
  }
}

bool QRNConditionItem::Evaluate(QRNObjectREFR* subject, QRNObjectREFR* target) const {
  // No quest is passed, so an alias test made through this overload finds no alias.
  return Evaluate(ConditionCheckParams{subject, target, nullptr});
}

// Chooses the reference to run on, calls the function's evaluator and compares its result. The
// order of the early returns matters: a function without evaluator fails, then one that needs a
// reference and has none fails, and only after that does a function the editor does not test pass.
bool QRNConditionItem::Evaluate(const ConditionCheckParams& params) const {
  QRNObjectREFR* subject = params.m_subject;
  QRNObjectREFR* target = params.m_target;
  QRNObjectREFR* runOn = nullptr;
  QRNObjectREFR* other = nullptr;
  switch (m_runOn) {
    case kRunOnSubject:
      runOn = subject;
      other = target;
      break;
    case kRunOnTarget:
      runOn = target;
      other = subject;
      break;
    case kRunOnReference: {
      runOn = GetRunOnReference();
      other = target;
      break;
    }
    case kRunOnCombatTarget:
      runOn = subject;
      other = subject;
      break;
    default:  // linked references, aliases, package and event data need a running game
      break;
  }
  // The swap needs both references; otherwise a missing one would take the place of the one to run
  // on.
  if ((m_flags & kFlagSwapSubjectAndTarget) != 0 && runOn != nullptr && other != nullptr) std::swap(runOn, other);
  // Handled apart from the table because the alias is looked up in the quest of params, and an
  // evaluator receives just a reference and two values.
  if (GetFunction() == ConditionFunctionTable::kGetIsAliasRef) {
    if (GetComparisonValue() == 0.0f) return true;
    return Compare(IsSubjectInConditionAlias(runOn, int32_t(m_parameters.Get(0)), params) ? 1.0 : 0.0);
  }
  const ConditionFunction* function = ConditionFunctionTable::GetFunction(GetFunction());
  if (function == nullptr || function->m_evaluator == nullptr) return false;
  if (function->m_referenceFunction != 0 && runOn == nullptr) return false;
  // Functions the editor does not test pass.
  if ((function->m_flags & ConditionFunctionTable::kFlagSpeakerBase) == 0) return true;
  // The evaluator takes a form parameter as its form, any other as its value.
  uintptr_t values[2] = {0, 0};
  for (uint32_t index = 0; index < 2; ++index) {
    values[index] = m_parameters.IsFormParam(index) ? reinterpret_cast<uintptr_t>(m_parameters.GetForm(index))
                                                    : uintptr_t(m_parameters.Get(index));
  }
  double result = 0.0;
  // An evaluator that gives no result fails the item whatever its operator, so "!=" does not pass
  // by default.
  if (!function->m_evaluator(runOn, values[0], values[1], &result)) return false;
  // The result is rounded to float like the comparison value. A double 0.1 would not equal 0.1f
  // widened to double, and "==" would fail.
  return Compare(double(float(result)));
}

bool QRNConditionItem::IsDifferent(const QRNConditionItem* other) const {
  if (other == nullptr) return true;
  // Each side is reduced to the word Save would write, the global's form ID or the number's bits.
  // So 0.0 and -0.0 differ, and an unresolved global matches a resolved one with the same ID.
  const uint32_t mine = (m_flags & kFlagUseGlobal) != 0 ? (m_global != nullptr ? m_global->GetFormID() : m_globalID)
                                                          : QRNRecordBuffer::FloatBits(m_comparisonValue);
  const uint32_t theirs = (other->m_flags & kFlagUseGlobal) != 0
                              ? (other->m_global != nullptr ? other->m_global->GetFormID() : other->m_globalID)
                              : QRNRecordBuffer::FloatBits(other->m_comparisonValue);
  if (m_flags != other->m_flags || mine != theirs || m_runOn != other->m_runOn || m_referenceID != other->m_referenceID ||
      m_thirdValue != other->m_thirdValue) {
    return true;
  }
  return m_parameters.IsDifferent(other->m_parameters);
}

void QRNConditionItem::CopyFrom(const QRNConditionItem& other, QRNForm* owner) {
  if (&other == this) return;
  // A null or temporary owner is not recorded as a user, so working copies leave the parameter
  // forms' user records alone.
  const bool bookkeeping = owner != nullptr && !owner->IsTemporary();
  // The old uses have to go before the assignment, which replaces both the parameters and the
  // flags the mode comes from. The new uses are added afterwards, with the new mode.
  if (bookkeeping) m_parameters.RemoveFormUses(owner, GetParameterMode());
  *this = other;
  if (bookkeeping) m_parameters.AddFormUses(owner, GetParameterMode());
}

QRNCondition::QRNCondition() {
  // A list made before the data handler exists is not entered. GetOwner returns null for it, as
  // for an entered list without owner, until SetOwner is called.
  if (QRNDataHandler::GetSingletonOrNull() != nullptr) ConditionOwnerMap().Insert(this, nullptr);
}

QRNCondition::~QRNCondition() {
  ClearAllItems();
  // The key is this object's address. An entry left behind would hand the old owner to a later
  // list at that address, and CollectAliasUsers would follow a dead pointer.
  if (QRNForm::HasFormMaps()) ConditionOwnerMap().Remove(this);
}

void QRNCondition::SetOwner(QRNForm* owner) { ConditionOwnerMap().Insert(this, owner); }

QRNForm* QRNCondition::GetOwner() const {
  QRNForm* owner = nullptr;
  return ConditionOwnerMap().Lookup(this, owner) ? owner : nullptr;
}

namespace {
// Null until installed; EditInDialog then returns false without changing the item.
QRNConditionItem::EditHook g_conditionItemEditHook = nullptr;
// Both functions start out null, and the panel methods return false until they are set.
QRNCondition::PanelFunctions g_conditionPanelFunctions;
}  // namespace

const char* QRNConditionItem::GetRunOnName(uint8_t runOn) {
  static const char* const kRunOnNames[8] = {"Subject",         "目标",        "Reference",    "Combat Target",
                                             "Linked Reference", "Quest Alias", "Package Data", "Event Data"};
  return runOn < 8 ? kRunOnNames[runOn] : "";
}

void QRNConditionItem::InstallEditInDialogHook(EditHook hook) { g_conditionItemEditHook = hook; }

// Lets the installed dialog edit a working copy and takes the result over only when the hook
// returns true, so a cancelled edit changes nothing here. The caller supplies the working item in
// the record. It is filled without an owner; the copy back uses the list's owner and so moves the
// parameter uses to the new forms.
bool QRNConditionItem::EditInDialog(EditRecord& record) {
  if (g_conditionItemEditHook == nullptr || record.m_working == nullptr) return false;
  QRNForm* owner = record.m_list != nullptr ? record.m_list->GetOwner() : nullptr;
  record.m_working->CopyFrom(*this, nullptr);
  record.m_edited = this;
  if (!g_conditionItemEditHook(record)) return false;
  CopyFrom(*record.m_working, owner);
  return true;
}

void QRNCondition::SetPanelFunctions(const PanelFunctions& functions) { g_conditionPanelFunctions = functions; }

bool QRNCondition::FillConditionsPanel(HWND__* dialog, bool flag) {
  return g_conditionPanelFunctions.m_fill != nullptr && g_conditionPanelFunctions.m_fill(dialog, *this, flag);
}

bool QRNCondition::HandleConditionsPanelMessage(HWND__* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                                intptr_t* result) {
  return g_conditionPanelFunctions.m_handle != nullptr &&
         g_conditionPanelFunctions.m_handle(dialog, *this, message, wParam, lParam, result);
}

// A position past the end appends: 9 in a list of three items becomes 3. The item is copied as it
// is, without recording form uses.
void QRNCondition::InsertItemAt(const QRNConditionItem& item, size_t position) {
  if (position > m_items.size()) position = m_items.size();
  m_items.insert(m_items.begin() + std::ptrdiff_t(position), item);
}

bool QRNCondition::RemoveItem(size_t index) {
  // Returning false for a bad index also covers an empty list. Form uses are not touched here.
  if (index >= m_items.size()) return false;
  m_items.erase(m_items.begin() + std::ptrdiff_t(index));
  return true;
}

bool QRNCondition::MoveItem(size_t index, bool down) {
  if (index >= m_items.size()) return false;
  // The last item cannot move down nor the first one up: with three items, index 2 moving down
  // gives 3 >= 3 and returns false. A swap can change the result of the list, as OR items group
  // with what follows them.
  if (down ? index + 1 >= m_items.size() : index == 0) return false;
  std::swap(m_items[index], m_items[down ? index + 1 : index - 1]);
  return true;
}

bool QRNConditionItem::UsesForm(const QRNForm* form) const {
  if (form == nullptr) return false;
  // Compares the forms the item holds by pointer, the global and the form parameters.
  if (m_global == form) return true;
  for (uint32_t index = 0; index < m_parameters.GetCount(); ++index) {
    if (m_parameters.IsFormParam(index) && m_parameters.GetForm(index) == form) return true;
  }
  return false;
}

// Takes whole items off the clipboard when they point at form, so a later paste cannot bring that
// pointer back. RemoveFormReferences, by contrast, clears the slot and keeps the item.
void QRNCondition::DropClipboardForm(const QRNForm* form) {
  if (form == nullptr) return;
  std::vector<QRNConditionItem>& items = GetClipboard().m_items;
  items.erase(std::remove_if(items.begin(), items.end(),
                             [form](const QRNConditionItem& item) { return item.UsesForm(form); }),
              items.end());
}

// Calls visit for each form an item uses: unbound form parameters, the global, the run-on
// reference. Returning true clears that slot, returning false leaves it. A form used by several
// items is visited for each of them, which keeps AddFormUses and RemoveFormUses matched as long as
// the items do not change in between.
void QRNCondition::ForEachItemForm(const ItemFormVisitor& visit) {
  if (!visit) return;
  for (QRNConditionItem& item : m_items) {
    const uint32_t mode = item.GetParameterMode();
    for (uint32_t i = 0; i < item.m_parameters.GetCount(); ++i) {
      QRNForm* form = item.m_parameters.IsUnboundForm(i, mode) ? item.m_parameters.GetForm(i) : nullptr;
      if (form != nullptr && visit(form, ItemFormSlot::kParameter)) item.m_parameters.ClearForm(form, mode);
    }
    if (item.m_global != nullptr && visit(item.m_global, ItemFormSlot::kGlobal)) {
      item.m_global = nullptr;
      // The ID has to go with the pointer, since Save writes m_globalID when there is no resolved
      // global.
      item.m_globalID = 0;
    }
    // The reference is kept as an ID, so one that cannot be looked up is not visited and its ID
    // stays.
    QRNForm* reference = item.m_referenceID != 0 ? QRNForm::LookupByID(item.m_referenceID) : nullptr;
    if (reference != nullptr && visit(reference, ItemFormSlot::kRunOnReference)) item.m_referenceID = 0;
  }
}

void QRNCondition::RemoveFormReferences(const QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  // The comparison itself is the answer to the walk: true clears the slot that holds the deleted
  // form, and other slots stay.
  ForEachItemForm([deletedForm](QRNForm* form, ItemFormSlot) { return form == deletedForm; });
}

void QRNCondition::AddFormUses(QRNForm* owner) {
  if (owner == nullptr) return;
  ForEachItemForm([owner](QRNForm* form, ItemFormSlot) {
    form->AddFormUser(owner);
    return false;
  });
}

void QRNCondition::RemoveFormUses(QRNForm* owner) {
  if (owner == nullptr) return;
  ForEachItemForm([owner](QRNForm* form, ItemFormSlot) {
    form->RemoveFormUser(owner);
    return false;
  });
}

bool QRNCondition::CheckFormsValid(QRNForm* owner, const QRNFormList* list) {
  bool valid = true;
  ForEachItemForm([&](QRNForm* form, ItemFormSlot) {
    // After the first form that fails, the rest are still visited but no longer checked.
    if (valid && !QRNForm::CanCheckInReference(form, owner, list)) valid = false;
    return false;
  });
  return valid;
}

// Appends one entry for each form that cannot be checked in, such as "CF Value (0001A2B3) 'Name',
// ". Each ends in a comma and a space, the last one too, and is cut at 299 characters. The text is
// left unchanged when all forms are valid.
void QRNCondition::DescribeInvalidForms(QRNForm* owner, const QRNFormList* list, std::string& text) {
  ForEachItemForm([&](QRNForm* form, ItemFormSlot slot) {
    if (QRNForm::CanCheckInReference(form, owner, list)) return false;
    char line[300];
    const char* format = slot == ItemFormSlot::kRunOnReference ? "Ref (%08X) '%s', "
                         : slot == ItemFormSlot::kGlobal       ? "CF Value (%08X) '%s', "
                                                                : "Condition function param (%08X) '%s', ";
    std::snprintf(line, sizeof line, format, form->GetFormID(), form->GetFormEditorID());
    text += line;
    return false;
  });
}

QRNCondition& QRNCondition::GetClipboard() {
  // Made at the first call and not destroyed, so its items last until the program ends and its
  // destructor does not run at exit.
  static QRNCondition* clipboard = new QRNCondition();
  return *clipboard;
}

void QRNCondition::CopyFrom(const QRNCondition& other, QRNForm* owner) {
  // Copying a list onto itself would otherwise empty the source before it is read.
  if (&other == this) return;
  ClearAllItems();
  for (const QRNConditionItem& item : other.m_items) {
    QRNConditionItem copy;
    // Uses are recorded once, on this local copy; the push_back below duplicates the item without
    // counting again.
    copy.CopyFrom(item, owner);
    m_items.push_back(copy);
  }
  QRNForm* theirs = other.GetOwner();
  // The other list's owner is adopted only when this list has none, so a list that already belongs
  // to a form keeps it.
  if (GetOwner() == nullptr && theirs != nullptr && !theirs->IsTemporary()) SetOwner(theirs);
}

bool QRNCondition::IsDifferent(const QRNCondition& other) const {
  if (m_items.size() != other.m_items.size()) return true;
  for (size_t i = 0; i < m_items.size(); ++i) {
    // Items are compared by position, so the same items in another order count as different.
    if (m_items[i].IsDifferent(&other.m_items[i])) return true;
  }
  return false;
}

void QRNCondition::LoadItem(QRNFile* file) {
  // The current sub-record has to be a CTDA. Otherwise nothing is added and the file position does
  // not move.
  if (file == nullptr || file->GetChunkType() != kConditionCTDA) return;
  QRNConditionItem item;
  item.Load(file);
  m_items.push_back(item);
}

void QRNCondition::LoadCounted(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kConditionCITC) return;
  uint32_t count = 0;
  file->GetChunkDataUInt32(&count);
  // Starts on CITC, so each round first moves to the next sub-record; Load may take up to two
  // strings more. A peek of 0 ends the loop when the count is higher than what follows. Afterwards
  // the last sub-record read is still current.
  for (uint32_t i = 0; i < count && file->PeekNextChunkType() != 0; ++i) {
    file->NextChunk();
    LoadItem(file);
  }
}

void QRNCondition::SaveItems() const {
  for (const QRNConditionItem& item : m_items) item.Save();
}

void QRNCondition::InitItems(QRNForm* owner) {
  for (QRNConditionItem& item : m_items) item.InitItem(owner);
}

void QRNCondition::SaveCounted() const {
  // The count has to come first, as LoadCounted starts from it. SaveItems alone writes no count.
  QRNForm::AddUInt32Chunk(kConditionCITC, uint32_t(m_items.size()), false);
  SaveItems();
}

bool QRNCondition::Evaluate(QRNObjectREFR* subject, QRNObjectREFR* target) const {
  return Evaluate(ConditionCheckParams{subject, target, nullptr});
}

bool QRNCondition::Evaluate(const ConditionCheckParams& params) const {
  // The list is walked in order, and an item after the deciding one is not evaluated.
  return EvaluateItems([&](const QRNConditionItem& item) { return item.Evaluate(params); });
}

ConditionCheckParams ConditionCheckParams::InitFromForm(QRNObjectREFR* subject, QRNObjectREFR* target,
                                                        const QRNForm* owner) {
  // The null test avoids the warning GetOwnerQuest gives for a missing owner.
  return ConditionCheckParams{subject, target, owner != nullptr ? GetOwnerQuest(owner) : nullptr};
}

QRNForm* GetOwnerScene(const QRNForm* owner) { return GetSceneForForm(owner); }

// Finds the event in whose scope the owner's conditions run: a story manager node answers for
// itself, any other form through its quest. No owner, no node or no quest gives kNoEvent.
uint32_t GetOwnerEvent(const QRNForm* owner) {
  if (owner == nullptr) return QRNQuest::kNoEvent;
  const uint8_t type = owner->GetFormTypeByte();
  if (type >= kFormTypeSMBN && type <= kFormTypeSMEN) {
    // The nearest event node from the node up its parents.
    const auto* node = dynamic_cast<const VLTStoryManagerNodeBase*>(owner);
    return node != nullptr ? node->GetEventID() : QRNQuest::kNoEvent;
  }
  const QRNQuest* quest = GetOwnerQuest(owner);
  return quest != nullptr ? quest->GetScopeEvent() : QRNQuest::kNoEvent;
}

// Maps an owning form to the quest whose aliases its conditions can name. A null owner is
// reported, while a form type without a quest here gives null silently, so callers that expect one
// have to report it themselves, as CheckBoundParameter does.
const QRNQuest* GetOwnerQuest(const QRNForm* owner) {
  if (owner == nullptr) {
    ReportWarning(WarningCategory::Quests, "Failed to get owner quest for unowned conditions.");
    return nullptr;
  }
  switch (owner->GetFormType()) {
    case kFormTypeQUST: return dynamic_cast<const QRNQuest*>(owner);
    case kFormTypePACK: return dynamic_cast<const QRNQuest*>(GetKeptPackageOwnerQuest(owner));
    case kFormTypeINFO: {
      // A topic info's quest is its topic's.
      const auto* info = dynamic_cast<const QRNTopicInfo*>(owner);
      const QRNTopic* topic = info != nullptr ? info->GetTopic() : nullptr;
      return topic != nullptr ? dynamic_cast<const QRNQuest*>(topic->GetQuest()) : nullptr;
    }
    case kFormTypeSCEN: {
      const auto* scene = dynamic_cast<const VLTScene*>(owner);
      return scene != nullptr ? scene->GetParentQuest() : nullptr;
    }
    default: return nullptr;
  }
}

// Walks the items once, keeping the state of the current OR group. With A flagged OR and B and C
// plain, the list means (A or B) and C: if A passes, B is not evaluated, B closes the group, and C
// then decides alone. The first failed group ends the walk.
bool QRNCondition::EvaluateItems(const std::function<bool(const QRNConditionItem&)>& itemResult) const {
  // An OR item groups with the items after it up to the first plain one; every group and plain item must pass.
  bool groupPassed = false;
  bool inGroup = false;
  for (const QRNConditionItem& item : m_items) {
    const bool last = (item.m_flags & QRNConditionItem::kFlagOr) == 0;
    // Once one member has passed, the rest of its group is skipped; itemResult must not be relied
    // on to see each item.
    if (!groupPassed) groupPassed = itemResult(item);
    inGroup = true;
    if (last) {
      if (!groupPassed) return false;
      groupPassed = false;
      inGroup = false;
    }
  }
  // A list whose last item has the OR flag leaves a group open, which passes if one of its members
  // did. An empty list opens no group and passes.
  return !inGroup || groupPassed;
}

void QRNCondition::BuildDescription(std::string& text) const {
  // 255 writes all parts. 223 is 255 - 32 and leaves out bit 0x20, the joiner, so the text does
  // not end in a dangling AND or OR.
  for (size_t i = 0; i < m_items.size(); ++i) m_items[i].BuildText(text, i + 1 < m_items.size() ? 255u : 223u);
}

bool QRNCondition::HasSpeakerBaseItem() const {
  for (const QRNConditionItem& item : m_items) {
    if (ConditionFunctionTable::IsSpeakerBaseFunction(item.GetFunction())) return true;
  }
  return false;
}

// Describes the first item that has the requested function and run-on, replacing the caller's text
// with a leading blank or " NOT " and appending the requested parts. Without a match the text
// becomes a single blank. Setting two of the run-on filters matches nothing, since an item has one
// run-on.
void QRNCondition::DescribeFunctionItem(const DescribeRequest& request) const {
  if (request.m_text == nullptr) return;
  for (const QRNConditionItem& item : m_items) {
    if (item.GetFunction() != request.m_function) continue;
    if (request.m_subjectOnly && item.m_runOn != QRNConditionItem::kRunOnSubject) continue;
    if (request.m_targetOnly && item.m_runOn != QRNConditionItem::kRunOnTarget) continue;
    if (request.m_referenceOnly && item.m_runOn != QRNConditionItem::kRunOnReference) continue;
    const bool negated = request.m_markNot && (item.m_flags & QRNConditionItem::kFlagUseGlobal) == 0 &&
                         item.m_comparisonValue == 0.0f;
    *request.m_text = negated ? " NOT " : " ";
    item.BuildText(*request.m_text, request.m_parts);
    return;
  }
  *request.m_text = " ";
}

// Evaluates the list for one function: items that do not matter to it count as passed. With two
// plain items GetIsID and GetDistance and a request for GetIsID, the distance item returns true
// and the ID item decides. Only items run on the subject are evaluated.
bool QRNCondition::EvaluateFunction(const FunctionRequest& request) const {
  const ConditionCheckParams params =
      ConditionCheckParams::InitFromForm(request.m_subject, request.m_target, GetOwner());
  return EvaluateItems([&](const QRNConditionItem& item) {
    // An item belongs to an OR group when it or the item before it has the OR flag.
    const size_t index = size_t(&item - m_items.data());
    const bool inGroup = (item.m_flags & QRNConditionItem::kFlagOr) != 0 ||
                         (index > 0 && (m_items[index - 1].m_flags & QRNConditionItem::kFlagOr) != 0);
    const bool requested = item.GetFunction() == request.m_function;
    const bool evaluated =
        item.m_runOn == QRNConditionItem::kRunOnSubject &&
        (requested || (inGroup && ConditionFunctionTable::IsEditorFilteredFunction(item.GetFunction())));
    if (!evaluated) return true;
    // m_found is set but not cleared here, so the caller has to start it at false. An item that
    // the walk skips does not set it.
    if (requested && request.m_found != nullptr) *request.m_found = true;
    return item.Evaluate(params);
  });
}

bool QRNConditionItem::IsTrueTest() const {
  const float value = GetComparisonValue();
  // Accepts the two usual ways to ask for true, "== 1" and "!= 0". A comparison such as "> 0" is
  // not recognised.
  return (GetOperator() == 0 && value == 1.0f) || (GetOperator() == 1 && value == 0.0f);
}

void QRNCondition::ClearTrailingOr() {
  // The last item has none after it to join. Clearing just this bit keeps the operator and the
  // other flags.
  if (!m_items.empty()) m_items.back().m_flags &= uint8_t(~QRNConditionItem::kFlagOr);
}

bool QRNCondition::ReferencesAlias(const VLTBaseAlias* alias) const {
  const QRNForm* owner = GetOwner();
  // Alias IDs are looked up within a quest, so the same number in another quest is a different
  // alias and the quests have to match first.
  if (alias == nullptr || owner == nullptr || GetOwnerQuest(owner) != alias->GetQuest()) return false;
  return NamesAliasID(uint32_t(alias->GetAliasID()));
}

// Walks the whole owner map and returns the forms whose conditions name the alias. Quests are
// compared by form ID, then each list is searched for the alias ID. The result is empty without an
// alias, its quest or the data handler.
std::vector<QRNForm*> QRNCondition::CollectAliasUsers(const VLTBaseAlias* alias) {
  std::vector<QRNForm*> users;
  if (alias == nullptr || alias->GetQuest() == nullptr || QRNDataHandler::GetSingletonOrNull() == nullptr) return users;
  const uint32_t questID = alias->GetQuest()->GetFormID();
  auto& map = ConditionOwnerMap();
  for (auto it = map.Begin(); !it.IsEnd(); it.Next()) {
    const QRNCondition* list = *it.GetKey();
    QRNForm* owner = *it.GetValue();
    // Lists without an owner are skipped before GetOwnerQuest, which would report a warning for
    // each of them.
    if (list == nullptr || owner == nullptr) continue;
    const QRNQuest* quest = GetOwnerQuest(owner);
    if (quest == nullptr || quest->GetFormID() != questID) continue;
    if (!list->NamesAliasID(uint32_t(alias->GetAliasID()))) continue;
    // A form can own several lists that name the alias; it is returned once.
    if (std::find(users.begin(), users.end(), owner) == users.end()) users.push_back(owner);
  }
  return users;
}

// An alias ID can sit in two places: the third value of an item run on a quest alias, or a
// parameter. With ID 5, a third value of 5 counts under that run-on and is ignored under Subject.
bool QRNCondition::NamesAliasID(uint32_t id) const {
  for (const QRNConditionItem& item : m_items) {
    if (item.m_runOn == QRNConditionItem::kRunOnQuestAlias && uint32_t(item.m_thirdValue) == id) return true;
    const bool aliasMode = (item.m_flags & QRNConditionItem::kFlagUseAliases) != 0;
    for (uint32_t i = 0; i < item.m_parameters.GetCount(); ++i) {
      const int32_t type = item.m_parameters.GetType(i);
      // Type 63 holds an alias ID in any mode, type 4 just in alias mode; other parameters may
      // hold the same number with a different meaning.
      if ((type == 63 || (aliasMode && type == 4)) && item.m_parameters.Get(i) == id) return true;
    }
  }
  return false;
}

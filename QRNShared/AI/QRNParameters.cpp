/*
 * Holds the parameters of one condition function and turns them into file words, display text and
 * form uses. A parameter is a raw word with a form pointer beside it, and the first two slots can
 * also hold a string. The function number decides how many parameters there are and how each is
 * read, so it must be set before values are stored. The caller's mode says whether a word is the
 * parameter's own value, a quest alias ID or a package data ID. The last methods look up script
 * variable names and pass editing on to an installed hook.
 */
#include "QRNShared/AI/QRNParameters.h"

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/AI/VMConditionalVariableExistsFunc.h"
#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/QRNForms/Gameplay/ZeltValues.h"
#include "QRNShared/QRNForms/Objects/FurnitureTypeNames.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/IPackageDataTypeCheck.h"
#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/CrimeTypeNames.h"
#include "QRNShared/misc/MiscStatManager.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXScript/IScriptTypeQueries.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptObjectTypeInfo.h"

#include <strings.h>

#include <cstdio>

namespace {

// Null until a hook is installed; EditInDialog then answers false.
QRNParameters::EditHook g_parameterEditHook = nullptr;

using NamedValue = QRNParameters::NamedValue;
// The values are the character codes of the letters, which is why GetParamText can print an axis
// with %c and needs no table lookup.
const NamedValue kAxes[] = {{"X", 88}, {"Y", 89}, {"Z", 90}};
const NamedValue kSexes[] = {{"Male", 0}, {"女性", 1}};
const NamedValue kAlignments[] = {{"Good", 0}, {"Neutral", 1}, {"Evil", 2}, {"VeryGood", 3}, {"VeryEvil", 4}};
const NamedValue kCriticalStages[] = {
    {"None", 0}, {"GooStart", 1}, {"GooEnd", 2}, {"DisintegrateStart", 3}, {"DisintegrateEnd", 4}};
const NamedValue kRelationshipRanks[] = {{"Lover", 0},  {"Ally", 1},         {"Confidant", 2},
                                         {"Friend", 3}, {"Acquaintance", 4}, {"Rival", 5},
                                         {"Foe", 6},    {"Enemy", 7},        {"Archnemesis", 8}};
const NamedValue kCastingSources[] = {{"Left", 0}, {"Right", 1}, {"Voice", 2}, {"Instant", 3}};
const NamedValue kWardStates[] = {{"None", 0}, {"Absorb", 1}, {"Break", 2}};
struct NamedValueTable {
  int32_t m_type;
  const NamedValue* m_values;
  uint32_t m_count;
};
// Keyed by parameter type. Each count must equal the length of its array, because the loops over
// the values trust it.
const NamedValueTable kNamedValueTables[] = {
    {8, kAxes, 3},           {18, kSexes, 2},       {54, kAlignments, 5}, {58, kCriticalStages, 5},
    {66, kRelationshipRanks, 9}, {68, kCastingSources, 4}, {70, kWardStates, 3},
};

// One lasting empty string, so that GetString can return a reference even for an index that has no
// string.
const std::string& EmptyParameterText() {
  static const std::string empty;
  return empty;
}

}  // namespace

const QRNParameters::NamedValue* QRNParameters::GetNamedValues(int32_t type, uint32_t* count) {
  for (const NamedValueTable& table : kNamedValueTables) {
    if (table.m_type != type) continue;
    if (count != nullptr) *count = table.m_count;
    return table.m_values;
  }
  // A count of 0 goes with the null result, so a caller's loop over the values simply does not
  // run.
  if (count != nullptr) *count = 0;
  return nullptr;
}

const VLTPackageDataList* QRNParameters::GetOwnerPackageData(const QRNForm* owner) {
  // The cast gives null for a null owner and for a form that is not a package; both end, like a
  // package without custom data, in a null list.
  const auto* package = dynamic_cast<const QRNPackage*>(owner);
  const QRNCustomPackageData* data = package != nullptr ? package->GetCustomData() : nullptr;
  return data != nullptr ? &data->GetDataList() : nullptr;
}

// Translates a parameter's type into the kind of package data that may stand in for it. Types 71,
// 72, 75 and 78 are such kinds already; reference-like parameters become 75 and the rest 72. So
// type 4 needs data that passes the reference check, while type 1 accepts an int, float or bool.
int32_t QRNParameters::GetPackageDataType(uint32_t index) const {
  const int32_t type = GetType(index);
  if (type == 71 || type == 72 || type == 75 || type == 78) return type;
  return IsReferenceLike(index) ? 75 : 72;
}

// The lists end with a null entry, which is what the loop in IsPackageDataOfKind stops at. Type 71
// has no list, because that method accepts it before asking for one.
const IPackageDataTypeCheck* const* QRNParameters::GetAcceptedTypeChecks(int32_t type) {
  static const IPackageDataTypeCheck* const numeric[] = {&kIntTypeCheck, &kFloatTypeCheck, &kBoolTypeCheck, nullptr};
  static const IPackageDataTypeCheck* const reference[] = {&kTargetToRefTypeCheck, nullptr};
  static const IPackageDataTypeCheck* const location[] = {&kLocationToLocationTypeCheck, nullptr};
  switch (type) {
    case 72: return numeric;
    case 75: return reference;
    case 78: return location;
    default: return nullptr;
  }
}

bool QRNParameters::IsPackageDataOfKind(int32_t type, const IPackageData* value) {
  // Comes before the type 71 test, so even the kind that takes any data refuses a missing value.
  if (value == nullptr) return false;
  if (type == 71) return true;
  const IPackageDataTypeCheck* const* checks = GetAcceptedTypeChecks(type);
  for (; checks != nullptr && *checks != nullptr; ++checks) {
    if ((*checks)->Check(value)) return true;
  }
  return false;
}

// Everything stored is dropped even when the number stays the same, because words, forms and
// strings have a meaning only under the function they were set for.
void QRNParameters::SetFunction(uint16_t function) {
  m_function = function;
  for (uint32_t i = 0; i < kMaxParameters; ++i) {
    m_values[i] = 0;
    m_forms[i] = nullptr;
  }
  FreeStrings();
}

uint32_t QRNParameters::GetCount() const {
  uint32_t count = 0;
  ConditionFunctionTable::GetParameters(m_function, &count);
  QX_ASSERT(count <= kMaxParameters, "Currently a max of 3 parameters are supported");
  // The clamp stays in force after the assertion, because callers use the count to index arrays of
  // kMaxParameters entries.
  return count <= kMaxParameters ? count : kMaxParameters;
}

// The slots a value may be kept in: three for a three-parameter function,
// else the two words (kept as read also where the function has fewer).
uint32_t QRNParameters::GetValueSlots() const { return GetCount() == 3 ? 3 : 2; }

// For a function with fewer than three parameters index 2 reads as 0, while indexes 0 and 1 give
// the stored words even when the function has no parameters.
uint32_t QRNParameters::Get(uint32_t index) const {
  return index < GetValueSlots() ? m_values[index] : 0;
}

// Stores a raw word and ignores an index outside the value slots. With three parameters the first
// two keep only 16 bits, so 0x12345 is stored as 0x2345. The check on the kind has to run before
// the store, since it compares the old word 0 with the new one.
void QRNParameters::Set(uint32_t index, uint32_t value) {
  const uint32_t count = GetCount();
  if (index >= GetValueSlots()) return;
  // A new ZELT kind whose datum is a form where the old one's was not (or the
  // other way round) drops the datum, so no form is kept that is not one.
  if (m_function == kGetZeltValueFunction && index == 0 &&
      IsZeltValueFormParameter(m_values[0], 1) != IsZeltValueFormParameter(value, 1)) {
    m_values[1] = 0;
    m_forms[1] = nullptr;
  }
  // Three parameters share word 1 as two halves.
  m_values[index] = count == 3 && index < 2 ? (value & 0xFFFF) : value;
  // The pointer belonged to the old word. Left in place, it would win over the new word in
  // GetFileWords.
  m_forms[index] = nullptr;
}

QRNForm* QRNParameters::GetForm(uint32_t index) const {
  // Bounded by the real parameter count and not by the value slots: a word that is merely kept for
  // a shorter function never counts as a form.
  return index < GetCount() ? m_forms[index] : nullptr;
}

void QRNParameters::SetForm(uint32_t index, QRNForm* form) {
  if (index >= GetCount()) return;
  // Set clears the slot's pointer, so the form can be stored only after this call. A null form
  // leaves 0 and no pointer.
  Set(index, form != nullptr ? form->GetFormID() : 0);
  m_forms[index] = form;
}

const std::string& QRNParameters::GetString(uint32_t index) const {
  return index < 2 ? m_strings[index] : EmptyParameterText();
}

// Null and empty text both mean that there is no string. KeepString is the way to hold a string
// that is present but empty.
void QRNParameters::SetString(uint32_t index, const char* text) {
  if (index >= 2) return;
  if (text == nullptr || text[0] == '\0') {
    m_strings[index].clear();
    m_hasString[index] = false;
    return;
  }
  m_strings[index] = text;
  m_hasString[index] = true;
}

// Sets the flag even for empty text, so a string that was there but empty stays distinct from one
// that was absent.
void QRNParameters::KeepString(uint32_t index, const std::string& text) {
  if (index >= 2) return;
  m_strings[index] = text;
  m_hasString[index] = true;
}

// Gives -1 past the last parameter; IsBound and GetParamText take a negative type to mean that
// there is no such parameter.
int32_t QRNParameters::GetType(uint32_t index) const {
  return index < GetCount() ? ConditionFunctionTable::GetParameterType(m_function, index) : -1;
}

// For the ZELT function the answer depends on the word in slot 0, so that word must be in place
// before slot 1 is asked about or filled.
bool QRNParameters::IsFormParam(uint32_t index) const {
  if (index >= GetCount()) return false;
  // GetZELTValue's datum is a form or a number by the kind in parameter 1.
  if (m_function == kGetZeltValueFunction) return IsZeltValueFormParameter(m_values[0], index);
  return ConditionFunctionTable::IsFormParameter(m_function, index);
}

// These are the types that an alias or a package data item can replace, and for which GetParamText
// falls back to the base object's editor ID.
bool QRNParameters::IsReferenceLike(uint32_t index) const {
  const int32_t type = GetType(index);
  return type == 4 || type == 6 || type == 24 || type == 26;
}

bool QRNParameters::IsStringParam(uint32_t index) const {
  return index < GetCount() && ConditionFunctionTable::IsStringParameter(m_function, index);
}

bool QRNParameters::IsVMVariableName(uint32_t index) const {
  return GetType(index) == int32_t(ConditionFunctionTable::kParamTypeVMVariableName);
}

// Tells whether the word is the ID of an alias or package data item in place of the parameter's
// own value. Aliases replace only reference-like parameters. Package data also replaces those that
// are not forms, such as a type 1 integer. A form parameter that is not reference-like is not
// bound in either mode, and other modes bind nothing.
bool QRNParameters::IsBound(uint32_t index, uint32_t mode) const {
  if (GetType(index) < 0) return false;
  switch (mode) {
    case kModeAliases: return IsReferenceLike(index);
    case kModePackageData: return IsReferenceLike(index) || !IsFormParam(index);
    default: return false;
  }
}

// Builds the two words of the file layout; SetFileWords takes them apart again. With three
// parameters, 0x12 and 0x34 share word 1 as 0x00340012 and the third fills word 2. Otherwise each
// word holds one slot, whether or not the function uses it.
void QRNParameters::GetFileWords(uint32_t mode, uint32_t* word1, uint32_t* word2) const {
  uint32_t words[kMaxParameters] = {};
  for (uint32_t i = 0; i < kMaxParameters; ++i) {
    uint32_t value = m_values[i];
    if (IsStringParam(i)) {
      // The text is stored apart from the words, so the word itself carries nothing.
      value = 0;
    } else if (m_forms[i] != nullptr && IsUnboundForm(i, mode)) {
      // The ID is asked of the form at this moment, so the stored word does not matter while a
      // form is attached.
      value = m_forms[i]->GetFormID();
    }
    words[i] = value;
  }
  if (GetCount() == 3) {
    *word1 = (words[0] & 0xFFFF) | (words[1] << 16);
    *word2 = words[2];
  } else {
    *word1 = words[0];
    *word2 = words[1];
  }
}

// The function must be set first, since its count decides the split: with three parameters
// 0x00340012 becomes 0x12 and 0x34. Only raw words come out of this; forms and strings are cleared
// and have to be set afterwards.
void QRNParameters::SetFileWords(uint32_t word1, uint32_t word2) {
  for (uint32_t i = 0; i < kMaxParameters; ++i) m_forms[i] = nullptr;
  FreeStrings();
  if (GetCount() == 3) {
    m_values[0] = word1 & 0xFFFF;
    m_values[1] = word1 >> 16;
    m_values[2] = word2;
  } else {
    // Kept as read, also for a function without parameters.
    m_values[0] = word1;
    m_values[1] = word2;
    m_values[2] = 0;
  }
  // A string parameter's text follows in its own sub-record.
  for (uint32_t i = 0; i < 2; ++i) {
    if (IsStringParam(i)) m_values[i] = 0;
  }
}

void QRNParameters::CopyTo(QRNParameters& other) const {
  // When copying onto itself, FreeStrings would empty the very strings that are about to be
  // copied.
  if (&other == this) return;
  other.FreeStrings();
  other = *this;
}

void QRNParameters::FreeStrings() {
  for (uint32_t i = 0; i < 2; ++i) {
    m_strings[i].clear();
    m_hasString[i] = false;
  }
}

bool QRNParameters::IsDifferent(const QRNParameters& other) const {
  // Past this test both sides have the same function, so asking this object about a slot's type
  // holds for the other too.
  if (m_function != other.m_function) return true;
  for (uint32_t i = 0; i < kMaxParameters; ++i) {
    if (i < 2 && IsStringParam(i)) {
      // A string parameter is compared by its text alone, without case: "Door" equals "door", and
      // neither the word nor the flag counts. Text kept in a slot that is not a string parameter
      // is compared exactly below, flag included.
      if (strcasecmp(m_strings[i].c_str(), other.m_strings[i].c_str()) != 0) return true;
      continue;
    }
    if (m_forms[i] != other.m_forms[i] || m_values[i] != other.m_values[i]) return true;
    if (i < 2 && (m_hasString[i] != other.m_hasString[i] || m_strings[i] != other.m_strings[i])) return true;
  }
  return false;
}

// Adds one use for each slot, so a form in two slots is added twice. RemoveFormUses mirrors this
// and must run with the same mode, function and forms, before any of them changes, or the uses
// will not balance.
void QRNParameters::AddFormUses(QRNForm* owner, uint32_t mode) const {
  if (owner == nullptr) return;
  for (uint32_t i = 0; i < kMaxParameters; ++i) {
    if (m_forms[i] != nullptr && IsUnboundForm(i, mode)) m_forms[i]->AddFormUser(owner);
  }
}

void QRNParameters::RemoveFormUses(QRNForm* owner, uint32_t mode) const {
  if (owner == nullptr) return;
  for (uint32_t i = 0; i < kMaxParameters; ++i) {
    if (m_forms[i] != nullptr && IsUnboundForm(i, mode)) m_forms[i]->RemoveFormUser(owner);
  }
}

// Forgets a form without touching its users; that is left to RemoveFormUses, which needs the
// pointer and so has to come first.
void QRNParameters::ClearForm(const QRNForm* form, uint32_t mode) {
  if (form == nullptr) return;
  for (uint32_t i = 0; i < kMaxParameters; ++i) {
    if (m_forms[i] == form && IsUnboundForm(i, mode)) {
      m_forms[i] = nullptr;
      // The word goes as well, because GetFileWords writes it when no form is attached and would
      // otherwise still save the old ID.
      m_values[i] = 0;
    }
  }
}

// Tries the readings in order: a bound ID, then a form, then a plain value shown by its type. A
// bound ID that leads nowhere gives an INVALID text, and a plain value without a known name stays
// "UNKNOWN".
std::string QRNParameters::GetParamText(uint32_t position, uint32_t mode, bool shortForm, const QRNForm* owner) const {
  const int32_t type = GetType(position);
  if (type < 0) return "UNKNOWN";
  char text[600] = "UNKNOWN";
  if (IsBound(position, mode)) {
    QXString name;
    if (mode == kModeAliases) {
      // The alias of the owner's quest (the quest itself, or a package's owning quest).
      const QRNQuest* quest = owner != nullptr ? GetOwnerQuest(owner) : nullptr;
      const VLTBaseAlias* alias = quest != nullptr ? quest->GetAliasByID(int32_t(Get(position))) : nullptr;
      const char* aliasName = alias != nullptr ? alias->GetName().c_str() : nullptr;
      // Covers an owner without a quest, an ID the quest does not have and an alias without a
      // name.
      if (aliasName == nullptr || aliasName[0] == '\0') return "INVALID ALIAS";
      std::snprintf(text, sizeof(text), "Alias: %s", aliasName);
      return text;
    }
    const IPackageOwner* package = AsPackageOwner(owner);
    const uint32_t word = Get(position);
    const VLTPackageDataList* list = GetOwnerPackageData(owner);
    // The range test must precede the narrowing to uint8_t: 259 would otherwise become 3 and show
    // the name of another item. The item must also exist, be of the kind the parameter accepts and
    // have a name.
    if (package == nullptr || list == nullptr || word > 254 ||
        !IsPackageDataOfKind(GetPackageDataType(position), list->GetByUniqueID(uint8_t(word))) ||
        !package->GetPackageDataName(uint8_t(word), name)) {
      return "INVALID";
    }
    return name.c_str();
  }
  if (IsUnboundForm(position, mode)) {
    const QRNForm* form = GetForm(position);
    if (form == nullptr) {
      uint32_t count = 0;
      const ScriptParamInfo* params = ConditionFunctionTable::GetParameters(m_function, &count);
      // For these two types an empty slot is shown as the target, whether or not the parameter is
      // optional. For other types the function table's optional mark decides between NONE and
      // INVALID.
      if (type == 4 || type == 6) return "[ TARGET ]";
      return params != nullptr && params[position].m_optional != 0 ? "NONE" : "INVALID";
    }
    const char* editorID = form->GetFormEditorID();
    // A reference without an editor ID of its own is shown by that of its base object, though the
    // type name in the long form is still the reference's.
    if ((editorID == nullptr || editorID[0] == '\0') && IsReferenceLike(position)) {
      QRNForm* reference = const_cast<QRNForm*>(form);
      if (QRNObjectREFR* asReference = reference->AsReference()) {
        if (const QRNForm* base = asReference->GetBaseObject()) editorID = base->GetFormEditorID();
      }
    }
    if (editorID != nullptr && editorID[0] != '\0') {
      if (shortForm) return editorID;
      std::snprintf(text, sizeof(text), "%s: '%s'", form->GetTypeName(), editorID);
    } else if (shortForm) {
      // With neither ID found the form ID stands in, padded to eight digits: 0x1A2B is shown as
      // (00001A2B).
      std::snprintf(text, sizeof(text), "(%08X)", form->GetFormID());
    } else {
      std::snprintf(text, sizeof(text), "%s: (%08X)", form->GetTypeName(), form->GetFormID());
    }
    return text;
  }
  const uint32_t word = Get(position);
  switch (IsBound(position, mode) ? -1 : type) {
    case 0:
    case 76: return GetString(position);
    case 1: std::snprintf(text, sizeof(text), "%i", int32_t(word)); break;
    case 2: std::snprintf(text, sizeof(text), "%.02f", double(QRNRecordBuffer::BitsFloat(word))); break;
    case 5: {
      const char* name = GetActorValueName(word);
      if (name != nullptr) return name;
      break;
    }
    case 8:
      // The word is the letter's code, so 88 prints X; 0 prints nothing and leaves "UNKNOWN".
      if (char(word) != '\0') std::snprintf(text, sizeof(text), "%c", char(word));
      break;
    case 23: std::snprintf(text, sizeof(text), "%d", int32_t(word)); break;
    case 28: {
      const char* name = GetCrimeTypeName(int32_t(word));
      if (name != nullptr) return name;
      break;
    }
    case 32: {
      // The object type by its factory's object name; none for unlisted factories.
      const IFormFactory* factory = IFormFactory::FindByObjectType(word);
      if (factory != nullptr && factory->GetObjectName() != nullptr) return factory->GetObjectName();
      break;
    }
    case 41: {
      const char* name = MiscStatManager::FindStatByCRC(word);
      if (name != nullptr) return name;
      break;
    }
    case 44: return GetZeltValueName(word);
    case 45: {
      // What the datum means depends on the kind in parameter 0, so that word is passed along.
      // Kinds whose datum is a form were dealt with above.
      const char* name = GetZeltValueDataName(Get(0), word);
      if (name != nullptr && name[0] != '\0') return name;
      break;
    }
    case 46: return GetEventDataFunctionText(GetOwnerEvent(owner), word);
    case 47: return GetEventMemberText(GetOwnerEvent(owner), word);
    case 48: return "N/A";
    case 73:
    case 74: {
      const char* name = type == 73 ? GetFurnitureAnimTypeName(word) : GetFurnitureEntryTypeName(word);
      if (name != nullptr) return name;
      break;
    }
    case 80: {
      const char* name = GetSkillUsageName(word);
      if (name != nullptr) return name;
      break;
    }
    default: {
      uint32_t count = 0;
      // The remaining types with a fixed list of names end here: type 54 with word 2 gives "Evil".
      // For a type without a list the count is 0 and the loop is skipped.
      const NamedValue* values = GetNamedValues(type, &count);
      for (uint32_t i = 0; i < count; ++i) {
        if (values[i].m_value == word) return values[i].m_name;
      }
      break;
    }
  }
  return text;
}

std::string QRNParameters::GetText(uint32_t mode, bool shortForm, const QRNForm* owner) const {
  const uint32_t count = GetCount();
  // Goes by the function's own count, so words kept for a function without parameters do not show.
  if (count == 0) return "NONE";
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += GetParamText(i, mode, shortForm, owner);
  }
  return text;
}

namespace {

// The machine's handle of the form, made by the recorded handle policy (the
// bare form ID before the editor's script machine has started).
QXScript::ObjectHandle ScriptHandleOf(const QRNForm* form) {
  if (const QXScript::IObjectHandlePolicy* policy = QXScriptObject::GetHandlePolicy()) {
    return policy->GetHandleForObject(0, form);
  }
  return QXScript::ObjectHandle(form->GetFormID());
}

// Adds the names of the numeric and boolean variables it visits.
class NumericVariableCollector : public QXScriptObjectTypeInfo::IVariableVisitor {
 public:
  // Keeps a reference to the caller's list, which must outlive the collector.
  explicit NumericVariableCollector(std::vector<std::string>& names) : m_names(names) {}
  uint32_t Visit(const QXFixedString& name, QXScriptVariable::TypeWord type, uint32_t) override {
    const uint32_t code = QXScriptVariable::GetRawType(type);
    // A range test, so it relies on the type codes from kInt to kBool lying next to each other.
    if (code >= QXScriptVariable::kInt && code <= QXScriptVariable::kBool && !name.IsNull()) {
      m_names.emplace_back(name.c_str());
    }
    return 1;
  }

 private:
  std::vector<std::string>& m_names;
};

// Reloads each bound script's type and collects its variables.
class BoundScriptVariableLister : public QXScript::IFindBoundObjectFunctor {
 public:
  BoundScriptVariableLister(QXScript::IScriptTypeQueries& queries, std::vector<std::string>& names)
      : m_queries(queries), m_names(names) {}
  // Answers false on every path, so no script counts as the one found and the search can go on
  // through all those bound to the form.
  bool operator()(const QXScriptBoundScript& script) override {
    const char* scriptName = script.GetScriptName().c_str();
    if (scriptName == nullptr) return false;
    if (!m_queries.ReloadScriptType(scriptName)) {
      // A failed reload is only reported; the type already known, if there is one, still supplies
      // the names.
      ReportWarning(WarningCategory::Scripts, "Failed to reload VM script '%s' to refresh data.", scriptName);
    }
    const QXScriptObjectTypeInfo::Pointer type = m_queries.GetScriptObjectType(scriptName);
    if (!type) return false;
    NumericVariableCollector collector(m_names);
    // Inherited variables are collected too, after the script's own. Names are appended as they
    // come, so two scripts with a variable of the same name give it twice.
    type->ForEachVariable(collector, QXScriptObjectTypeInfo::kOwnThenParents);
    return false;
  }

 private:
  QXScript::IScriptTypeQueries& m_queries;
  std::vector<std::string>& m_names;
};

}  // namespace

// Appends to names without clearing it, and leaves it as it was when there is no form or no script
// types are available.
void QRNParameters::CollectVMVariableNames(const QRNForm* form, std::vector<std::string>& names) {
  QXScript::IScriptTypeQueries* queries = QXScript::GetScriptTypeQueries();
  if (form == nullptr || queries == nullptr || !queries->HasScriptTypes()) return;
  BoundScriptVariableLister lister(*queries, names);
  queries->FindBoundObject(ScriptHandleOf(form), lister);
}

// Warns about a variable name that no script on the form in parameter 0 has; it changes nothing.
// Without script types it stays silent, since every name would then seem to be missing.
void QRNParameters::CheckVMVariableNames(uint32_t mode, const std::string& ownerText) const {
  QXScript::IScriptTypeQueries* queries = QXScript::GetScriptTypeQueries();
  if (queries == nullptr || !queries->HasScriptTypes() || !IsUnboundForm(0, mode)) return;
  const QRNForm* form = GetForm(0);
  if (form == nullptr) return;
  // Parameter 0 is the form and only two slots have strings, so 1 is the one index tested, and
  // only when the function has a second parameter.
  for (uint32_t i = 1; i < GetCount() && i < 2; ++i) {
    if (!IsVMVariableName(i) || GetString(i).empty()) continue;
    VMConditionalVariableExistsFunc exists(*queries, GetString(i).c_str());
    if (queries->FindBoundObject(ScriptHandleOf(form), exists)) continue;
    ReportWarning(WarningCategory::MasterFile,
                  "Unable to find variable %s on any VM scripts for form '%s' (%08X) in QRNConditionItem Parameter "
                  "Init for %s.",
                  GetString(i).c_str(), form->GetFormEditorID(), form->GetFormID(), ownerText.c_str());
  }
}

// Replaces the hook set before; null takes it out again.
void QRNParameters::InstallEditInDialogHook(EditHook hook) { g_parameterEditHook = hook; }

// The hook receives these parameters by reference and can change them in place. False means that
// no hook is installed or that the hook itself returned false.
bool QRNParameters::EditInDialog(HWND__* parent, QRNForm* owner, uint32_t mode) {
  return g_parameterEditHook != nullptr && g_parameterEditHook(parent, *this, owner, mode);
}

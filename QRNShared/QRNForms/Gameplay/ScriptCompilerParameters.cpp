// The parameters of commands and blocks (StandardCompile): u16 count of
// parameters given, then per parameter
//   a form          'r' u16 reference number
//   a string        u16 length, the bytes (no terminator)
//   a variable      'G' u16 reference (global) or 's'/'f' u16 index (after 'r' u16 for a quest's)
//   an integer      'n' i32;  a float 'z' f64
//   an axis         the upper-case letter (1 byte);  a misc stat u32 (CRC-32 of its name)
//   an enumeration  u16 value

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNParameters.h"
#include "QRNShared/Animation/AnimationGroupNameTable.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptShared.h"
#include "QRNShared/QRNForms/Gameplay/ScriptCompiler.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/FurnitureTypeNames.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/MiscStatManager.h"
#include "QXCore/QXCRC32.h"
#include "QXMain/MessageHandler.h"

namespace script_compiler {

namespace {

// Compiles the parameters of a command: GetCommandParameters looks up the description by opcode,
// RunCompileHandler picks the message-box compiler or StandardCompile, and StandardCompile walks
// the parameter list. For each parameter it reads a token, refuses variables where the type does
// not take them, and hands the token to CompileForm or CompileValue according to the type's
// m_isForm. Forms are written as reference numbers after CheckFormType has accepted them; other
// values are resolved to numbers or written as text. The helpers share line, whose parse offset
// and data length advance together, and buffer, which holds the reference list and the owning
// script. An error ends the walk at once, with the bytes written so far left in line.
constexpr uint32_t kMapMarkerBaseID = 0x10;
// This and the next two are function indexes, counted from ConditionFunctionTable::kFirstOpcode,
// not opcodes; GetCommandParameters subtracts that base before comparing.
constexpr uint16_t kShowMessage = 89;
constexpr uint16_t kEssentialDeathReload = 333;
constexpr uint16_t kShowWarning = 440;
// The limit is inclusive: 6 is accepted, 7 is not.
constexpr int kMaxCrimeType = 6;

// The form-type check of a form parameter: null when form passes, else the
// wording of the message.
const char* CheckFormType(uint32_t type, QRNForm* form, bool isPlayer) {
  // A null form gets type 0 and has neither reference nor base, so the cases below can be written
  // without testing form again, except where they call it.
  const uint8_t formType = form != nullptr ? form->GetFormTypeByte() : 0;
  QRNObjectREFR* reference = form != nullptr ? form->AsReference() : nullptr;
  QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  // A second of 0 means there is no second type. Without that test a null form, whose formType is
  // also 0, would pass every check that names a single type.
  auto is = [&](uint8_t first, uint8_t second = 0) { return formType == first || (second != 0 && formType == second); };
  switch (type) {
    case 3:
      return IsInventoryItemType(formType) ? nullptr : "inventory object";
    case 4:
      // The player arrives as a flag with a null form, so reference is null for it and the flag
      // has to be asked separately.
      return reference != nullptr || isPlayer ? nullptr : "object reference";
    case 6:
      // Must come before the test of reference, which is null for the player and would refuse it.
      if (isPlayer) return nullptr;
      if (reference == nullptr) return "object reference";
      return reference->HasNPCBase() ? nullptr : "actor";
    case 24:
      if (reference == nullptr) return "object reference";
      // A map marker has no form type of its own here; it is known by the ID of its base object.
      return base != nullptr && base->GetFormID() == kMapMarkerBaseID ? nullptr : "map marker";
    case 26:
      if (isPlayer) return nullptr;
      if (reference == nullptr) return "object reference";
      // The base decides, not the reference: a placed container or a placed NPC passes, while a
      // reference to another kind of object does not.
      return base != nullptr && (base->GetFormTypeByte() == kFormTypeCONT || base->GetFormTypeByte() == kFormTypeNPC_)
                 ? nullptr
                 : "container reference";
    case 7:
      return is(kFormTypeSPEL, kFormTypeBOOK) ? nullptr : "spell item";
    case 9: {
      // The cast is made only once the type byte says the form is a cell; for anything else cell
      // is null and the check fails.
      const auto* cell = is(kFormTypeCELL) ? static_cast<QRNObjectCELL*>(form) : nullptr;
      return cell != nullptr && cell->IsInterior() ? nullptr : "interior cell";
    }
    case 11:
      return is(kFormTypeSPEL, kFormTypeENCH) || is(kFormTypeSCRL, kFormTypeALCH) || is(kFormTypeINGR) ? nullptr
                                                                                                       : "magic item";
    case 12:
      return is(kFormTypeSOUN) ? nullptr : "sound";
    case 13:
      return is(kFormTypeDIAL) ? nullptr : "topic";
    case 14:
      return is(kFormTypeQUST) ? nullptr : "info";
    case 15:
      return is(kFormTypeRACE) ? nullptr : "race";
    case 16:
      return is(kFormTypeCLAS) ? nullptr : "class";
    case 17:
      return is(kFormTypeFACT) ? nullptr : "faction";
    case 19:
      return is(kFormTypeGLOB) ? nullptr : "global";
    case 20:
      return is(kFormTypeFURN, kFormTypeFLST) ? nullptr : "furniture object/list";
    case 21:
      return form != nullptr && form->IsObject() ? nullptr : "object";
    case 25:
      return is(kFormTypeNPC_) ? nullptr : "actor base";
    case 27:
      return is(kFormTypeWRLD) ? nullptr : "worldspace";
    case 29:
      return is(kFormTypePACK) ? nullptr : "package";
    case 30:
      return is(kFormTypeCSTY) ? nullptr : "combat style";
    case 31:
      return is(kFormTypeMGEF) ? nullptr : "effect setting";
    case 33:
      return is(kFormTypeWTHR) ? nullptr : "weather";
    case 34:
      return is(kFormTypeNPC_) ? nullptr : "NPC";
    case 35:
      return is(kFormTypeNPC_, kFormTypeFACT) ? nullptr : "owner";
    case 36:
      return is(kFormTypeEFSH) ? nullptr : "Effect Shader";
    case 37:
      return is(kFormTypeFLST) ? nullptr : "form list";
    case 38:
      return is(kFormTypeMICN) ? nullptr : "menu icon";
    case 39:
      return is(kFormTypePERK) ? nullptr : "perk";
    case 40:
      return is(kFormTypeNOTE) ? nullptr : "note";
    case 42:
      return is(kFormTypeIMAD) ? nullptr : "Imagespace Modifier";
    case 43:
      return is(kFormTypeIMGS) ? nullptr : "Imagespace";
    case 49:
      return is(kFormTypeVTYP, kFormTypeFLST) ? nullptr : "VoiceType/FormList";
    case 50:
      return is(kFormTypeECZN) ? nullptr : "encounter zone";
    case 51:
      return is(kFormTypeIDLE) ? nullptr : "Idle form";
    case 52:
      return is(kFormTypeMESG) ? nullptr : "message";
    case 53:
      return IsInventoryItemType(formType) || is(kFormTypeFLST) ? nullptr : "inventory object";
    case 55:
      return is(kFormTypeEQUP) ? nullptr : "EquipSlot";
    case 56:
      // Both a bound object and a form list are taken. IsBoundObject is called on form, hence the
      // null test in front.
      return (form != nullptr && form->IsBoundObject()) || is(kFormTypeFLST) ? nullptr : "object";
    case 57:
      return is(kFormTypeMUSC) ? nullptr : "music type";
    case 59:
      return is(kFormTypeKYWD) ? nullptr : "keyword";
    case 60:
      return is(kFormTypeLCRT) ? nullptr : "location ref type";
    case 61:
      return is(kFormTypeLCTN) ? nullptr : "location";
    case 62:
    case 81:
      // The reverse of the other checks: a reference or the player is what gets refused.
      // CompileForm has its own message for these two types and does not use this wording.
      return reference == nullptr && !isPlayer ? nullptr : "form";
    case 64:
      return is(kFormTypeSHOU) ? nullptr : "Shout";
    case 65:
      return is(kFormTypeWOOP) ? nullptr : "Word of Power";
    case 67:
      return is(kFormTypeSCEN) ? nullptr : "VLTScene";
    case 69:
      return is(kFormTypeASTP) ? nullptr : "VLTAssociationType";
    case 77:
      return is(kFormTypeRFCT) ? nullptr : "VLTReferenceEffect";
    case 79:
      return is(kFormTypeSNCT) ? nullptr : "sound category type";
    case 82:
      return is(kFormTypeREGN) ? nullptr : "Region";
    case 83:
      return is(kFormTypeAACT) ? nullptr : "VLTAction";
    default:
      // A type without a case of its own accepts whatever form was named.
      return nullptr;
  }
}

// The value of name in an enumeration list (ignoring case); false when none.
bool FindNamedValue(int32_t type, const char* name, uint32_t& value) {
  // Starts at 0 so that the loop has nothing to do when no count is filled in. On a miss, value
  // keeps what the caller had in it.
  uint32_t count = 0;
  const QRNParameters::NamedValue* values = QRNParameters::GetNamedValues(type, &count);
  for (uint32_t i = 0; i < count; ++i) {
    if (strcasecmp(values[i].m_name, name) != 0) continue;
    value = values[i].m_value;
    return true;
  }
  return false;
}

// Looks up name, ignoring case, and moves the table's value down by shift bits. Shift 0 gives the
// value as it stands; with shift 16 a marker of 0x40000 comes out as 4. value is left alone when
// nothing matches.
bool FindFurnitureType(const FurnitureTypeName* names, uint32_t count, uint32_t shift, const char* name,
                       uint32_t& value) {
  for (uint32_t i = 0; i < count; ++i) {
    if (strcasecmp(names[i].m_name, name) != 0) continue;
    value = names[i].m_value >> shift;
    return true;
  }
  return false;
}

// The form type whose factory's object name is the text (ignoring case).
class FindFormTypeHelper : public IFormFactory::IFactoryVisitor {
 public:
  // Only the pointer is kept, so the text must outlive the walk over the factories.
  explicit FindFormTypeHelper(const char* name) : m_name(name) {}
  uint32_t Visit(IFormFactory* factory) override {
    const char* objectName = factory->GetObjectName();
    // 1 asks for the next factory and 0 ends the walk, so the first match wins. A factory without
    // an object name is passed over before the comparison, which cannot take null.
    if (objectName == nullptr || strcasecmp(objectName, m_name) != 0) return 1;
    m_formType = factory->GetFormType();
    m_found = true;
    return 0;
  }
  const char* m_name;
  uint8_t m_formType = 0;
  // Kept apart from m_formType, whose starting value of 0 could not by itself tell a miss from a
  // hit.
  bool m_found = false;
};

// The registered misc statistic called name (ignoring case), as registered.
class FindMiscStat : public MiscStatManager::IMiscStatVisitor {
 public:
  explicit FindMiscStat(const char* name) : m_name(name) {}
  uint32_t Visit(const char* name, const char*, uint32_t, uint32_t, bool) override {
    if (strcasecmp(name, m_name) != 0) return 1;
    // Keeps the registered spelling rather than the script's, because the caller computes a CRC
    // from it without changing case. Two scripts that write the name in different case thus get
    // the same number.
    m_found = name;
    return 0;
  }
  const char* m_name;
  const char* m_found = nullptr;
};

// A variable token's encoding; false when it has none.
bool WriteVariable(ScriptLine& line, const ScriptToken& token) {
  // A global has no variable index, so the reference number is the whole encoding, three bytes.
  if (token.m_kind == 'G') return line.WriteU8('G') && line.WriteU16(token.m_refIndex);
  // The prefix reference must precede the variable, since it says whose variable the index belongs
  // to. With a prefix the encoding takes six bytes, without one three.
  if (token.m_hasPrefix && !(line.WriteU8('r') && line.WriteU16(token.m_refIndex))) return false;
  return line.WriteU8(uint8_t(token.m_kind)) && line.WriteU16(uint16_t(token.m_varIndex));
}

// The same three kinds that the message-box commands accept for their specifiers.
bool IsVariable(const ScriptToken& token) { return token.m_kind == 's' || token.m_kind == 'f' || token.m_kind == 'G'; }

// One parameter of a type that is no form.
bool CompileValue(const ScriptParamInfo& param, const ScriptToken& token, ScriptLine& line,
                  ScriptCompileBuffer& buffer) {
  const char* text = token.m_text.c_str();
  const char* label = param.m_name;
  // Cases that end in break leave their number here for the shared 16-bit write at the end; cases
  // with another width write for themselves and return.
  uint32_t value = 0;
  switch (param.m_type) {
    case 0:
      // The length comes first because no terminator follows; an empty text is written as length 0
      // and no bytes.
      if (!line.WriteU16(uint16_t(token.m_text.size())) || !line.Write(text, uint32_t(token.m_text.size()))) {
        return ReportLineTooLong(buffer);
      }
      return true;
    // Types 1 and 23 take an integer and type 2 a float. A variable is tried first and may be of
    // either kind; for type 1 the literal 42 becomes 'n' and a 32-bit 42, five bytes in all.
    case 1:
    case 23:
    case 2: {
      bool written = false;
      if (IsVariable(token)) {
        written = WriteVariable(line, token);
      } else if (param.m_type != 2 && IsIntegerLiteral(text)) {
        written = line.WriteU8('n') && line.WriteU32(uint32_t(int32_t(std::strtol(text, nullptr, 10))));
      } else if (param.m_type == 2 && IsDecimalLiteral(text)) {
        written = line.WriteU8('z') && line.WriteDouble(std::strtod(text, nullptr));
      } else {
        return ReportScriptError(buffer, "Unknown variable '%s' for parameter %s.%s", text, label, kNotSaved);
      }
      return written || ReportLineTooLong(buffer);
    }
    case 5:
      value = FindActorValueByName(text);
      // Valid numbers run from 0 to 163; anything above counts as an unknown name.
      if (value >= 164) {
        return ReportScriptError(buffer, "Invalid actor value '%s' for parameter %s.%s", text, label, kNotSaved);
      }
      break;
    case 8: {
      // Clearing bit 0x20 turns a lower-case letter into upper case: 'x' is 0x78 and becomes 0x58,
      // 'X'. Upper-case letters lack that bit and stay the same.
      const char axis = char(text[0] & ~0x20);
      if (axis != 'X' && axis != 'Y' && axis != 'Z') {
        return ReportScriptError(buffer, "Axis (X,Y,Z) required for parameter %s.%s", label, kNotSaved);
      }
      return line.WriteU8(uint8_t(axis)) || ReportLineTooLong(buffer);
    }
    case 10:
      value = AnimationGroupNameTable::FindGroup(text);
      // Two tests, because the marker for no group is refused as well as a number past the table.
      if (value >= AnimationGroupNameTable::kGroupCount || value == AnimationGroupNameTable::kNoGroup) {
        return ReportScriptError(buffer, "Animation group \"%s\" not found for parameter %s.%s", text, label,
                                 kNotSaved);
      }
      break;
    case 18:
      if (!FindNamedValue(18, text, value)) {
        return ReportScriptError(buffer, "Sex (Male, Female) required for parameter %s.%s", label, kNotSaved);
      }
      break;
    case 28:
      // The literal test runs first, so strtol only sees text that is a number, and the range is
      // checked before the value becomes unsigned.
      if (!IsIntegerLiteral(text) || std::strtol(text, nullptr, 10) < 0 ||
          std::strtol(text, nullptr, 10) > kMaxCrimeType) {
        return ReportScriptError(buffer,
                                 "Invalid crime type '%s' for parameter %s.  Crime type must be a numeric value from "
                                 "0-%d.%s",
                                 text, label, kMaxCrimeType, kNotSaved);
      }
      value = uint32_t(std::strtol(text, nullptr, 10));
      break;
    case 32: {
      FindFormTypeHelper helper(text);
      IFormFactory::VisitFactories(helper);
      if (!helper.m_found) {
        return ReportScriptError(buffer, "Form Type \"%s\" not found for parameter %s.%s", text, label, kNotSaved);
      }
      // The script's type name is replaced by the numeric form type, so the name itself does not
      // reach the data.
      value = helper.m_formType;
      break;
    }
    case 41: {
      FindMiscStat finder(text);
      MiscStatManager::ForEach(finder);
      if (finder.m_found == nullptr) {
        return ReportScriptError(buffer, "Invalid misc stat '%s' for parameter %s.%s", text, label, kNotSaved);
      }
      uint32_t crc = 0;
      CalculateCRC32ForString(crc, finder.m_found, CRC32StringMode::AsIs);
      // A CRC needs 32 bits, so this case writes it here instead of going on to the 16-bit write.
      return line.WriteU32(crc) || ReportLineTooLong(buffer);
    }
    case 54:
    case 58:
    case 66:
    case 68:
    case 70:
      // The parameter type itself selects the list of names, so these types differ only in the
      // wording of the error.
      if (!FindNamedValue(int32_t(param.m_type), text, value)) {
        const char* wording = param.m_type == 54   ? "alignment"
                              : param.m_type == 58 ? "CriticalStage"
                              : param.m_type == 66 ? "Relationship Rank"
                              : param.m_type == 68 ? "Casting Source"
                                                   : "Ward State";
        return ReportScriptError(buffer, "Invalid %s '%s' for parameter %s.%s", wording, text, label, kNotSaved);
      }
      break;
    case 63: {
      // Alias names mean something only within one quest, so the script must belong to one. A
      // buffer without a script ends in the same error as a script without a quest.
      QRNForm* quest = buffer.m_script != nullptr ? buffer.m_script->GetParentQuest() : nullptr;
      if (quest == nullptr || quest->GetFormTypeByte() != kFormTypeQUST) {
        return ReportScriptError(buffer, "No owner quest on script for parameter %s.%s", label, kNotSaved);
      }
      const VLTBaseAlias* alias = static_cast<QRNQuest*>(quest)->GetAliasByName(text);
      if (alias == nullptr) {
        return ReportScriptError(buffer, "Invalid Alias '%s' for parameter %s in owner quest '%s'.%s", text, label,
                                 quest->GetFormEditorID(), kNotSaved);
      }
      // The alias ID is stored, not the name, so renaming the alias afterwards does not change
      // compiled data.
      value = uint32_t(alias->GetAliasID());
      break;
    }
    case 73:
      if (!FindFurnitureType(kFurnitureAnimTypes, kFurnitureAnimTypeCount, 0, text, value)) {
        return ReportScriptError(buffer, "Invalid Furniture Anim Type '%s' for parameter %s.%s", text, label,
                                 kNotSaved);
      }
      break;
    case 74:
      // The entry types are kept as marker bits from 0x10000 up; scripts number them from 1.
      if (!FindFurnitureType(kFurnitureEntryTypes, kFurnitureEntryTypeCount, 16, text, value)) {
        return ReportScriptError(buffer, "Invalid Furniture Entry Type '%s' for parameter %s.%s", text, label,
                                 kNotSaved);
      }
      break;
    case 80:
      value = FindSkillUsage(text);
      // Valid numbers run from 0 to 4.
      if (value >= 5) {
        return ReportScriptError(buffer, "Invalid SkillAction '%s' for parameter %s.%s", text, label, kNotSaved);
      }
      break;
    default:
      ReportWarning(WarningCategory::Scripts, "Param type '%u' unimplemented in ScriptCompiler::StandardCompile.",
                    param.m_type);
      return false;
  }
  // Only the low 16 bits are kept. The report is made only when the write fails.
  return line.WriteU16(uint16_t(value)) || ReportLineTooLong(buffer);
}

// One form parameter.
bool CompileForm(const ScriptParamInfo& param, ScriptToken& token, ScriptLine& line, ScriptCompileBuffer& buffer) {
  const char* label = param.m_name;
  // Refused before AddReference, so these types add nothing to the reference list.
  if (param.m_type == 44 || param.m_type == 48) {
    ReportWarning(WarningCategory::Scripts,
                  "Param type '%u' (referenced object) unimplemented in ScriptCompiler::StandardCompile.",
                  param.m_type);
    return false;
  }
  if (!AddReference(buffer, token, false, false)) {
    return ReportScriptError(buffer, "Item '%s' not found for parameter %s.%s", token.m_text.c_str(), label, kNotSaved);
  }
  // The entry, not the token, is checked from here on, since it tells a form, a reference variable
  // and the player apart.
  const ScriptRefObject* entry = GetRefObject(buffer, token.m_refIndex);
  // A reference variable gets its form only when the script runs, so there is nothing to check yet
  // and its number is written as it is.
  const bool isReferenceVariable = entry != nullptr && entry->m_variableIndex != 0;
  if (!isReferenceVariable) {
    // The player's entry carries an ID but no form, so it is recognised by the two together.
    const bool isPlayer = entry != nullptr && entry->m_form == nullptr && entry->m_formID == kPlayerReferenceID;
    if (const char* wording = CheckFormType(param.m_type, entry != nullptr ? entry->m_form : nullptr, isPlayer)) {
      // For these types the fault is that the item is a reference, so the usual message with the
      // wanted kind would not fit.
      if (param.m_type == 62 || param.m_type == 81) {
        return ReportScriptError(buffer, "Form '%s' for parameter %s is a reference, which is not allowed%s",
                                 token.m_text.c_str(), label, kNotSaved);
      }
      if (param.m_type == 51) {
        return ReportScriptError(buffer, "Invalid Idle form'%s' for parameter %s.%s", token.m_text.c_str(), label,
                                 kNotSaved);
      }
      return ReportScriptError(buffer, "Invalid %s '%s' for parameter %s.%s", wording, token.m_text.c_str(), label,
                               kNotSaved);
    }
  }
  return (line.WriteU8('r') && line.WriteU16(token.m_refIndex)) || ReportLineTooLong(buffer);
}

}  // namespace

// Fills out from the condition functions or, failing that, from the console commands. out is reset
// first, so nothing of an earlier lookup remains, and a return of false leaves it at its defaults.
bool GetCommandParameters(uint32_t opcode, CommandParameters& out) {
  out = CommandParameters();
  if (const ConditionFunction* function = ConditionFunctionTable::GetFunctionByOpcode(opcode)) {
    // Parameters are looked up by index: an opcode 440 above kFirstOpcode gives index 440.
    const uint16_t index = uint16_t(opcode - ConditionFunctionTable::kFirstOpcode);
    out.m_params = ConditionFunctionTable::GetScriptParameters(index, &out.m_count, &out.m_known);
    out.m_referenceFunction = function->m_referenceFunction != 0;
    out.m_name = function->m_name;
    // 1, 2 and 3 are the values RunCompileHandler switches on; 0 leads to StandardCompile.
    out.m_messageBox = index == kShowWarning ? 1 : index == kShowMessage ? 2 : index == kEssentialDeathReload ? 3 : 0;
    return true;
  }
  if (const ScriptCommandInfo* console = QRNScriptShared::GetConsoleCommandByOpcode(opcode)) {
    // A console command without a parameter table is marked as not known, though the lookup itself
    // still succeeds.
    out.m_known = console->m_params != nullptr;
    out.m_count = console->m_paramCount;
    out.m_params = console->m_params;
    out.m_referenceFunction = console->m_referenceFunction != 0;
    out.m_name = console->m_longName;
    return true;
  }
  return false;
}

// Turns m_messageBox into the two flags of MessageBoxCompile: 1 is a literal text, 2 a message
// form with a time, 3 a message form with button texts.
bool RunCompileHandler(const CommandParameters& command, ScriptLine& line, ScriptCompileBuffer& buffer) {
  switch (command.m_messageBox) {
    case 1:
      return ScriptCompiler::MessageBoxCompile(command.m_params, line, buffer, false, true);
    case 2:
      return ScriptCompiler::MessageBoxCompile(command.m_params, line, buffer, false, false);
    case 3:
      return ScriptCompiler::MessageBoxCompile(command.m_params, line, buffer, true, false);
    default:
      return ScriptCompiler::StandardCompile(command.m_count, command.m_params, line, buffer);
  }
}

}  // namespace script_compiler

// params must hold at least paramCount entries. The text is consumed from line.m_parseOffset
// onward, so the caller has to place the offset behind the command's name first.
bool ScriptCompiler::StandardCompile(uint32_t paramCount, const ScriptParamInfo* params, ScriptLine& line,
                                     ScriptCompileBuffer& buffer) {
  using namespace script_compiler;
  // 1. The count, patched when optional parameters are left out.
  const uint32_t countAt = line.m_dataLength;
  // Written as if every parameter were given. With three parameters of which the last is optional
  // and absent, the 3 becomes 2 further down.
  if (!line.WriteU16(uint16_t(paramCount))) return ReportLineTooLong(buffer);
  // 2. to 5. Each parameter in order.
  for (uint32_t i = 0; i < paramCount; ++i) {
    const ScriptParamInfo& param = params[i];
    // May be null for an unknown type; it is then treated as one that takes no variable and is no
    // form.
    const ScriptParamTypeInfo* type = ConditionFunctionTable::GetParamType(param.m_type);
    const bool allowsVariable = type != nullptr && type->m_allowsVariable != 0;
    ScriptToken token;
    const int read = ReadToken(buffer, token, line.m_text, line.m_parseOffset, allowsVariable, false);
    if (read < 0) return false;
    if (read == 0) {
      // i parameters have been written at this point, so i is the true count. The return also
      // drops the parameters after this one, as there is no text left for them.
      if (param.m_optional != 0) {
        // Low byte first, over the two bytes reserved at countAt.
        line.m_data[countAt] = uint8_t(i);
        line.m_data[countAt + 1] = uint8_t(i >> 8);
        return true;
      }
      return ReportScriptError(buffer, "Missing parameter %s.%s", param.m_name, kNotSaved);
    }
    if (!allowsVariable) {
      char kind = 0;
      const bool isLocal = IsLocalVariableName(buffer, token.m_text.c_str(), &kind, nullptr);
      bool isReferenceVariable = false;
      // Names are compared without regard to case.
      for (const ScriptRefObject& entry : buffer.m_refObjects) {
        if (entry.m_variableIndex != 0 && strcasecmp(entry.m_name.c_str(), token.m_text.c_str()) == 0) {
          isReferenceVariable = true;
        }
      }
      // The one exception is a reference variable given for a form parameter: it is written as a
      // reference like a named form. An integer or float variable is refused even there.
      if (isLocal && !(isReferenceVariable && type != nullptr && type->m_isForm != 0)) {
        return ReportScriptError(buffer, "Parameter %s may not be a variable.%s", param.m_name, kNotSaved);
      }
    }
    const bool compiled = type != nullptr && type->m_isForm != 0 ? CompileForm(param, token, line, buffer)
                                                                 : CompileValue(param, token, line, buffer);
    if (!compiled) return false;
  }
  // 6. Nothing may follow the last parameter of a statement.
  if (buffer.m_expressionDepth == 0 && line.m_text.find_first_not_of(" \t,", line.m_parseOffset) != std::string::npos) {
    return ReportScriptError(buffer, "Expected end of line.%s", kNotSaved);
  }
  return true;
}

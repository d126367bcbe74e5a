#include "QRNShared/QRNForms/Gameplay/GameSetting.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingFactory.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

#include <cstring>

namespace {

// Writes a MASTERFILE line for every value a GMST record gives a setting.
SettingT<INISettingCollection> bWarnOnGameSettingLoad(false, "bWarnOnGameSettingLoad:General");

void WarnOfLoadedValue(const GameSetting& setting) {
  if (!bWarnOnGameSettingLoad.GetBool()) return;
  // The editor ID; a setting made for its record keeps out of the editor-ID map: its name.
  const char* name = setting.GetFormEditorID();
  if (name == nullptr || name[0] == '\0') name = setting.GetName() != nullptr ? setting.GetName() : "";
  switch (setting.Setting::GetType()) {
    case Setting::kString:
      ReportWarning(WarningCategory::MasterFile, "GameSetting loaded\t%s\t%s", name,
                    setting.GetString() != nullptr ? setting.GetString() : "");
      break;
    case Setting::kFloat:
      ReportWarning(WarningCategory::MasterFile, "GameSetting loaded\t%s\t%.4f", name, double(setting.GetFloat()));
      break;
    case Setting::kBool:
      ReportWarning(WarningCategory::MasterFile, "GameSetting loaded\t%s\t%d", name, int(setting.GetBool()));
      break;
    case Setting::kInt:
      ReportWarning(WarningCategory::MasterFile, "GameSetting loaded\t%s\t%d", name, setting.GetInt());
      break;
    default: break;
  }
}

GameSetting::DialogFunctions g_gameSettingDialogFunctions;

// A setting that joins the saved data needs a form ID of the data handler's.
void GiveGameSettingFormID(GameSetting* setting) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr && setting->GetFormID() == 0) {
    setting->SetFormID(handler->GetNextID(), true);
  }
}

}  // namespace

void GameSetting::TakeFormIDWhenMissing() { GiveGameSettingFormID(this); }

void GameSetting::SetDialogFunctions(const DialogFunctions& functions) { g_gameSettingDialogFunctions = functions; }

bool GameSetting::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  return g_gameSettingDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void GameSetting::SetFormDialog(HWND window) { g_gameSettingDialogFunctions.SetFormDialog(this, window); }

void GameSetting::GetFormDialog(HWND window) { g_gameSettingDialogFunctions.GetFormDialog(this, window); }

void GameSetting::CloseFormDialog(HWND window) { g_gameSettingDialogFunctions.CloseFormDialog(this, window); }

void GameSetting::Register() {
  GameSettingCollection::GetSingleton()->Add(this);
  // The form part's allocations (the editor-ID map entry) are counted as forms (context 97).
  MemoryContextTracker context(97, true, __FILE__, __LINE__);
  SetFormType(kFormTypeGMST);
  SetEditorID(GetName());
}

GameSetting::GameSetting() : Setting(int32_t(0), nullptr), QRNFormIDListView() { SetFormType(kFormTypeGMST); }

GameSetting::~GameSetting() {
  GameSettingCollection::GetSingleton()->Remove(this);
  SetAltered(false);
}

bool GameSetting::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeGMST) {
    return false;
  }
  ReadRecordHeader(file);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID && GetName() == nullptr) {
      // The name gives the value's type: a setting without one takes its
      // record's. It stays out of the editor-ID map, where the program's own
      // setting of that name stands.
      char name[512];
      name[0] = '\0';
      file->GetChunkData(name, sizeof(name));
      const uint32_t size = file->GetChunkSize();
      name[size < sizeof(name) ? size : sizeof(name) - 1] = '\0';
      m_recordName = name;
      SetNameWhenUnnamed(m_recordName.c_str());
      continue;
    }
    if (code == kVMAD) {
      LoadScriptData(file);
      continue;
    }
    if (code == kOBND) {
      LoadObjectBounds(file);
      continue;
    }
    if (code != kDATA) {
      continue;
    }
    if (Setting::GetType() == Setting::kString) {
      m_localizedText.Load(file);
      SetString(m_localizedText.GetText());
      WarnOfLoadedValue(*this);
      continue;
    }
    uint32_t bits = 0;
    if (!file->GetChunkDataUInt32(&bits)) {
      continue;
    }
    switch (Setting::GetType()) {
      case Setting::kBool: SetBool(bits != 0); break;
      case Setting::kChar: SetChar(char(bits & 0xFF)); break;
      default: SetUnsigned(bits); break;  // float bits, integers and colours alike
    }
    WarnOfLoadedValue(*this);
  }
  return true;
}

void GameSetting::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<GameSetting*>(source);
  if (other == nullptr || other == this || other->GetName() == nullptr) {
    return;
  }
  const Setting::Type type = other->Setting::GetType();
  if (IsTemporary()) {
    // The list window's working copy shows settings of every type: it takes
    // the default name of the other's type, which gives it that type.
    const char* defaultName = nullptr;
    switch (type) {
      case Setting::kBool: defaultName = "bDefault"; break;
      case Setting::kInt: defaultName = "iDefault"; break;
      case Setting::kFloat: defaultName = "fDefault"; break;
      case Setting::kString: defaultName = "sDefault"; break;
      default:
        ReportWarning(WarningCategory::Forms, "Unknown GameSetting type encountered in GameSetting::Copy.");
        return;
    }
    if (type != Setting::kString || !OwnsNameBlock()) {
      ClearNameAndValue();
      m_recordName = defaultName;
      SetNameWhenUnnamed(m_recordName.c_str());
    }
  } else if (GetName() == nullptr) {
    // A setting made without a name (a record read on its own) takes the first it copies.
    m_recordName = other->GetName();
    SetNameWhenUnnamed(m_recordName.c_str());
  }
  if (Setting::GetType() != type) {
    ReportWarning(WarningCategory::Forms, "Non-temporary GameSetting changing type during copy!!");
    return;
  }
  if (type == Setting::kString) {
    m_localizedText = other->m_localizedText;
    SetString(other->GetString());
  } else {
    SetUnsigned(other->GetUnsigned());
  }
  if (!IsTemporary()) {
    GiveGameSettingFormID(this);
  }
}

bool GameSetting::IsDifferentForm(QRNForm* other) {
  auto* setting = dynamic_cast<GameSetting*>(other);
  if (setting == nullptr) {
    return true;
  }
  // A working copy of another type copied none of this setting: nothing of it to keep.
  if (Setting::GetType() != setting->Setting::GetType()) {
    return false;
  }
  if (Setting::GetType() == Setting::kString) {
    const char* mine = GetString() != nullptr ? GetString() : "";
    const char* theirs = setting->GetString() != nullptr ? setting->GetString() : "";
    return std::strcmp(mine, theirs) != 0;
  }
  return GetUnsigned() != setting->GetUnsigned();
}

void GameSetting::SaveData() {
  BeginRecord();
  const char* editorID = GetEditorID().c_str();
  if ((editorID == nullptr || editorID[0] == '\0') && !m_recordName.empty()) {
    AddChunk(kEDID, m_recordName.c_str(), static_cast<uint32_t>(m_recordName.size()) + 1);
  }
  if (Setting::GetType() == Setting::kString) {
    if (!m_localizedText.EqualsText(GetString())) {
      m_localizedText.SetText(GetString());
    }
    m_localizedText.Save(kDATA, true, false);
  } else {
    const uint32_t bits = Setting::GetType() == Setting::kBool ? (GetBool() ? 1u : 0u) : GetUnsigned();
    AddUInt32Chunk(kDATA, bits, false);
  }
  EndRecord();
}

void RegisterGameSettingFactory() {
  // Made on the first call (from start-up), not by static initialisation.
  static GameSettingFactory factory;
}

void AssignIDsToStringSettings() {
  GameSettingCollection::GetSingleton()->ForEachSetting([](Setting* setting) {
    auto* gameSetting = dynamic_cast<GameSetting*>(setting);
    if (gameSetting == nullptr || gameSetting->Setting::GetType() != Setting::kString || gameSetting->GetFormID() != 0) {
      return;
    }
    GiveGameSettingFormID(gameSetting);
    ReportWarning(WarningCategory::Default, "Assigning ID for GameSetting '%s'.", gameSetting->GetName());
    if (!gameSetting->TryCheckOut()) {
      ReportWarning(WarningCategory::Default, "-could not check out");
    }
  });
}

namespace {

// The settings the program reads by name, with their defaults; a data
// file's GMST record of the same name replaces the value.
constexpr GameSettingTableEntry kGameSettings[] = {
    FloatGameSetting("fLargeRefMinSize", 1024.0f),
    // How water lifts bipeds' body parts (the physics glue's buoyancy factor).
    FloatGameSetting("fBuoyancyMultBody", 1.0f),
    FloatGameSetting("fBuoyancyMultExtremity", -0.3f),
    // The water's damping of what floats in it (the water collision).
    FloatGameSetting("fSubmergedMaxSpeed", 2.0f),
    FloatGameSetting("fSubmergedLinearDampingH", 2.0f),
    FloatGameSetting("fSubmergedLinearDampingV", 4.0f),
    FloatGameSetting("fSubmergedAngularDamping", 0.75f),
    FloatGameSetting("fSubmergedLODDistance", 384.0f),
    FloatGameSetting("fSubmergedMaxWaterDistance", 48.0f),
    FloatGameSetting("fAutoDoorActivateDistance", 350.0f),
    // How far from an automatic load door the path search lets actors fade.
    FloatGameSetting("fDistanceFadeActorAutoLoadDoor", 150.0f),
    TextGameSetting("sDefaultCubeMap", "Cubemaps\\CaveGreenCube_e.dds"),
    IntGameSetting("iLockLevelMaxVeryEasy", 0),
    IntGameSetting("iLockLevelMaxEasy", 25),
    IntGameSetting("iLockLevelMaxAverage", 50),
    IntGameSetting("iLockLevelMaxHard", 75),
    IntGameSetting("iLockLevelMaxVeryHard", 100),
    IntGameSetting("iLockLevelMaxImpossible", 255),
    // The most buttons the message dialog lets a message box have.
    IntGameSetting("iMessageBoxMaxItems", 10),
    // What the object, magic and actor forms read.
    FloatGameSetting("fAIMeleeHandMult", 1.3f),
    FloatGameSetting("fAIMeleeWeaponMult", 2.0f),
    FloatGameSetting("fBleedoutDefault", 0.2f),
    FloatGameSetting("fCombatBoundWeaponDPSBonus", 100000.0f),
    FloatGameSetting("fCombatDPSBowSpeedMult", 0.2f),
    FloatGameSetting("fCombatDPSMeleeSpeedMult", 1.0f),
    FloatGameSetting("fCombatHitConeAngle", 35.0f),
    FloatGameSetting("fCrimeGoldSteal", 0.5f),
    FloatGameSetting("fDamagePCSkillMax", 3.0f),
    FloatGameSetting("fDamagePCSkillMin", 1.0f),
    FloatGameSetting("fDamageSkillMax", 3.0f),
    FloatGameSetting("fDamageSkillMin", 1.0f),
    FloatGameSetting("fDamageUnarmedPenalty", 0.2f),
    FloatGameSetting("fDamageWeaponMult", 1.0f),
    FloatGameSetting("fDefaultBowSpeedBonus", 0.5f),
    // The NPCs' calculated statistics and face parts.
    IntGameSetting("iAVDAutoCalcSkillMax", 100),
    IntGameSetting("iAVDSkillStart", 15),
    IntGameSetting("iAVDSkillsLevelUp", 10),
    IntGameSetting("iAVDhmsLevelUp", 10),
    FloatGameSetting("fPCHealthLevelBonus", 5.0f),
    FloatGameSetting("fNPCHealthLevelBonus", 5.0f),
    FloatGameSetting("fNPCGeneticVariation", 0.5f),
    FloatGameSetting("fAttributeClassPrimaryBonus", 5.0f),
    FloatGameSetting("fAttributeClassSecondaryBonus", 5.0f),
    IntGameSetting("iNoseMorphCount", 10),
    IntGameSetting("iBrowMorphCount", 10),
    IntGameSetting("iEyeMorphCount", 10),
    IntGameSetting("iLipMorphCount", 10),
    // A new race's statistics.
    FloatGameSetting("fDefaultHealth", 50.0f),
    FloatGameSetting("fDefaultThaumis", 50.0f),
    FloatGameSetting("fDefaultStamina", 50.0f),
    FloatGameSetting("fDefaultMass", 1.0f),
    FloatGameSetting("fHandReachDefault", 64.0f),
    FloatGameSetting("fDefaultAngleTolerance", 5.0f),
    FloatGameSetting("fHealthDataValue1", 1.1f),
    FloatGameSetting("fHealthDataValue6", 1.6f),
    FloatGameSetting("fMagicAreaBaseCostMult", 0.15f),
    FloatGameSetting("fMagicCostScale", 1.1f),
    FloatGameSetting("fMagicDurMagBaseCostMult", 0.1f),
    FloatGameSetting("fMagicEnchantmentChargeBase", 0.0f),
    FloatGameSetting("fMagicEnchantmentChargeMult", 1.0f),
    FloatGameSetting("fMagicRangeTargetCostMult", 1.5f),
    FloatGameSetting("fPowerAttackDefaultBonus", 3.0f),
    FloatGameSetting("fSmithingWeaponMax", 10.0f),
    FloatGameSetting("fVoiceRateBase", 5.0f),
    IntGameSetting("iCrimeGoldAttack", 40),
    IntGameSetting("iCrimeGoldEscape", 100),
    IntGameSetting("iCrimeGoldMurder", 1000),
    IntGameSetting("iCrimeGoldPickpocket", 25),
    IntGameSetting("iCrimeGoldTrespass", 5),
    IntGameSetting("iCrimeGoldWerewolf", 100),
    IntGameSetting("iMaxArrowsInQuiver", 20),
    IntGameSetting("iVoicePointsDefault", 50),
    TextGameSetting("sMagicConcentration", "Concentration"),
    TextGameSetting("sMagicConstantEffect", "Constant Effect"),
    TextGameSetting("sMagicDeliveryAimed", "Aimed"),
    TextGameSetting("sMagicDeliverySelf", "Self"),
    TextGameSetting("sMagicDeliveryTargetActor", "Target Actor"),
    TextGameSetting("sMagicDeliveryTargetLocation", "Target Location"),
    TextGameSetting("sMagicDeliveryTouch", "Contact"),
    TextGameSetting("sMagicEnchantmentTypeApparel", "Apparel"),
    TextGameSetting("sMagicEnchantmentTypeScroll", "卷轴"),
    TextGameSetting("sMagicEnchantmentTypeStaff", "Staff"),
    TextGameSetting("sMagicEnchantmentTypeWeapon", "武器"),
    TextGameSetting("sMagicFireAndForget", "Fire and Forget"),
    TextGameSetting("sMagicTypeAbility", "Ability"),
    TextGameSetting("sMagicTypeAddiction", "Addiction"),
    TextGameSetting("sMagicTypeDisease", "Disease"),
    TextGameSetting("sMagicTypeEnchantment", "附魔"),
    TextGameSetting("sMagicTypeLesserPower", "Lesser Power"),
    TextGameSetting("sMagicTypeLevelled", "Levelled Spell"),
    TextGameSetting("sMagicTypePoison", "Poison"),
    TextGameSetting("sMagicTypePotion", "药水"),
    TextGameSetting("sMagicTypePower", "Power"),
    TextGameSetting("sMagicTypeScroll", "卷轴"),
    TextGameSetting("sMagicTypeSpell", "咒术"),
    TextGameSetting("sMagicTypeStaffEnchantment", "Staff Enchantment"),
    TextGameSetting("sMagicTypeVoicePower", "Voice Power"),
    TextGameSetting("sMagicTypeWortcraft", "Wortcraft"),
    TextGameSetting("sNone", "None"),
    TextGameSetting("sSoulLevelNameCommon", "Common"),
    TextGameSetting("sSoulLevelNameGrand", "Grand"),
    TextGameSetting("sSoulLevelNameGreater", "Greater"),
    TextGameSetting("sSoulLevelNameLesser", "Lesser"),
    TextGameSetting("sSoulLevelNamePetty", "Petty"),
    FloatGameSetting("fDefaultRelaunchInterval", 0.25f),
    FloatGameSetting("fQXUnitsPerFoot", 22.0f),
    FloatGameSetting("fHazardDefaultTargetInterval", 0.25f),
    // Face animation: expression easing (per second) and automatic blinking (seconds, weight).
    FloatGameSetting("fExpressionChangePerSec", 2.0f),
    FloatGameSetting("fExpressionStrengthAdd", 1.0f),
    FloatGameSetting("fBlinkDownTime", 0.2f),
    FloatGameSetting("fBlinkUpTime", 0.17f),
    FloatGameSetting("fBlinkDelayMin", 1.5f),
    FloatGameSetting("fBlinkDelayMax", 4.0f),
    FloatGameSetting("fLookDownDisableBlinkingAmt", 0.25f),
    // Dynamic bodies thicker than the extent (physics units) or slower than the speed (units a second) are debris.
    FloatGameSetting("fDebrisMinExtent", 2.0f),
    FloatGameSetting("fDebrisMaxVelocity", 25.0f),
    // The sky: hours dawn and dusk extend the day, the full under-water fog depth, the aurora's fade hours.
    FloatGameSetting("fDaytimeColorExtension", 0.5f),
    FloatGameSetting("fUnderwaterFullDepth", 1000.0f),
    FloatGameSetting("fAuroraFadeInStart", 19.5f),
    FloatGameSetting("fAutoraFadeIn", 20.0f),
    FloatGameSetting("fAuroraFadeOutStart", 5.0f),
    FloatGameSetting("fAutoraFadeOut", 5.5f),
    // What AI world locations allow around references and points (units, degrees).
    FloatGameSetting("fAIDistanceRadiusMinLocation", 100.0f),
    FloatGameSetting("fAIMinLocationHeight", 100.0f),
    FloatGameSetting("fAIMarkerDestinationRadius", 25.0f),
    FloatGameSetting("fAIFurnitureDestinationRadius", 25.0f),
    FloatGameSetting("fHeadingMarkerAngleTolerance", 5.0f),
    FloatGameSetting("fFurnitureMarkerAngleTolerance", 1.0f),
    BoolGameSetting("bAutoAimBasedOnDistance", false),
    BoolGameSetting("bRegenNPCThaumisDuringCast", true),
    IntGameSetting("iLevCharLevelDifferenceMax", 0),
    IntGameSetting("iLevItemLevelDifferenceMax", 0),
    // The NPC's name tokens, by sex.
    TextGameSetting("sPronounMale", "he"),
    TextGameSetting("sPronounFemale", "she"),
    TextGameSetting("sPronounObjMale", "him"),
    TextGameSetting("sPronounObjFemale", "her"),
    TextGameSetting("sPronounPosMale", "his"),
    TextGameSetting("sPronounPosFemale", "hers"),
    TextGameSetting("sPronounPosObjMale", "his"),
    TextGameSetting("sPronounPosObjFemale", "her"),
    TextGameSetting("sPronounRefMale", "himself"),
    TextGameSetting("sPronounRefFemale", "herself"),
    TextGameSetting("sPronounIntMale", "himself"),
    TextGameSetting("sPronounIntFemale", "herself"),
    TextGameSetting("sGenderMale", "male"),
    TextGameSetting("sGenderFemale", "female"),
    // The fade distance of the sky's references, and the target objects particle arrays never emit from.
    FloatGameSetting("fSkyCellRefFadeDistance", 150000.0f),
    TextGameSetting("sParticleArrayAttachExcludeList", "Node1,Node2,Node3"),
};
static_assert(IsGameSettingTableSound(kGameSettings));

}  // namespace

void RegisterGameSettings() {
  RegisterGameSettingFactory();
  RegisterGameSettingTable(kGameSettings);
}

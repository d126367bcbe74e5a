#include "QRNShared/QRNForms/Gameplay/GameSetting.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/misc/GameSettingCollection.h"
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
  static ConcreteFormFactory<GameSetting, kFormTypeGMST> factory(kFormFactoryDescriptions[kFormTypeGMST].displayName);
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

void RegisterGameSettings() {
  RegisterGameSettingFactory();
  // The settings the program reads by name, with their defaults; a data
  // file's GMST record of the same name replaces the value.
  static GameSetting settings[] = {
      GameSetting("fLargeRefMinSize", 1024.0f),
      // The region generator's noise mode, density exponent, tree spacing and tree sinking.
      GameSetting("iRegionGenRandomnessType", int32_t(0)),
      GameSetting("fRegionObjectDensityPower", 1.0f),
      GameSetting("fTreeTrunkToFoliageMultiplier", 10.0f),
      GameSetting("fRegionGenTreeSinkPower", 3.0f),
      // How water lifts bipeds' body parts (the physics glue's buoyancy factor).
      GameSetting("fBuoyancyMultBody", 1.0f),
      GameSetting("fBuoyancyMultExtremity", -0.3f),
      // The water's damping of what floats in it (the water collision).
      GameSetting("fSubmergedMaxSpeed", 2.0f),
      GameSetting("fSubmergedLinearDampingH", 2.0f),
      GameSetting("fSubmergedLinearDampingV", 4.0f),
      GameSetting("fSubmergedAngularDamping", 0.75f),
      GameSetting("fSubmergedLODDistance", 384.0f),
      GameSetting("fSubmergedMaxWaterDistance", 48.0f),
      GameSetting("fAutoDoorActivateDistance", 350.0f),
      // How far from an automatic load door the path search lets actors fade.
      GameSetting("fDistanceFadeActorAutoLoadDoor", 150.0f),
      GameSetting("sDefaultCubeMap", "Cubemaps\\CaveGreenCube_e.dds"),
      GameSetting("iLockLevelMaxVeryEasy", int32_t(0)),
      GameSetting("iLockLevelMaxEasy", int32_t(25)),
      GameSetting("iLockLevelMaxAverage", int32_t(50)),
      GameSetting("iLockLevelMaxHard", int32_t(75)),
      GameSetting("iLockLevelMaxVeryHard", int32_t(100)),
      GameSetting("iLockLevelMaxImpossible", int32_t(255)),
      // The most buttons the message dialog lets a message box have.
      GameSetting("iMessageBoxMaxItems", int32_t(10)),
      // What the object, magic and actor forms read.
      GameSetting("fAIMeleeHandMult", 1.3f),
      GameSetting("fAIMeleeWeaponMult", 2.0f),
      GameSetting("fBleedoutDefault", 0.2f),
      GameSetting("fCombatBoundWeaponDPSBonus", 100000.0f),
      GameSetting("fCombatDPSBowSpeedMult", 0.2f),
      GameSetting("fCombatDPSMeleeSpeedMult", 1.0f),
      GameSetting("fCombatHitConeAngle", 35.0f),
      GameSetting("fCrimeGoldSteal", 0.5f),
      GameSetting("fDamagePCSkillMax", 3.0f),
      GameSetting("fDamagePCSkillMin", 1.0f),
      GameSetting("fDamageSkillMax", 3.0f),
      GameSetting("fDamageSkillMin", 1.0f),
      GameSetting("fDamageUnarmedPenalty", 0.2f),
      GameSetting("fDamageWeaponMult", 1.0f),
      GameSetting("fDefaultBowSpeedBonus", 0.5f),
      // The NPCs' calculated statistics and face parts.
      GameSetting("iAVDAutoCalcSkillMax", int32_t(100)),
      GameSetting("iAVDSkillStart", int32_t(15)),
      GameSetting("iAVDSkillsLevelUp", int32_t(10)),
      GameSetting("iAVDhmsLevelUp", int32_t(10)),
      GameSetting("fPCHealthLevelBonus", 5.0f),
      GameSetting("fNPCHealthLevelBonus", 5.0f),
      GameSetting("fNPCGeneticVariation", 0.5f),
      GameSetting("fAttributeClassPrimaryBonus", 5.0f),
      GameSetting("fAttributeClassSecondaryBonus", 5.0f),
      GameSetting("iNoseMorphCount", int32_t(10)),
      GameSetting("iBrowMorphCount", int32_t(10)),
      GameSetting("iEyeMorphCount", int32_t(10)),
      GameSetting("iLipMorphCount", int32_t(10)),
      // A new race's statistics.
      GameSetting("fDefaultHealth", 50.0f),
      GameSetting("fDefaultThaumis", 50.0f),
      GameSetting("fDefaultStamina", 50.0f),
      GameSetting("fDefaultMass", 1.0f),
      GameSetting("fHandReachDefault", 64.0f),
      GameSetting("fDefaultAngleTolerance", 5.0f),
      GameSetting("fHealthDataValue1", 1.1f),
      GameSetting("fHealthDataValue6", 1.6f),
      GameSetting("fMagicAreaBaseCostMult", 0.15f),
      GameSetting("fMagicCostScale", 1.1f),
      GameSetting("fMagicDurMagBaseCostMult", 0.1f),
      GameSetting("fMagicEnchantmentChargeBase", 0.0f),
      GameSetting("fMagicEnchantmentChargeMult", 1.0f),
      GameSetting("fMagicRangeTargetCostMult", 1.5f),
      GameSetting("fPowerAttackDefaultBonus", 3.0f),
      GameSetting("fSmithingWeaponMax", 10.0f),
      GameSetting("fVoiceRateBase", 5.0f),
      GameSetting("iCrimeGoldAttack", int32_t(40)),
      GameSetting("iCrimeGoldEscape", int32_t(100)),
      GameSetting("iCrimeGoldMurder", int32_t(1000)),
      GameSetting("iCrimeGoldPickpocket", int32_t(25)),
      GameSetting("iCrimeGoldTrespass", int32_t(5)),
      GameSetting("iCrimeGoldWerewolf", int32_t(100)),
      GameSetting("iMaxArrowsInQuiver", int32_t(20)),
      GameSetting("iVoicePointsDefault", int32_t(50)),
      GameSetting("sMagicConcentration", "Concentration"),
      GameSetting("sMagicConstantEffect", "Constant Effect"),
      GameSetting("sMagicDeliveryAimed", "Aimed"),
      GameSetting("sMagicDeliverySelf", "Self"),
      GameSetting("sMagicDeliveryTargetActor", "Target Actor"),
      GameSetting("sMagicDeliveryTargetLocation", "Target Location"),
      GameSetting("sMagicDeliveryTouch", "Contact"),
      GameSetting("sMagicEnchantmentTypeApparel", "Apparel"),
      GameSetting("sMagicEnchantmentTypeScroll", "卷轴"),
      GameSetting("sMagicEnchantmentTypeStaff", "Staff"),
      GameSetting("sMagicEnchantmentTypeWeapon", "武器"),
      GameSetting("sMagicFireAndForget", "Fire and Forget"),
      GameSetting("sMagicTypeAbility", "Ability"),
      GameSetting("sMagicTypeAddiction", "Addiction"),
      GameSetting("sMagicTypeDisease", "Disease"),
      GameSetting("sMagicTypeEnchantment", "附魔"),
      GameSetting("sMagicTypeLesserPower", "Lesser Power"),
      GameSetting("sMagicTypeLevelled", "Levelled Spell"),
      GameSetting("sMagicTypePoison", "Poison"),
      GameSetting("sMagicTypePotion", "药水"),
      GameSetting("sMagicTypePower", "Power"),
      GameSetting("sMagicTypeScroll", "卷轴"),
      GameSetting("sMagicTypeSpell", "咒术"),
      GameSetting("sMagicTypeStaffEnchantment", "Staff Enchantment"),
      GameSetting("sMagicTypeVoicePower", "Voice Power"),
      GameSetting("sMagicTypeWortcraft", "Wortcraft"),
      GameSetting("sNone", "None"),
      GameSetting("sSoulLevelNameCommon", "Common"),
      GameSetting("sSoulLevelNameGrand", "Grand"),
      GameSetting("sSoulLevelNameGreater", "Greater"),
      GameSetting("sSoulLevelNameLesser", "Lesser"),
      GameSetting("sSoulLevelNamePetty", "Petty"),
      GameSetting("fDefaultRelaunchInterval", 0.25f),
      GameSetting("fQXUnitsPerFoot", 22.0f),
      GameSetting("fHazardDefaultTargetInterval", 0.25f),
      // Face animation: expression easing (per second) and automatic blinking (seconds, weight).
      GameSetting("fExpressionChangePerSec", 2.0f),
      GameSetting("fExpressionStrengthAdd", 1.0f),
      GameSetting("fBlinkDownTime", 0.2f),
      GameSetting("fBlinkUpTime", 0.17f),
      GameSetting("fBlinkDelayMin", 1.5f),
      GameSetting("fBlinkDelayMax", 4.0f),
      GameSetting("fLookDownDisableBlinkingAmt", 0.25f),
      // Dynamic bodies thicker than the extent (physics units) or slower than the speed (units a second) are debris.
      GameSetting("fDebrisMinExtent", 2.0f),
      GameSetting("fDebrisMaxVelocity", 25.0f),
      // The sky: hours dawn and dusk extend the day, the full under-water fog depth, the aurora's fade hours.
      GameSetting("fDaytimeColorExtension", 0.5f),
      GameSetting("fUnderwaterFullDepth", 1000.0f),
      GameSetting("fAuroraFadeInStart", 19.5f),
      GameSetting("fAutoraFadeIn", 20.0f),
      GameSetting("fAuroraFadeOutStart", 5.0f),
      GameSetting("fAutoraFadeOut", 5.5f),
      // What AI world locations allow around references and points (units, degrees).
      GameSetting("fAIDistanceRadiusMinLocation", 100.0f),
      GameSetting("fAIMinLocationHeight", 100.0f),
      GameSetting("fAIMarkerDestinationRadius", 25.0f),
      GameSetting("fAIFurnitureDestinationRadius", 25.0f),
      GameSetting("fHeadingMarkerAngleTolerance", 5.0f),
      GameSetting("fFurnitureMarkerAngleTolerance", 1.0f),
      GameSetting("bAutoAimBasedOnDistance", false),
      GameSetting("bRegenNPCThaumisDuringCast", true),
      GameSetting("iLevCharLevelDifferenceMax", int32_t(0)),
      GameSetting("iLevItemLevelDifferenceMax", int32_t(0)),
      // The NPC's name tokens, by sex.
      GameSetting("sPronounMale", "he"),
      GameSetting("sPronounFemale", "she"),
      GameSetting("sPronounObjMale", "him"),
      GameSetting("sPronounObjFemale", "her"),
      GameSetting("sPronounPosMale", "his"),
      GameSetting("sPronounPosFemale", "hers"),
      GameSetting("sPronounPosObjMale", "his"),
      GameSetting("sPronounPosObjFemale", "her"),
      GameSetting("sPronounRefMale", "himself"),
      GameSetting("sPronounRefFemale", "herself"),
      GameSetting("sPronounIntMale", "himself"),
      GameSetting("sPronounIntFemale", "herself"),
      GameSetting("sGenderMale", "male"),
      GameSetting("sGenderFemale", "female"),
      // The fade distance of the sky's references, and the target objects particle arrays never emit from.
      GameSetting("fSkyCellRefFadeDistance", 150000.0f),
      GameSetting("sParticleArrayAttachExcludeList", "Node1,Node2,Node3"),
  };
  (void)settings;
}

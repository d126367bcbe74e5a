/*
 * Loads, copies, compares and saves game settings, each a named value and a GMST form at once, and
 * makes the program's own from the units' tables. A value's type comes from its name, so the name
 * is settled first: Load takes it from EDID before it can read DATA, and CopyForm renames a
 * working copy before giving it the value. A string setting holds its text twice, as the plain
 * value and as the localized text of the data files, and SaveData brings the two together. A form
 * ID is given only when a setting lacks one.
 */
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingFactory.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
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

// Called after the value is stored, so the line shows what the setting now holds rather than the
// raw chunk. Value types without a case below, such as kChar, write no line.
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

// One set shared by all game settings. SetDialogFunctions replaces it whole, and the four dialog
// methods pass their calls through it with the setting itself as first argument.
GameSetting::DialogFunctions g_gameSettingDialogFunctions;

// A setting that joins the saved data needs a form ID of the data handler's.
void GiveGameSettingFormID(GameSetting* setting) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // An ID already held is kept, so repeated calls use up no further IDs. Without a data handler
  // the setting stays at 0.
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
  // Stands ahead of the tracker, so the collection's own allocations are not counted as forms.
  GameSettingCollection::GetSingleton()->Add(this);
  // The form part's allocations (the editor-ID map entry) are counted as forms (context 97).
  MemoryContextTracker context(97, true, __FILE__, __LINE__);
  SetFormType(kFormTypeGMST);
  // The editor ID is the setting's name, so the collection and the editor-ID map know it by the
  // same string.
  SetEditorID(GetName());
}

// The null name leaves the setting open for SetNameWhenUnnamed. Register is not called, so neither
// the collection nor the editor-ID map learns of it.
GameSetting::GameSetting() : Setting(int32_t(0), nullptr), QRNFormIDListView() { SetFormType(kFormTypeGMST); }

GameSetting::~GameSetting() {
  // Runs in the destructor's body, while the name and the form part still exist. It is also
  // reached by settings made without a name, which Register never added, so Remove must accept a
  // setting the collection does not hold.
  GameSettingCollection::GetSingleton()->Remove(this);
  SetAltered(false);
}

// Returns false, with the setting untouched, when there is no file or the record is not a GMST. A
// record without a DATA chunk still returns true and leaves the value as it was.
bool GameSetting::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeGMST) {
    return false;
  }
  ReadRecordHeader(file);
  // Code 0 ends the record. Each continue below still runs the loop's step, so it moves on to the
  // next chunk. For an unnamed setting EDID has to come before DATA, because the name decides how
  // DATA is read.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    // A setting that has a name passes over EDID, and so does an unnamed one once its first EDID
    // has named it.
    if (code == kEDID && GetName() == nullptr) {
      // The name gives the value's type: a setting without one takes its
      // record's. It stays out of the editor-ID map, where the program's own
      // setting of that name stands.
      char name[512];
      name[0] = '\0';
      file->GetChunkData(name, sizeof(name));
      const uint32_t size = file->GetChunkSize();
      // Ends the text inside the buffer whatever the chunk's size: 10 bytes put the terminator at
      // index 10, while 600 bytes put it at 511 and cut the name there.
      name[size < sizeof(name) ? size : sizeof(name) - 1] = '\0';
      m_recordName = name;
      // The member's text is handed on, not the local buffer's: a name must outlive its setting,
      // and the buffer ends with this block.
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
      // The localized text reads the chunk itself and keeps the tag or string ID; the plain value
      // gets only the readable text.
      m_localizedText.Load(file);
      SetString(m_localizedText.GetText());
      WarnOfLoadedValue(*this);
      continue;
    }
    uint32_t bits = 0;
    // A chunk that gives no full value is skipped, so the default stands and no line is logged.
    if (!file->GetChunkDataUInt32(&bits)) {
      continue;
    }
    // Any nonzero number makes a bool true, and a char keeps the low byte, so 0x141 becomes 0x41.
    // The rest is stored bit for bit: 0x3F800000 in a float setting reads back as 1.0.
    switch (Setting::GetType()) {
      case Setting::kBool: SetBool(bits != 0); break;
      case Setting::kChar: SetChar(char(bits & 0xFF)); break;
      default: SetUnsigned(bits); break;  // float bits, integers and colours alike
    }
    WarnOfLoadedValue(*this);
  }
  return true;
}

// Works in three steps: settle the name and with it the type, stop if the types still differ, then
// copy the value. A source that is null, unnamed, this setting itself or no game setting changes
// nothing.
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
        // Returns before the working copy is cleared, so it keeps its former name and value.
        ReportWarning(WarningCategory::Forms, "Unknown GameSetting type encountered in GameSetting::Copy.");
        return;
    }
    // Only a string copy into a setting that owns its name block skips the renaming. In all other
    // cases the copy is cleared and named afresh, even when its type already fits.
    if (type != Setting::kString || !OwnsNameBlock()) {
      // Must come before the assignment: the old name may point into m_recordName, and
      // SetNameWhenUnnamed needs a setting without a name.
      ClearNameAndValue();
      m_recordName = defaultName;
      SetNameWhenUnnamed(m_recordName.c_str());
    }
  } else if (GetName() == nullptr) {
    // A setting made without a name (a record read on its own) takes the first it copies.
    m_recordName = other->GetName();
    SetNameWhenUnnamed(m_recordName.c_str());
  }
  // Guards the raw copy below, since an integer setting given a float's bits would show a
  // meaningless number. The value stays as it was.
  if (Setting::GetType() != type) {
    ReportWarning(WarningCategory::Forms, "Non-temporary GameSetting changing type during copy!!");
    return;
  }
  if (type == Setting::kString) {
    // Copied along with the value so that the tag or string ID is not lost. The source's value may
    // be newer than its localized text; SaveData evens that out.
    m_localizedText = other->m_localizedText;
    SetString(other->GetString());
  } else {
    // Moves the 32 bits without conversion, so 1.5 travels as 0x3FC00000 and no precision is lost.
    SetUnsigned(other->GetUnsigned());
  }
  // Reached only after a successful copy. A working copy gets no ID, so showing a setting in the
  // window uses none up.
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
    // A null text counts as empty, so null and "" are no difference.
    const char* mine = GetString() != nullptr ? GetString() : "";
    const char* theirs = setting->GetString() != nullptr ? setting->GetString() : "";
    return std::strcmp(mine, theirs) != 0;
  }
  // Compares bits, not numbers: floats 0.0 and -0.0 (0x80000000) count as different.
  return GetUnsigned() != setting->GetUnsigned();
}

void GameSetting::SaveData() {
  BeginRecord();
  const char* editorID = GetEditorID().c_str();
  // A setting named by its record is not in the editor-ID map, so its EDID is written here from
  // m_recordName. Without it the record would load with no name and hence no type. The size counts
  // the terminator: a name of 5 letters writes 6 bytes.
  if ((editorID == nullptr || editorID[0] == '\0') && !m_recordName.empty()) {
    AddChunk(kEDID, m_recordName.c_str(), static_cast<uint32_t>(m_recordName.size()) + 1);
  }
  if (Setting::GetType() == Setting::kString) {
    // SetText is called only when the value has moved away from the localized text, so an
    // unchanged text is saved in the form it was loaded in.
    if (!m_localizedText.EqualsText(GetString())) {
      m_localizedText.SetText(GetString());
    }
    m_localizedText.Save(kDATA, true, false);
  } else {
    // A bool is written as exactly 0 or 1; other types write their bits as they are, the reverse
    // of Load's default case.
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
    // The cast drops settings in the collection that are not forms. Those with an ID are left
    // alone, so a later run touches only newcomers.
    if (gameSetting == nullptr || gameSetting->Setting::GetType() != Setting::kString || gameSetting->GetFormID() != 0) {
      return;
    }
    GiveGameSettingFormID(gameSetting);
    ReportWarning(WarningCategory::Default, "Assigning ID for GameSetting '%s'.", gameSetting->GetName());
    // Comes after the ID is given, and a failed check-out does not take the ID back.
    if (!gameSetting->TryCheckOut()) {
      ReportWarning(WarningCategory::Default, "-could not check out");
    }
  });
}

void RegisterGameSettings() {
  RegisterGameSettingFactory();
  // The units' tables, in the order of the units in the library; a data
  // file's GMST record of the same name replaces a value.
  const std::span<const GameSettingTableEntry> tables[] = {
      DataHandlerGameSettings(),
      ActorBaseDataGameSettings(),
      AIFormGameSettings(),
      AIWorldLocationGameSettings(),
      ActorValueGameSettings(),
      PackageTargetGameSettings(),
      CrimeTypeGameSettings(),
      AttackDataGameSettings(),
      CellExtraDataGameSettings(),
      ReferenceExtraGameSettings(),
      LockLevelGameSettings(),
      ItemHealthGameSettings(),
      LeveledActorGameSettings(),
      WorldManagerGameSettings(),
      LeveledListGameSettings(),
      ProduceFormGameSettings(),
      QualityFormGameSettings(),
      FaceGenAnimationGameSettings(),
      FaceGenKeyframeGameSettings(),
      PhysicsGlueGameSettings(),
      DecalGameSettings(),
      BipedAnimGameSettings(),
      CalendarGameSettings(),
      EnchantmentGameSettings(),
      MagicItemGameSettings(),
      EffectItemGameSettings(),
      IngredientGameSettings(),
      PathingDoorGameSettings(),
      ClassGameSettings(),
      FactionGameSettings(),
      NPCGameSettings(),
      NPCFaceGameSettings(),
      NPCStatsGameSettings(),
      RaceGameSettings(),
      TopicInfoGameSettings(),
      ResponseGameSettings(),
      MessageGameSettings(),
      RulesGameSettings1(),
      RulesGameSettings2(),
      RulesGameSettings3(),
      CameraShotGameSettings(),
      ShoutGameSettings(),
      GameFormulasGameSettings(),
      AmmoGameSettings(),
      LevCharacterGameSettings(),
      LevItemGameSettings(),
      SoulGemGameSettings(),
      ExplosionGameSettings(),
      HazardGameSettings(),
      ProjectileGameSettings(),
      EffectShaderGameSettings(),
      DoorGameSettings(),
      WeaponGameSettings(),
      ArmorGameSettings(),
      EncounterZoneGameSettings(),
      CellGameSettings(),
      ReferenceGameSettings(),
      WorldSpaceGameSettings(),
      ReferenceInitGameSettings(),
      LargeRefGameSettings(),
      PrecipitationGameSettings(),
      SkyGameSettings(),
      StarsGameSettings(),
      SunGameSettings(),
      WeaponBloodGameSettings(),
      CloudGameSettings(),
      WaterCollisionGameSettings(),
      AttachTechniquesGameSettings(),
  };
  // The order counts: when two tables share a name, the later one is refused, so the earlier
  // default stands.
  for (const std::span<const GameSettingTableEntry>& table : tables) RegisterGameSettingTable(table);
}

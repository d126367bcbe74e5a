// Reading the records of one data file into forms (LoadFile, ConstructObject,
// LoadForm) and the passes after the load (ValidateForms, RemoveBadForms).
//
// The cell, worldspace and reference bookkeeping applies where the form
// classes exist (QRNObjectCELL, QRNWorldSpace, QRNObjectREFR); a type whose
// class is not built yet loads through its placeholder like any other form,
// and still becomes the current parent of the records that follow it.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectBOOK.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNSideFileScope.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kRecordFlagPartial = 0x4000;
constexpr uint8_t kFormTypeHeader = 1;
constexpr uint8_t kFormTypeGameSetting = 3;
constexpr uint8_t kFormTypeFirstReference = 61;
constexpr uint8_t kFormTypeLastReference = 70;
constexpr uint8_t kFormTypeArmor = 26;
constexpr uint8_t kFormTypeArmorAddon = 102;
constexpr uint8_t kFormTypeTopic = 75;
constexpr uint8_t kFormTypeTopicInfo = 76;
constexpr uint8_t kFormTypeContainer = 86;  // TOFT
constexpr uint8_t kFormTypeWorldSpace = 71;
constexpr uint8_t kFormTypeDefaultObjectManager = 107;
constexpr uint8_t kFormTypeActor = 62;  // ACHR
constexpr uint8_t kFormTypeQuest = 77;  // QUST

// Held while ConstructObject runs: it must never be entered twice.
std::atomic<uint32_t> s_constructionGuard{0};

class ConstructionScope {
 public:
  ConstructionScope() {
    uint32_t expected = 0;
    m_held = s_constructionGuard.compare_exchange_strong(expected, 1);
    if (m_held) {
      FormThreadMarks::Get().m_constructingFromRecord = true;
    }
  }
  ~ConstructionScope() {
    if (m_held) {
      FormThreadMarks::Get().m_constructingFromRecord = false;
      s_constructionGuard.store(0);
    }
  }
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
  bool IsHeld() const { return m_held; }

 private:
  bool m_held = false;
};

bool IsReferenceType(uint8_t type) { return type >= kFormTypeFirstReference && type <= kFormTypeLastReference; }

// Cells, worldspaces and topics own child groups.
bool IsParentForm(const QRNForm* form) {
  const uint8_t type = form->GetFormTypeByte();
  return type == kFormTypeCELL || type == kFormTypeWorldSpace || type == kFormTypeTopic;
}

// The record's type against the found form's: armour and armour addons stand
// for each other, and a plain reference may carry any reference record.
bool TypesMatch(uint8_t formType, uint8_t recordType) {
  if (formType == recordType) return true;
  if ((formType == kFormTypeArmor && recordType == kFormTypeArmorAddon) ||
      (formType == kFormTypeArmorAddon && recordType == kFormTypeArmor)) {
    return true;
  }
  return formType == kFormTypeREFR && IsReferenceType(recordType);
}

// The reader's current header, changed before the form reads it: a duplicate
// record of a plugin takes its new ID, an erroneous partial flag is dropped.
// (The header belongs to the file object, which is not const.)
QRNRecordHeader& CurrentHeaderForUpdate(QRNFile* file) {
  return const_cast<QRNRecordHeader&>(file->GetCurrentHeader());
}

void SignatureText(uint32_t signature, char (&text)[5]) {
  std::memcpy(text, &signature, 4);
  text[4] = '\0';
}

void SetCurrentParent(QRNForm* form) {
  switch (form->GetFormTypeByte()) {
    case kFormTypeCELL: QRNLoadContext::s_currentCell = form; break;
    case kFormTypeWorldSpace: QRNLoadContext::s_currentWorldSpace = form; break;
    case kFormTypeTopic: QRNLoadContext::s_currentTopic = form; break;
    default: break;
  }
}

// A replacement parent for a CELL, WRLD or DIAL record whose ID names a form
// of another type: by its exterior coordinates (XCLC) or its editor ID.
QRNForm* FindReplacementParent(QRNDataHandler& handler, QRNFile* file, uint8_t recordType) {
  constexpr uint32_t kXCLC = 0x434C4358;  // "XCLC"
  constexpr uint32_t kEDID = 0x44494445;  // "EDID"
  file->FirstChunk();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kXCLC && recordType == kFormTypeCELL && file->GetChunkSize() >= 8) {
      int32_t x = 0;
      int32_t y = 0;
      QRNObjectCELL::ParseGridCoordinates(file->GetChunkPointer(), file->GetChunkSize(), file->NeedsByteSwap(), &x, &y);
      auto* world = dynamic_cast<QRNWorldSpace*>(QRNLoadContext::s_currentWorldSpace);
      if (world == nullptr) continue;
      QRNObjectCELL* cell = handler.GetCellFromCellCoord(x, y, world, false);
      if (cell != nullptr) return cell;
    } else if (code == kEDID) {
      char editorID[512] = "";
      file->GetChunkData(editorID, sizeof(editorID));
      editorID[sizeof(editorID) - 1] = '\0';
      if (QRNForm* form = QRNForm::LookupByEditorID(editorID)) return form;
    }
  }
  return nullptr;
}

// The record's editor ID (EDID), cut to size - 1 bytes; "" without one.
void ReadRecordEditorID(QRNFile* file, char* editorID, uint32_t size) {
  constexpr uint32_t kEDID = 0x44494445;  // "EDID"
  editorID[0] = '\0';
  file->FirstChunk();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      file->GetChunkData(editorID, size);
      editorID[size - 1] = '\0';
      break;
    }
  }
  file->FirstChunk();
}

// After a form read its record: defined by a master when it was or the file
// is one; changed (to be saved) when the file is the active one.
void MarkLoadedFrom(QRNForm* form, QRNFile* file, bool wasMaster) {
  if (wasMaster || file->GetStateFlag0()) {
    form->SetFlags(form->GetFlags() | QRNForm::kFlagMasterFile);
  } else {
    form->SetFlags(form->GetFlags() & ~QRNForm::kFlagMasterFile);
  }
  if (file->GetStateFlag3()) {
    form->SetAltered(true);
  }
}

// The game setting of that name, or null.
GameSetting* FindGameSetting(const char* name) {
  return dynamic_cast<GameSetting*>(GameSettingCollection::GetSingleton()->Find(name));
}

// A GMST record goes into the game setting of its editor ID; a name the
// program does not know gets a setting of its own, kept for the rest of the run.
// The setting is marked as any form read from the file (LoadForm), so a
// setting of the active plugin is saved with it.
void LoadGameSetting(QRNFile* file) {
  char name[512];
  ReadRecordEditorID(file, name, sizeof(name));
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  if (GameSetting* known = FindGameSetting(name)) {
    const bool wasMaster = (known->GetFlags() & QRNForm::kFlagMasterFile) != 0;
    if (settings->LoadFromFile(file, name)) {
      MarkLoadedFrom(known, file, wasMaster);
      return;
    }
  } else if (settings->LoadFromFile(file, name)) {
    return;
  }
  ReportWarning(WarningCategory::MasterFile, "GameSetting '%s' in file '%s' is not recognized by the current EXE.",
                name, file->GetFileName());
  // The setting keeps a pointer to its name: the copies live as long as the program.
  static std::vector<std::unique_ptr<char[]>> s_keptNames;
  const size_t length = std::strlen(name) + 1;
  s_keptNames.emplace_back(new char[length]);
  char* kept = s_keptNames.back().get();
  std::memcpy(kept, name, length);
  GameSetting* setting = nullptr;
  switch (Setting::GetType(kept)) {
    case Setting::kFloat: setting = new GameSetting(kept, 0.0f); break;
    case Setting::kString: setting = new GameSetting(kept, ""); break;
    default: setting = new GameSetting(kept, int32_t(0)); break;
  }
  if (!settings->LoadFromFile(file, kept)) {
    ReportWarning(WarningCategory::MasterFile, "--Failed to create temp setting to hold QDM data.");
    delete setting;
    s_keptNames.pop_back();
    return;
  }
  MarkLoadedFrom(setting, file, false);
}

// The persistent-reference usage report's counts over the loaded references.
struct PersistentReferenceUsage {
  std::unordered_set<uint32_t> m_seen;
  int m_persistent = 0;
  int m_persistentActors = 0;
  int m_unneeded = 0;
  int m_unneededActors = 0;
  int m_questOnly = 0;
  int m_questOnlyActors = 0;
};

bool IsUsedOnlyByQuests(const QRNFormList* users) {
  if (users == nullptr || users->GetSize() == 0) return false;
  for (QRNForm* user : *users) {
    if (user == nullptr || user->GetFormType() != kFormTypeQuest) return false;
  }
  return true;
}

uint32_t CountPersistentReferenceUsage(QRNForm* form, void* userData) {
  auto& usage = *static_cast<PersistentReferenceUsage*>(userData);
  QRNObjectREFR* reference = form != nullptr ? form->AsReference() : nullptr;
  if (reference == nullptr || !reference->IsPersistent() || !usage.m_seen.insert(reference->GetFormID()).second) {
    return 1;
  }
  const bool actor = reference->GetFormType() == kFormTypeActor;
  ++usage.m_persistent;
  usage.m_persistentActors += actor;
  if (!reference->RequiresPersistence(true)) {
    ++usage.m_unneeded;
    usage.m_unneededActors += actor;
    return 1;
  }
  const QRNFormList* users = reference->GetUsers();
  if (!IsUsedOnlyByQuests(users)) return 1;
  ++usage.m_questOnly;
  if (!actor) return 1;
  ++usage.m_questOnlyActors;
  for (QRNForm* quest : *users) {
    ReportWarning(WarningCategory::MasterFile, "Actor is only used by quest:\t'%s' (%08X)\t'%s' (%08X)",
                  reference->GetFormEditorID(), reference->GetFormID(), quest->GetFormEditorID(), quest->GetFormID());
  }
  return 1;
}

}  // namespace

bool QRNDataHandler::LoadForm(QRNForm* form, QRNFile* file) {
  const bool wasMaster = (form->GetFlags() & QRNForm::kFlagMasterFile) != 0;
  const bool loaded = form->Load(file);
  MarkLoadedFrom(form, file, wasMaster);
  return loaded;
}

bool QRNDataHandler::LoadFile(QRNFile* file, bool isFirst) {
  if (file == nullptr) return false;
  // Open (a file already open from the counting pass is rewound).
  if (file->IsOpen()) {
    file->Rewind(true);
  } else if (!file->OpenQRN(false, false)) {
    ReportDefaultWarning("internal error");
  }
  bool result = true;
  QRNFile::ResetGlobalFormCounter();
  // The form maps make room for the file's forms at once; the header's count
  // is held to the records the file's bytes can carry.
  const uint64_t recordsThatFit = file->GetFileSize() / QRNRecordHeader::kSize;
  QRNForm::ReserveFormMaps(uint32_t(std::min<uint64_t>(file->GetRecordCount(), recordsThatFit)));

  // A new file starts without parents: a topic of an earlier file (maybe freed since) never takes this file's infos.
  QRNLoadContext::ClearParents();
  SetGameSettingState(0);

  // A master's forms take their current user from its ".fud" side file: a
  // check-out another editor made since the master was written shows here.
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  const bool takeUsers = QRNVersionControlServices::IsVersionControlOn() && file->GetStateFlag0();
  const QRNSideFileScope users(takeUsers ? services : nullptr, file, QRNSideFile::kCheckOut);

  // Every record, the current one (the header record) first.
  bool more = file->IsOpen() && file->HasCurrentHeader();
  while (more) {
    const uint8_t type = file->GetFormType();
    const bool isGroup = file->GetCurrentHeader().IsGroup();
    if (!isGroup && type != kFormTypeContainer) {
      file->PrefetchRecordsAhead();
      if (!file->LoadRecordData()) {
        result = false;  // damaged record data: reported by the reader, record skipped
      } else if (!ConstructObject(file, isFirst, nullptr, false)) {
        result = false;
      } else if (!QRNLoadSettings::bUseVersionControl.GetBool()) {
        if (QRNForm* form = QRNForm::LookupByID(file->GetCurrentHeader().m_formID)) form->SetStamp(0);
      } else if (users.Get() != nullptr) {
        const uint32_t formID = file->GetCurrentHeader().m_formID;
        if (QRNForm* form = QRNForm::LookupByID(formID)) {
          const uint32_t user = services->GetCheckOutEntry(users.Get(), formID & 0xFFFFFF);
          form->SetStamp((form->GetStamp() & 0x00FFFFFF) | user << 24);
        }
      }
    }
    ++QRNLoadContext::s_loadDone;
    if (QRNLoadContext::s_loadTotal != 0) {
      const uint32_t percent = uint32_t(uint64_t(QRNLoadContext::s_loadDone) * 100 / QRNLoadContext::s_loadTotal);
      if (percent != QRNLoadContext::s_lastPercent) {
        QRNLoadContext::s_lastPercent = percent;
        char text[400];
        std::snprintf(text, sizeof(text), "读取档案 %d%% (%s)", int(percent), file->GetFileName());
        QRNLoadContext::SetStatusText(text);
      }
    }
    more = file->NextFormSkippingIgnored(true);
  }

  // The header's count against the records read. The writer counts the
  // header record with the records and groups, so it is counted here too.
  const uint32_t recordsRead = QRNFile::GetGlobalFormCounter() + 1;
  if (file->IsOpen() && recordsRead != file->GetRecordCount()) {
    const int answer = PrintMessage(kPrintYesNo,
                                    "Form counts don't match.\r\nFile = %s\r\nForms loaded = %d\r\nForms in file = "
                                    "%d\r\n\r\nDo you want to correct the file header?",
                                    file->GetFileName(), int(recordsRead), int(file->GetRecordCount()));
    if (answer == IDYES) {
      file->CloseQRN();
      if (file->OpenQRN(true, false)) {
        file->SetRecordCount(recordsRead);
        if (file->RewriteHeaderData() != QRNFile::kErrorNone) ReportDefaultWarning("internal error");
      }
    }
  }

  if (!file->CloseQRN()) {
    ReportDefaultWarning("internal error");
  }
  return result;
}

bool QRNDataHandler::ConstructObject(QRNFile* file, bool isFirst, QRNForm* existing, bool keepWithoutCell) {
  MemoryContextTracker memoryScope(97, true, __FILE__, __LINE__);
  ConstructionScope guard;
  if (!guard.IsHeld()) {
    QX_REPORT("ConstructObject entered while a record is being constructed");
    return false;
  }
  if (file == nullptr || !file->HasCurrentHeader()) return false;

  const uint8_t type = file->GetFormType();
  const QRNRecordHeader& header = file->GetCurrentHeader();
  char signature[5];
  SignatureText(header.m_signature, signature);
  if (GetGameSettingState() == 0 && type == kFormTypeGameSetting) {
    SetGameSettingState(1);
  } else if (GetGameSettingState() == 1 && type != kFormTypeGameSetting) {
    SetGameSettingState(2);
  }
  if (type == kFormTypeHeader) return true;

  // Finding the form.
  const bool isPlugin = !file->GetStateFlag0();
  const bool isActive = file->GetStateFlag3();
  uint32_t formID = header.m_formID;
  QRNForm* form = existing;
  if (existing == nullptr && (!isFirst || IsReservedFormID(formID))) {
    form = QRNForm::LookupByID(formID);
    if (form == nullptr) {
      if (isPlugin && formID != 0 && (formID >> 24) == 0) {
        SetForceNextWarningBox(true);
        ReportWarning(WarningCategory::Forms,
                      "File '%s' contains a form with a master file ID but no match in the master file: (%08X)",
                      file->GetFileName(), formID);
      }
    } else {
      if (form->GetFile(0) == file) {
        SetForceNextWarningBox(true);
        ReportWarning(WarningCategory::Forms, "Duplicate form ID (%08X) encountered in file '%s'.", formID,
                      file->GetFileName());
        if (isPlugin) {
          formID = file->AllocateFormID();
          ReportWarning(WarningCategory::Forms, "Assigning duplicate ID form new ID (%08X).", formID);
          CurrentHeaderForUpdate(file).m_formID = formID;
          form = nullptr;
        }
      }
      if (form != nullptr && QRNLoadSettings::bCheckForMultiFileForms.GetBool() && !IsParentForm(form)) {
        QRNFile* last = form->GetLastFile();
        if (last != nullptr && last != file && !last->GetStateFlag0()) {
          ReportWarning(WarningCategory::Forms, "Non-parent form '%s' (%08X) exists in both file '%s' and '%s'",
                        form->GetFormEditorID(), formID, file->GetFileName(), last->GetFileName());
        }
      }
      if (form != nullptr && !TypesMatch(form->GetFormTypeByte(), type)) {
        ReportWarning(WarningCategory::Forms, "Form (%08X) in file \"%s\" has wrong type.\n\nShould be:\t%s\nIs:\t\t%s",
                      formID, file->GetFileName(), form->GetSignatureText(), signature);
        if (type == kFormTypeCELL || type == kFormTypeWorldSpace || type == kFormTypeTopic) {
          QRNForm* replacement = FindReplacementParent(*this, file, type);
          if (replacement != nullptr && replacement->GetFormTypeByte() == type) {
            ReportWarning(WarningCategory::Forms,
                          "Attempting to use existing form %s '%s' %08X as parent form for following child forms.",
                          replacement->GetSignatureText(), replacement->GetFormEditorID(), replacement->GetFormID());
            SetCurrentParent(replacement);
            if (isActive) replacement->SetAltered(true);
          } else {
            ReportWarning(WarningCategory::Forms,
                          "Failed to find replacement form for parent form in file. Following child forms will not "
                          "load correctly.");
          }
        }
        return false;
      }
    }
  }

  // Partial records of plugins (and of masters that have masters).
  if ((header.m_flags & kRecordFlagPartial) != 0 && (isPlugin || file->GetMasterCount() > 0)) {
    if (form != nullptr && IsParentForm(form)) {
      SetCurrentParent(form);
      form->LoadPartial(file);
      form->AddFile(file);
      form->SetInitialized(false);
      if (isActive) form->SetAltered(true);
      return true;
    }
    if (form == nullptr) {
      ReportWarning(WarningCategory::Forms, "Partial form (%08X) found with no matching original data.", formID);
      if ((formID >> 24) != file->GetLoadIndex()) return false;
      ReportWarning(WarningCategory::Forms,
                    "Partial form originated in current file. Clearing erroneous partial data flag.");
      CurrentHeaderForUpdate(file).m_flags &= ~kRecordFlagPartial;
    }
  }

  // A found form is emptied before the record is read into it.
  const bool recordDeleted = (header.m_flags & QRNFile::kRecordFlagDeleted) != 0;
  QRNObjectCELL* previousCell = nullptr;
  QRNForm* previousBase = nullptr;
  if (form != nullptr && !recordDeleted) {
    if (QRNObjectREFR* reference = form->AsReference()) {
      previousCell = reference->GetParentCell();
      previousBase = reference->GetBaseObject();
      if (previousCell != nullptr && previousCell != QRNLoadContext::s_currentCell) {
        previousCell->RemoveReference(reference);
      }
    }
    // A form read again holds that record's data alone: the components
    // (names, models, lists...) go back to their defaults with the form's own data.
    form->ReleaseScripts(nullptr);
    // An addon node gives up its index: the record read names its own.
    if (auto* node = type == kFormTypeADDN ? dynamic_cast<VLTAddonNode*>(form) : nullptr) RemoveAddonNode(node);
    form->FreeFormData();
    form->RestartComponentsForRead();
    form->InitFormData();
  }

  // By form type.
  const bool isNew = form == nullptr;
  if (type == kFormTypeTopicInfo) {
    if (isNew) form = CreateFormByType(type);
    if (form == nullptr) return false;
    QRNLoadContext::s_currentInfo = form;
    const bool loaded = LoadForm(form, file);
    if (isNew) {
      // An info belongs to the topic its load placed it in, which keeps it
      // and writes it back; one without a topic is filed on its own.
      auto* info = dynamic_cast<QRNTopicInfo*>(form);
      if (info == nullptr || info->GetOwnerTopic() == nullptr) AddForm(form);
    }
    return loaded;
  }
  if (type == kFormTypeGameSetting) {
    LoadGameSetting(file);
    return true;
  }
  if (type == kFormTypeNAVI) {
    // Every NAVI record of the load order merges into the world's one map.
    LoadForm(QRN::GetNavMeshInfoMap(), file);
    return true;
  }
  if (type == kFormTypeDefaultObjectManager) {
    // The one default object manager takes the record; it is not filed by the handler.
    LoadForm(VLTDefaultObjectManager::GetSingleton(), file);
    return true;
  }
  if (IsReferenceType(type)) {
    return ConstructReference(file, form, type, keepWithoutCell, previousCell, previousBase);
  }
  if (type == kFormTypeLAND || type == kFormTypeNAVM) {
    // Landscape and navmesh records belong to the current cell.
    auto* cell = dynamic_cast<QRNObjectCELL*>(QRNLoadContext::s_currentCell);
    if (cell == nullptr) return false;
    if (type == kFormTypeLAND) return LoadForm(cell->EnsureLand(), file);
    if (isNew) form = CreateFormByType(type);
    auto* navMesh = dynamic_cast<NavMesh*>(form);
    if (navMesh == nullptr) {
      if (isNew) delete form;
      return false;
    }
    // A deleted navmesh answers false; it stays in its cell, so that its record is written back.
    LoadForm(navMesh, file);
    if (isNew) cell->AddNavMesh(QXTSmartPointer<NavMesh>(navMesh));
    return true;
  }
  if (isNew) {
    if (type == kFormTypeWorldSpace) {
      form = new QRNWorldSpace();
    } else {
      form = CreateFormByType(type);
    }
    if (form == nullptr) {
      if (type == 0) {
        ReportWarning(WarningCategory::Forms, "NO_FORM trying to load in ConstructObject.");
      } else {
        ReportWarning(WarningCategory::Forms, "Unknown %s_ID in ConstructObject.", signature);
      }
      return false;
    }
  }
  LoadForm(form, file);
  if (!isNew && type == kFormTypeADDN) {
    if (auto* node = dynamic_cast<VLTAddonNode*>(form)) RegisterAddonNode(node);
  }

  if (type == kFormTypeCELL) {
    if (auto* cell = dynamic_cast<QRNObjectCELL*>(form)) {
      auto* world = dynamic_cast<QRNWorldSpace*>(QRNLoadContext::s_currentWorldSpace);
      if (!cell->IsInterior() && QRNLoadContext::s_currentWorldSpace == nullptr) {
        ReportWarning(WarningCategory::MasterFile,
                      "Cell: '%s' (%08X) is not flagged as interior but has no parent worldspace in file. Forcing to "
                      "interior.",
                      cell->GetFormEditorID(), cell->GetFormID());
        cell->SetInterior(true);
        cell->AllocateCellData();  // an interior cell keeps lighting, not a grid
      } else if (cell->IsInterior() && QRNLoadContext::s_currentWorldSpace != nullptr && file->GetStateFlag0()) {
        ReportWarning(WarningCategory::MasterFile,
                      "Master File '%s' contains an improperly positioned interior cell.\n\nCell: '%s' (%08X)\n\n"
                      "Checking in a deleted WorldSpace may cause this cell to be destroyed. Merge the master file "
                      "to fix this issue.",
                      file->GetFileName(), cell->GetFormEditorID(), cell->GetFormID());
      }
      if (isNew && !cell->IsInterior() && world != nullptr) {
        // The persistent cell (flag 0x400) holds the worldspace's persistent
        // references; every other exterior cell stands at its XCLC coordinates.
        const bool persistent = (cell->GetFlags() & QRNForm::kFlagPersistent) != 0;
        if (persistent ? !world->SetPersistentCell(cell) : !world->AddCell(cell)) {
          ReportWarning(WarningCategory::Cells,
                        "Error adding %scell (%08X) to world space (%08X). Cell will be destroyed.",
                        persistent ? "Persistent " : "", cell->GetFormID(), world->GetFormID());
          delete cell;
          QRNLoadContext::s_currentCell = nullptr;
          return false;
        }
      }
    }
  }
  if (isNew && type == kFormTypeWorldSpace) {
    // Read worldspaces follow one another; DefaultWorld is put first again after the load.
    m_formsByType[kFormTypeWorldSpace].Add(form);
    if (auto* world = dynamic_cast<QRNWorldSpace*>(form)) world->SetCountsReferenceUses(true);
  } else if (isNew) {
    AddForm(form);
  }
  SetCurrentParent(form);
  return true;
}

bool QRNDataHandler::ConstructReference(QRNFile* file, QRNForm* found, uint8_t, bool keepWithoutCell,
                                        QRNObjectCELL* previousCell, QRNForm* previousBase) {
  auto* cell = dynamic_cast<QRNObjectCELL*>(QRNLoadContext::s_currentCell);
  if (cell == nullptr && !keepWithoutCell) return false;
  // Every reference record loads into a reference of type 61; its base gives the record type back when saved.
  QRNObjectREFR* reference = found != nullptr ? found->AsReference() : new QRNObjectREFR();
  if (reference == nullptr) return false;
  const bool loaded = LoadForm(reference, file);
  if (cell == nullptr) {
    // Reloaded outside a file walk: it stays in the cell it was in.
    if (previousCell != nullptr && reference->GetParentCell() == nullptr) previousCell->AddReference(reference);
    return loaded;
  }
  if (!loaded && reference->GetBaseObject() == nullptr) {
    auto* world = dynamic_cast<QRNWorldSpace*>(QRNLoadContext::s_currentWorldSpace);
    if (cell->IsInterior() || world == nullptr) {
      ReportWarning(WarningCategory::MasterFile,
                    "Missing base object for ref '%s' (%08X) in interior cell '%s' (%08X). Ref will be deleted.",
                    reference->GetFormEditorID(), reference->GetFormID(), cell->GetFormEditorID(), cell->GetFormID());
    } else {
      ReportWarning(WarningCategory::MasterFile,
                    "Missing base object for %sref '%s' (%08X) in cell (%i, %i) in world '%s' (%08X). Ref will be "
                    "deleted.",
                    reference->IsPersistent() ? "persistent " : "", reference->GetFormEditorID(),
                    reference->GetFormID(), int(cell->GetGridX()), int(cell->GetGridY()), world->GetFormEditorID(),
                    world->GetFormID());
    }
    if (reference->GetParentCell() == nullptr) cell->AddReference(reference);
    if (!GetBadForms().Contains(reference)) GetBadForms().Add(reference);
    return false;
  }
  if (loaded && previousBase != nullptr && reference->GetBaseObject() != previousBase && previousCell != nullptr &&
      previousCell != cell) {
    if (!QRNLoadSettings::bChangingLotsOfBaseObjects.GetBool()) SetForceNextWarningBox(true);
    QRNForm* base = reference->GetBaseObject();
    ReportWarning(WarningCategory::MasterFile,
                  "File '%s' is changing ref (%08X):\r\nfrom base '%s' (%08X) to base '%s' (%08X)\r\nfrom cell "
                  "'%s' (%08X) to cell '%s' (%08X).",
                  file->GetFileName(), reference->GetFormID(), previousBase->GetFormEditorID(),
                  previousBase->GetFormID(), base ? base->GetFormEditorID() : "NONE", base ? base->GetFormID() : 0,
                  previousCell->GetFormEditorID(), previousCell->GetFormID(), cell->GetFormEditorID(),
                  cell->GetFormID());
  }
  // A persistent reference read in an ordinary exterior cell's group belongs
  // to its worldspace's persistent cell too, which writes it; it stands in
  // the cell it was read in.
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNLoadContext::s_currentWorldSpace);
  QRNObjectCELL* persistentCell = world != nullptr ? world->GetPersistentCell() : nullptr;
  if (reference->IsPersistent() && !reference->IsTemporary() && !cell->IsInterior() && persistentCell != nullptr &&
      persistentCell != cell) {
    if (reference->GetExtraDataList().GetPersistentCell() != persistentCell) persistentCell->AddReference(reference);
    if (reference->IsAltered()) persistentCell->SetAltered(true);
    if (reference->GetParentCell() != cell) cell->AddReference(reference);
    return true;
  }
  // The worldspace's persistent cell holds its references without being their parent.
  if (reference->GetChildCell() != cell) cell->AddReference(reference);
  return true;
}

void QRNDataHandler::ValidateForms() {
  if (QRNLoadSettings::bSkipValidateForms.GetBool()) return;
  QRNLoadContext::SetStatusText("Validating forms");
  // The subsystems' load-time checks in their order.
  VLTLocation::ValidateAllLocations();
  VLTCollisionLayer::ValidateAll();
  VLTMaterialType::ValidateAll();
  for (QRNForm* form : m_formsByType[kFormTypeWRLD]) {
    if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(form)) worldSpace->ValidateLargeRefData();
  }
  // Movement types are found by name: two with one name are reported.
  CheckMovementTypeIDs();
  // Quests with a story event outside the story manager, aliases that may speak with several voices.
  QRNQuest::ReportQuestsMissingFromStoryManager();
  QRNQuest::ReportUnsafeAliases();
  // Scenes whose actions overlap.
  ReportAllSceneOverlaps();
  // Infos whose speakers or shared infos do not voice them.
  if (QRNFormEditorHooks::Get().m_checkDialogueVoiceTypes != nullptr) QRNFormEditorHooks::Get().m_checkDialogueVoiceTypes();
  // The scripts bound to forms against their script types.
  if (QRNFormEditorHooks::Get().m_validateScripts != nullptr) QRNFormEditorHooks::Get().m_validateScripts();
  CheckInventoryItemNameLengths();
  if (QRNLoadSettings::bCheckPersistentRefUsage.GetBool()) {
    PersistentReferenceUsage usage;
    if (ForEachReferenceInInteriors(&CountPersistentReferenceUsage, &usage, nullptr) == 1) {
      ForEachReferenceInWorlds(&CountPersistentReferenceUsage, &usage);
    }
    ReportWarning(WarningCategory::MasterFile,
                  "Persistent Refs: %i (%i actors)\r\nUnneeded: %i (%i actors)\r\nQuest use only: %i (%i "
                  "actors)\r\n\r\n See warnings file for more information.",
                  usage.m_persistent, usage.m_persistentActors, usage.m_unneeded, usage.m_unneededActors,
                  usage.m_questOnly, usage.m_questOnlyActors);
  }
  // Last: the book texts against the characters the fonts can show.
  QRNObjectBOOK::CheckBookCharacters();
  QRNLoadContext::SetStatusText("Finished validating forms");
}

void QRNDataHandler::RemoveBadForms() {
  QXTArray<QRNForm*>& badForms = GetBadForms();
  if (badForms.GetSize() > 0 && IsFormMapBashed()) {
    SetForceNextWarningBox(true);
    ReportWarning(WarningCategory::MasterFile,
                  "Invalid forms were encountered on load and need to be removed from the master file. Contact a "
                  "programmer immediately to fix any problems in the file.");
    return;
  }
  const bool wasClearing = IsClearing();
  SetClearing(true);
  // Without the version-control file editor the bad forms are dropped from memory only.
  QXTArray<QRNForm*> queued = badForms;
  badForms.SetSize(0);
  for (QRNForm* form : queued) {
    if (form == nullptr) continue;
    RemoveFormFromLists(form);
    if (QRNObjectREFR* reference = form->AsReference()) {
      if (QRNObjectCELL* cell = reference->GetChildCell()) cell->RemoveReference(reference);
      if (QRNObjectCELL* cell = reference->GetParentCell()) cell->RemoveReference(reference);
    }
    delete form;
  }
  SetClearing(wasClearing);
}

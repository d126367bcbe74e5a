// The version-control window's commands (see VersionControlCheckIn.h). The
// check-in is one driver over numbered stages; the run's state lives in one
// CheckInRun, which the accessors read while it runs.
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"

#include <strings.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include "Mondrel/Script/Manager/ScriptRenameDialog.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/VersionControl/CheckInLock.h"
#include "Mondrel/misc/VersionControl/QRNBitArrayFile.h"
#include "Mondrel/misc/VersionControl/QRNVersionControl.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDRemapTable.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNChildCell.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"

namespace VersionControlCheckIn {

namespace {

constexpr const char* kWarningCaption = "Warning";
// The low 24 bits of a form ID are its index within a file and the top byte is the load index. The
// side files are addressed by index alone, so 0x0200ABCD and 0xFF00ABCD both lead to entry
// 0x00ABCD.
constexpr uint32_t kIndexMask = 0xFFFFFF;
constexpr int kEndPendingCheckIn = 1021;
constexpr int kVersionControlList = 1449;
constexpr uint32_t kSaveCommand = 40146;

// RunVersionControlCommand calls this after a check-in, check-out or undo, even when the command
// ended early; while it is null the window is not refilled.
RefillHook g_refill = nullptr;
// Raised once Prepare has succeeded and lowered when the progress window closes. g_run is set
// earlier, inside Prepare, so the two do not cover the same span.
bool g_checkInSave = false;

// How a form stood before the check-in changed it, to put it back when the
// master is not written.
struct FormBefore {
  // The ID from before AssignFormIDs. RestoreForms returns the form to it, and
  // RemoveFromOldMasters needs it to find the record in the master a moved form leaves.
  uint32_t formID = 0;
  uint32_t stamp = 0;
  uint32_t flags = 0;
  // The pointer itself is kept, not the entries, so RestoreForms puts the form back on the very
  // list it had.
  const QRNFileArray* files = nullptr;
  uint8_t revision = 0;
};

// The side-file entries of one form index before the check-in.
struct SideEntriesBefore {
  uint8_t user = 0;
  uint8_t version = 0;
  // The index's bit in the ID side file, the same bit AssignFormIDs reads to tell which IDs are
  // taken.
  bool used = false;
};

// The state of one check-in run.
// Cells with more children than this in a whole check-in go in whole.
SettingT<INISettingCollection> iFullSaveCellThreshhold(int32_t(20), "iFullSaveCellThreshhold:General");
// The cell the full check-in never writes whole.
constexpr uint32_t kNeverFullSaveCell = 0x25;

// Lives on RunCheckIn's stack. It owns the network copies; master points into them, while
// localMaster and the forms belong to the editor. g_run points here from the middle of Prepare on
// and must be cleared before RunCheckIn returns, or the accessors would read a dead object.
struct CheckInRun {
  HWND window = nullptr;
  // Shrinks and is reordered on the way: problem forms, navmeshes, children of deleted parents and
  // children of whole cells can drop out. Later stages work on what is left.
  std::vector<QRNForm*> list;
  std::vector<std::unique_ptr<QRNFile>> networkCopies;  // one per loaded master
  QRNFile* master = nullptr;                             // the chosen network copy
  QRNFile* localMaster = nullptr;                        // the loaded file it mirrors
  // AssignFormIDs takes a form's presence here as the sign that it was made in the plugin and
  // needs a master ID, so SetTargetFiles has to fill the map first.
  std::unordered_map<QRNForm*, QRNFile*> firstFiles;    // forms made in the plugin
  // Keyed by the form pointer, because the form's ID can change during the run.
  std::unordered_map<QRNForm*, FormBefore> before;
  // Keyed by the index a form has after AssignFormIDs, since those are the entries the write
  // changes.
  std::unordered_map<uint32_t, SideEntriesBefore> sideBefore;
  std::string comment;
  // Comes from the selection, and Prepare also forces it on when the chosen master has masters of
  // its own. A partial run writes no cell whole.
  bool partial = false;
  bool moveForms = false;
  bool lodWasShown = false;
  bool lockTaken = false;
  // Deleted forms whose records left a master without masters.
  std::vector<QRNForm*> deleted;
  // Stays set after the deleted list is emptied, so the closing message can still advise a
  // restart.
  bool deletedAny = false;
  // The autosave preference as it stood at the start; CleanUp puts it back together with releasing
  // the lock.
  uint8_t autoSaveWas = 1;
  std::vector<QRNObjectCELL*> fullCells;        // cells written whole
  std::vector<QRNObjectLAND*> landsLoadedHere;  // their land data loaded for the write
  // Forms moved here from another master, with the master they leave.
  std::unordered_map<QRNForm*, QRNFile*> movedFrom;
};

CheckInRun* g_run = nullptr;

QRNVersionControlServices* Services() { return QRNVersionControlServices::Get(); }

uint8_t CurrentUser() {
  const QRNVersionControlServices* services = Services();
  return services != nullptr ? services->GetCurrentUser() : 0;
}

HWND MainWindow() { return QRNDialog::GetMainWindow(); }

int Box(HWND owner, const char* text, const char* caption, UINT style) {
  return MessageBoxA(owner, text, caption, style);
}

bool IsVersionControlledMaster(const QRNFile* file) { return file != nullptr && file->GetStateFlag0(); }

// A file counts when it has state flag 0 and a load index. Without a data handler the result is
// empty.
std::vector<QRNFile*> LoadedMasters() {
  std::vector<QRNFile*> masters;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return masters;
  for (QRNFile* file : handler->GetFiles()) {
    if (IsVersionControlledMaster(file) && file->GetLoadIndex() != QRNFile::kNoLoadIndex) masters.push_back(file);
  }
  return masters;
}

// The result ends in a separator so that a file name can be appended directly. An empty setting
// stays empty instead of turning into a lone backslash, and OpenTargets relies on that to notice
// it.
std::string NetworkFolder() {
  std::string folder = EditorShellSettings::sNetworkMasterPath.GetString();
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

bool NetworkFileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A form dialog with a form in it (the tool windows on the same list hold none).
bool IsAnyFormBeingEdited() {
  for (HWND dialog : QRNDialog::GetOpenFormDialogs()) {
    if (dialog != nullptr && IsWindow(dialog) && QRNDialog::GetDialogForm(dialog) != nullptr) return true;
  }
  return false;
}

void EnableEndPending(HWND window, bool enable) {
  if (window != nullptr) EnableWindow(GetDlgItem(window, kEndPendingCheckIn), enable ? TRUE : FALSE);
}

// SendMessageA returns only after the main window has handled the command, so the modified flag
// read next tells whether the save worked: still modified means it did not.
bool SavePluginThroughMainWindow() {
  HWND main = MainWindow();
  if (main == nullptr) return false;
  SendMessageA(main, WM_COMMAND, kSaveCommand, 0);
  return !IsPluginModified();
}

// A cell, worldspace or topic: its record heads a group of children.
bool OwnsChildGroup(const QRNForm* form) {
  const uint8_t type = form->GetFormType();
  return type == kFormTypeCELL || type == kFormTypeWRLD || type == kFormTypeDIAL;
}

// ---- the stages of Check In ------------------------------------------------------------

// 7. The selected forms checked out to the current user (or altered by the
// Region system).
void CollectCheckInList(CheckInRun& run, const Selection& selection) {
  const uint8_t current = CurrentUser();
  for (QRNForm* form : selection.forms) {
    // User 0 means nobody, for forms as well as for the session. Without the test on current, a
    // session with no user would gather the selected forms that nobody has checked out.
    if (form != nullptr && GetEffectiveUser(form) == current && current != 0) run.list.push_back(form);
  }
  run.partial = selection.partial;
  run.moveForms = selection.moveForms;
}

// 8. The network copy of every loaded master; false after the box when one is missing.
bool OpenTargets(CheckInRun& run) {
  const std::string folder = NetworkFolder();
  for (QRNFile* local : LoadedMasters()) {
    const std::string path = folder + local->GetFileName();
    // With an empty folder the path would be a bare file name, looked up in the working directory,
    // so that case is refused before the lookup.
    if (folder.empty() || !NetworkFileExists(path)) {
      Box(run.window, "Could not locate target master file on network.", kWarningCaption, MB_OK | MB_ICONWARNING);
      return false;
    }
    auto copy = std::make_unique<QRNFile>(folder.c_str(), local->GetFileName(), 0u, false);
    // The link from the network copy back to the loaded file. ChooseTargetMaster,
    // CheckDependencies and RemoveFromOldMasters all go from copy to loaded master through it.
    copy->SetMirroredFile(local);
    run.networkCopies.push_back(std::move(copy));
  }
  // With no loaded master the loop shows no box, and this gives a silent false. Prepare recognises
  // the case and shows the box itself.
  return !run.networkCopies.empty();
}

// 11. The master chosen in the network folder; it must be a loaded master.
bool ChooseTargetMaster(CheckInRun& run) {
  const std::string folder = NetworkFolder();
  // A file that matches no network copy gets the box and the dialog opens again; the loop ends
  // with a match or with Cancel.
  for (;;) {
    char name[260] = "";
    if (!QRNDialog::ShowFileDialog(run.window, folder.c_str(), QRNDialog::kMasterFileFilter,
                                   "Select the master file to check in to", "qdm", nullptr, 0, false, name,
                                   sizeof(name), nullptr)) {
      return false;
    }
    // Just the name after the last backslash counts, ignoring case. Choosing "C:\Temp\world.qdm"
    // therefore selects the network copy of World.qdm, and the chosen folder plays no part in the
    // write.
    const char* base = std::strrchr(name, '\\');
    base = base != nullptr ? base + 1 : name;
    for (auto& copy : run.networkCopies) {
      if (strcasecmp(copy->GetFileName(), base) == 0) {
        run.master = copy.get();
        run.localMaster = copy->GetMirroredFile();
        return true;
      }
    }
    char text[600];
    std::snprintf(text, sizeof(text),
                  "Only currently loaded master files can be checked in to.\n\nMaster file '%s' is not loaded.",
                  base[0] != '\0' ? base : "NONE");
    Box(run.window, text, "Invalid target file", MB_OK | MB_ICONWARNING);
  }
}

// 13. Masters the chosen one would come to depend on end the check-in.
bool CheckDependencies(CheckInRun& run) {
  std::string names;
  for (auto& copy : run.networkCopies) {
    QRNFile* local = copy->GetMirroredFile();
    // The chosen master itself and the masters it already depends on bring no new dependency.
    if (local == run.localMaster || run.localMaster->HasMaster(local->GetFileName())) continue;
    // Only masters that forms of the list come from make the chosen one dependent.
    bool used = false;
    for (QRNForm* form : run.list) used = used || form->GetFile(0) == local;
    if (!used) continue;
    names += std::string(local->GetFileName()) + "\r\n";
  }
  if (names.empty()) return true;
  const std::string text = std::string("If you continue, master file '") + run.localMaster->GetFileName() +
                           "' will be made dependent on the following files:\r\n\r\n" + names +
                           "\r\nDo you wish to continue?";
  // Yes merely adds a second box. Both answers fall through to false, so a check-in that would add
  // a master goes no further.
  if (Box(run.window, text.c_str(), "Confirm", MB_YESNO | MB_TOPMOST | MB_TASKMODAL) == IDYES) {
    Box(run.window,
        "Sorry, until we're working on DLC the correct answer is No. You may need to remove an unwanted master file "
        "dependency from your plugin.",
        "No", MB_OK);
  }
  return false;
}

// 14. The chosen master must be loaded and up to date with its network copy.
bool CheckTargets(CheckInRun& run) {
  QRNFile* local = run.localMaster;
  char text[800];
  if (local == nullptr) {
    std::snprintf(text, sizeof(text), "File %s is an Invalid file.", run.master->GetFileName());
    Box(run.window, text, "Invalid target file", MB_OK);
    return false;
  }
  if (!IsVersionControlledMaster(local)) {
    std::snprintf(text, sizeof(text),
                  "Only currently loaded master files can be checked in to.\n\nMaster file '%s' is not a master "
                  "file.",
                  local->GetFileName());
    Box(run.window, text, "Invalid target file", MB_OK);
    return false;
  }
  if (local->GetLoadIndex() == QRNFile::kNoLoadIndex) {
    std::snprintf(text, sizeof(text),
                  "Only currently loaded master files can be checked in to.\n\nFile '%s' is not loaded.",
                  local->GetFileName());
    Box(run.window, text, "Invalid target file", MB_OK);
    return false;
  }
  return true;
}

// 17. Forms whose references or parent are neither in the master nor in the
// list are left out (listed for the user; Cancel ends).
bool FindCheckInProblems(CheckInRun& run) {
  QRNFormList list;
  for (QRNForm* form : run.list) list.Add(form);
  std::string report;
  // Leaving out one form can break another that refers to it, so after a removal the lookup list
  // is rebuilt and the scan starts over. If A needs B and B needs an absent form, A passes first,
  // B is dropped, and the new scan drops A too. It ends because each restart follows a shorter
  // list.
  for (size_t i = 0; i < run.list.size();) {
    QRNForm* form = run.list[i];
    // A deleted form is kept without looking at its references.
    if (form->IsDeleted() || form->CheckFormReferences(&list)) {
      ++i;
      continue;
    }
    QXString message;
    form->ReportFormReferences(&list, message);
    report += std::string(message.c_str()) + "\r\n";
    run.list.erase(run.list.begin() + std::ptrdiff_t(i));
    list.Clear(false);
    for (QRNForm* kept : run.list) list.Add(kept);
    i = 0;
  }
  // Nothing was left out, so the user is not asked. Otherwise the list is already shortened when
  // the question appears, and Cancel ends the whole check-in.
  if (report.empty()) return true;
  const std::string text = "Check in problems:\r\n\r\n" + report + "\r\nThese forms are left out. Continue?";
  return Box(run.window, text.c_str(), "Check in problems", MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

// Remembers each form's state and side-file entries before anything changes.
void RecordBefore(CheckInRun& run) {
  for (QRNForm* form : run.list) {
    // Has to run before SetTargetFiles and AssignFormIDs, which replace the file list and the ID
    // recorded here.
    FormBefore& before = run.before[form];
    before.formID = form->GetFormID();
    before.stamp = form->GetStamp();
    before.flags = form->GetFlags();
    before.files = form->GetFileList();
    before.revision = form->GetRevision();
  }
}

// 21. Forms made in the plugin get the master as a file.
void SetTargetFiles(CheckInRun& run) {
  for (QRNForm* form : run.list) {
    QRNFile* first = form->GetFile(0);
    // A form whose first file is not a controlled master was made in the plugin. A form with no
    // file at all is passed over.
    if (first != nullptr && !IsVersionControlledMaster(first)) {
      run.firstFiles[form] = first;
      form->AddFile(run.localMaster);
    }
    const auto moved = run.movedFrom.find(form);
    // A moved form swaps its old master for the chosen one; with AddFile alone it would list both.
    // No form takes this branch and the one above, since FindMovedForms accepts just forms whose
    // first file is a controlled master.
    if (moved != run.movedFrom.end() && form->GetFileList() != nullptr) {
      form->SetFileList(form->GetFileList()->WithoutFile(moved->second));
      form->AddFile(run.localMaster);
    }
  }
}

// 20. The cells whose children in the list pass the threshold go in whole.
void SelectFullSaveCells(CheckInRun& run) {
  // Counts the listed children of each cell. A vector instead of a map keeps the cells in the
  // order the list first meets them, which is also the order they are written in.
  std::vector<std::pair<QRNObjectCELL*, int32_t>> counts;
  for (QRNForm* form : run.list) {
    const auto* child = dynamic_cast<const QRNChildCell*>(form);
    QRNObjectCELL* cell = child != nullptr ? child->GetChildCell() : nullptr;
    if (cell == nullptr || cell->IsDeleted()) continue;
    auto found = std::find_if(counts.begin(), counts.end(), [cell](const auto& each) { return each.first == cell; });
    if (found == counts.end()) {
      counts.emplace_back(cell, 1);
    } else {
      ++found->second;
    }
  }
  const uint8_t current = CurrentUser();
  for (const auto& [cell, count] : counts) {
    // The count must exceed the setting: at its default of 20, a cell with 20 listed children has
    // them written one by one and a cell with 21 goes in whole.
    if (count <= iFullSaveCellThreshhold.GetInt() || (cell->GetFormID() & 0xFFFFFF) == kNeverFullSaveCell) continue;
    bool eligible = true;
    // The whole cell is looked at, not just its listed children, because a full write takes in all
    // of them. One reference that belongs to another cell in the master, or that is altered and
    // held by another user, rules the cell out.
    for (uint32_t i = 0; eligible && i < cell->GetReferenceCount(); ++i) {
      const QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference == nullptr) continue;
      const QRNObjectCELL* named = reference->GetMasterFileCell();
      // The top byte of the stamp is the user: 0x05001234 is held by user 5. The Region system's
      // user does not block a full write.
      const uint8_t holder = uint8_t(reference->GetStamp() >> 24);
      eligible = (named == nullptr || named == cell) &&
                 !(reference->IsAltered() && holder != 0 && holder != current &&
                   holder != QRNVersionControlServices::kRegionUser);
    }
    if (eligible) run.fullCells.push_back(cell);
  }
}

// 24 (end). The children of full-save cells go in with their cell.
void RemoveFullCellChildren(CheckInRun& run) {
  // Runs after AssignFormIDs on purpose: the children still need their target file and master ID,
  // but FullCheckIn writes them, and leaving them in the list would write them a second time.
  if (run.fullCells.empty()) return;
  run.list.erase(std::remove_if(run.list.begin(), run.list.end(),
                                [&run](QRNForm* form) {
                                  const auto* child = dynamic_cast<const QRNChildCell*>(form);
                                  QRNObjectCELL* cell = child != nullptr ? child->GetChildCell() : nullptr;
                                  return cell != nullptr && std::find(run.fullCells.begin(), run.fullCells.end(),
                                                                      cell) != run.fullCells.end();
                                }),
                 run.list.end());
}

// The cell, worldspace or topic a form's record stands under; null for others.
QRNForm* RecordParentOf(QRNForm* form) {
  // Gives one step up; IsHeldByAny repeats it to climb from a reference to its cell and on to the
  // worldspace. An interior cell stands under no form, so the climb ends there.
  if (const auto* child = dynamic_cast<const QRNChildCell*>(form)) return child->GetChildCell();
  if (auto* cell = dynamic_cast<QRNObjectCELL*>(form)) return cell->IsInterior() ? nullptr : cell->GetWorldSpace();
  if (auto* info = dynamic_cast<QRNTopicInfo*>(form)) return info->GetTopic();
  return nullptr;
}

// 23. The topic infos in dialogue order, topic by topic.
void OrderInfos(std::vector<QRNForm*>& forms) {
  // OrderInfosByTopic sorts a QRNFormList, so the forms are copied into one and the vector is then
  // filled again in the sorted order.
  QRNFormList list;
  for (QRNForm* form : forms) list.Add(form);
  OrderInfosByTopic(list);
  forms.assign(list.GetData(), list.GetData() + list.GetSize());
}

// 24. New forms take master IDs (an earlier check-in's remap when it is
// free), the pairs go into the remap table and every form of the list follows them.
bool AssignFormIDs(CheckInRun& run) {
  CheckInIDMap& table = GetIDRemapTable();
  // The earlier pairs are copied out before the table is emptied. They serve as suggestions below,
  // while the table ends up with this run's pairs alone.
  const CheckInIDMap earlier = table;
  table.clear();
  bool opened = false;
  QRNBitArrayFile* ids = QRNBitArrayFile::OpenFidSideFile(run.localMaster, &opened);
  if (ids == nullptr) return false;
  // Lets AllocateFormID pass over indexes marked as taken in the master's ID side file, beyond
  // what the network copy itself knows.
  const std::function<bool(uint32_t)> used = [ids](uint32_t id) { return ids->GetBit(id & kIndexMask); };
  // Load index 2 gives 0x02000000, the top byte an ID of this master has in the running editor.
  const uint32_t top = uint32_t(run.localMaster->GetLoadIndex()) << 24;
  bool ok = true;
  for (QRNForm* form : run.list) {
    const bool created = run.firstFiles.count(form) != 0;
    const bool moved = run.movedFrom.count(form) != 0;
    // Forms that already belong to the chosen master keep their IDs, and so do reserved ones.
    if (!(created || moved) || form->HasReservedFormID()) continue;
    const uint32_t oldID = form->GetFormID();
    uint32_t newID = 0;
    if ((oldID >> 24) != 0 && !earlier.empty()) {
      auto found = earlier.find(oldID);
      // The second lookup tries the same index under top byte 0xFF: for 0x03001234 it looks for
      // 0xFF001234.
      if (found == earlier.end()) found = earlier.find((oldID & kIndexMask) | 0xFF000000u);
      if (found != earlier.end()) {
        const uint32_t candidate = top | (found->second & kIndexMask);
        // An earlier ID is reused only if no loaded form has it. Otherwise the form gets a fresh
        // one below, after a warning that data tied to the old ID may lose its form.
        if (QRNForm::LookupByID(candidate) == nullptr) {
          newID = candidate;
        } else {
          ReportWarning(WarningCategory::Default,
                        "Failed to reuse existing ID remap from (%08X) to (%08X) for form '%s' because ID is already "
                        "in use. Script, NavMesh, or LOD data for this form may become disconnected.",
                        oldID, candidate, form->GetFormEditorID());
        }
      }
    }
    if (newID == 0) newID = run.master->AllocateFormID(&used);
    if (newID == 0) {
      ReportWarning(WarningCategory::Forms, "No free form ID is left in master file %s for form '%s' (%08X).",
                    run.master->GetFileName(), form->GetFormEditorID(), oldID);
      // Leaves the loop instead of returning, so the side file is still closed and the forms
      // renumbered so far still have their references remapped. RunCheckIn sees the false and puts
      // them all back.
      ok = false;
      break;
    }
    // Only the index of the allocated ID is used; the top byte becomes the local master's. Index
    // 0x001A2B at load index 2 gives 0x02001A2B.
    newID = top | (newID & kIndexMask);
    if (newID == oldID) continue;
    form->SetFormID(newID, false);
    table[oldID] = newID;
  }
  // The side file is deleted just when this call opened it; otherwise another holder still uses
  // it. The same flag pattern guards each side file below.
  if (opened) delete ids;
  // Waits until the loop is done, because a form early in the list may refer to one that gets its
  // new ID later.
  ApplyIDRemapToForms(run.list, table);
  return ok;
}

// Records the side-file entries of every form index of the list.
void RecordSideEntries(CheckInRun& run, QRNBitArrayFile* users, QRNBitArrayFile* ids, QRNBitArrayFile* versions) {
  for (QRNForm* form : run.list) {
    // Must follow AssignFormIDs, as RestoreForms looks the entries up by the new index, and must
    // come before the write, which is handed the same side files.
    const uint32_t index = form->GetFormID() & kIndexMask;
    // The values follow the field order of SideEntriesBefore, user, version, used, which differs
    // from the order of the parameters.
    run.sideBefore[index] = {users->GetByte(index), versions->GetNibble(index), ids->GetBit(index)};
  }
}

// 30. Nothing reached the master: every form and side-file entry is put back.
void RestoreForms(CheckInRun& run, const std::vector<QRNForm*>& forms, QRNBitArrayFile* users, QRNBitArrayFile* ids,
                  QRNBitArrayFile* versions) {
  CheckInIDMap back;
  for (QRNForm* form : forms) {
    const auto found = run.before.find(form);
    if (found == run.before.end()) continue;
    // Read before the old ID is put back, because the side entries were recorded under the new
    // index.
    const uint32_t index = form->GetFormID() & kIndexMask;
    const auto side = run.sideBefore.find(index);
    // The entries are missing when the run failed before RecordSideEntries, and a side file is
    // null when it could not be opened. The forms themselves are restored all the same.
    if (side != run.sideBefore.end() && users != nullptr && ids != nullptr && versions != nullptr) {
      users->SetByte(index, side->second.user);
      versions->SetNibble(index, side->second.version);
      ids->SetBit(index, side->second.used);
    }
    const FormBefore& before = found->second;
    if (form->GetFormID() != before.formID) {
      // The reverse of the pair made by AssignFormIDs: a form that went from 0x03000800 to
      // 0x02001A2B is entered here as 0x02001A2B to 0x03000800.
      back[form->GetFormID()] = before.formID;
      form->SetFormID(before.formID, false);
    }
    form->SetStamp(before.stamp);
    form->SetFlags(before.flags);
    form->SetFileList(before.files);
    form->SetRevision(before.revision);
  }
  // Goes over the whole list and not just the restored forms, since a form that did go in may
  // refer to one that was put back.
  ApplyIDRemapToForms(run.list, back);
}

bool IsInFile(const QRNForm* form, const QRNFile* file) { return QRNVersionControl::IsFormInFile(form, file); }

// 27. The worldspaces of the master whose records the check-in changes: those
// in the list and those holding a cell, reference, landscape or navmesh of it
// (a record written into a world's groups moves the cells after it). Each
// with whether it went in itself.
std::vector<std::pair<QRNWorldSpace*, bool>> ChangedWorlds(const CheckInRun& run, const std::vector<QRNForm*>& failed) {
  std::vector<std::pair<QRNWorldSpace*, bool>> worlds;
  // A world can turn up through its cells first and as a listed form later. It keeps one entry,
  // and its flag stays true once any caller has passed true.
  const auto add = [&](QRNWorldSpace* world, bool inList) {
    if (world == nullptr || world->IsDeleted() || !IsInFile(world, run.localMaster)) return;
    for (auto& each : worlds) {
      if (each.first == world) {
        each.second = each.second || inList;
        return;
      }
    }
    worlds.emplace_back(world, inList);
  };
  for (QRNForm* form : run.list) {
    if (auto* world = dynamic_cast<QRNWorldSpace*>(form)) {
      // A world whose own check-in failed counts as not gone in, so it gets just its offset table
      // written.
      add(world, std::find(failed.begin(), failed.end(), form) == failed.end());
      continue;
    }
    // A form is either a cell itself or a child that leads to one. Forms with no cell, and those
    // in interior cells, touch no worldspace.
    auto* cell = dynamic_cast<QRNObjectCELL*>(form);
    if (cell == nullptr) {
      if (const auto* child = dynamic_cast<const QRNChildCell*>(form)) cell = child->GetChildCell();
    }
    if (cell != nullptr && !cell->IsInterior()) add(cell->GetWorldSpace(), false);
  }
  return worlds;
}

// 29.7. The cell offset tables of the changed worldspaces: one that went in
// is saved again with its table; another keeps its record as the master
// holds it and only its table is written (its own edits stay in the plugin).
void UpdateChangedWorldOffsets(const CheckInRun& run, QRNVersionControl& editor, ProgressDialog& progress,
                               const std::vector<QRNForm*>& failed) {
  // Has to come after the forms, whole cells and locations are written, since a record written
  // into a world's groups moves the cells whose places the table holds.
  const std::vector<std::pair<QRNWorldSpace*, bool>> worlds = ChangedWorlds(run, failed);
  if (worlds.empty()) return;
  PrintProgramFlow("......updating worldspace offsets");
  progress.SetTitle("Updating offsets...");
  for (size_t i = 0; i < worlds.size(); ++i) {
    QRNWorldSpace* world = worlds[i].first;
    char text[512];
    std::snprintf(text, sizeof(text), "%s (%08X)", world->GetFormEditorID(), world->GetFormID());
    progress.SetText(text);
    // The bar runs from 0 to 1000: the third of four worlds, i = 2, puts it at 500.
    progress.SetPos(int32_t(double(i) / double(worlds.size()) * 1000.0));
    const bool updated = worlds[i].second ? editor.UpdateWorldOffsets(world) : editor.UpdateWorldOffsetTable(world);
    // A failed table gives a warning and the remaining worlds are still updated; it does not fail
    // the check-in.
    if (!updated) {
      ReportWarning(WarningCategory::Cells, "Failed to update offset array for worldspace '%s' (%08X).",
                    world->GetFormEditorID(), world->GetFormID());
    }
  }
}

// 29. The write: the log and data file, the next ID, every form, the close.
// False when the master was not written (then nothing of it changed).
bool WriteMaster(CheckInRun& run, QRNVersionControl& editor, QRNBitArrayFile* users, QRNBitArrayFile* ids,
                 QRNBitArrayFile* versions, ProgressDialog& progress, std::vector<QRNForm*>& failed) {
  const VersionControlUser* own = VersionControlUser::GetOwnUser();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNFile* plugin = handler != nullptr ? handler->GetActiveFile() : nullptr;
  // 1. The log entry and the ".cid" file.
  WriteCheckInRecords(plugin != nullptr ? plugin->GetFileName() : "", run.comment.c_str(), run.list,
                      GetIDRemapTable(), run.master->GetFileName(), own != nullptr ? own->GetName() : "",
                      run.fullCells);
  // 2. The fragment sources of the forms go in with them.
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
    // These are the IDs from after AssignFormIDs, so the scripts are checked in under the IDs the
    // master will hold.
    std::vector<uint32_t> formIDs;
    for (QRNForm* form : run.list) formIDs.push_back(form->GetFormID());
    vm->GetFragmentScriptMap().CheckInFragmentScripts(formIDs, run.comment.c_str());
  }
  // 27 (end). The locations to write again.
  const std::vector<QRNForm*> locations = CollectLocations(run.list, run.localMaster);
  // 3.
  PrintProgramFlow("......ID update");
  editor.WriteNextObjectID();
  // 4.
  PrintProgramFlow("......form data");
  const size_t count = run.list.size();
  for (size_t i = 0; i < count; ++i) {
    QRNForm* form = run.list[i];
    progress.SetPos(int32_t(double(i) / double(count) * 1000.0));
    char description[512];
    std::snprintf(description, sizeof(description), "%s", form->GetFormEditorID());
    progress.SetText(description);
    // A form owned by another master is passed over without a warning and is not counted as
    // failed.
    if (form->GetOwningMasterFile() != run.localMaster) continue;
    // One refused form does not stop the others. It goes into failed, which keeps it out of the
    // owned ID array and the old-master removal and has RunCheckIn put it back to its plugin
    // state.
    if (!form->CheckIn(&editor, users, ids, versions)) {
      ReportWarning(WarningCategory::Forms, "Failed to check in form %s '%s' (%08X).", form->GetSignatureText(),
                    form->GetFormEditorID(), form->GetFormID());
      failed.push_back(form);
      continue;
    }
    // Only noted here. The forms leave the editor after the close, because the location, offset
    // and header steps below still work with the list.
    if (form->IsDeleted() && run.localMaster->GetMasterCount() == 0) {
      run.deletedAny = true;
      run.deleted.push_back(form);
    }
  }
  progress.SetPos(1000);
  // 5. The cells that go in whole, each through its own check-in.
  if (!run.fullCells.empty()) {
    PrintProgramFlow("......running full check ins");
    progress.SetTitle("Checking In (Full Cell)...");
    for (size_t i = 0; i < run.fullCells.size(); ++i) {
      QRNObjectCELL* cell = run.fullCells[i];
      char description[512];
      cell->GetDescription(description, sizeof(description));
      progress.SetText(description);
      progress.SetPos(int32_t(double(i) / double(run.fullCells.size()) * 1000.0));
      cell->FullCheckIn(&editor, users, ids, versions);
    }
  }
  // 6. The locations as they stand now.
  for (QRNForm* location : locations) {
    location->SaveData();
    // A location that cannot be written gives a warning but is not added to failed, so nothing is
    // restored for it.
    if (!editor.CheckInForm(location)) {
      ReportWarning(WarningCategory::Forms, "Failed to check in form %s '%s' (%08X).", location->GetSignatureText(),
                    location->GetFormEditorID(), location->GetFormID());
    }
  }
  // 7.
  UpdateChangedWorldOffsets(run, editor, progress, failed);
  // 8. A master with masters lists the forms of theirs it now holds.
  if (run.master->GetMasterCount() > 0) {
    PrintProgramFlow("......updating owned ID array");
    progress.SetTitle("Updating file owned ID array...");
    std::vector<QRNForm*> written;
    for (QRNForm* form : run.list) {
      // Forms that failed are kept out, or the master would list forms whose records it did not
      // take.
      if (std::find(failed.begin(), failed.end(), form) == failed.end()) written.push_back(form);
    }
    if (!editor.CheckInFileHeader(written)) {
      ReportWarning(WarningCategory::Default, "Failed to update owned ID array for file '%s'.",
                    run.master->GetFileName());
    }
  }
  // 9.
  PrintProgramFlow("......closing target files");
  progress.SetTitle("Closing files...");
  // The result rests on this close: successful form check-ins count for nothing if the file is not
  // written here.
  editor.CloseFile();
  return editor.WasLastCloseWritten();
}

// With move-forms: the forms of another master that move to the chosen one.
// A cell, worldspace or topic cannot move: its children's records would stay behind.
bool FindMovedForms(CheckInRun& run) {
  // Collects in movedFrom the forms owned by another controlled master. Forms made in the plugin,
  // forms already in the chosen master and reserved IDs are passed over.
  for (QRNForm* form : run.list) {
    QRNFile* owner = form->GetOwningMasterFile();
    const QRNFile* first = form->GetFile(0);
    if (owner == nullptr || owner == run.localMaster || first == nullptr || !IsVersionControlledMaster(first) ||
        form->HasReservedFormID()) {
      continue;
    }
    if (OwnsChildGroup(form)) {
      char text[600];
      std::snprintf(text, sizeof(text),
                    "%s '%s' (%08X) holds other forms and cannot move to another master; only forms without "
                    "children can move.",
                    form->GetSignatureText(), form->GetFormEditorID(), form->GetFormID());
      Box(run.window, text, "Failed", MB_OK | MB_TOPMOST | MB_TASKMODAL);
      // A single form that cannot move ends the whole check-in, so the moves found so far are
      // dropped with it.
      run.movedFrom.clear();
      return false;
    }
    run.movedFrom[form] = owner;
  }
  return true;
}

// 29 (end). The moved forms that went in leave the masters they came from,
// so that no form is held by two masters.
void RemoveFromOldMasters(CheckInRun& run, const std::vector<QRNForm*>& failed) {
  // Called after the chosen master is written, so a failure here leaves a form in two masters and
  // not in none. The records are gathered per network copy, so a master is opened once however
  // many forms leave it.
  for (auto& copy : run.networkCopies) {
    std::vector<MovedRecord> records;
    for (const auto& [form, source] : run.movedFrom) {
      if (source != copy->GetMirroredFile() ||
          std::find(failed.begin(), failed.end(), form) != failed.end()) {
        continue;
      }
      const auto before = run.before.find(form);
      // The old master still holds the record under the ID the form had before AssignFormIDs, so
      // the recorded ID is used and not the present one.
      if (before != run.before.end()) records.push_back({before->second.formID, form->GetFormType()});
    }
    if (records.empty()) continue;
    // The backup is made before the records go, as RemoveMovedRecords writes this master too.
    copy->MakeBackup();
    if (!RemoveMovedRecords(copy.get(), records)) {
      ReportWarning(WarningCategory::Default,
                    "Failed to remove the moved forms from master file '%s'; they are now held by '%s' as well.",
                    copy->GetFileName(), run.master->GetFileName());
    }
  }
}

// Serves both an aborted and a finished run, so it undoes just what the run's flags and lists say
// was done. RunCheckIn clears g_run before calling it.
void CleanUp(CheckInRun& run) {
  PrintProgramFlow("VersionControl clean up...");
  if (QRNVersionControlServices* services = Services()) services->SetDontAskFlags(0);
  // Without the lock the autosave preference was not touched, so both are put back under one test.
  if (run.lockTaken) {
    CheckInLock::Release();
    EditorPreferences::Get().autoSavePermitted = run.autoSaveWas;
  }
  run.lockTaken = false;
  // Unloads just the land this run loaded; land that was already in memory stays there.
  for (QRNObjectLAND* land : run.landsLoadedHere) land->UnloadData();
  run.landsLoadedHere.clear();
  run.fullCells.clear();
  if (run.lodWasShown) VLTTerrainManager::SetShowLOD(true);
  run.lodWasShown = false;
  GetIDRemapTable().clear();
  SetStatusBarText(2, "");
}

// The stages up to the write; false ends the check-in.
bool Prepare(CheckInRun& run, const Selection& selection) {
  // 3.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || handler->GetActiveFile() == nullptr) {
    Box(run.window, "You must have an active file before checking in data.\n\nSave to a plugin and then try again.",
        kWarningCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  // 4.
  if (IsAnyFormBeingEdited()) {
    Box(run.window, "You must close all open Dialog Boxes before checking in.", kWarningCaption,
        MB_OK | MB_ICONWARNING);
    return false;
  }
  // 5.
  if (IsPluginModified()) {
    char text[600];
    std::snprintf(text, sizeof(text), "Plugin %s will be saved before checking in data.\n\nDo you wish to continue?",
                  handler->GetActiveFile()->GetFileName());
    // Asked before anything is changed, so answering No leaves the plugin unsaved and the terrain
    // view as it was.
    if (ShowMessageBox(text, kWarningCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  // Noted before the view is switched off, so that CleanUp shows it again only if it was showing.
  run.lodWasShown = VLTTerrainManager::GetShowLOD();
  if (run.lodWasShown) VLTTerrainManager::SetShowLOD(false);
  if (IsPluginModified() && !SavePluginThroughMainWindow()) {
    Box(run.window, "Failed to save plugin. Check in canceled.", kWarningCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  SetPluginModified(false);
  // 6.
  if (!MRScript::GetCheckInComment(run.window, run.comment, "Enter Check In Comment") || run.comment.empty()) {
    run.comment = "-NONE-";
  }
  // 7, 8.
  CollectCheckInList(run, selection);
  if (!OpenTargets(run)) {
    // With no loaded master OpenTargets returns false without a box of its own, so the user is
    // told here. In the other failures it has already spoken.
    if (run.networkCopies.empty() && LoadedMasters().empty()) {
      Box(run.window, "Could not locate target master file on network.", kWarningCaption, MB_OK | MB_ICONWARNING);
    }
    return false;
  }
  // 9.
  {
    const VersionControlUser* own = VersionControlUser::GetOwnUser();
    // A user who may merge can check in with an old editor; for the others an editor older than
    // the network's ends the run.
    if (!CanUserMerge(own != nullptr ? own->GetName() : "") && IsEditorOutOfDate()) {
      char text[300];
      std::snprintf(text, sizeof(text),
                    "Your '%s' is old and you must update from the network before check in is allowed.",
                    "Tarnwick.exe");
      Box(run.window, text, "Old editor warning", MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  // 10. Forms still used by forms that stay cannot move.
  if (run.moveForms) {
    std::vector<QRNForm*> users;
    if (!CheckFormDependencies(run.list, users)) {
      std::string text = "Could not move forms because the following remaining forms still use them.\n";
      // At most 40 of the remaining users are listed, which keeps the box to a readable size.
      for (size_t i = 0; i < users.size() && i < 40; ++i) {
        char line[600];
        users[i]->GetDescription(line, sizeof(line));
        text += std::string("\n") + line;
      }
      Box(run.window, text.c_str(), "Failed", MB_OK | MB_TOPMOST | MB_TASKMODAL);
      return false;
    }
  }
  // 11, 12.
  if (!ChooseTargetMaster(run)) {
    Box(run.window, "Could not access selected target master file on network.", kWarningCaption,
        MB_OK | MB_ICONWARNING);
    return false;
  }
  // Needs the chosen master, as the room required depends on its size. FindMovedForms likewise
  // compares owners with the chosen master, so neither can come earlier.
  if (!CheckFreeSpace(run.master)) return false;
  if (run.moveForms && !FindMovedForms(run)) return false;
  // 13, 14.
  if (!CheckDependencies(run) || !CheckTargets(run)) return false;
  // Such a master goes in form by form: a partial run skips SelectFullSaveCells.
  if (run.localMaster->GetMasterCount() > 0) run.partial = true;
  // 16, 17, 18.
  g_run = &run;
  SetStatusBarText(2, "");
  if (!FindCheckInProblems(run)) return false;
  SetStatusBarText(2, "Checking nav meshes...");
  bool navMeshesRemoved = false;
  if (!CheckNavmeshes(run.window, run.list, navMeshesRemoved)) {
    Box(run.window, "Failed to check out NavMeshInfoMap. Check in canceled.", kWarningCaption, MB_OK);
    return false;
  }
  // Dropping problem forms or navmeshes can empty the list, and then the run ends before any form
  // or file is changed.
  return !run.list.empty();
}

// Prepare does the checks and questions; after it the forms are changed, written, and either kept
// or put back. From there on there is no early return: a failure goes down the same path, so the
// side files, message box count and file-in-use setting are put back in one place.
void RunCheckIn(HWND window, const Selection& selection) {
  CheckInRun run;
  run.window = window;
  // 1.
  if (!CheckInLock::TakeCheckInLock()) {
    UpdateMainWindowTitle(MainWindow(), nullptr);
    SetStatusBarText(2, "");
    return;
  }
  run.lockTaken = true;
  // No autosave writes the plugin while the check-in changes its forms.
  run.autoSaveWas = EditorPreferences::Get().autoSavePermitted;
  EditorPreferences::Get().autoSavePermitted = 0;
  // 2.
  EnableEndPending(window, false);
  if (!Prepare(run, selection)) {
    // Cleared here as well because Prepare may already have pointed g_run at this local object
    // before it failed.
    g_run = nullptr;
    CleanUp(run);
    return;
  }
  // 25. The window's rows name forms that may leave the editor: it is filled again at the end.
  if (HWND list = GetDlgItem(window, kVersionControlList)) SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // 19.
  SetCheckInSaveActive(true);
  const uint32_t bufferSize = EstimateBufferSize(run.list);
  // 20. With the whole list, cells with many children go in whole; their
  // land's data is loaded for the write, then the data files let go.
  if (!run.partial) {
    SetStatusBarText(2, "Preparing for fullsaves...");
    SelectFullSaveCells(run);
    for (QRNObjectCELL* cell : run.fullCells) {
      QRNObjectLAND* land = cell->GetLand();
      // Land that was already loaded is not noted, so CleanUp leaves it in memory.
      if (land != nullptr && !land->IsDeleted() && !land->IsDataLoaded() && land->LoadData(false, false)) {
        run.landsLoadedHere.push_back(land);
      }
    }
    if (!run.fullCells.empty()) {
      if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->CloseAllFiles();
    }
  }
  // 22, before anything of the forms changes: children of deleted parents
  // go with their parent's record and are not touched.
  RemoveChildrenOfDeletedParents(run.list);
  // 21, 23, 24.
  RecordBefore(run);
  SetStatusBarText(2, "Setting target files...");
  SetTargetFiles(run);
  SetStatusBarText(2, "Sorting topicinfos...");
  OrderInfos(run.list);
  SetStatusBarText(2, "Sorting parents/children...");
  // Comes after OrderInfos and keeps its work: it moves cells, worldspaces and topics to the
  // front, while the infos hold their order among themselves.
  OrderParentsFirst(run.list);
  SetStatusBarText(2, "Setting form IDs...");
  // A false does not return here. It keeps the master from being opened, and the failure branch
  // then restores the IDs already given out.
  const bool idsAssigned = AssignFormIDs(run);
  RemoveFullCellChildren(run);
  // 26.
  PrintProgramFlow("Checking In...");
  SetStatusBarText(2, "Checking in...");
  IncrementMessageBoxSuppressCount();
  // Boxes are held back from here on, so the warning count before and after decides whether one
  // box at the end sends the user to the warnings file.
  const uint32_t warningsBefore = GetWarningCount();
  ProgressDialog progress(nullptr, window, 0, 1000, 1, ProgressDialog::kTextBarTemplate);
  progress.Show();
  progress.SetTitle("Checking In...");
  progress.SetText("...");
  SetFileInUseCancelAllowed(false);
  PrintProgramFlow("...file: '%s'", run.master->GetFileName());
  // The numbered backup puts the master back when its close fails; the
  // check-in backup is the share's record of the master before this check-in.
  run.master->MakeBackup();
  MakeCheckInBackup(run.master);
  // 28.
  PrintProgramFlow("...buffer extension size: %i MB", int(bufferSize / 1048576));
  QRNVersionControl editor(run.master, bufferSize);
  bool usersOpened = false, idsOpened = false, versionsOpened = false;
  QRNBitArrayFile* users = QRNBitArrayFile::OpenFudSideFile(run.localMaster, &usersOpened);
  QRNBitArrayFile* ids = QRNBitArrayFile::OpenFidSideFile(run.localMaster, &idsOpened);
  QRNBitArrayFile* versions = QRNBitArrayFile::OpenFvdSideFile(run.localMaster, &versionsOpened);
  // The master is opened last, after the IDs are settled and all three side files are there, as a
  // form's check-in is handed all of them.
  const bool opened = idsAssigned && users != nullptr && ids != nullptr && versions != nullptr &&
                      editor.OpenFile(run.master);
  bool written = false;
  std::vector<QRNForm*> failed;
  if (opened) {
    // Records the entries under the new IDs just before the write starts changing them.
    RecordSideEntries(run, users, ids, versions);
    written = WriteMaster(run, editor, users, ids, versions, progress, failed);
  }
  if (!written) {
    // 30. Nothing reached the master: the forms and side files are as before.
    PrintProgramFlow("......FAILURE!!");
    PrintProgramFlow("......resetting form files");
    if (opened) editor.CloseFile();
    RestoreForms(run, run.list, users, ids, versions);
  } else if (!failed.empty()) {
    // Forms that did not go in keep their plugin state.
    RestoreForms(run, failed, users, ids, versions);
  }
  if (written) RemoveFromOldMasters(run, failed);
  // 29 (10). The deleted forms the master no longer holds leave the editor.
  if (written && !run.deleted.empty()) {
    PrintProgramFlow("......clearing deleted forms");
    progress.SetTitle("Clearing deleted data...");
    RemoveChildrenOfDeletedParents(run.deleted);
    // The pointers leave run.list before RemoveFormsFromEditor takes the forms away, so the rest
    // of the run does not touch a form that is gone.
    for (QRNForm* form : run.deleted) run.list.erase(std::remove(run.list.begin(), run.list.end(), form), run.list.end());
    RemoveFormsFromEditor(run.deleted);
    run.deleted.clear();
  }
  if (usersOpened) delete users;
  if (idsOpened) delete ids;
  if (versionsOpened) delete versions;
  // 31.
  PrintProgramFlow("......file done");
  SetFileInUseCancelAllowed(true);
  progress.Close();
  SetCheckInSaveActive(false);
  g_run = nullptr;
  // Balances the increment above before the closing boxes are shown; left out, the editor's boxes
  // would stay held back after the check-in.
  DecrementMessageBoxSuppressCount();
  if (written) {
    PrintProgramFlow("...Backing up Plugin");
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      if (handler->GetActiveFile() != nullptr) MakeCheckInBackup(handler->GetActiveFile());
    }
    PrintProgramFlow("...COMPLETED.");
  }
  if (GetWarningCount() != warningsBefore) {
    Box(window,
        written ? "Warnings were reported during the check in. See the warnings file for details."
                : "The check in failed and nothing was written to the master file. See the warnings file for details.",
        kWarningCaption, MB_OK | MB_ICONWARNING);
  }
  // 32-34.
  CleanUp(run);
  if (written && run.deletedAny) {
    Box(window,
        "Some forms marked for deletion were checked in. It is recommended you restart the editor and update the "
        "master file to see your changes.",
        "Form Deletion", MB_OK);
  }
  if (written) {
    // The forms now carry master IDs and file lists, so the plugin on disk is behind until it is
    // saved again. Raising the flag marks it as changed for the save command.
    SetPluginModified(true);
    SavePluginThroughMainWindow();
    SetPluginModified(false);
  }
  PrintProgramFlow("...Done.");
  // Our lock has been released by now, so an owner found here means a check-in lock still stands,
  // and the button that ends it becomes usable.
  EnableEndPending(window, CheckInLock::GetCheckInLockOwner() != nullptr);
}

// Check Out (out) or Undo Check Out of the selected forms.
void RunCheckOut(HWND window, const Selection& selection, bool out) {
  QRNVersionControlServices* services = Services();
  // The don't-ask answers are cleared before and after, so they hold for one command and do not
  // leak into the next.
  if (services != nullptr) services->SetDontAskFlags(0);
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  std::vector<QRNForm*> forms;
  for (QRNForm* form : selection.forms) {
    if (form != nullptr) forms.push_back(form);
  }
  // Forms that no master holds yet change only their stamps.
  for (QRNForm* form : forms) {
    QRNFile* first = form->GetFile(0);
    if (first != nullptr && IsVersionControlledMaster(first)) continue;
    if (out) {
      // No master holds the form, so there are no side-file entries to change and null is passed.
      form->CheckOut(nullptr, nullptr);
    } else if (form->UndoCheckOut(nullptr) && vm != nullptr) {
      vm->GetFragmentScriptMap().RevertFragmentScript(form->GetFormID());
    }
  }
  // Goes master by master, so a master's side files are opened once for all its forms and closed
  // before the next one's.
  for (QRNFile* master : LoadedMasters()) {
    bool usersOpened = false, versionsOpened = false;
    QRNBitArrayFile* users = QRNBitArrayFile::OpenFudSideFile(master, &usersOpened);
    QRNBitArrayFile* versions = QRNBitArrayFile::OpenFvdSideFile(master, &versionsOpened);
    for (QRNForm* form : forms) {
      if (form->GetOwningMasterFile() != master) continue;
      QRNFile* first = form->GetFile(0);
      // The same test as in the loop above, turned round: forms made in the plugin were handled
      // there and must not be handled twice.
      if (first == nullptr || !IsVersionControlledMaster(first)) continue;
      if (out) {
        form->CheckOut(users, versions);
      } else if (form->UndoCheckOut(users) && vm != nullptr) {
        vm->GetFragmentScriptMap().RevertFragmentScript(form->GetFormID());
      }
    }
    if (usersOpened) delete users;
    if (versionsOpened) delete versions;
  }
  if (services != nullptr) services->SetDontAskFlags(0);
  (void)window;
}

}  // namespace

void RunVersionControlCommand(HWND window, uint32_t command, const Selection& selection) {
  if (command == kCheckIn) {
    RunCheckIn(window, selection);
  } else if (command == kCheckOut || command == kUndoCheckOut) {
    RunCheckOut(window, selection, command == kCheckOut);
  } else {
    // An unknown command changes nothing, so the window is not refilled either.
    return;
  }
  if (g_refill != nullptr) g_refill(window);
}

// The network copy, not the loaded file. Null outside a check-in and during the early part of
// Prepare, before a master has been chosen.
QRNFile* GetCheckInMasterFile() { return g_run != nullptr ? g_run->master : nullptr; }
bool IsCheckInSaveActive() { return g_checkInSave; }
void SetCheckInSaveActive(bool active) { g_checkInSave = active; }

// Gives the bits themselves, not a yes or no: with flags 6, asking for 4 gives 4 and asking for 1
// gives 0. Without services the answer is 0.
uint32_t GetCheckInQuestionFlag(uint32_t bits) {
  const QRNVersionControlServices* services = Services();
  return services != nullptr ? services->GetDontAskFlags() & bits : 0;
}

void SetCheckInQuestionFlag(uint32_t bits, bool on) {
  QRNVersionControlServices* services = Services();
  if (services == nullptr) return;
  const uint32_t flags = services->GetDontAskFlags();
  // Changes the named bits and leaves the others: flags 5 with bit 4 switched off become 1.
  services->SetDontAskFlags(on ? flags | bits : flags & ~bits);
}

CheckInIDMap& GetIDRemapTable() { return GetCheckInRemapTable(); }

// Rounds up to the step after the total, so an exact multiple gets one step more: two steps of
// data give three. A total of 0 gives one step or the minimum, whichever is larger. The upper
// limit lies one step below 4 GB, so the cast to 32 bits loses nothing.
uint32_t BufferSizeForTotal(uint64_t total) {
  const uint64_t size = (total / kBufferStep + 1) * kBufferStep;
  return uint32_t(std::min<uint64_t>(std::max<uint64_t>(size, kMinimumBuffer), 0xFFFFFFFFull - kBufferStep));
}

// Measures the forms by saving each into the shared record buffer and reading its length. The
// buffer is freed before the next form, so one form's record does not count towards another's.
uint32_t EstimateBufferSize(const std::vector<QRNForm*>& forms) {
  uint64_t total = 0;
  for (QRNForm* form : forms) {
    form->SaveData();
    total += QRNRecordBuffer::GetLength();
    QRNForm::FreeRecordBuffer();
  }
  return BufferSizeForTotal(total);
}

// Asks for more than twice the master's size. Subtracting instead of doubling avoids overflow, and
// the first test keeps the subtraction from wrapping. A 100 MB master with 200 MB free is refused;
// one byte more is enough.
bool HasRoomForCheckIn(uint64_t freeBytes, uint64_t masterSize) {
  return freeBytes > masterSize && freeBytes - masterSize > masterSize;
}

std::string FormatFreeSpace(uint64_t bytes) {
  char text[64];
  if (bytes > 1073741824ull) {
    std::snprintf(text, sizeof(text), "%.02f GB", double(bytes) / 1073741824.0);
  } else if (bytes > 1048576ull) {
    std::snprintf(text, sizeof(text), "%.02f MB", double(bytes) / 1048576.0);
  } else if (bytes > 1024ull) {
    std::snprintf(text, sizeof(text), "%.02f KB", double(bytes) / 1024.0);
  } else {
    std::snprintf(text, sizeof(text), "%.02f bytes", double(bytes));
  }
  return text;
}

bool CheckFreeSpace(QRNFile* master) {
  HWND owner = MainWindow();
  if (master == nullptr) return false;
  // Opening for reading and writing with no sharing doubles as a test of access: it fails if the
  // user may not write the master or another program has it open. The handle is closed as soon as
  // the size is read.
  HANDLE file = CreateFileA(master->GetPath(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Box(owner, "Failed to access network file. Check in canceled.", kWarningCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  LARGE_INTEGER size = {};
  const bool sized = GetFileSizeEx(file, &size) != FALSE;
  CloseHandle(file);
  if (!sized) {
    Box(owner, "Failed to determine size of network file. Check in canceled.", kWarningCaption,
        MB_OK | MB_ICONWARNING);
    return false;
  }
  struct statvfs volume = {};
  // statvfs needs a path of the host system, so the Windows-style folder is resolved first; an
  // empty result stands for the current directory.
  const std::string folder = Win32ResolvePath(master->GetFolder());
  if (statvfs(folder.empty() ? "." : folder.c_str(), &volume) != 0) {
    Box(owner, "Failed to determine network free space. Check in canceled.", kWarningCaption,
        MB_OK | MB_ICONWARNING);
    return false;
  }
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1,000,000 blocks of
  // 4096 bytes are 4,096,000,000 bytes, shown as "3.81 GB". The multiplication is done in 64 bits.
  const uint64_t freeBytes = uint64_t(volume.f_bavail) * uint64_t(volume.f_frsize);
  if (HasRoomForCheckIn(freeBytes, uint64_t(size.QuadPart))) return true;
  const std::string text =
      "Not enough free space available. Only " + FormatFreeSpace(freeBytes) + " free on target drive.";
  Box(owner, text.c_str(), "FAILED", MB_OK | MB_ICONWARNING);
  return false;
}

// The pairs are copied into a FormIDRemapTable that is handed to each form in turn. With an empty
// map the forms are not touched. AssignFormIDs uses this for the new IDs and RestoreForms for the
// way back.
void ApplyIDRemapToForms(const std::vector<QRNForm*>& forms, const CheckInIDMap& map) {
  if (map.empty()) return;
  FormIDRemapTable table;
  for (const auto& entry : map) table.Add(entry.first, entry.second);
  for (QRNForm* form : forms) form->ReleaseScripts(&table);
}

// True means go on, with the list possibly changed; false means the user cancelled. The flag is
// only ever raised here, so the caller has to start it at false.
bool CheckNavmeshes(HWND owner, std::vector<QRNForm*>& forms, bool& removed) {
  const auto isNavMesh = [](const QRNForm* form) { return form != nullptr && form->GetFormType() == kFormTypeNAVM; };
  if (std::none_of(forms.begin(), forms.end(), isNavMesh)) return true;
  NavMeshInfoMap* map = QRN::GetNavMeshInfoMapIfExists();
  if (map == nullptr) {
    ReportAssertionFailure("QRNVersionControl", __LINE__, "NavmeshInfoMap does not exist at check-in.");
    return true;
  }
  QRNFormList list;
  for (QRNForm* form : forms) list.Add(form);
  const char* question = nullptr;
  // Tested before TryCheckOut, so the map is not checked out for a run whose navmeshes are about
  // to be dropped.
  if (!map->AreAllAlteredNavMeshesIn(&list)) {
    question =
        "All altered navmeshes must checked in together.\nWould you like to remove all navmeshes from the current "
        "check in list and proceed? (YES)?\nOr cancel check in? (NO)";
  } else if (map->TryCheckOut()) {
    // Checked out, the map goes in first, ahead of the navmeshes it describes.
    forms.erase(std::remove(forms.begin(), forms.end(), static_cast<QRNForm*>(map)), forms.end());
    // The map was erased first because it may already be in the list, where a second entry would
    // write it twice.
    forms.insert(forms.begin(), map);
    return true;
  } else {
    question =
        "NavMeshInfoMap is currently in use or could not be checked out. Navmeshes can not be checked in at this "
        "time.\nWould you like to remove all navmeshes from the current check in list and proceed? (YES)?\nOr "
        "cancel check in? (NO)";
  }
  if (Box(owner, question, "NavMesh Checkin", MB_YESNO) != IDYES) return false;
  forms.erase(std::remove_if(forms.begin(), forms.end(), isNavMesh), forms.end());
  removed = true;
  return true;
}

// Moves a parent found behind a possible child to the front and starts again until a pass moves
// nothing. Worldspace, reference, cell first becomes cell, worldspace, reference; then the
// worldspace moves and the order is worldspace, cell, reference. Types are compared, not actual
// parents, and several parents moved one after another end up in reverse order.
void OrderParentsFirst(std::vector<QRNForm*>& forms) {
  bool restart = true;
  while (restart) {
    restart = false;
    bool childSeen = false, cellSeen = false, infoSeen = false;
    for (size_t i = 0; i < forms.size(); ++i) {
      const uint8_t type = forms[i]->GetFormType();
      bool moveToHead = false;
      if ((type >= kFormTypeREFR && type <= kFormTypePHZD) || type == kFormTypeLAND || type == kFormTypeNAVM) {
        childSeen = true;
      } else if (type == kFormTypeTLOD) {
        cellSeen = true;
      } else if (type == kFormTypeCELL) {
        // A cell moves only if a child came before it, but it marks cellSeen in either case, so a
        // worldspace behind it moves in a later step.
        moveToHead = childSeen;
        cellSeen = true;
      } else if (type == kFormTypeWRLD) {
        moveToHead = cellSeen;
      } else if (type == kFormTypeINFO) {
        infoSeen = true;
      } else if (type == kFormTypeDIAL) {
        moveToHead = infoSeen;
      }
      if (moveToHead && i > 0) {
        QRNForm* form = forms[i];
        forms.erase(forms.begin() + std::ptrdiff_t(i));
        forms.insert(forms.begin(), form);
        restart = true;
        break;
      }
    }
  }
}

// Looks at the parents, not at the form itself, so a deleted cell is not held by its own entry.
// The longest chain built by RecordParentOf is reference, cell, worldspace; the limit of four
// steps ends the climb even if the links ran in a circle.
bool IsHeldByAny(QRNForm* form, const std::vector<QRNForm*>& holders) {
  int depth = 0;
  for (QRNForm* parent = RecordParentOf(form); parent != nullptr && depth < 4; parent = RecordParentOf(parent), ++depth) {
    if (std::find(holders.begin(), holders.end(), parent) != holders.end()) return true;
  }
  return false;
}

void RemoveChildrenOfDeletedParents(std::vector<QRNForm*>& forms) {
  // The deleted parents are gathered before anything is erased, so a child is found whether it
  // stands before or after its parent. A deleted cell goes too when its worldspace is deleted.
  std::vector<QRNForm*> deleted;
  for (QRNForm* form : forms) {
    const uint8_t type = form->GetFormType();
    if (form->IsDeleted() && (type == kFormTypeCELL || type == kFormTypeWRLD || type == kFormTypeDIAL)) {
      deleted.push_back(form);
    }
  }
  if (deleted.empty()) return;
  forms.erase(std::remove_if(forms.begin(), forms.end(), [&deleted](QRNForm* form) { return IsHeldByAny(form, deleted); }),
              forms.end());
}

std::vector<QRNForm*> CollectLocations(const std::vector<QRNForm*>& forms, const QRNFile* master) {
  std::vector<QRNForm*> locations;
  // Takes whatever the callers find: null, forms that are not locations, locations outside the
  // master and repeats are dropped here, so the calls below need no tests.
  const auto add = [&](QRNForm* location) {
    if (location == nullptr || location->GetFormType() != kFormTypeLCTN || !IsInFile(location, master)) return;
    if (std::find(locations.begin(), locations.end(), location) == locations.end()) locations.push_back(location);
  };
  const auto zoneLocation = [](QRNForm* zone) -> QRNForm* {
    const auto* encounter = dynamic_cast<const VLTEncounterZone*>(zone);
    return encounter != nullptr ? static_cast<QRNForm*>(encounter->GetLocation()) : nullptr;
  };
  for (QRNForm* form : forms) {
    if (form == nullptr) continue;
    // A reference can bring in up to four locations: its own, its encounter zone's, its cell's and
    // that of the cell it has in the master, which may be another cell.
    if (QRNObjectREFR* reference = form->AsReference()) {
      add(reference->GetExtraDataList().GetLocation());
      add(zoneLocation(reference->GetExtraDataList().GetEncounterZone()));
      add(reference->GetCellLocation());
      if (const QRNObjectCELL* cell = reference->GetMasterFileCell()) add(cell->GetLocation());
    } else if (const auto* cell = dynamic_cast<const QRNObjectCELL*>(form)) {
      add(cell->GetLocation());
      add(zoneLocation(cell->GetEncounterZone()));
    }
  }
  return locations;
}

// The user is the top byte of the stamp, so 0x07001234 gives 7. An altered form held by the Region
// system counts as the current user's, which lets it into that user's check-in; an unaltered one
// keeps the Region user.
uint8_t GetEffectiveUser(const QRNForm* form) {
  if (form == nullptr) return 0;
  const uint8_t user = uint8_t(form->GetStamp() >> 24);
  if (user == QRNVersionControlServices::kRegionUser && form->IsAltered()) return CurrentUser();
  return user;
}

void SetRefillHook(RefillHook hook) { g_refill = hook; }

// True when no form outside the list uses one inside it. The outside users are appended once each
// to the caller's list, which Prepare shows in its box.
bool CheckFormDependencies(const std::vector<QRNForm*>& forms, std::vector<QRNForm*>& users) {
  bool free = true;
  for (QRNForm* form : forms) {
    // Cells, worldspaces and topics are passed over here; FindMovedForms refuses to move them
    // anyway.
    if (form == nullptr || OwnsChildGroup(form)) continue;
    const QRNFormList* uses = form->GetUsers();
    if (uses == nullptr) continue;
    for (uint32_t i = 0; i < uses->GetSize(); ++i) {
      QRNForm* user = uses->GetData()[i];
      if (user == nullptr || std::find(forms.begin(), forms.end(), user) != forms.end()) continue;
      if (std::find(users.begin(), users.end(), user) == users.end()) users.push_back(user);
      free = false;
    }
  }
  return free;
}

bool RemoveMovedRecords(QRNFile* master, const std::vector<MovedRecord>& records) {
  QRNVersionControl editor(master);
  if (!editor.OpenFile(master)) return false;
  for (const MovedRecord& record : records) {
    // Searched for anew for each record, since a removal shifts what lies behind it. A record that
    // is not there needs no removal and does not fail the call.
    const uint8_t* found = editor.FindRecordByID(record.formID, record.formType, nullptr, false);
    if (found == nullptr) continue;
    // The groups around the record shrink with it: they are the open groups.
    const uint32_t target = editor.OffsetOf(found);
    editor.Rewind();
    // Starts behind the file's own header record and walks to the target, opening the groups that
    // enclose it and stepping over the rest.
    uint32_t at = QRNVersionControl::kHeaderSize + editor.ReadHeader(editor.AtOffset(0)).m_dataSize;
    while (at < target) {
      const QRNRecordHeader header = editor.ReadHeader(editor.AtOffset(at));
      if (!header.IsGroup()) {
        // A record's size leaves out its header, so the header is added here, while a group's size
        // already includes it.
        at += QRNVersionControl::kHeaderSize + header.m_dataSize;
      } else if (uint64_t(at) + header.m_dataSize > target) {
        editor.PushOpenGroup(editor.AtOffset(at));
        at += QRNVersionControl::kHeaderSize;
      } else {
        // A group whose stated size is below a header's still moves the walk on by one header; a
        // size of 0 would otherwise loop without end.
        at += std::max(header.m_dataSize, QRNVersionControl::kHeaderSize);
      }
    }
    if (!editor.RemoveRecord(editor.AtOffset(target), true)) {
      editor.CloseFile();
      return false;
    }
  }
  editor.CloseFile();
  // The side files are changed only once the master is written, or they would offer IDs that its
  // records still use.
  if (!editor.WasLastCloseWritten()) return false;
  // The IDs the forms leave are nobody's and free again in the master's side files.
  bool usersOpened = false, idsOpened = false, versionsOpened = false;
  QRNBitArrayFile* users = QRNBitArrayFile::OpenFudSideFile(master, &usersOpened);
  QRNBitArrayFile* ids = QRNBitArrayFile::OpenFidSideFile(master, &idsOpened);
  QRNBitArrayFile* versions = QRNBitArrayFile::OpenFvdSideFile(master, &versionsOpened);
  for (const MovedRecord& record : records) {
    const uint32_t index = record.formID & kIndexMask;
    // A side file that could not be opened is passed over: the record has already left the master,
    // so the call still succeeds.
    if (users != nullptr) users->SetByte(index, 0);
    if (ids != nullptr) ids->SetBit(index, false);
    if (versions != nullptr) versions->SetNibble(index, 0);
  }
  if (usersOpened) delete users;
  if (idsOpened) delete ids;
  if (versionsOpened) delete versions;
  return true;
}

}  // namespace VersionControlCheckIn

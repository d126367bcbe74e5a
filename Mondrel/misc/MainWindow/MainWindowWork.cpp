/*
 * Carries out the longer main window commands: uploading a plugin, exporting markers and
 * references as text, generating max heights, recalculating land normals, checking water meshes
 * and opening the help site. The command functions test that there is something to work on, ask
 * the user where a choice or a long run is involved, and then hand the work to the form, cell and
 * worldspace classes. A missing object or a refused question usually ends a command quietly, while
 * file and data problems go to the warning log. Two callbacks, one for windows and one for forms,
 * are written to be run by an enumeration elsewhere.
 */
#include "Mondrel/misc/MainWindow/MainWindowWork.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Mondrel/misc/VersionControl/VLTArchiveBrowser.h"
#include "Mondrel/misc/Workshop/VLTSteamUploaderDialog.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Win32/Win32Path.h"
#include "Platform/Win32/Win32Process.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/FaceGenModelSlots.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/ExportTextFile.h"
#include "QXCore/QXString.h"
#include "QXCore/QXTArray.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXStream.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

constexpr uint32_t kExportBuffer = 0x2800;
// The reference export's file filter: "Text Files" with "*.txt".
constexpr char kTextFilesFilter[] = "Text Files\0*.txt\0";
// This and the next value are indices for GetDefaultObject, so they have to stay in step with the
// numbering of VLTDefaultObjectManager. The object at the boss index must also be a
// VLTLocationRefType, or the cast in WriteMapMarkerData gives null and every BossCount is 0.
constexpr uint32_t kDefaultObjectClearableKeyword = 209;
constexpr uint32_t kDefaultObjectBoss = 34;

// Never returns null, so the result can go straight to a %s: a null form or a null string gives
// "".
const char* EditorID(const QRNForm* form) {
  const char* id = form != nullptr ? form->GetEditorID().c_str() : nullptr;
  return id != nullptr ? id : "";
}

// The name a box shows: the full name, else the editor ID.
const char* DisplayName(const QRNForm* form) {
  // An empty full name counts as missing. A cell with full name "" and editor ID "TownSquare"
  // shows as "TownSquare", and a null form shows as "".
  const char* name = form != nullptr ? GetFormFullName(form) : nullptr;
  return name != nullptr && name[0] != '\0' ? name : EditorID(form);
}

// Opens path for writing from its start: an existing file is removed first.
bool RemoveOldFile(const char* path) {
  // Deletes and nothing more; the caller opens the file afterwards. A path that does not exist is
  // a success, and false means an existing file could not be removed. The error_code overloads
  // report failure through the return value instead of throwing.
  std::error_code error;
  const std::string resolved = Win32ResolvePath(path);
  if (!std::filesystem::exists(resolved, error)) return true;
  return std::filesystem::remove(resolved, error);
}

// Climbs from the object's own type through its base types, so a type derived from
// QXMultiBoundNode also matches. A null object gives false.
bool IsMultiBoundNode(const NiObject* object) {
  for (const NiRTTI* rtti = object != nullptr ? object->GetRTTI() : nullptr; rtti != nullptr;
       rtti = rtti->GetBaseRTTI()) {
    if (std::strcmp(rtti->GetName(), "QXMultiBoundNode") == 0) return true;
  }
  return false;
}

// The upload after the archive step: the workshop dialog for the active plugin.
void RunWorkshopUpload(HWND mainWindow) {
  const char* activeName = MainWindow::GetActiveFileName();
  if (activeName == nullptr || activeName[0] == '\0') return;
  char pluginPath[260];
  std::snprintf(pluginPath, sizeof(pluginPath), "Data\\%s", activeName);
  // Constructing this local object is the whole upload step; nothing else is called on it before
  // it goes out of scope.
  VLTSteamUploaderDialog uploader(mainWindow, pluginPath);
}

}  // namespace

// A Win32 window enumeration callback whose LPARAM carries the application's HINSTANCE. It
// destroys windows created under that instance but spares the main window, and returns TRUE every
// time because FALSE would end the enumeration early.
BOOL CALLBACK DestroyOwnWindowProc(HWND window, LPARAM applicationValue) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  if (instance == reinterpret_cast<HINSTANCE>(applicationValue) && window != EditorStartupState::GetMainWindow()) {
    DestroyWindow(window);
  }
  return TRUE;
}

// A form callback that makes each slot's availability flag agree with whether its FaceGen model
// exists. It returns 1 in all cases, including for forms without FaceGen slots and after a failed
// check-out.
uint32_t FixArmorFaceGenFlags(QRNForm* form, void*) {
  auto* slots = dynamic_cast<FaceGenModelSlots*>(form);
  if (slots == nullptr) return 1;
  for (uint32_t slot = 0; slot < FaceGenModelSlots::kSlotCount; ++slot) {
    const bool exists = slots->DoesFaceGenModelExist(slot);
    // Slots that already agree are passed over before the check-out, so a correct form is neither
    // checked out nor marked altered.
    if (exists == slots->IsFaceGenModelAvailable(slot)) continue;
    if (!form->TryCheckOut()) {
      ReportWarning(WarningCategory::Default, "Failed to check out object '%s' (%08X) to fix FG model availability.",
                    EditorID(form), form->GetFormID());
      // Goes on to the next slot, so a form that cannot be checked out is reported once for each
      // slot that disagrees.
      continue;
    }
    const uint8_t flags = slots->GetFaceGenSlotFlags(slot);
    // Just the availability bit is set or cleared; the slot's other flags are written back as they
    // were read.
    slots->SetFaceGenSlotFlags(slot, exists ? uint8_t(flags | FaceGenModelSlots::kFlagAvailable)
                                            : uint8_t(flags & ~FaceGenModelSlots::kFlagAvailable));
    form->SetAltered(true);
  }
  return 1;
}

// Runs the upload in stages: no unsaved changes, an active plugin, an archive if one is wanted,
// then the workshop dialog. Each stage can end the command, so the dialog opens only after the
// earlier ones are settled.
void RunUploadCommand(HWND mainWindow) {
  if (IsPluginModified()) {
    MessageBoxA(mainWindow, "There are altered forms that need to be saved before you can upload your plugin.",
                "Save changes", MB_OK);
    return;
  }
  const char* activeName = MainWindow::GetActiveFileName();
  if (activeName == nullptr || activeName[0] == '\0') {
    if (MessageBoxA(mainWindow, "No active plugin loaded. Create a plugin first to contain data changes for this mod.",
                    "Save changes", MB_OKCANCEL) == IDOK) {
      // The save ends by sending 40994 again, now with a plugin.
      MainWindow::SetUploadAfterSave(true);
      // SendMessageA returns after the command has been handled, so the upload-after-save mark has
      // to be set before this call for the save to see it.
      SendMessageA(mainWindow, WM_COMMAND, 40146, 0);
    }
    return;
  }
  char pluginPath[260];
  std::snprintf(pluginPath, sizeof(pluginPath), "Data\\%s", activeName);
  char archivePath[260];
  std::snprintf(archivePath, sizeof(archivePath), "%s", pluginPath);
  const size_t length = std::strlen(archivePath);
  // Overwrites the last three characters in place and keeps the terminator, so "Data\Town.esp"
  // becomes "Data\Town.qxa". This relies on the plugin name ending in a three-letter extension.
  if (length >= 3) std::memcpy(archivePath + length - 3, "qxa", 3);

  bool useExisting = false;
  std::error_code error;
  if (std::filesystem::exists(Win32ResolvePath(archivePath), error)) {
    char text[400];
    std::snprintf(text, sizeof(text), "Archive %s already exists. Use it?", archivePath);
    // Answering No does not cancel the upload; it leads to the archive step below with the same
    // path.
    useExisting = MessageBoxA(mainWindow, text, "Archive exists", MB_YESNO) == IDYES;
  }
  if (!useExisting) {
    QXTArray<QXFixedString> files;
    QRNForm::CollectAlteredFormAssets(files);
    // The question appears only when the altered forms need no files. Any answer but Yes uploads
    // without building an archive, while Yes opens the browser with an empty list to fill by hand.
    if (files.GetSize() == 0 &&
        MessageBoxA(mainWindow, "An archive might not be necessary. Add files to an archive by hand?",
                    "No files required", MB_YESNO) != IDYES) {
      RunWorkshopUpload(mainWindow);
      return;
    }
    // The upload goes on only with the archive the browser built.
    if (!VLTArchiveBrowser::ShowForBuilding(mainWindow, files, archivePath)) return;
  }
  RunWorkshopUpload(mainWindow);
}

// Writes a tab-separated table with one row for each reference whose base object is the built-in
// map marker. Failures are reported here as warnings, so a caller needs only the result.
bool WriteMapMarkerData(const char* path) {
  if (!RemoveOldFile(path)) {
    ReportWarning(WarningCategory::Default, "Unable to complete operation due to failure removing previous file.");
    return false;
  }
  QXFile file(path, QXFile::kWrite, kExportBuffer, false);
  if (!file.IsGood()) {
    ReportWarning(WarningCategory::Default, "Unable to create file \"%s\".", path);
    return false;
  }
  // Each line goes out whole or the export fails; a full disk may show only when the buffer is flushed.
  bool written = true;
  auto writeText = [&file, &written](const QXString& text) {
    const auto length = uint32_t(text.GetLength());
    // After the first short write, later calls do nothing, so one failure is enough to fail the
    // export and no further rows are added after the gap.
    if (written && file.Write(text.c_str(), length) != length) written = false;
  };
  writeText("MarkerName\tType\tID\tCell\tLocation\tFlaggedClearable\tBossCount\r\n");
  const QRNForm* markerStatic = QRNBuiltInForms::Get(BuiltInForm::MapMarker);
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  const QRNForm* clearable = defaults->GetDefaultObject(kDefaultObjectClearableKeyword);
  const auto* boss = dynamic_cast<const VLTLocationRefType*>(defaults->GetDefaultObject(kDefaultObjectBoss));
  ForEachFormInFormIDMap([&](QRNForm* form) {
    QRNObjectREFR* reference = form->GetFormType() == kFormTypeREFR ? form->AsReference() : nullptr;
    // Without the built-in marker form no reference can match, and the file then holds just the
    // header line.
    if (reference == nullptr || markerStatic == nullptr || reference->GetBaseObject() != markerStatic) return;
    const ExtraDataList& extra = reference->GetExtraDataList();
    const MapMarkerData* marker = extra.GetMapMarker();
    const char* name = "NONE";
    const char* type = "NONE";
    // "NONE" marks a reference without marker data, which still gets a row. Marker data with a
    // null name or an unknown type leaves that column empty instead.
    if (marker != nullptr) {
      name = marker->GetName() != nullptr ? marker->GetName() : "";
      const char* typeName = MapMarkerData::GetTypeName(marker->GetType());
      type = typeName != nullptr ? typeName : "";
    }
    const QRNObjectCELL* cell = reference->GetParentCell();
    QRNForm* location = extra.GetLocation();
    const VLTKeywordForm* keywords = location != nullptr ? GetFormAsKeywordForm(location) : nullptr;
    const bool flaggedClearable = keywords != nullptr && clearable != nullptr && keywords->HasKeyword(clearable);
    // The location's special references of the boss type.
    uint32_t bossCount = 0;
    // The cast of a null location gives null, so a marker without a location, or a missing boss
    // type, keeps the count at 0.
    if (const auto* place = dynamic_cast<const VLTLocation*>(location); place != nullptr && boss != nullptr) {
      place->HasSpecialRefType(boss, &bossCount);
    }
    QXString line;
    // The ID is padded to eight hex digits: form ID 0x1A2B is written as '(00001A2B)'. A reference
    // without a parent cell has an empty cell name and the grid position (0, 0).
    line.Format("%s\t%s\t'(%08X)'\t%s (%i, %i)\t%s\t%s\t%i\r\n", name, type, reference->GetFormID(),
                cell != nullptr ? DisplayName(cell) : "", cell != nullptr ? cell->GetGridX() : 0,
                cell != nullptr ? cell->GetGridY() : 0, location != nullptr ? DisplayName(location) : "NONE",
                flaggedClearable ? "Y" : "N", int(bossCount));
    writeText(line);
  });
  // Has to come before the last test, so that an error while the remaining buffer is written out
  // is still noticed.
  file.Close();
  if (!written || !file.IsGood()) {
    ReportWarning(WarningCategory::Default, "Unable to write file \"%s\".", path);
    return false;
  }
  return true;
}

void RunMapMarkerExport(HWND mainWindow) {
  // The warning has already been given on failure, so the box is shown for a complete file only.
  if (!WriteMapMarkerData("MapMarkerData.txt")) return;
  MessageBoxA(mainWindow, "完成.", "Done", MB_OK);
}

// Loads the model of every activator that has a water form and warns about those that do not fit.
// The result counts the activators examined, including those that failed, not the number of
// problems.
uint32_t CheckWaterObjectGeometry() {
  uint32_t checked = 0;
  ForEachFormInFormIDMap([&checked](QRNForm* form) {
    auto* activator = form->GetFormType() == kFormTypeACTI ? dynamic_cast<QRNObjectACTI*>(form) : nullptr;
    if (activator == nullptr || activator->GetWaterForm() == nullptr) return;
    ++checked;
    char path[300];
    std::snprintf(path, sizeof(path), "Meshes\\%s", activator->GetModelPathText());
    QXStream stream;  // one stream per activator, gone when its check ends
    if (!stream.LoadFromFile(path)) {
      ReportWarning(WarningCategory::Water, "Could not load geometry for water object %s (%08X).", EditorID(form),
                    form->GetFormID());
      return;
    }
    NiObject* first = stream.GetObjectCount() > 0 ? stream.GetObjectAt(0) : nullptr;
    NiNode* node = first != nullptr ? static_cast<NiAVObject*>(first)->IsNode() : nullptr;
    if (first == nullptr || NiDynamicCast<NiAVObject>(first) == nullptr || node == nullptr) {
      ReportWarning(WarningCategory::Water, "water object %s (%08X) has no geometry.", EditorID(form),
                    form->GetFormID());
      return;
    }
    // Only the child at index 0 is tested. A node with no children, or with an empty first entry,
    // passes without a warning.
    NiAVObject* child = node->GetArrayCount() > 0 ? node->GetAt(0) : nullptr;
    if (child != nullptr && !IsMultiBoundNode(child)) {
      ReportWarning(WarningCategory::Water, "The first child of water object %s (%08X) is not a multibound node.",
                    EditorID(form), form->GetFormID());
    }
  });
  return checked;
}

// Exports either the render window's selection or every reference of the current cell to a text
// file the user picks. The source is checked before the file dialog, so nobody is asked for a path
// when there is nothing to export.
void RunDropPositionExport(HWND mainWindow, bool selection) {
  QRNObjectCELL* cell = nullptr;
  VLTRenderWindow* renderWindow = nullptr;
  if (selection) {
    renderWindow = VLTRenderWindow::Get();
    if (renderWindow == nullptr || renderWindow->GetSelectionGroup().empty()) return;
  } else {
    QRN* world = QRN::GetSingletonOrNull();
    cell = world != nullptr ? world->GetCurrentCell() : nullptr;
    if (cell == nullptr) return;
  }
  char path[260] = "";
  if (!QRNDialog::ShowFileDialog(mainWindow, "", kTextFilesFilter, "Select Export File", "txt", nullptr, 0, true, path,
                                 sizeof(path), nullptr) ||
      path[0] == '\0') {
    return;
  }
  // The unique_ptr owns the file, so it is released on each way out of the function.
  const std::unique_ptr<QXFile> file = OpenExportTextFile(path);
  if (file == nullptr) return;
  WriteReferenceExportHeader(file.get());
  if (!selection) {
    cell->ExportReferencesText(file.get());
    return;
  }
  // One numbering object serves the whole loop, so its state carries over from one line to the
  // next; creating it inside the loop would start it afresh for each reference.
  QRNObjectREFR::ExportNumbering numbering(QRNObjectREFR::kExportNumberingBuckets);
  // A copy: resolving a handle must not meet a selection that changes meanwhile.
  const std::vector<uint32_t> handles = renderWindow->GetSelectionGroup();
  for (uint32_t value : handles) {
    QXPointerHandle<QRNObjectREFR> handle;
    handle.SetValue(value);
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromHandle(handle);
    // A handle whose reference no longer exists resolves to null and is left out of the export.
    if (reference.Get() != nullptr) reference->WriteExportLine(file.get(), &numbering);
  }
}

// Serves three choices: 40971 handles the current exterior cell, 40901 all worldspaces, and any
// other command one worldspace picked by the user.
void RunMaxHeightCommand(HWND mainWindow, uint32_t command) {
  char text[600];
  if (command == 40971) {
    QRN* world = QRN::GetSingletonOrNull();
    QRNObjectCELL* cell = world != nullptr ? world->GetCurrentCell() : nullptr;
    if (cell == nullptr || cell->IsInterior()) return;
    std::snprintf(text, sizeof(text), "Generate max heights for cell '%s' (%i, %i) in world '%s'?", DisplayName(cell),
                  cell->GetGridX(), cell->GetGridY(), DisplayName(world->GetWorldSpace()));
    if (MessageBoxA(mainWindow, text, "Confirm", MB_YESNO) != IDYES) return;
    uint32_t packed = 0;
    // The check-out comes first, and data is collected only if it succeeds. Either failure leads
    // to the same error box.
    if (cell->TryCheckOut() && cell->CollectMaxHeightData(0, packed)) {
      MessageBoxA(mainWindow, "完成.", "Done", MB_OK);
    } else {
      MessageBoxA(mainWindow, "An error was encountered collecting data.", "Failed", MB_OK);
    }
    return;
  }
  // Stays null for the all-worlds command; the test after the reuse question depends on that to
  // choose between the two builds.
  QRNWorldSpace* chosen = nullptr;
  if (command == 40901) {
    if (MessageBoxA(mainWindow, "Generate max height data for all worldspaces? This may take some time...", "Confirm",
                    MB_YESNO) != IDYES) {
      return;
    }
  } else {
    // The picker is opened with the first worldspace as its starting form, so with no worldspace
    // loaded the command ends here.
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    QRNForm* first = handler != nullptr ? handler->GetFormAt(kFormTypeWRLD, 0) : nullptr;
    if (first == nullptr) return;
    chosen = dynamic_cast<QRNWorldSpace*>(
        QRNDialog::ShowFormSelectionDialog(mainWindow, first, nullptr, nullptr, nullptr, false));
    if (chosen == nullptr) return;
    int16_t minimumX = 0, minimumY = 0, maximumX = 0, maximumY = 0;
    bool border = false;
    chosen->GetMaxHeightRectangle(minimumX, minimumY, maximumX, maximumY, &border);
    // Both corners belong to the rectangle, hence the + 1 on each axis: (-2, -1) to (3, 1) is 6 by
    // 3, or 18 cells.
    std::snprintf(text, sizeof(text), "Generate max heights for cells (%i, %i) to (%i, %i) [%i cells] in %sworld '%s'?",
                  minimumX, minimumY, maximumX, maximumY, (maximumX - minimumX + 1) * (maximumY - minimumY + 1),
                  border ? "border region of " : "", DisplayName(chosen));
    if (MessageBoxA(mainWindow, text, "Confirm", MB_YESNO) != IDYES) return;
  }
  const int reuse = MessageBoxA(mainWindow, "Would like to reuse existing data? No will generate all data from scratch.",
                                "Reuse Data?", MB_YESNOCANCEL);
  if (reuse == IDCANCEL) return;
  // A setting shared by all worldspaces, so it must be made before either build starts. It is
  // written on every run, which keeps an earlier answer from carrying over.
  QRNWorldSpace::SetMaxHeightReuse(reuse == IDYES);
  if (chosen != nullptr) {
    chosen->BuildMaxHeightData();
  } else {
    QRNWorldSpace::BuildMaxHeightDataForAll();
  }
  MessageBoxA(mainWindow, "完成.", "Done", MB_OK);
}

// Lets the user pick a worldspace and recalculates the normals of the land it uses, after a
// confirmation.
void RunLandNormalsCommand(HWND mainWindow) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* first = handler != nullptr ? handler->GetFormAt(kFormTypeWRLD, 0) : nullptr;
  if (first == nullptr) return;
  QXTArray<QRNForm*> worldSpaces;
  handler->ForEachFormOfType(kFormTypeWRLD, [&](QRNForm* form) -> uint32_t {
    worldSpaces.Add(form);
    return 1;
  });
  auto* chosen = dynamic_cast<QRNWorldSpace*>(
      QRNDialog::ShowFormSelectionDialog(mainWindow, first, &worldSpaces, nullptr, nullptr, false));
  if (chosen == nullptr) return;
  // A world that takes its land from another recalculates that one's.
  auto* worldSpace = const_cast<QRNWorldSpace*>(chosen->GetWorldForUseFlag(QRNWorldSpace::kUseLand));
  char text[260];
  std::snprintf(text, sizeof(text),
                "Recalculate normals for all land in world '%s' (%08X)?\r\n\r\nThis may take a long time.",
                DisplayName(worldSpace), worldSpace->GetFormID());
  if (MessageBoxA(mainWindow, text, "Are you sure?", MB_YESNO) != IDYES) return;
  worldSpace->RecalculateLandNormals();
  MessageBoxA(mainWindow, "Done", "Done", MB_OK);
}

void OpenEditorHelpSite(HWND mainWindow) {
  const char* site = EditorShellSettings::sEditorHelpURL.GetString();
  // An unset address is reported in the status bar rather than in a box, and nothing is launched.
  if (site == nullptr || site[0] == '\0') {
    SetStatusBarText(3, "No help site is set (sEditorHelpURL:General).");
    return;
  }
  // The "open" verb leaves it to Windows to choose the program registered for the address.
  ShellExecuteA(mainWindow, "open", site, nullptr, nullptr, SW_SHOWNORMAL);
}

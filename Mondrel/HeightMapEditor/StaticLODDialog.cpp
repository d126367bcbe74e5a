/*
 * Runs the modeless dialog that edits a static's distant meshes, together with the folder search
 * that can fill them in. The mesh buttons' captions are the working state: opening copies the
 * static's paths into them, choosing, propagating, clearing and searching rewrite them, and OK
 * checks them and writes them back. File-level globals hold the open window, the static and its
 * model path, so the code serves one dialog at a time. The static must outlive the dialog, because
 * a plain pointer to it is kept until WM_DESTROY.
 */
#include "Mondrel/HeightMapEditor/StaticLODDialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QXResource/FileFinder.h"

namespace {

using namespace StaticLODDialog;

constexpr char kMeshesFolder[] = "Data\\Meshes\\";
// Label and pattern pairs separated by NULs; the literal's own terminator adds the second NUL that
// ends the list.
constexpr char kMeshFilter[] = "Meshes (*.NIF)\0*.NIF\0";
constexpr uint32_t kLODPathSize = 260;

HWND g_lodDialog = nullptr;
QRNObjectSTAT* g_lodStatic = nullptr;
// Read from the static once, when the dialog opens; the automatic search works from this copy.
std::string g_lodModelPath;
// The folder of the last chosen mesh, as the file dialog starts in it.
std::string g_lodLastFolder = kMeshesFolder;

// Reads a level's path back from its button, the one place where an unsaved choice is kept. The
// result is kNoMesh for a level without a mesh.
std::string LevelCaption(HWND dialog, uint32_t level) {
  char text[kLODPathSize] = {};
  GetDlgItemTextA(dialog, kMeshButtons[level], text, sizeof(text));
  return text;
}

// Resets one level and takes away the next level's box, since a level can be switched on only
// after the one before it has a mesh. The level's own box is left alone, so a box the user has
// just unticked can be ticked again. Level 0 keeps its mesh button enabled because it has no box
// to bring it back.
void ClearLevel(HWND dialog, uint32_t level) {
  SetDlgItemTextA(dialog, kMeshButtons[level], kNoMesh);
  if (kPropagateButtons[level] != 0) EnableDlgItem(dialog, kPropagateButtons[level], false);
  if (level > 0) EnableDlgItem(dialog, kMeshButtons[level], false);
  if (level + 1 < kLevelCount) {
    CheckDlgButton(dialog, kLevelChecks[level + 1], BST_UNCHECKED);
    EnableDlgItem(dialog, kLevelChecks[level + 1], false);
  }
}

void EnableLevel(HWND dialog, uint32_t level) {
  if (level == 0) return;
  CheckDlgButton(dialog, kLevelChecks[level], BST_CHECKED);
  EnableDlgItem(dialog, kMeshButtons[level], true);
}

void SetLevelPath(HWND dialog, uint32_t level, const char* path) {
  SetDlgItemTextA(dialog, kMeshButtons[level], path);
  // The last level has neither a propagate button (its id is 0) nor a following box to unlock.
  if (level + 1 < kLevelCount) {
    EnableDlgItem(dialog, kPropagateButtons[level], true);
    EnableDlgItem(dialog, kLevelChecks[level + 1], true);
  }
}

// The file name of a path without its folder and extension.
std::string ModelBaseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The dot is looked for after the folder is cut off, so a dot in a folder name does no harm:
  // "v1.0\Boulder.nif" gives "Boulder".
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && _stricmp(a.c_str(), b.c_str()) == 0;
}

// Offers a file for level s: every level from s whose claim is lower takes its
// path; a claiming file also claims those levels.
void OfferLODFile(StaticLODSearchResult& result, int32_t level, const std::string& path, bool claim) {
  for (uint32_t j = uint32_t(level); j < kLevelCount; ++j) {
    // A level already claimed by this or a later level keeps its file, so the order in which files
    // turn up matters little. If "_LOD_2" comes first it claims levels 2 and 3; "_LOD_1" then
    // claims just level 1, and a plain "_LOD" file fills level 0 without claiming it.
    if (result.foundLevel[j] >= level) continue;
    result.path[j] = path;
    if (claim) result.foundLevel[j] = level;
  }
  bool all = true;
  // True only when foundLevel is exactly 0, 1, 2, 3. An unclaimed or inherited level keeps the
  // search going, as a better file may still turn up.
  for (uint32_t j = 0; j < kLevelCount; ++j) all = all && result.foundLevel[j] == int32_t(j);
  result.allFound = all;
}

// Walks one folder under the meshes folder and recurses into its sub-folders, with all calls
// sharing one result. The folder is relative to the meshes folder, and so are the paths recorded.
void SearchLODFolder(StaticLODSearchResult& result, const std::string& base, const std::string& folder) {
  const std::string pattern = std::string(kMeshesFolder) + folder + "\\*";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (name != "." && name != "..") SearchLODFolder(result, base, folder + "\\" + name);
      // In a do-while loop this jumps to the loop condition, so a sub-folder that completes the
      // result also stops the search in every folder above it.
      continue;
    }
    const size_t dot = name.find_last_of('.');
    // A quick rejection by prefix; a name such as "Boulder_LODs.nif" passes it for the base
    // "Boulder_LOD" but matches neither full comparison below.
    if (dot == std::string::npos || dot == 0 || _strnicmp(name.c_str(), base.c_str(), base.size()) != 0) continue;
    const std::string stem = name.substr(0, dot);
    const std::string path = folder + "\\" + name;
    if (EqualsIgnoringCase(stem, base)) {
      OfferLODFile(result, 0, path, false);
    } else {
      for (int32_t level = 0; level < int32_t(kLevelCount); ++level) {
        if (EqualsIgnoringCase(stem, base + "_" + std::to_string(level))) {
          OfferLODFile(result, level, path, true);
          break;
        }
      }
    }
  } while (!result.allFound && FindNextFileA(search, &found));
  FindClose(search);
}

void FillLevelsFromSearch(HWND dialog) {
  const StaticLODSearchResult result = FindStaticLODMeshes(g_lodModelPath.c_str());
  // A file offered for level 0 also fills the later levels that still have no path. The loop
  // therefore sets all four levels, or ends at once and leaves the dialog as it was.
  for (uint32_t level = 0; level < kLevelCount && !result.path[level].empty(); ++level) {
    EnableLevel(dialog, level);
    SetLevelPath(dialog, level, result.path[level].c_str());
  }
}

void ChooseLevelMesh(HWND dialog, uint32_t level) {
  char chosen[kLODPathSize] = {};
  if (!QRNDialog::ShowFileDialog(dialog, kMeshesFolder, kMeshFilter, "Select LOD mesh.", nullptr, nullptr, 0, false,
                                 chosen, sizeof(chosen), g_lodLastFolder.c_str())) {
    return;
  }
  SetLevelPath(dialog, level, chosen);
  const std::string path = chosen;
  const size_t slash = path.find_last_of('\\');
  // The chosen path is relative to the meshes folder, so the prefix is put back: "LOD\Rocks\a.nif"
  // is remembered as "Data\Meshes\LOD\Rocks\".
  g_lodLastFolder = std::string(kMeshesFolder) + (slash == std::string::npos ? "" : path.substr(0, slash + 1));
}

// Copies the level's path over every later level, replacing what those held and switching them on.
// The controls end up as if each mesh had been chosen by hand.
void PropagateLevel(HWND dialog, uint32_t level) {
  const std::string path = LevelCaption(dialog, level);
  for (uint32_t j = level + 1; j < kLevelCount; ++j) {
    CheckDlgButton(dialog, kLevelChecks[j], BST_CHECKED);
    EnableDlgItem(dialog, kMeshButtons[j], true);
    SetDlgItemTextA(dialog, kMeshButtons[j], path.c_str());
    if (j + 1 < kLevelCount) {
      EnableDlgItem(dialog, kPropagateButtons[j], true);
      EnableDlgItem(dialog, kLevelChecks[j + 1], true);
    }
  }
}

bool LevelNamesExistingMesh(HWND dialog, uint32_t level) {
  const std::string caption = LevelCaption(dialog, level);
  if (caption.empty() || caption == kNoMesh) return false;
  return FileFinder::FileExistsCallback((kMeshesFolder + caption).c_str(), QXFile::kRead);
}

// Level 0 and every switched-on level after it, up to the first one off.
bool ValidateLevels(HWND dialog) {
  for (uint32_t level = 0; level < kLevelCount; ++level) {
    // The first level that is off ends the check with success; levels behind it are not examined.
    if (level > 0 && IsDlgButtonChecked(dialog, kLevelChecks[level]) != BST_CHECKED) return true;
    if (!LevelNamesExistingMesh(dialog, level)) {
      char text[64];
      std::snprintf(text, sizeof(text), "Please select a mesh for level %i.", int(level));
      MessageBoxA(dialog, text, "Missing mesh", MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  return true;
}

void StoreLevels(HWND dialog) {
  for (uint32_t level = 0; level < kLevelCount; ++level) {
    const std::string caption = LevelCaption(dialog, level);
    // Every level is written, so one that shows the placeholder erases the path the static had.
    // The placeholder itself is never stored.
    g_lodStatic->SetLODModelPath(level, caption == kNoMesh ? "" : caption.c_str());
  }
}

void InitStaticLODDialog(HWND dialog) {
  char caption[kLODPathSize + 16];
  std::snprintf(caption, sizeof(caption), "%s (%08X)", g_lodStatic->GetFormEditorID(),
                unsigned(g_lodStatic->GetFormID()));
  SetDlgItemTextA(dialog, kCaption, caption);
  const char* model = g_lodStatic->GetModelPathText();
  g_lodModelPath = model != nullptr ? model : "";
  // Brings the controls to a known empty state first, because levels without a stored path are
  // skipped below.
  for (uint32_t level = 0; level < kLevelCount; ++level) ClearLevel(dialog, level);
  for (uint32_t level = 0; level < kLevelCount; ++level) {
    const char* path = g_lodStatic->GetLODModelPath(level);
    if (path == nullptr || path[0] == '\0') continue;
    EnableLevel(dialog, level);
    SetLevelPath(dialog, level, path);
  }
}

void OnStaticLODCommand(HWND dialog, int id) {
  for (uint32_t level = 0; level < kLevelCount; ++level) {
    if (id == kMeshButtons[level]) return ChooseLevelMesh(dialog, level);
    // The id tables hold 0 where a level has no such control; without the test against 0, a
    // command with id 0 would be taken for one of them.
    if (id == kPropagateButtons[level] && id != 0) return PropagateLevel(dialog, level);
    if (id == kLevelChecks[level] && id != 0) {
      if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
        EnableDlgItem(dialog, kMeshButtons[level], true);
      } else {
        // Later levels depend on this one, so they go too: unticking level 1 clears levels 1 to 3,
        // and each call unticks the box that follows.
        for (uint32_t j = level; j < kLevelCount; ++j) ClearLevel(dialog, j);
      }
      return;
    }
  }
  if (id == kAutoFindButton) {
    if (!g_lodModelPath.empty()) FillLevelsFromSearch(dialog);
  } else if (id == IDOK) {
    // A failed check leaves the dialog open and the static unchanged.
    if (!ValidateLevels(dialog)) return;
    StoreLevels(dialog);
    DestroyWindow(dialog);
  } else if (id == IDCANCEL) {
    DestroyWindow(dialog);
  }
}

}  // namespace

StaticLODSearchResult FindStaticLODMeshes(const char* modelPath) {
  StaticLODSearchResult result;
  if (modelPath == nullptr || modelPath[0] == '\0') return result;
  // For "Rocks\Boulder.nif" the search looks for stems "Boulder_LOD" and "Boulder_LOD_0" to
  // "Boulder_LOD_3"; the model's own folder plays no part.
  SearchLODFolder(result, ModelBaseName(modelPath) + "_LOD", "LOD");
  return result;
}

HWND GetStaticLODDialog() { return g_lodDialog; }

HWND ShowStaticLODDialog(QRNObjectSTAT* staticObject, HWND owner) {
  if (g_lodDialog != nullptr) return g_lodDialog;
  if (staticObject == nullptr) return nullptr;
  // Must be set before the dialog is created: WM_INITDIALOG arrives during CreateDialogParamA, and
  // its handler reads the static.
  g_lodStatic = staticObject;
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), owner, &StaticLODDialogProc, 0);
  if (dialog == nullptr) {
    g_lodStatic = nullptr;
    return nullptr;
  }
  ShowWindow(dialog, SW_SHOW);
  return dialog;
}

INT_PTR CALLBACK StaticLODDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_lodDialog = dialog;
      InitStaticLODDialog(dialog);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnStaticLODCommand(dialog, LOWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      // OK, Cancel and closing all end here through DestroyWindow. Clearing the globals lets the
      // next ShowStaticLODDialog call open a new dialog, and drops the pointer to the static.
      if (g_lodDialog == dialog) {
        g_lodDialog = nullptr;
        g_lodStatic = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

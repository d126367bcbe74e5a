// VLTDialogueView: the view's chart file: its place, its write when editing
// ends, its deletion, its renumbering at check-in and its way into Perforce.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Path.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewFolders.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormIDRemapTable.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXCore/QXString.h"

namespace {

// Just the start of the tag is searched for. RenumberViewText then tests the eight characters at
// the fixed offset, so another element whose name begins the same way is passed over unless hex
// digits stand there.
constexpr const char* kToolTag = "<Tool";
constexpr size_t kToolIDOffset = 9;    // the tooltip's text after "<Tooltip>"
constexpr size_t kToolMinimum = 27;    // "<Tooltip>" + 8 digits + "</Tooltip>"
// Counted from the start of the tag. In a tooltip that holds only an ID, the digits take offsets 9
// to 16 and the end tag 17 to 26, so the search resumes inside the end tag, past the ID.
constexpr size_t kToolResume = 23;
constexpr const char* kDiagramEnd = "</Diagram>";

std::string FileName(uint32_t formID) {
  char name[16];
  std::snprintf(name, sizeof name, "%08X.xml", formID);
  return name;
}

// Either value replaces the file's whole attribute set. The result is ignored, so a call for a
// file that does not exist yet does no harm.
void SetReadOnly(const std::string& path, bool readOnly) {
  SetFileAttributesA(path.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every folder of path (up to its last separator) made when missing.
void CreateFolders(const std::string& folder) {
  // For "C:\Data\Views\" this asks for "C:", "C:\Data" and "C:\Data\Views". A name after the last
  // separator is not made, so the folder has to end with one. The call fails for a folder that
  // exists, which is ignored.
  for (size_t at = folder.find_first_of("\\/", 1); at != std::string::npos;
       at = folder.find_first_of("\\/", at + 1)) {
    CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
  }
}

bool ReadText(const std::string& path, std::string& text) {
  // Binary mode keeps line ends as they are on disk, so the sizes and bytes compared in
  // SameButLastByte are the real ones.
  std::ifstream file(Win32ResolvePath(path.c_str()), std::ios::binary);
  if (!file) return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  return true;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(Win32ResolvePath(path.c_str()), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(text.data(), std::streamsize(text.size()));
  // Flushing before the return lets a failed write show in the result; otherwise it could surface
  // only when the stream closes.
  return bool(file.flush());
}

// Equal sizes and every byte but the last equal (the chart's last byte may differ between saves).
bool SameButLastByte(const std::string& first, const std::string& second) {
  std::string a;
  std::string b;
  if (!ReadText(first, a) || !ReadText(second, b) || a.size() != b.size()) return false;
  // The empty test comes first because size() - 1 would wrap round on an empty text. For "abcX"
  // and "abcY" just "abc" is compared, and the files count as the same.
  return a.empty() || a.compare(0, a.size() - 1, b, 0, b.size() - 1) == 0;
}

// The chart into path, over a read-only file, made read-only again.
bool SaveChart(Flowchart* chart, const std::string& path) {
  SetReadOnly(path, false);
  const bool saved = chart->SaveToXml(path.c_str());
  // Set whether or not the save worked, so a failed save does not leave the file writable.
  SetReadOnly(path, true);
  return saved;
}

}  // namespace

std::string VLTDialogueView::GetViewFilePath() const {
  // The folder has to be resolved before it is asked for; callers that use GetLocalFolder after
  // this method rely on that too.
  DialogueViewFolders::Resolve();
  return DialogueViewFolders::GetLocalFolder() + FileName(GetFormID());
}

bool VLTDialogueView::WriteViewFile(Flowchart* chart) {
  if (IsDeleted() || chart == nullptr) return false;
  const std::string path = GetViewFilePath();
  CreateFolders(DialogueViewFolders::GetLocalFolder());
  chart->SetVersionWord(0);
  return SaveChart(chart, path);
}

bool VLTDialogueView::PreSaveProcess() {
  if (IsDeleted()) {
    // The file is read-only between writes: it is made writable to go.
    const std::string path = GetViewFilePath();
    if (Exists(path)) {
      SetReadOnly(path, false);
      DeleteFileA(path.c_str());
    }
  }
  return QRNFormIDListView::PreSaveProcess();
}

void VLTDialogueView::ReleaseScripts(const FormIDRemapTable* remap) {
  QRNFormIDListView::ReleaseScripts(remap);
  if (remap != nullptr) RenameViewFile(*remap);
}

// With 01000ABC mapped to 02000123, "<Tooltip>01000ABC</Tooltip>" becomes
// "<Tooltip>02000123</Tooltip>". Eight digits replace eight, so the positions behind them do not
// move and the search can go on from the same tag.
bool VLTDialogueView::RenumberViewText(std::string& text, const FormIDRemapTable& remap) {
  bool changed = false;
  for (size_t at = text.find(kToolTag); at != std::string::npos && text.size() - at >= kToolMinimum;
       at = text.find(kToolTag, at + kToolResume)) {
    const std::string digits = text.substr(at + kToolIDOffset, 8);
    bool hex = true;
    // The cast is needed because isxdigit is undefined for a negative char.
    for (char c : digits) hex = hex && std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (!hex) continue;
    uint32_t id = uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
    const uint32_t old = id;
    // An ID the map turns into itself is no change; if nothing else changes, the caller does not
    // rewrite the file.
    if (!remap.Remap(id) || id == old) continue;
    char replaced[9];
    std::snprintf(replaced, sizeof replaced, "%08X", id);
    text.replace(at + kToolIDOffset, 8, replaced);
    changed = true;
  }
  if (changed) {
    const size_t end = text.find(kDiagramEnd);
    if (end != std::string::npos) text.resize(end + std::strlen(kDiagramEnd));
  }
  return changed;
}

// The order matters: the file first takes this view's name, then the IDs inside it are rewritten,
// and Perforce comes last so that it gets the finished text.
void VLTDialogueView::RenameViewFile(const FormIDRemapTable& remap) {
  const std::string path = GetViewFilePath();
  uint32_t oldID = 0;
  if (remap.FindOld(GetFormID(), oldID) && oldID != GetFormID()) {
    const std::string oldPath = DialogueViewFolders::GetLocalFolder() + FileName(oldID);
    if (Exists(oldPath)) {
      // The new name may hold a read-only file already; the old file goes only once its copy is there.
      if (Exists(path)) SetReadOnly(path, false);
      // FALSE lets the copy replace a file that already has the new name.
      if (CopyFileA(oldPath.c_str(), path.c_str(), FALSE)) {
        SetReadOnly(oldPath, false);
        DeleteFileA(oldPath.c_str());
      }
    }
  }
  if (!Exists(path)) return;
  // CopyFileA carries the source's attributes over, so a fresh copy is read-only again and must be
  // released before the text can be written.
  SetReadOnly(path, false);
  std::string text;
  if (ReadText(path, text) && text.size() > 1 && RenumberViewText(text, remap)) WriteText(path, text);
  SetReadOnly(path, true);
  UpdateInPerforce(nullptr);
}

bool VLTDialogueView::UpdateInPerforce(Flowchart* chart) {
  if (!DialogueViewFolders::Resolve()) return false;
  PerforceClient& client = QRNVersionControlServices::GetPerforceClient();
  const std::string& local = DialogueViewFolders::GetLocalFolder();
  const std::string temporary = local + "temp_view.xml";
  const std::string localFile = local + FileName(GetFormID());
  const std::string depotFile = DialogueViewFolders::GetDepotFolder() + FileName(GetFormID());
  CreateFolders(local);
  if (chart != nullptr) chart->SaveToXml(temporary.c_str());
  if (client.IsConnected()) client.SyncFile(depotFile.c_str());
  // The sync above comes first so that, when connected, the new chart is compared with the depot's
  // state. Without a chart no temporary file is written, and its absence makes the view count as
  // changed.
  const bool changed = !(Exists(localFile) && Exists(temporary) && SameButLastByte(localFile, temporary));
  DeleteFileA(temporary.c_str());
  if (!changed || !client.IsConnected()) return true;

  const char* const kFailure = "Could not update the selected dialogue view in Perforce";
  // A checkout that fails leads to the other branch, where the file is added as new. In both, the
  // chart is saved only after the checkout attempt.
  if (client.CheckoutFile(depotFile.c_str())) {
    if (chart != nullptr) SaveChart(chart, localFile);
    client.LockFile(depotFile.c_str(), true);
  } else {
    if (chart != nullptr) SaveChart(chart, localFile);
    if (!client.AddFile(localFile.c_str())) {
      MessageBoxA(nullptr, kFailure, "Error", MB_OK);
      return false;
    }
  }
  client.SyncFile(depotFile.c_str());
  QXString description;
  description.Format("Updated dialogue view %s (%08X)", GetFormEditorID(), GetFormID());
  int32_t number = 0;
  // The first call fills in the number the second one submits; if it fails, nothing is submitted.
  if (!client.CreateChangelist(description.c_str(), {depotFile}, number) || !client.SubmitNumberedChangelist(number)) {
    MessageBoxA(nullptr, kFailure, "Error", MB_OK);
    return false;
  }
  return true;
}

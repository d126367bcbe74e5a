/*
 * Turns the dialog's controls into three kinds of work: a LOD build job for the progress window,
 * cell visibility computed in place, and a text estimating how long that would take. DialogProc
 * passes command ids to OnCommand, whose helpers read the controls afresh each time, so apart from
 * the window handle g_dialog no settings are kept between commands. Both visibility routes reduce
 * to a list of packed cell keys handed to ComputeCells. The parsing, listing and formatting
 * functions near the end take plain values and touch no control.
 */
#include "Mondrel/HeightMapEditor/VLTWorldLODSettingsDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Mondrel/HeightMapEditor/LODBuildProgressWindow.h"
#include "Mondrel/HeightMapEditor/LODObjectStats.h"
#include "Mondrel/HeightMapEditor/TerrainMeshTools.h"
#include "Mondrel/HeightMapEditor/VLTMeshDebuggerDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/CommandAvailability.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildJob.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildThread.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/DistantTerrain/VLTTerrainVisibilityFinder.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEProfile.h"

namespace VLTWorldLODSettingsDialog {
namespace {

// The edits are read at most this many characters.
constexpr int kEditLimit = 100;
// Enabled only while kSingleChunk is checked: Init disables them all and EnableChunkControls
// switches them together.
constexpr int kChunkControls[] = {5519, 5520, 5521, kChunkX, kChunkY, kChunkDimension, kChunkRebuild};

// Set on WM_INITDIALOG and cleared on WM_DESTROY, so a non-null value means the dialog exists;
// Open relies on it to keep a single instance.
HWND g_dialog = nullptr;

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

int32_t ReadInteger(HWND dialog, int id) {
  char text[kEditLimit + 1] = {};
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return ParseLeadingInteger(text);
}

// The size counts characters without the terminator, hence the one added to both the string and
// the call. The string starts as zeros, so a failed read gives an empty result, and the resize
// drops the unused tail.
std::string ReadText(HWND dialog, int id, int size) {
  std::string text(size_t(size) + 1, '\0');
  GetDlgItemTextA(dialog, id, text.data(), size + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Maps the selected row back to its form by name: Init filled the list with editor IDs, so the row
// text is the lookup key. Gives null when nothing is selected, the lookup finds nothing or the
// form is of another type.
QRNWorldSpace* GetSelectedWorldspace(HWND dialog) {
  HWND list = GetDlgItem(dialog, kWorldSpaceList);
  const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return nullptr;
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(selected), 0);
  if (length == LB_ERR) return nullptr;
  std::string name(size_t(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, WPARAM(selected), reinterpret_cast<LPARAM>(name.data()));
  QRNForm* form = QRNForm::LookupByEditorID(name.c_str());
  // The type test is what makes the static_cast below valid, because an editor ID can belong to a
  // form of another type.
  if (form == nullptr || form->GetFormType() != kFormTypeWRLD) return nullptr;
  return static_cast<QRNWorldSpace*>(form);
}

// Gives 0 alike for an empty field, an unknown name and a form that is not a region;
// ComputeVisibility refuses 0 when the region box is checked.
uint32_t GetRegion(HWND dialog) {
  const std::string name = ReadText(dialog, kRegion, 511);
  QRNForm* form = name.empty() ? nullptr : QRNForm::LookupByEditorID(name.c_str());
  return form != nullptr && form->GetFormType() == kFormTypeREGN ? form->GetFormID() : 0;
}

// Recomputed in full from the controls: OnCommand calls it for notifications from the rectangle,
// region and worldspace controls, and Open calls it once for the starting text.
void UpdateEstimate(HWND dialog) {
  const int32_t x0 = ReadInteger(dialog, kFirstX);
  const int32_t y0 = ReadInteger(dialog, kFirstY);
  const int32_t x1 = ReadInteger(dialog, kLastX);
  const int32_t y1 = ReadInteger(dialog, kLastY);
  const std::string text =
      EstimateText(GetSelectedWorldspace(dialog), x0, y0, x1, y1, Checked(dialog, kUseRegion), GetRegion(dialog));
  SetDlgItemTextA(dialog, kEstimate, text.c_str());
}

void EnableChunkControls(HWND dialog) {
  for (int id : kChunkControls) EnableDlgItem(dialog, id, Checked(dialog, kSingleChunk));
}

void EnablePublishChoice(HWND dialog) {
  const bool textures = Checked(dialog, kDiffuse) || Checked(dialog, kNormal);
  EnableDlgItem(dialog, kSourceOnly, textures);
  EnableDlgItem(dialog, kPublish, textures);
}

void EnablePriorityChoice(HWND dialog) {
  EnableDlgItem(dialog, kBackgroundPriority, Checked(dialog, kMeshes));
  EnableDlgItem(dialog, kHighPriority, Checked(dialog, kMeshes));
}

// Validates, then collects the checkboxes into job flags and hands the job to the progress window.
// The tests run before the job is allocated, so the early returns have nothing to free.
void Generate(HWND dialog) {
  QRNWorldSpace* worldspace = GetSelectedWorldspace(dialog);
  if (worldspace == nullptr) {
    MessageBoxA(dialog, "Please select a worldspace first.", "Error", MB_OK);
    return;
  }
  if (LODBuildProgressWindow::IsBuildRunning()) return;
  if (!Checked(dialog, kMeshes) && !Checked(dialog, kDiffuse) && !Checked(dialog, kNormal) &&
      !Checked(dialog, kObjects) && !Checked(dialog, kTrees)) {
    MessageBoxA(dialog, "Please check at least one thing to build.", "Error", MB_OK);
    return;
  }
  uint32_t flags = 0;
  if (Checked(dialog, kMeshes)) flags |= VLTTerrainBuildJob::kMeshes;
  if (Checked(dialog, kDiffuse)) flags |= VLTTerrainBuildJob::kDiffuse;
  if (Checked(dialog, kNormal)) flags |= VLTTerrainBuildJob::kNormal;
  if (Checked(dialog, kPublish)) flags |= VLTTerrainBuildJob::kPublish;
  if (Checked(dialog, kObjects)) flags |= VLTTerrainBuildJob::kObjects;
  if (Checked(dialog, kTrees)) flags |= VLTTerrainBuildJob::kTrees;
  VLTTerrainBuildJob* job = new VLTTerrainBuildJob(worldspace, 4, 32, 4, 4);
  job->SetNudgeMouse(Checked(dialog, kNudgeMouse));
  // Disabling a button keeps its check mark, so kHighPriority may still be checked while kMeshes
  // is not; testing both keeps the high setting to builds that include meshes.
  VLTTerrainBuildThread::SetWorkerPriority(Checked(dialog, kMeshes) && Checked(dialog, kHighPriority) ? 15 : -1);
  if (Checked(dialog, kSingleChunk)) {
    // An empty or negative dimension becomes 1: the text "-3" parses to -3 and the max lifts it to
    // 1, where a direct cast to uint32_t would give 4294967293.
    const int32_t dimension = ReadInteger(dialog, kChunkDimension);
    job->SetSingleChunk(ReadInteger(dialog, kChunkX), ReadInteger(dialog, kChunkY),
                        uint32_t(std::max<int32_t>(dimension, 1)));
  }
  LODBuildProgressWindow::StartBuildWithProgress(GetParent(dialog), VLTTerrainUtils::WorldSpaceName(worldspace), job,
                                                 flags);
}

void WriteObjectStatistics(HWND dialog) {
  QRNWorldSpace* worldspace = GetSelectedWorldspace(dialog);
  if (worldspace == nullptr) {
    MessageBoxA(dialog, "Pick a worldspace first!", "Error", MB_OK);
    return;
  }
  LODObjectStats stats(worldspace);
  stats.Collect();
  if (!stats.Write("objstats.txt")) {
    MessageBoxA(dialog, "Could not write objstats.txt", "Error", MB_OK);
    return;
  }
  MessageBoxA(dialog, "Stats written to objstats.txt", "Operation Complete", MB_OK);
}

// The visibility of the cells (keys x << 16 | (y & 0xFFFF)) in order, one
// finder for all; the render window draws no frame meanwhile.
void ComputeCells(QRNWorldSpace* worldspace, const std::vector<uint32_t>& cells, bool logProgress) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  const bool wasActive = window != nullptr && window->GetState() == VLTRenderWindow::kActive;
  if (wasActive) window->Deactivate();
  {
    // The inner block ends the finder's life before the render window is switched back on.
    VLTTerrainVisibilityFinder finder(worldspace);
    for (size_t i = 0; i < cells.size(); ++i) {
      // Each half goes through int16_t to get its sign back: key 0xFFFE0005 splits into 0xFFFE,
      // which is -2, and 5.
      finder.ComputeCell(int16_t(cells[i] >> 16), int16_t(cells[i] & 0xFFFF));
      if (!logProgress) continue;
      LogMessage("Finished %i / %i cells.", int(i + 1), int(cells.size()));
      VLTTerrainUtils::NudgeMouse();
    }
  }
  if (wasActive) window->Activate();
}

// Works in stages on the calling thread: read and order the rectangle, list the cells, ask,
// compute. The question comes after the list is built and before the render window is stopped, so
// answering No computes nothing.
void ComputeVisibility(HWND dialog, QRNWorldSpace* worldspace) {
  QX_ASSERT(worldspace != nullptr, "no worldspace selected");
  const int32_t firstX = ReadInteger(dialog, kFirstX), lastX = ReadInteger(dialog, kLastX);
  const int32_t firstY = ReadInteger(dialog, kFirstY), lastY = ReadInteger(dialog, kLastY);
  // The corners may be typed in either order; ListVisibilityCells counts upward from x0 and y0 and
  // would not visit a reversed range.
  const int32_t x0 = std::min(firstX, lastX), x1 = std::max(firstX, lastX);
  const int32_t y0 = std::min(firstY, lastY), y1 = std::max(firstY, lastY);
  const bool useRegion = Checked(dialog, kUseRegion);
  const uint32_t region = GetRegion(dialog);
  QXHEProfile::BeginEvent("genvislist");
  if (useRegion && region == 0) {
    MessageBoxA(dialog, "Invalid region.  Make sure you've typed the name of the region you want to use correctly.",
                "Whoops", MB_OK);
    return;
  }
  // The rectangle's size is checked before its list is made.
  if (TooManyVisibilityCells(x0, y0, x1, y1)) {
    QXHEProfile::EndEvent("genvislist", nullptr);
    MessageBoxA(dialog, "Double-check your coordinates.  You don't really want to generate that many cells.",
                "That would take forever!", MB_OK);
    return;
  }
  // Region 0 means no filter here. A checked region box whose name was not found has already
  // returned, so it cannot widen the list to the whole rectangle.
  const std::vector<uint32_t> cells = ListVisibilityCells(worldspace, x0, y0, x1, y1, useRegion ? region : 0);
  QXHEProfile::EndEvent("genvislist", "Generating list of cells to build vis data for.");
  if (MessageBoxA(dialog, "This will freeze the editor and may take a very long time!", "Ready?", MB_YESNO) != IDYES) {
    return;
  }
  QXHEProfile::BeginEvent("worldvis");
  ComputeCells(worldspace, cells, true);
  QXHEProfile::EndEvent("worldvis", "Generated visibility for requested cells");
  MessageBoxA(dialog, "Computation complete!", "Whew!", MB_OK);
}

void ComputeVisibilityFromFile(HWND dialog, QRNWorldSpace* worldspace) {
  MessageBoxA(dialog,
              "You will be asked to select a plain-text file containing a list of (x,y) coordinates of cells to "
              "generate vis for.",
              "Just so you know", MB_OK);
  char path[MAX_PATH] = "";
  OPENFILENAMEA file = {};
  file.lStructSize = sizeof(file);
  file.hwndOwner = dialog;
  file.lpstrFilter = "Text Files (*.TXT)\0*.TXT\0\0";
  file.lpstrFile = path;
  file.nMaxFile = sizeof(path);
  file.lpstrTitle = "Select file with list of cells to generate.";
  file.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  if (GetOpenFileNameA(&file)) {
    // The whole file is read in 4096-byte blocks before parsing; line endings need no treatment
    // because ParseCellList skips whatever is not a digit or '-'.
    if (std::FILE* in = std::fopen(path, "rb")) {
      std::string text;
      char buffer[4096];
      for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, read);
      std::fclose(in);
      pairs = ParseCellList(text);
    }
  }
  // One test covers a cancelled file dialog, a file that cannot be opened and a text without a
  // complete pair, since all three leave pairs empty.
  if (pairs.empty()) {
    MessageBoxA(dialog, "Couldn't read file or nothing to build.", "Error", MB_OK);
    return;
  }
  if (MessageBoxA(dialog, CellListQuestion(pairs).c_str(), "Generate?", MB_YESNO) != IDYES) {
    MessageBoxA(dialog, "No generation done.", "Note", MB_OK);
    return;
  }
  std::vector<uint32_t> cells;
  cells.reserve(pairs.size());
  for (const auto& [x, y] : pairs) cells.push_back(QRNWorldSpace::PackCoordinates(x, y));
  ComputeCells(worldspace, cells, false);
}

void Init(HWND dialog) {
  HWND list = GetDlgItem(dialog, kWorldSpaceList);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    handler->ForEachFormOfType(kFormTypeWRLD, [list](QRNForm* form) -> uint32_t {
      // A missing form gets an empty name, and empty names are left out because the list text must
      // later find its form by editor ID.
      const char* name = form != nullptr ? form->GetFormEditorID() : "";
      if (name[0] != '\0') SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      return 1;
    });
  }
  for (int id : kChunkControls) EnableDlgItem(dialog, id, false);
  CheckDlgButton(dialog, kBackgroundPriority, BST_CHECKED);
  CheckDlgButton(dialog, kSourceOnly, BST_CHECKED);
  CheckDlgButton(dialog, kNudgeMouse, BST_CHECKED);
  EnablePriorityChoice(dialog);
  EnablePublishChoice(dialog);
  // With all corners at 0 and no worldspace selected, the first estimate reads one cell and 50.0
  // seconds.
  for (int id : {kFirstX, kLastX, kFirstY, kLastY}) SetDlgItemTextA(dialog, id, "0");
}

// Acts on the control id alone, as DialogProc drops the notification code, so other notifications
// of a listed control get here too, not only clicks and text changes. Boxes without a case, such
// as kObjects or kTrees, are read when Generate runs.
void OnCommand(HWND dialog, int id) {
  switch (id) {
    case kSingleChunk:
      return EnableChunkControls(dialog);
    case kDiffuse:
    case kNormal:
      return EnablePublishChoice(dialog);
    case kMeshes:
      return EnablePriorityChoice(dialog);
    case kHighPriority:
      MessageBoxA(dialog,
                  "Generating with high priority will make your computer nearly unusuable during the generation "
                  "process.\nOnly do this if you are not planning on touching your computer for a couple hours!",
                  "警告", MB_OK);
      return;
    case kGenerate:
      return Generate(dialog);
    case kClearScratch:
      VLTTerrainUtils::ClearScratchFiles();
      MessageBoxA(dialog, "Scratch files cleared.", "Operation Complete", MB_OK);
      return;
    case kCheckMesh:
      return VLTMeshDebuggerDialog::CheckMesh(dialog);
    case kExportMesh:
      return TerrainMeshTools::ExportTerrainMesh(dialog);
    case kImportMesh:
      return TerrainMeshTools::OpenTerrainMeshImport(GetParent(dialog) != nullptr ? GetParent(dialog) : dialog);
    case kObjectStatistics:
      return WriteObjectStatistics(dialog);
    case kVisibility:
    case kVisibilityFromFile: {
      QRNWorldSpace* worldspace = GetSelectedWorldspace(dialog);
      if (worldspace == nullptr) {
        MessageBoxA(dialog, "Pick a worldspace first!", "Error", MB_OK);
        return;
      }
      return id == kVisibility ? ComputeVisibility(dialog, worldspace) : ComputeVisibilityFromFile(dialog, worldspace);
    }
    case kWorldSpaceList:
    case kFirstX:
    case kLastX:
    case kFirstY:
    case kLastY:
    case kRegion:
    case kUseRegion:
      return UpdateEstimate(dialog);
    case IDCANCEL:
      // The dialog is modeless, so it is destroyed directly; EndDialog is for modal ones. The
      // WM_DESTROY handler then clears g_dialog.
      DestroyWindow(dialog);
      return;
    default:
      return;
  }
}

}  // namespace
}  // namespace VLTWorldLODSettingsDialog

// Once value passes 100000000 further digits are ignored, which keeps the multiplication within
// int32_t: "1234567890" gives 123456789, and no result exceeds 1000000009. "12ab" gives 12, "-7"
// gives -7, and " 5" gives 0 because leading blanks are not skipped.
int32_t VLTWorldLODSettingsDialog::ParseLeadingInteger(const char* text) {
  if (text == nullptr) return 0;
  int32_t value = 0;
  size_t at = 0;
  const bool negative = text[0] == '-';
  if (negative) ++at;
  for (; at < size_t(kEditLimit) && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value > 100000000 ? value : value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

// Works in 64 bits and compares each side first, so the product is reached only when both sides
// are within the limit. Both ends count: -2 to 3 is 3 - (-2) + 1 = 6 wide. Swapped corners give
// the same answer.
bool VLTWorldLODSettingsDialog::TooManyVisibilityCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int64_t width = int64_t(std::max(x0, x1)) - std::min(x0, x1) + 1;
  const int64_t height = int64_t(std::max(y0, y1)) - std::min(y0, y1) + 1;
  const int64_t most = VLTTerrainVisibilityFinder::kMaximumCells;
  return width > most || height > most || width * height > most;
}

std::vector<uint32_t> VLTWorldLODSettingsDialog::ListVisibilityCells(QRNWorldSpace* worldspace, int32_t x0, int32_t y0,
                                                                     int32_t x1, int32_t y1, uint32_t regionFormID) {
  std::vector<uint32_t> cells;
  if (TooManyVisibilityCells(x0, y0, x1, y1)) return cells;
  for (int32_t x = x0; x <= x1; ++x) {
    for (int32_t y = y0; y <= y1; ++y) {
      const uint32_t key = QRNWorldSpace::PackCoordinates(x, y);
      if (regionFormID != 0) {
        // With a region, a cell the worldspace does not hold, or one without a region list, is
        // skipped. Without a region no cell is looked up, so keys are listed even where no cell
        // exists.
        QRNObjectCELL* cell = worldspace != nullptr ? worldspace->GetCellAt(key) : nullptr;
        QRNRegionList* regions = cell != nullptr ? cell->GetRegionList(true) : nullptr;
        if (regions == nullptr || regions->FindRegion(regionFormID) == nullptr) continue;
      }
      cells.push_back(key);
    }
  }
  return cells;
}

// Punctuation between numbers is free-form: "(3,-4) 5 6" gives (3, -4) and (5, 6). A pair is added
// only when both reads succeed, so "1 2 3" gives just (1, 2), and a '-' without a digit right
// after it, as in "3 - 4", ends the list.
std::vector<std::pair<int32_t, int32_t>> VLTWorldLODSettingsDialog::ParseCellList(const std::string& text) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  size_t at = 0;
  // The next number: skip to a digit or '-', then an optional '-' and at least one digit.
  auto readNumber = [&](int32_t& value) {
    while (at < text.size() && text[at] != '-' && (text[at] < '0' || text[at] > '9')) ++at;
    if (at >= text.size()) return false;
    const bool negative = text[at] == '-';
    if (negative) ++at;
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
    int64_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      // Held at 2147483648, one above INT32_MAX, so long digit strings cannot overflow int64_t and
      // -2147483648 stays reachable; after the loop a positive value is brought down to
      // 2147483647.
      number = std::min<int64_t>(number * 10 + (text[at] - '0'), int64_t(INT32_MAX) + 1);
    }
    number = negative ? -number : std::min<int64_t>(number, INT32_MAX);
    value = int32_t(std::max<int64_t>(number, INT32_MIN));
    return true;
  };
  for (;;) {
    int32_t x = 0, y = 0;
    if (!readNumber(x) || !readNumber(y)) break;
    pairs.emplace_back(x, y);
  }
  return pairs;
}

// The tail is built first because its length is part of each fit test, which keeps room for the
// time estimate. That estimate covers the full list, including the pairs only counted in the
// summary.
std::string VLTWorldLODSettingsDialog::CellListQuestion(const std::vector<std::pair<int32_t, int32_t>>& cells) {
  char time[64];
  FormatEstimatedTime(time, sizeof(time), int32_t(std::min<size_t>(cells.size(), INT32_MAX)));
  const std::string tail = std::string("\n Estimated run time: ") + time +
                           " (the editor will freeze to hang while the generation is done)";
  std::string question = "Generate for the following cells?\n";
  // Room kept for the summary of the pairs left out.
  constexpr size_t kSummaryRoom = 32;
  for (size_t k = 0; k < cells.size(); ++k) {
    char pair[16];
    std::snprintf(pair, sizeof(pair), " %s(%i, %i)  ", k % 24 == 0 ? "\n" : "", int(cells[k].first),
                  int(cells[k].second));
    if (question.size() + std::strlen(pair) + kSummaryRoom + tail.size() > kQuestionLimit) {
      char more[kSummaryRoom];
      std::snprintf(more, sizeof(more), " ... and %i more", int(std::min<size_t>(cells.size() - k, INT32_MAX)));
      question += more;
      break;
    }
    question += pair;
  }
  question += tail;
  if (question.size() > kQuestionLimit) question.resize(kQuestionLimit);
  return question;
}

// Each unit is tried on the unrounded value of the one before: 2 cells are 100.0 seconds, 3 cells
// are 150 seconds and print as 2.5 minutes, and 144 cells are 7200 seconds, exactly 120 minutes,
// and print as 2.0 hours.
void VLTWorldLODSettingsDialog::FormatEstimatedTime(char* buffer, size_t size, int32_t cells) {
  const double seconds = double(cells) * kSecondsPerCell;
  if (seconds < 120.0) {
    std::snprintf(buffer, size, "%.1f seconds", seconds);
    return;
  }
  const double minutes = seconds / 60.0;
  if (minutes < 120.0) {
    std::snprintf(buffer, size, "%.1f minutes", minutes);
    return;
  }
  const double hours = minutes / 60.0;
  if (hours < 48.0) {
    std::snprintf(buffer, size, "%.1f hours", hours);
    return;
  }
  const double days = hours / 24.0;
  if (days < 365.25) {
    std::snprintf(buffer, size, "%.1f days", days);
    return;
  }
  std::snprintf(buffer, size, "%.1f years!", days / 365.25);
}

std::string VLTWorldLODSettingsDialog::EstimateText(QRNWorldSpace* worldspace, int32_t x0, int32_t y0, int32_t x1,
                                                    int32_t y1, bool regionGiven, uint32_t regionFormID) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const int64_t n = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
  char time[64];
  FormatEstimatedTime(time, sizeof(time), int32_t(std::min<int64_t>(n, INT32_MAX)));
  char text[512];
  if (n == 1) {
    const QRNObjectCELL* cell =
        worldspace != nullptr ? worldspace->GetCellAt(QRNWorldSpace::PackCoordinates(x0, y0)) : nullptr;
    // The cell's own editor ID: an unnamed exterior's display name is not one.
    const char* name = cell != nullptr ? cell->GetEditorID().c_str() : nullptr;
    if (name != nullptr && name[0] != '\0') {
      std::snprintf(text, sizeof(text), "%i cell\n%s\nEstimated time: %s", 1, name, time);
    } else {
      std::snprintf(text, sizeof(text), "%i cell\nEstimated time: %s", 1, time);
    }
    return text;
  }
  if (regionGiven && regionFormID == 0) return "INVALID REGION";
  int64_t count = n;
  if (regionGiven) {
    count = 0;
    // The worldspace test sits in the loop condition: without a worldspace the count stays 0.
    for (int32_t x = x0; worldspace != nullptr && x <= x1; ++x) {
      for (int32_t y = y0; y <= y1; ++y) {
        QRNObjectCELL* cell = worldspace->GetCellAt(QRNWorldSpace::PackCoordinates(x, y));
        QRNRegionList* regions = cell != nullptr ? cell->GetRegionList(false) : nullptr;
        if (regions != nullptr && regions->FindRegion(regionFormID) != nullptr) ++count;
      }
    }
  }
  std::snprintf(text, sizeof(text), "%i cells\nEstimated time: %s", int(count), time);
  return text;
}

HWND VLTWorldLODSettingsDialog::Get() { return g_dialog; }

HWND VLTWorldLODSettingsDialog::Open(HWND mainWindow) {
  if (g_dialog != nullptr) {
    ShowWindow(g_dialog, SW_SHOW);
    SetForegroundWindow(g_dialog);
    return g_dialog;
  }
  // WM_INITDIALOG is handled inside this call, so g_dialog and the initial fields are set by the
  // time it returns; UpdateEstimate then reads them.
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), mainWindow, &DialogProc, 0);
  if (dialog == nullptr) return nullptr;
  ShowWindow(dialog, SW_SHOW);
  UpdateEstimate(dialog);
  return dialog;
}

INT_PTR CALLBACK VLTWorldLODSettingsDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_dialog = dialog;
      Init(dialog);
      return TRUE;
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      if (g_dialog == dialog) g_dialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

/*
 * Runs navmesh generation over a list of cells, from the dialog that collects the settings to the
 * final save. DialogProc stores the settings and calls Start, which builds the cell list and save
 * path, calls Run for the cell-by-cell work, then links the borders, cleans up and saves. Run
 * loads, generates and logs each cell in turn, with interfering editor features switched off by a
 * scoped object. Options, log path and the replaceable clock, sleep and save functions are
 * file-level state shared by these steps.
 */
#include "Mondrel/Pathfinding/NavMeshAutoGenerationRun.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshAutoGeneration.h"
#include "Mondrel/Pathfinding/NavMeshGenerationDialogs.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/NavMesh/NavMeshFinalization.h"
#include "Mondrel/misc/NavMesh/NavMeshModuleServices.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Thread.h"
#include "Platform/Win32/Win32Time.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

constexpr UINT kAutoGenClosedMessage = WM_USER + 15;
constexpr UINT kRenderWindowLoadedMessage = WM_USER + 10;
const char* const kWaterUpdateSetting = "bUpdateRenderWindowWater:Water";

// Dialog 3338's controls.
constexpr int kSummaryText = 5108;
constexpr int kRegenerateBox = 5109;
constexpr int kCellLimitField = 5110;
constexpr int kKeepThinAreasBox = 5111;
constexpr int kCollisionRadio = 5413;
constexpr int kObjectsRadio = 5545;
constexpr int kRecastRadio = 5546;

bool g_regenerateExisting = false;
int32_t g_cellLimit = NavMeshAutoGenerationRun::kDefaultCellLimit;
bool g_fromCellList = false;
// Filled when a log is created and kept after the run for GetLogPath; empty until the first run.
char g_logPath[260] = {};

// Seconds from an arbitrary start, so only differences between two readings mean anything.
double PerformanceClock() {
  LARGE_INTEGER count{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart != 0 ? double(count.QuadPart) / double(frequency.QuadPart) : 0.0;
}

void PlatformSleep(uint32_t milliseconds) { Sleep(milliseconds); }

// A save that went through leaves nothing unsaved: closing the editor then
// does not ask to save the plugin again.
bool SaveDataFile(const char* path) {
  // A missing handler or a failed save returns before the modified mark is cleared, so the plugin
  // still counts as unsaved.
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr || !handler->Save(path)) return false;
  if (EditorStartupState::GetMainWindow() != nullptr) SetPluginModified(false);
  return true;
}

// The run reaches time, waiting and saving only through these three pointers. Their setters never
// leave one null, so they are called without a check.
NavMeshAutoGenerationRun::ClockFunction g_clock = &PerformanceClock;
NavMeshAutoGenerationRun::SleepFunction g_sleep = &PlatformSleep;
NavMeshAutoGenerationRun::SaveFunction g_save = &SaveDataFile;

// The format must hold exactly one integer conversion, as value is the sole argument passed.
void AutoGenStatus(const char* format, int32_t value) {
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize, format, value);
  NavGenStatus::Restart();
}

Setting* FindAutoGenSetting(const char* name) {
  // The preference collection wins over the general one when both know the name; null when neither
  // does.
  if (INIPrefSettingCollection* prefs = INIPrefSettingCollection::GetSingleton()) {
    if (Setting* setting = prefs->Find(name)) return setting;
  }
  INISettingCollection* ini = INISettingCollection::GetSingleton();
  return ini != nullptr ? ini->Find(name) : nullptr;
}

// The log: appended at its end, shared for reading; nothing when it cannot be opened.
class AutoGenerationLog {
 public:
  AutoGenerationLog() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // The name goes down to the second and has no folder, so the file lands in the current
    // directory. A second log within the same second reopens the same file, hence the seek to the
    // end.
    std::snprintf(g_logPath, sizeof(g_logPath), "NavMeshAutoGenerationLog%02d_%02d_(%02d.%02d.%02d).txt", now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond);
    m_file = CreateFileA(g_logPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA reports failure with a value other than null; turning it into null lets the
    // other methods test for null alone.
    if (m_file == INVALID_HANDLE_VALUE) m_file = nullptr;
    if (m_file != nullptr) SetFilePointer(m_file, 0, nullptr, FILE_END);
  }
  ~AutoGenerationLog() {
    if (m_file != nullptr) CloseHandle(m_file);
  }
  AutoGenerationLog(const AutoGenerationLog&) = delete;
  AutoGenerationLog& operator=(const AutoGenerationLog&) = delete;

  // The attribute counts the hidden object pointer as argument 1, so the format is 2 and its
  // values start at 3.
  void Write(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (m_file == nullptr) return;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    if (length <= 0) return;
    DWORD written = 0;
    // vsnprintf returns the length the full text would have had, not what fitted. A text of 1500
    // characters leaves 1023 in the buffer, and writing 1500 would read past its end.
    WriteFile(m_file, line, DWORD(std::min<int>(length, int(sizeof(line)) - 1)), &written, nullptr);
  }
  void Flush() {
    if (m_file != nullptr) FlushFileBuffers(m_file);
  }

 private:
  HANDLE m_file = nullptr;
};

// The program-wide switches the run turns off, put back as they were.
class RunOverrides {
 public:
  // Every value changed here is remembered first for the destructor. A water setting that is not
  // found is skipped on both sides.
  RunOverrides() {
    IncrementMessageBoxSuppressCount();
    if (Setting* water = FindAutoGenSetting(kWaterUpdateSetting)) {
      m_water = water->GetBool();
      water->SetBool(false);
    }
    auto& autoSave = EditorPreferences::Get().iAutoSaveTime;
    // The timed auto-save is off for the run; Run saves at its own points between generated cells
    // instead.
    m_autoSave = autoSave.GetInt();
    autoSave.SetInt(0);
    if (EditorStartupState::GetMainWindow() != nullptr) SetAutoSaveTimer(false);
    NavMeshGenerator::AutoGenerationActive = true;
  }
  ~RunOverrides() {
    // Runs on every way out of the block in Run, so the switches come back even on an early exit.
    // Message boxes are released last, after the settings are restored.
    NavMeshGenerator::AutoGenerationActive = false;
    EditorPreferences::Get().iAutoSaveTime.SetInt(m_autoSave);
    if (EditorStartupState::GetMainWindow() != nullptr) SetAutoSaveTimer(false);
    if (Setting* water = FindAutoGenSetting(kWaterUpdateSetting)) water->SetBool(m_water);
    DecrementMessageBoxSuppressCount();
  }
  RunOverrides(const RunOverrides&) = delete;
  RunOverrides& operator=(const RunOverrides&) = delete;

 private:
  bool m_water = true;
  int32_t m_autoSave = 0;
};

// The triangles of the cell's first live navmesh, which is marked auto-generated; 0 without one.
uint32_t MarkFirstLiveNavMesh(const QRNObjectCELL& cell) {
  const NavMeshArray& array = cell.GetNavMeshArray();
  for (uint32_t i = 0; i < array.GetCount(); ++i) {
    // The smart pointer holds a reference, so the navmesh stays alive while it is marked and
    // counted.
    const QXTSmartPointer<NavMesh> navMesh = array.GetNavMesh(i);
    if (!navMesh || navMesh->IsDeleted()) continue;
    navMesh->SetFinalized(true);
    return navMesh->GetTriangleCount();
  }
  return 0;
}

}  // namespace

bool NavMeshAutoGenerationRun::GetRegenerateExisting() { return g_regenerateExisting; }
void NavMeshAutoGenerationRun::SetRegenerateExisting(bool regenerate) { g_regenerateExisting = regenerate; }
int32_t NavMeshAutoGenerationRun::GetCellLimit() { return g_cellLimit; }
// Out-of-range limits are pulled to the nearest end: -5 becomes 0, and anything above the default
// becomes the default.
void NavMeshAutoGenerationRun::SetCellLimit(int32_t limit) { g_cellLimit = std::clamp(limit, 0, kDefaultCellLimit); }
bool NavMeshAutoGenerationRun::IsFromCellList() { return g_fromCellList; }
void NavMeshAutoGenerationRun::SetFromCellList(bool fromList) { g_fromCellList = fromList; }
const char* NavMeshAutoGenerationRun::GetLogPath() { return g_logPath; }

// The three setters hand back the previous function so that a caller can restore it later; null
// selects the built-in one.
NavMeshAutoGenerationRun::ClockFunction NavMeshAutoGenerationRun::SetClock(ClockFunction clock) {
  const ClockFunction previous = g_clock;
  g_clock = clock != nullptr ? clock : &PerformanceClock;
  return previous;
}
NavMeshAutoGenerationRun::SleepFunction NavMeshAutoGenerationRun::SetSleep(SleepFunction sleep) {
  const SleepFunction previous = g_sleep;
  g_sleep = sleep != nullptr ? sleep : &PlatformSleep;
  return previous;
}
NavMeshAutoGenerationRun::SaveFunction NavMeshAutoGenerationRun::SetSave(SaveFunction save) {
  const SaveFunction previous = g_save;
  g_save = save != nullptr ? save : &SaveDataFile;
  return previous;
}

void NavMeshAutoGenerationRun::FormatTotalTime(double seconds, char* buffer, uint32_t size) {
  // A negative or NaN duration counts as zero. Fractions are dropped and hours do not wrap at a
  // day: 3725.9 gives 1:02:05 and 90000 gives 25:00:00.
  const int64_t whole = seconds > 0.0 ? int64_t(seconds) : 0;
  std::snprintf(buffer, size, "%d:%02d:%02d", int(whole / 3600), int(whole / 60 % 60), int(whole % 60));
}

uint32_t NavMeshAutoGenerationRun::CollectWorldSpaceCells(const QRNObjectCELL* currentCell) {
  QXTArray<QRNObjectCELL*>& newCells = NavMeshAutoGeneration::GetNewCells();
  QXTArray<QRNObjectCELL*>& existing = NavMeshAutoGeneration::GetRegenerateCells();
  // Both lists are emptied before the worldspace is looked up, so a missing cell or worldspace
  // leaves no cells from an earlier collection.
  newCells.Clear(true);
  existing.Clear(true);
  QRNWorldSpace* world = currentCell != nullptr ? currentCell->GetWorldSpace() : nullptr;
  if (world == nullptr) return 0;
  const int32_t count =
      VLTRenderWindowNavMeshEditModule::CollectAutoGenCellsInWorldSpace(world, newCells, existing, true);
  NavMeshAutoGeneration::SetExaminedCount(uint32_t(count));
  return uint32_t(count);
}

void NavMeshAutoGenerationRun::OpenForCurrentWorldSpace() { VLTRenderWindowNavMeshEditModule::AutoGenerate(nullptr); }

void NavMeshAutoGenerationRun::Start(int32_t method) {
  QXTArray<QRNObjectCELL*>& cells = NavMeshAutoGeneration::GetNewCells();
  // 1-2.
  if (g_regenerateExisting) {
    // This extends the shared list of new cells itself, so the generation, the linking and the
    // island cleanup below all see the added cells.
    for (QRNObjectCELL* cell : NavMeshAutoGeneration::GetRegenerateCells()) cells.Add(cell);
  }
  // Nothing has been changed in the editor yet, so an empty list ends here without any dialog or
  // save.
  if (cells.IsEmpty()) return;
  // 3.
  DropNavMeshSelection(true);
  DropNavMeshEditObjects();
  // 4.
  char savePath[260] = {};
  const QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  const char* active = handler != nullptr ? handler->GetActiveFileName() : nullptr;
  if (active != nullptr && active[0] != '\0') {
    // Copied into a local buffer because the path is needed again after the whole run.
    std::snprintf(savePath, sizeof(savePath), "%s", active);
  } else if (!QRNDialog::ShowDataFileDialog(EditorStartupState::GetMainWindow(), nullptr, false, savePath, sizeof(savePath),
                                 nullptr)) {
    // Cancelling the file dialog does not cancel the run: the path becomes null and every save is
    // skipped.
    savePath[0] = '\0';
  }
  const char* path = savePath[0] != '\0' ? savePath : nullptr;
  // 5-6.
  const bool checks = NavMesh::AreSaveChecksOn();
  // The checks stay off through the saves inside Run and through the linking. The earlier state
  // returns just before the final save, which therefore runs under the user's own setting.
  NavMesh::SetSaveChecks(false);
  Run(cells, path, method);
  // 7. The generated cells, or for a worldspace's run all its cells with
  // navmeshes, are linked at their borders and get their navmesh infos.
  QRNWorldSpace* world = cells[0]->GetWorldSpace();
  // The overrides inside Run cleared this flag when they ended, so it is raised again for the
  // linking.
  NavMeshGenerator::AutoGenerationActive = true;
  // A run started from a cell list links just those cells; otherwise the worldspace of the first
  // cell is handled as a whole.
  if (g_fromCellList || world == nullptr) {
    FinalizeCellList(cells, true);
  } else {
    ForceFinalizeWorldSpace(world);
  }
  NavMeshGenerator::AutoGenerationActive = false;
  // 8. The auto-generated islands go before the save, so that it holds the
  // run's whole result and nothing is left unsaved.
  RunNavMeshPostGeneration(cells);
  NavMesh::SetSaveChecks(checks);
  if (path != nullptr) g_save(path);
  // 9.
  ShowNavMeshesAfterFinalizing();
  std::snprintf(NavGenStatus::GetTextBuffer(), NavGenStatus::kTextSize, "Finished Navmesh Autogeneration");
  NavGenStatus::Restart();
}

// Returns the number of cells generated, which is below the list size when the limit stops the
// run. A null savePath turns off the first save and the periodic ones.
uint32_t NavMeshAutoGenerationRun::Run(const QXTArray<QRNObjectCELL*>& cells, const char* savePath, int32_t method) {
  // 1.
  if (savePath != nullptr) g_save(savePath);
  // The block that follows bounds the overrides and the log: the log is closed and the switches
  // are restored before the first cell's area is loaded again at the end.
  uint32_t generated = 0;
  {
    // 2.
    const RunOverrides overrides;
    // 3.
    const double start = g_clock();
    AutoGenerationLog log;
    log.Write("Starting NavMesh Auto Generation on %d cells\r\n\r\n", int(cells.GetSize()));
    // 4.
    for (uint32_t i = 0; i < cells.GetSize(); ++i) {
      QRNObjectCELL* cell = cells[i];
      char description[512] = {};
      cell->GetDescription(description, sizeof(description));
      const double cellStart = g_clock();
      log.Write("Starting (%d) Cell %s\r\n", int(i), description);
      NavMeshAutoGeneration::LoadCellArea(cell);
      if (VLTRenderWindow* window = VLTRenderWindow::Get()) {
        if (HWND handle = window->GetWindow()) {
          // SendMessageA returns only after the window has handled the message, so the load notice
          // and one timer tick are done before the wait below.
          SendMessageA(handle, kRenderWindowLoadedMessage, 0, 0);
          SendMessageA(handle, WM_TIMER, 0, 0);
        }
      }
      g_sleep(kSettleMilliseconds);
      // Taken after the settling sleep, so the logged load time includes it and the generation
      // time does not.
      const double loaded = g_clock();
      log.Write("Done loading Cell in %0.2f seconds\r\n", loaded - cellStart);
      uint32_t triangles = 0;
      {
        // The generator lives only in this block, so it is gone before the next cell's area is
        // loaded.
        NavMeshGenerator generator(cell);
        if (method == kMethodObjects) {
          generator.GenerateCell();
        } else if (method == kMethodRecast) {
          generator.GenerateRecast(false);
        } else {
          // Any method value other than the two named above ends up here.
          generator.Generate();
        }
        // A cell that ends with no live navmesh logs 0 triangles but still counts as generated.
        triangles = MarkFirstLiveNavMesh(*cell);
        UpdateNavMeshWaterFlags(cell);
        log.Write("Generated navmesh with %d triangles in %0.2f seconds\r\n\r\n", int(triangles), g_clock() - loaded);
        // Flushed per cell, so that the entries of finished cells are on disk should the editor
        // end during a later one.
        log.Flush();
        ++generated;
        // The counter was just raised, so the first periodic save comes after a full interval of
        // cells, not after the first one.
        if (generated % kAutoSaveInterval == 0 && savePath != nullptr) {
          AutoGenStatus("NavMesh AutoGen: Auto-saving data, %d cells generated so far", int(generated));
          g_save(savePath);
        }
      }
      // Tested after the generation, so a limit of 3 stops right after the third cell, and a limit
      // of 0 after the first.
      if (int32_t(generated) >= g_cellLimit) {
        ReportWarning(WarningCategory::Pathfinding, "NavMesh AutoGen: Hit limit of %d, done", int(generated));
        break;
      }
    }
    // 5.
    char total[32];
    FormatTotalTime(g_clock() - start, total, sizeof(total));
    log.Write("\r\n\r\nFinished generating %d cells, total time %s\r\n", int(generated), total);
  }
  // 6 (the overrides' end), 7.
  if (!cells.IsEmpty()) NavMeshAutoGeneration::LoadCellArea(cells[0]);
  // The parameters are shared program-wide, so the values of this run must not carry over into a
  // later generation.
  NavGenParams::Get().SetDefaults();
  return generated;
}

INT_PTR CALLBACK NavMeshAutoGenerationRun::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  NavGenParams& params = NavGenParams::Get();
  switch (message) {
    case WM_INITDIALOG:
      params.SetDefaults();
      // False matches the regenerate box, which is cleared below.
      NavMeshAutoGeneration::FormatSummary(false);
      SetDlgItemTextA(dialog, kSummaryText, NavMeshAutoGeneration::GetSummary());
      CheckDlgButton(dialog, kRegenerateBox, BST_UNCHECKED);
      CheckDlgButton(dialog, kKeepThinAreasBox, BST_UNCHECKED);
      NavGenParams::WriteFloatField(dialog, kCellLimitField, float(g_cellLimit), 0);
      NavGenParams::WriteFloatField(dialog, NavGenParams::kHeightmapResolutionField, kHeightmapResolutionDefault, 1);
      NavGenParams::WriteFloatField(dialog, NavGenParams::kLongestEdgeField, 1536.0f, 1);
      NavGenParams::WriteFloatField(dialog, NavGenParams::kMaxWalkableAngleField, 43.0f, 1);
      NavGenParams::WriteFloatField(dialog, NavGenParams::kMinIslandAreaField, 768.0f, 1);
      NavGenParams::WriteFloatField(dialog, NavGenParams::kSimplificationLevelField, 8.0f, 2);
      // Clears every button in the id range from the first radio button to the last, then checks
      // the collision one.
      CheckRadioButton(dialog, kCollisionRadio, kRecastRadio, kCollisionRadio);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kRegenerateBox:
          // Only the text follows the box here. The stored option changes on OK, so cancelling
          // leaves it as it was.
          NavMeshAutoGeneration::FormatSummary(IsDlgButtonChecked(dialog, kRegenerateBox) == BST_CHECKED);
          SetDlgItemTextA(dialog, kSummaryText, NavMeshAutoGeneration::GetSummary());
          return TRUE;
        case IDCANCEL:
          params.SetDefaults();
          EndDialog(dialog, IDCANCEL);
          if (HWND main = EditorStartupState::GetMainWindow()) SendMessageA(main, kAutoGenClosedMessage, 0, 0);
          return TRUE;
        case IDOK: {
          params.FinalizeNavMesh = 1;
          params.RemoveIslands = 1;
          params.HeightMapMode = 1;
          // The box says keep while the parameter says delete, so a checked box stores 0.
          params.DeleteThinAreas = IsDlgButtonChecked(dialog, kKeepThinAreasBox) == BST_CHECKED ? 0u : 1u;
          g_regenerateExisting = IsDlgButtonChecked(dialog, kRegenerateBox) == BST_CHECKED;
          // Read into a local because it is a float and needs its own clamping. The clamp happens
          // as a float since converting a huge value to an integer is undefined: 50000 becomes
          // 1001, which SetCellLimit then brings into range.
          const float limit = NavGenParams::ReadFloatField(dialog, kCellLimitField, 0.0f);
          // A field that reads as no finite number keeps the parameter's value.
          const struct {
            int id;
            float NavGenParams::*value;
          } fields[] = {{NavGenParams::kHeightmapResolutionField, &NavGenParams::HeightmapResolution},
                        {NavGenParams::kLongestEdgeField, &NavGenParams::LongestEdge},
                        {NavGenParams::kMaxWalkableAngleField, &NavGenParams::MaxWalkableAngle},
                        {NavGenParams::kMinIslandAreaField, &NavGenParams::MinIslandArea},
                        {NavGenParams::kSimplificationLevelField, &NavGenParams::SimplificationLevel}};
          for (const auto& field : fields) {
            params.*field.value = NavGenParams::ReadFloatField(dialog, field.id, params.*field.value);
          }
          // A limit outside 0-1000 (or no number) is clamped before it is used.
          SetCellLimit(std::isfinite(limit) ? int32_t(std::clamp(limit, -1.0f, 1001.0f)) : 0);
          // Must follow the loop above, so that it sees the values typed by the user and not the
          // earlier ones.
          params.Validate();
          // Both buttons are read before EndDialog, while the dialog and its controls are certain
          // to exist.
          const bool objects = IsDlgButtonChecked(dialog, kObjectsRadio) == BST_CHECKED;
          const bool recast = IsDlgButtonChecked(dialog, kRecastRadio) == BST_CHECKED;
          // EndDialog only marks the dialog to close once this procedure returns, so the run
          // started below takes place inside this message.
          EndDialog(dialog, IDOK);
          if (HWND main = EditorStartupState::GetMainWindow()) SendMessageA(main, kAutoGenClosedMessage, 0, 0);
          int32_t method = kMethodCollision;
          if (objects) {
            method = kMethodObjects;
          } else if (recast) {
            // Leaving the recast settings without OK does not stop the run; it goes on with the
            // collision method.
            method = RunRecastGenerationSettingsDialog() == IDOK ? kMethodRecast : kMethodCollision;
          }
          Start(method);
          return TRUE;
        }
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

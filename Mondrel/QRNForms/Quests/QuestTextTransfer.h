#pragma once
// The quest text files of the main window's File menu, for writers and
// translators: the stage file holds every stage item's log text, the
// objective file every objective's display text, one tab-separated line each
// with the texts' export tokens encoded. Reading a file back changes only the
// texts that differ, each quest checked out first; every line that names
// nothing is reported and skipped. Lines of any length are read and texts
// are compared whole. UI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Win32/Win32.h"

class QRNQuest;

class QuestTextTransfer {
 public:
  static constexpr uint32_t kExportStagesCommand = 40466;
  static constexpr uint32_t kExportObjectivesCommand = 40771;
  static constexpr uint32_t kImportStagesCommand = 40469;
  static constexpr uint32_t kImportObjectivesCommand = 40772;

  using LineWriter = std::function<void(const std::string&)>;

  // The commands: a file dialog, then the file; the status bar tells the end.
  static void ExportQuestStages(HWND owner);
  static void ExportQuestObjectives(HWND owner);
  static void ImportQuestStages(HWND owner);
  static void ImportQuestObjectives(HWND owner);

  // Every quest of the data handler, in its list's order, into a new file at
  // path; false when it cannot be written.
  static bool WriteStageFile(const char* path);
  static bool WriteObjectiveFile(const char* path);
  // Every line of the file at path applied; false when it cannot be read.
  static bool ReadStageFile(const char* path);
  static bool ReadObjectiveFile(const char* path);

  // One quest's lines: one per stage item ("FormID: %08X\t%s\t%i\t%i\t%s\r\n":
  // quest, editor ID or one space, stage index, item position from 0, log
  // text), or one per objective ("FormID: %08X\t%s\t%i\t%s\r\n").
  static void ForEachQuestExportStages(const QRNQuest* quest, const LineWriter& write);
  static void ForEachQuestExportObjectives(const QRNQuest* quest, const LineWriter& write);

 private:
  static void ApplyStageLine(const std::string& line);
  static void ApplyObjectiveLine(const std::string& line);
};

#pragma once
// The topic and dialogue text files of the main window's File menu, for
// writers and translators: the topic file holds each topic's display text and
// its infos' prompts, the dialogue file each response's text and notes. Both
// are tab-separated with their texts' export tokens encoded, and read back
// into the forms that changed (checked out first). Lines of any length are
// read. UI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

class QRNTopic;

class DialogueTextExport {
 public:
  static constexpr uint32_t kExportTopicsCommand = 40737;
  static constexpr uint32_t kImportTopicsCommand = 40738;
  static constexpr uint32_t kExportDialogueCommand = 40465;
  static constexpr uint32_t kImportDialogueCommand = 40468;

  using LineWriter = std::function<void(const std::string&)>;

  // The commands: a file dialog, then the file; the status bar tells the end.
  static void ExportTopicTexts(HWND owner);
  static void ImportTopicTexts(HWND owner);
  static void ExportDialogueTexts(HWND owner);
  static void ImportDialogueTexts(HWND owner);

  // Every topic of the data handler, in store order, into a new file at path;
  // false when it cannot be written (nothing is written without forms).
  static bool WriteTopicTextFile(const char* path);
  static bool WriteDialogueTextFile(const char* path);
  // Every line of the file at path applied; false when it cannot be read.
  static bool ReadTopicTextFile(const char* path);
  static bool ReadDialogueTextFile(const char* path);

  // One topic's lines: its own line, then one per info with a prompt.
  static void WriteTopicExportLines(const QRNTopic* topic, const LineWriter& write);
  // One line per response of every info of the topic.
  static void WriteDialogueExportLines(const QRNTopic* topic, const LineWriter& write);

  // A line split at single tabs, empty fields kept; empty for a line that is
  // skipped (empty, beginning with a tab, or shorter than "FormID: ").
  static std::vector<std::string> SplitLine(const std::string& line);

 private:
  static void ApplyTopicLine(const std::string& line);
  static void ApplyDialogueLine(const std::string& line);
};

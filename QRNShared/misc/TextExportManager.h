#pragma once
// TextExportManager: writes every tagged string of one master file into text
// files for translation while the master loads. Begin creates the export
// folder "TextExport/<master name>/" with its primary file "TextExport.txt"
// and the subfolders "Books" and "Messages", and registers the manager with
// the localized-string load event; every string read from the master is
// then written out (book and message texts each to a file of its own, raw;
// all other texts as one line of the primary file); End closes the files and
// the Localization log and unregisters. Process-wide, UI thread (batch run).
//
// Primary line: "0x<string ID>\t0x<form ID>\t<category name>\t<text>\n",
// the text with tabs, line breaks and double quotes written as tokens.

#include "QRNShared/misc/LocalizedString.h"
#include "QRNShared/misc/StringTable.h"
#include "QXCore/QXTEventSink.h"

#include <cstdint>
#include <cstdio>

class QRNFile;

constexpr uint32_t kTextExportCategoryCount = 18;
constexpr uint32_t kTextExportCategoryResponse = 0;
constexpr uint32_t kTextExportCategoryBook = 6;
constexpr uint32_t kTextExportCategoryMessage = 10;
constexpr uint32_t kTextExportCategoryMisc = 17;

// The category (0 to 17) of a string by its form type and sub-record code.
uint32_t GetTextExportCategory(uint8_t formType, uint32_t chunkCode);
// The category's name ("Response Text" ...); "" for an index above 17.
const char* GetTextExportCategoryName(uint32_t category);
// The category whose name equals name ignoring case; kTextExportCategoryCount when none.
uint32_t FindTextExportCategory(const char* name);
// The string table a category compiles into: 0 ".ILSTRINGS"; 1, 6, 7, 10
// ".DLSTRINGS"; the others ".STRINGS".
StringTableKind GetTextExportCategoryTable(uint32_t category);

class TextExportManager : public QXTEventSink<LocalizedStringLoadEvent> {
 public:
  // The process-wide manager.
  static TextExportManager& GetSingleton();

  // Creates the export folder, its subfolders and the primary file (a failure
  // is logged and asserted), keeps the name and registers for the load event.
  // False when the primary file could not be created.
  bool Begin(const char* masterName);
  // Closes the primary file and the Localization log and unregisters.
  void End();
  bool IsActive() const { return m_registered; }

  // One string read from a data file; only strings of the master named in Begin are written.
  QXEventResult ProcessEvent(const LocalizedStringLoadEvent* event,
                             QXTEventSource<LocalizedStringLoadEvent>* source) override;

 private:
  TextExportManager() = default;
  void WriteSingleStringFile(uint32_t category, uint32_t stringID, uint32_t formID, const char* text);

  char m_masterName[260] = "";
  FILE* m_primary = nullptr;
  bool m_registered = false;
};

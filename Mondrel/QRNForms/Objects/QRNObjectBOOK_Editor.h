#pragma once
// The editor side of the book: its dialog (resource 144) with the teaches
// radio buttons and combo, the cannot-be-taken box, the inventory art, the
// book text's rich edit (limit 0x100000 characters) and the book
// description; and the book text tools of the main window: the export
// (command 40491) to "BookExport\<editor ID>.txt" and "BookExport - Full
// Text.txt" and the import (command 40535) of such files. Installed into the
// book class at start-up. UI thread only.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32.h"

class QRNObjectBOOK;

class QRNObjectBOOKEditor {
 public:
  static constexpr int kResource = 144;
  static constexpr int kTeachesSkillRadio = 5413;
  static constexpr int kTeachesSpellRadio = 5414;
  static constexpr int kTeachesCombo = 1635;
  static constexpr int kCannotBeTakenBox = 1686;
  static constexpr int kInventoryArtCombo = 1636;
  static constexpr int kBookTextEdit = 1138;
  static constexpr int kBookDescriptionEdit = 1139;
  static constexpr uint32_t kExportCommand = 40491;
  static constexpr uint32_t kImportCommand = 40535;
  static constexpr uint32_t kBookTextLimit = 0x100000;

  // Makes the book's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectBOOK* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNObjectBOOK* form, HWND window);
  static void GetFormDialog(QRNObjectBOOK* form, HWND window);

  // Writes every book's text (in form-ID map order) to "BookExport\<editor
  // ID>.txt" and all of them to "BookExport - Full Text.txt"; a book
  // without text writes nothing, one whose editor ID is no plain file name
  // is skipped with an EDITOR warning.
  static void ExportBooks();
  // Reads each "BookExport\*.txt" back into the book of that editor ID.
  static void ImportBooks();
  // The imported text: "<div align="left">" unless the text starts with it,
  // and "<br>" before every CR LF not already preceded by one.
  static std::string MarkUpImportedText(const std::string& text);
  // Whether an editor ID can name a file inside "BookExport\" (no path
  // separator, no ':' and no "..").
  static bool IsUsableFileName(const char* editorID);
};

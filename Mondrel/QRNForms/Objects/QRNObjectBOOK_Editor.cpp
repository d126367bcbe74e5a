/*
 * Connects the book form to its editor dialog and moves book texts between the forms and text
 * files on disk. Install hands three callbacks to the book class: SetFormDialog fills the
 * controls, HandleMessage reacts to clicks and GetFormDialog writes the controls back. The book's
 * flags are the state they share: a radio click changes them in the form at once, and they decide
 * what the teaches combo holds and how its selection is read. ExportBooks and ImportBooks need no
 * dialog and meet only through the files in the export folder.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectBOOK_Editor.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/Objects/QRNObjectBOOK.h"
#include "QRNShared/misc/ExportTextFile.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/QXSystemFile.h"

namespace {

using BookEditor = QRNObjectBOOKEditor;
constexpr const char* kBookExportFolder = "BookExport\\";
// Sits beside the export folder, not inside it, so the search in ImportBooks does not take it for
// a book.
constexpr const char* kBookFullTextFile = "BookExport - Full Text.txt";
constexpr const char* kBookImportPrefix = "<div align=\"left\">";

// Rebuilds the combo from the form's current flags, so it has to run again whenever the taught
// kind changes: the item data are skill numbers for one kind and form pointers for the other. If
// both flags are set the skill list wins, the same order in which GetFormDialog tests them. With
// neither set the combo stays empty and disabled.
void FillBookTeachesCombo(QRNObjectBOOK* form, HWND window) {
  HWND combo = GetDlgItem(window, BookEditor::kTeachesCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const uint8_t flags = form->GetBookFlags();
  if ((flags & QRNObjectBOOK::kFlagTeachesSkill) != 0) {
    // This entry has to stay at index 0, because GetFormDialog recognises "no skill" by that
    // position.
    ComboBoxAddItem(combo, " NONE ", reinterpret_cast<void*>(intptr_t(-1)), false);
    for (int32_t skill = QRNObjectBOOK::kFirstSkill; skill <= QRNObjectBOOK::kLastSkill; ++skill) {
      const char* name = GetActorValueName(uint32_t(skill));
      ComboBoxAddItem(combo, name != nullptr ? name : "", reinterpret_cast<void*>(intptr_t(skill)), false);
    }
    ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(form->GetTeachesSkill())));
  } else if ((flags & QRNObjectBOOK::kFlagTeachesSpell) != 0) {
    // For spells "none" is a null pointer, so GetFormDialog can pass the item data on without a
    // special case.
    ComboBoxAddItem(combo, " NONE ", nullptr, false);
    QRNDialog::FillFormComboBox(combo, kFormTypeSPEL, false, false, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(combo, form->GetTeachesSpell());
  }
  EnableWindow(combo, (flags & (QRNObjectBOOK::kFlagTeachesSkill | QRNObjectBOOK::kFlagTeachesSpell)) != 0 ? TRUE : FALSE);
}

void WriteBookFile(QXFile& file, const std::string& text) {
  if (!text.empty()) file.Write(text.data(), uint32_t(text.size()));
}

}  // namespace

void QRNObjectBOOKEditor::Install() {
  QRNObjectBOOK::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectBOOK::SetDialogFunctions(functions);
}

void QRNObjectBOOKEditor::SetFormDialog(QRNObjectBOOK* form, HWND window) {
  FillBookTeachesCombo(form, window);
  const uint8_t flags = form->GetBookFlags();
  CheckDlgButton(window, kCannotBeTakenBox, (flags & QRNObjectBOOK::kFlagCannotBeTaken) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kTeachesSkillRadio, (flags & QRNObjectBOOK::kFlagTeachesSkill) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kTeachesSpellRadio, (flags & QRNObjectBOOK::kFlagTeachesSpell) != 0 ? BST_CHECKED : BST_UNCHECKED);
  // A rich edit accepts only about 32K characters of typing by default, so longer books could not
  // be edited without this. The limit set is 1,048,576 characters.
  SendDlgItemMessageA(window, kBookTextEdit, EM_EXLIMITTEXT, 0, LPARAM(kBookTextLimit));
  if (HWND art = GetDlgItem(window, kInventoryArtCombo)) {
    QRNDialog::FillFormComboBox(art, kFormTypeSTAT, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(art, form->GetInventoryArt());
  }
  QXString description;
  form->GetBookDescription().GetText(description);
  SetDlgItemTextA(window, kBookDescriptionEdit, description.c_str() != nullptr ? description.c_str() : "");
  // The qualified call runs the QRNForm version directly, even where the book class overrides it.
  form->QRNForm::SetFormDialog(window);
}

// Takes the taught kind from the form's flags and not from the radio buttons, since HandleMessage
// has already stored each radio click there. Only the combo's selection still has to be read.
void QRNObjectBOOKEditor::GetFormDialog(QRNObjectBOOK* form, HWND window) {
  HWND combo = GetDlgItem(window, kTeachesCombo);
  // A missing combo and a combo without a selection both give a negative index. The taught kind is
  // then cleared below, so the book does not keep a kind with nothing chosen for it.
  const LRESULT selected = combo != nullptr ? SendMessageA(combo, CB_GETCURSEL, 0, 0) : -1;
  const bool chosen = selected >= 0;
  const uint8_t flags = form->GetBookFlags();
  if ((flags & QRNObjectBOOK::kFlagTeachesSkill) != 0) {
    if (chosen) {
      // The leading " NONE " entry is -1, which the combo's item data cannot tell from its error value.
      const auto skill = selected == 0 ? QRNObjectBOOK::kNoSkill
                                       : int32_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(combo)));
      form->SetTeachesSkill(skill < 0 ? QRNObjectBOOK::kNoSkill : skill);
    } else {
      form->ClearTeachesKind(QRNObjectBOOK::kFlagTeachesSkill);
    }
  } else if ((flags & QRNObjectBOOK::kFlagTeachesSpell) != 0) {
    if (chosen) {
      form->SetTeachesSpell(static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)));
    } else {
      form->ClearTeachesKind(QRNObjectBOOK::kFlagTeachesSpell);
    }
  }
  form->SetCannotBeTaken(IsDlgItemChecked(window, kCannotBeTakenBox));
  if (HWND art = GetDlgItem(window, kInventoryArtCombo)) {
    form->SetInventoryArt(static_cast<QRNForm*>(ComboBoxGetSelectedData(art)));
  }
  // A dialog without this edit leaves the stored description as it is.
  if (GetDlgItem(window, kBookDescriptionEdit) != nullptr) {
    QXString description;
    GetDlgItemString(window, kBookDescriptionEdit, description);
    form->GetBookDescription().SetText(description.c_str());
  }
  form->QRNForm::GetFormDialog(window);
}

bool QRNObjectBOOKEditor::HandleMessage(QRNObjectBOOK* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int control = LOWORD(wParam);
    if (control == kTeachesSkillRadio || control == kTeachesSpellRadio) {
      // The kind goes into the form before the refill, because FillBookTeachesCombo looks only at
      // the form's flags. The click is not marked as handled here, so the base handler below still
      // sees it.
      form->SelectTeachesKind(control == kTeachesSkillRadio ? QRNObjectBOOK::kFlagTeachesSkill
                                                            : QRNObjectBOOK::kFlagTeachesSpell);
      FillBookTeachesCombo(form, window);
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

// ---- The book text tools ----

bool QRNObjectBOOKEditor::IsUsableFileName(const char* editorID) { return IsPlainExportFileName(editorID); }

// Copies the text one character at a time and inserts tags on the way. For example, "a", CR LF,
// "b" becomes the opening div, "a", a br tag, CR LF, "b". Running the result through again changes
// nothing, so repeated exports and imports do not pile up tags. A CR or LF on its own is copied
// without a tag.
std::string QRNObjectBOOKEditor::MarkUpImportedText(const std::string& text) {
  const std::string prefix = kBookImportPrefix;
  // An empty text does not start with the prefix either, so it comes back as the prefix alone.
  std::string out = text.compare(0, prefix.size(), prefix) == 0 ? std::string() : prefix;
  for (size_t i = 0; i < text.size(); ++i) {
    // "<br>" once before each line break: a text exported after an import has it already.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' &&
        !(out.size() >= 4 && out.compare(out.size() - 4, 4, "<br>") == 0)) {
      out += "<br>";
    }
    out += text[i];
  }
  return out;
}

void QRNObjectBOOKEditor::ExportBooks() {
  bool mapSeen = false;
  // A first walk only finds out whether there are any forms. With none loaded the function leaves
  // here, before the full text file of an earlier export is deleted.
  ForEachFormInFormIDMap([&mapSeen](QRNForm*) { mapSeen = true; });
  if (!mapSeen) return;
  QXSystemFile::CreateDirectoryPath(kBookExportFolder);
  QXSystemFile::Delete(kBookFullTextFile);
  QXFile combined(kBookFullTextFile, QXFile::kWrite, 64 * 1024, false);
  // The combined file stays open across the whole walk. If it cannot be opened, the single files
  // are still written.
  const bool combinedOpen = combined.Open(0, false);
  ForEachFormInFormIDMap([&](QRNForm* form) {
    auto* book = dynamic_cast<QRNObjectBOOK*>(form);
    if (book == nullptr) return;
    const char* editorID = book->GetFormEditorID();
    char status[600];
    std::snprintf(status, sizeof status, "Exporting book %s", editorID);
    SetStatusBarText(0, status);
    QXString text;
    // Reads the main text through the book's QRNDescription part; GetBookDescription is a
    // different text, the one shown in the description edit.
    book->QRNDescription::GetText(text);
    const std::string body = text.c_str() != nullptr ? text.c_str() : "";
    if (body.empty()) return;
    // An editor ID is written into a path: one that leaves the folder is refused.
    if (!IsUsableFileName(editorID)) {
      ReportWarning(WarningCategory::Editor, "Book editor ID %s cannot be used as a file name.", editorID);
      return;
    }
    char path[600];
    std::snprintf(path, sizeof path, "%s%s.txt", kBookExportFolder, editorID);
    QXSystemFile::Delete(path);
    QXFile single(path, QXFile::kWrite, 64 * 1024, false);
    if (single.Open(0, false)) {
      WriteBookFile(single, body);
      single.Close();
    }
    // Two line breaks separate the books in the combined file only; the single file holds the bare
    // text, so an import does not gain blank lines.
    if (combinedOpen) WriteBookFile(combined, body + "\r\n\r\n");
  });
  SetStatusBarText(0, "Exporting books...Done!");
  if (combinedOpen) combined.Close();
}

void QRNObjectBOOKEditor::ImportBooks() {
  std::string pattern = std::string(kBookExportFolder) + "*.txt";
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string editorID = found.cFileName;
      // Inside a do-while loop, continue jumps to the FindNextFileA condition, so a skipped file
      // still moves the search on.
      if (editorID.size() < 4) continue;
      // Drops the four characters of the extension: "MyBook.txt" has 10 and leaves the editor ID
      // "MyBook" with 6.
      editorID.resize(editorID.size() - 4);
      // The cast gives null both for an unknown editor ID and for a form that is not a book, so
      // the warning below covers both.
      auto* book = dynamic_cast<QRNObjectBOOK*>(QRNForm::LookupByEditorID(editorID.c_str()));
      if (book == nullptr) {
        ReportWarning(WarningCategory::Editor, "Could not find book with editor ID %s during import", editorID.c_str());
        continue;
      }
      char status[600];
      std::snprintf(status, sizeof status, "Importing book %s", editorID.c_str());
      SetStatusBarText(0, status);
      std::string text;
      ReadWholeTextFile((std::string(kBookExportFolder) + editorID + ".txt").c_str(), text);
      // The form is changed only after a successful checkout; a refused one keeps its text and the
      // import goes on with the next file.
      if (book->TryCheckOut()) {
        book->SetAltered(true);
        book->QRNDescription::SetText(MarkUpImportedText(text).c_str());
      } else {
        ReportWarning(WarningCategory::Default, "Could not checkout form %08X during import", book->GetFormID());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  SetStatusBarText(0, "Importing books...Done!");
}

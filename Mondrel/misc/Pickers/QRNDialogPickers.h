#pragma once
// The modal pickers and prompts of the dialog framework (unit QRNDialog):
// the form picker (dialog 189: a filtered list of forms with an optional
// " NEW" row), the idle picker (dialog 3310), the text input (dialog 174),
// the editor-ID prompt and the openers other dialogs call. The start-up
// installs the pickers behind the game-data library's selection hooks.
// UI thread only.

#include <cstdint>

#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Platform/Win32/Win32User.h"
#include "QXCore/QXTArray.h"

class QRNForm;

namespace QRNDialog {

// The parameters of the form picker (and, for idles, of the opener).
struct FormSelectionParams {
  QXTArray<QRNForm*>* m_candidates = nullptr;  // null: every form of the form-ID map that m_filter accepts
  QRNForm* m_current = nullptr;                // selected at start
  FormFilterFunction m_filter = nullptr;       // may be null
  void* m_userData = nullptr;                  // for m_filter
  QXTArray<QRNForm*>* m_results = nullptr;     // null: one form is chosen
  uint8_t m_allowNew = 0;                      // adds the " NEW" row (with m_formType set)
  uint8_t m_formType = 0;                      // the type of new forms
};

struct IdleSelectionParams {
  QXTArray<QRNForm*>* m_candidates = nullptr;
  QRNForm* m_initial = nullptr;
};

struct TextInputParams {
  const char* m_title = nullptr;
  uint32_t m_size = 0;  // characters of m_buffer; 0 means 512 when reading back
  char* m_buffer = nullptr;
  uint8_t m_allowEmpty = 0;
};

// Dialog resources and the filter timer of the pickers.
constexpr int kFormPickerDialog = 189;
constexpr int kIdlePickerDialog = 3310;
constexpr int kTextInputDialog = 174;
constexpr int kPickerFilterEdit = 2557;
constexpr int kFormPickerList = 1018;
constexpr int kIdlePickerList = 2409;
constexpr int kIdlePickerPreview = 2175;
constexpr int kIdlePickerActorCombo = 5092;
constexpr int kTextInputEdit = 1000;
// The text entry: a multi-line edit (kTextInputEdit) and OK.
constexpr int kTextEntryDialog = 3330;
// The text entry's parameter block: {caption, limit in bytes (the edit takes
// one character less; 512 when 0), text buffer, allow-empty flag}.
using TextEntryParams = TextInputParams;

// Ends with the chosen form, with the number of forms put into the result list, or 0.
INT_PTR CALLBACK FormSelectionDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Ends with the chosen idle or 0.
INT_PTR CALLBACK IdleSelectionDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Ends with 1 when text was entered (or empty text is allowed), 0 on cancel.
INT_PTR CALLBACK TextInputDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The text entry's procedure (dialog kTextEntryDialog, parameters TextEntryParams):
// answers as TextInputDlgProc does.
INT_PTR CALLBACK TextEntryDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks for an editor ID no form uses, starting from buffer's text (size
// characters); false when cancelled. A taken ID is refused with the box
// "Invalid Form ID" and asked again.
bool PromptUniqueEditorID(HWND owner, const char* title, char* buffer, uint32_t size, bool allowEmpty);
// The item's text wrapped in "*" into buffer; null (buffer emptied) when the
// text is empty or longer than size - 2 characters; null without a buffer or for size <= 3.
char* GetWildcardFilterText(HWND window, int item, char* buffer, uint32_t size);

// The form picker (or the idle picker for idles, type 78) over candidates
// (or every form filter accepts); the form type comes from current, else
// the first candidate. The chosen form or null. Modal.
QRNForm* ShowFormSelectionDialog(HWND parent, QRNForm* current, QXTArray<QRNForm*>* candidates,
                                 FormFilterFunction filter, void* userData, bool allowNew);
// The form picker with a result list; every chosen form is appended. True when something was chosen.
bool ShowFormMultiSelectionDialog(HWND parent, QRNForm* current, QXTArray<QRNForm*>* candidates,
                                  QXTArray<QRNForm*>* results, FormFilterFunction filter, void* userData);
// The multi-selection over every bound object of the type (0: every type 0 to 134).
bool ShowObjectSelectionDialog(HWND parent, QXTArray<QRNForm*>* results, uint8_t formType);
// Appends every bound object of the type's form array.
void CollectBoundObjectsOfType(uint8_t formType, QXTArray<QRNForm*>& forms);

// The idle picker over every idle (with firstFlagOnly only those whose
// first flag is set). The chosen idle or null.
QRNForm* ShowIdlePicker(HWND owner, bool firstFlagOnly);

// Installs the pickers behind the game-data library's hooks: the component
// pages' form selection, the idle lists' picker and the in-use dialog's cell
// list. Called once by start-up; tests call it the same way.
void InstallEditorSelectionFunctions();

}  // namespace QRNDialog

/*
 * Moves a game setting's value between the form and its dialog, choosing the edit field by the
 * setting's type. Install registers the two functions with the game setting class; SetFormDialog
 * fills and enables the matching field, and GetFormDialog reads the same field back. Both finish
 * with the base class's share of the dialog, so the type switch covers the value alone.
 */
#include "Mondrel/QRNForms/Gameplay/GameSettingDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QXCore/QXString.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The number field clamps by the value's type; the text field is the string's.
void ShowGameSettingNumber(HWND window, float minimum, float maximum, bool integer, int decimals) {
  SetDlgItemTextA(window, GameSetting::kTextEdit, "");
  EnableDlgItem(window, GameSetting::kTextEdit, false);
  EnableDlgItem(window, GameSetting::kNumberEdit, true);
  ClampEditControl(GetDlgItem(window, GameSetting::kNumberEdit), minimum, maximum, integer, decimals);
}

// The number field's text as a 64-bit integer (0 for an empty or foreign text).
long long ReadGameSettingInteger(HWND window) {
  // Reading stops at the first character that is no digit, so "12abc" gives 12. A number too large
  // for 64 bits becomes the largest or smallest long long, which the int case then clamps.
  char text[64] = "";
  GetDlgItemTextA(window, GameSetting::kNumberEdit, text, sizeof(text));
  return std::strtoll(text, nullptr, 10);
}

}  // namespace

void GameSettingDialog::Install() {
  GameSetting::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  GameSetting::SetDialogFunctions(functions);
}

void GameSettingDialog::SetFormDialog(GameSetting* form, HWND window) {
  switch (form->Setting::GetType()) {
    case Setting::kBool:
      ShowGameSettingNumber(window, 0.0f, 1.0f, true, 0);
      SetDlgItemInt(window, GameSetting::kNumberEdit, form->GetBool() ? 1 : 0, TRUE);
      break;
    case Setting::kInt:
      // A float cannot hold 2147483647; the nearest one is 2147483648, hence this upper bound.
      ShowGameSettingNumber(window, -2147483648.0f, 2147483648.0f, true, 0);
      // Written as text from the integer itself, because a float would lose digits above 16777216.
      SetDlgItemTextA(window, GameSetting::kNumberEdit, std::to_string(form->GetInt()).c_str());
      break;
    case Setting::kFloat:
      // The bounds are the largest finite floats, so no finite value is cut.
      ShowGameSettingNumber(window, -3.4028235e38f, 3.4028235e38f, false, 4);
      SetDlgItemFloat(window, GameSetting::kNumberEdit, form->GetFloat(), 4);
      break;
    case Setting::kString:
      SetDlgItemTextA(window, GameSetting::kNumberEdit, "");
      EnableDlgItem(window, GameSetting::kNumberEdit, false);
      EnableDlgItem(window, GameSetting::kTextEdit, true);
      SetDlgItemTextA(window, GameSetting::kTextEdit, form->GetString() != nullptr ? form->GetString() : "");
      break;
    default:
      break;
  }
  // The qualified call runs the base class's version directly, without virtual dispatch.
  form->QRNFormIDListView::SetFormDialog(window);
}

void GameSettingDialog::GetFormDialog(GameSetting* form, HWND window) {
  switch (form->Setting::GetType()) {
    case Setting::kBool:
      // Any number other than 0 counts as true.
      form->SetBool(ReadGameSettingInteger(window) != 0);
      break;
    case Setting::kInt: {
      // The field's upper bound is one past the largest int: it is kept, not wrapped to the smallest.
      long long value = ReadGameSettingInteger(window);
      // An entry of 2147483648 is stored as 2147483647; the 64-bit value is what makes this test
      // possible before the cast.
      if (value > INT_MAX) value = INT_MAX;
      if (value < INT_MIN) value = INT_MIN;
      form->SetInt(int32_t(value));
      break;
    }
    case Setting::kFloat:
      form->SetFloat(GetDlgItemFloat(window, GameSetting::kNumberEdit));
      break;
    case Setting::kString: {
      QXString text;  // the whole text, of any length
      GetDlgItemString(window, GameSetting::kTextEdit, text);
      form->SetString(text.c_str());
      break;
    }
    default:
      break;
  }
  form->QRNFormIDListView::GetFormDialog(window);
}

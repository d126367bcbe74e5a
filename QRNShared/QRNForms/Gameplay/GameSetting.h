#pragma once
// GameSetting: a game setting is a setting and a form (GMST, form type 3) at
// once. The program's own settings are made with their defaults by
// RegisterGameSettings at start-up; the DATA sub-record of a GMST record of
// the same editor ID replaces the value when a data file holding one loads.
// A named setting registers with GameSettingCollection (created on first use)
// when constructed and leaves it when destroyed. The editor lists game
// settings in their own list window (QRNFormIDListView). UI thread only.

#include <cstdint>
#include <string>

#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXMain/Setting.h"

class GameSetting : public Setting, public QRNFormIDListView {
 public:
  // The value is taken as given (integer, float, string pointer); name must outlive the setting.
  template <class Value>
  GameSetting(const char* name, Value value) : Setting(value, name), QRNFormIDListView() {
    Register();
  }
  // A setting without a name, in no collection: the form type's factory makes
  // it (the list window's working copy, a record read on its own). Its Load
  // takes the name from the record's EDID.
  GameSetting();
  ~GameSetting() override;

  // Reads a GMST record: DATA holds the value by the name's type letter
  // (b, c, h, i, u and others a u32, f the float bits, s the text, or a
  // string ID when the file is localized). A DATA sub-record shorter than the
  // value leaves it unchanged. A setting without a name takes the EDID's.
  bool Load(QRNFile* file) override;
  // EDID (by the record code; the record's name for a setting made without
  // one) and DATA by the type letter.
  void SaveData() override;
  const char* GetObjectTypeName() const override { return "GameSetting"; }
  // The value of another game setting of the same type. A temporary setting
  // (the list window's working copy) is first renamed "bDefault",
  // "iDefault", "fDefault" or "sDefault" after the other's type; a setting
  // made without a name takes the first name it copies. Any other setting of
  // another type is left as it is (FORMS warning). A setting that is not a
  // working copy and has no form ID yet (the program's own) gets the data
  // handler's next free one, so that the changed value can be saved.
  void CopyForm(QRNForm* source) override;
  // True when the other setting's value differs (false for a setting of another type).
  bool IsDifferentForm(QRNForm* other) override;
  // Gives the setting the data handler's next free form ID when it has none
  // (the program's own settings), so that a changed value can be saved.
  void TakeFormIDWhenMissing();

  // The game-setting window's value controls (edit kNumberEdit for a bool,
  // int or float, edit kTextEdit for a string); the editor installs the code.
  static constexpr int kNumberEdit = 2068;
  static constexpr int kTextEdit = 1000;
  using DialogFunctions = QRNTFormDialogFunctions<GameSetting, QRNFormIDListView>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

 private:
  void Register();

  // The text of a string setting as the data files hold it (tag or string ID included).
  VLTLocalizedString m_localizedText;
  // The name of a setting made without one, once its record gave it.
  std::string m_recordName;
};

// Registers the form type's factory (the test programs' main calls it as
// start-up does); later calls do nothing. UI thread only.
void RegisterGameSettingFactory();
// After a load with "bCheckOutNewStringGameSettings:General": every string
// setting without a form ID gets the data handler's next free one ("Assigning
// ID for GameSetting '%s'.") and is checked out ("-could not check out" when
// that fails). UI thread only.
void AssignIDsToStringSettings();
// The factory, then the game settings the program reads by name, each with
// its default, from the units' tables (GameSettingUnits.h) in unit order.
// Called once from start-up; later calls do nothing. UI thread only.
void RegisterGameSettings();

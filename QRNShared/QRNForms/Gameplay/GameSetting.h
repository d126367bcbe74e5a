#pragma once
// GameSetting: a game setting is a setting and a form (GMST, form type 3) at
// once. Its value is registered as a default by a static object and replaced
// by the DATA sub-record of a GMST record of the same editor ID when a data
// file holding one loads. It registers with GameSettingCollection (created on
// first use) when constructed and leaves it when destroyed. The editor lists
// game settings in their own list window (QRNFormIDListView). UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/misc/LocalizedString.h"
#include "QXMain/Setting.h"

class GameSetting : public Setting, public QRNFormIDListView {
 public:
  // The value is taken as given (integer, float, string pointer); name must outlive the setting.
  template <class Value>
  GameSetting(const char* name, Value value) : Setting(value, name), QRNFormIDListView() {
    Register();
  }
  ~GameSetting() override;

  // Reads a GMST record: DATA holds the value by the name's type letter
  // (b, c, h, i, u and others a u32, f the float bits, s the text, or a
  // string ID when the file is localized). A DATA sub-record shorter than the
  // value leaves it unchanged.
  bool Load(QRNFile* file) override;
  // EDID (by the record code) and DATA by the type letter.
  void SaveData() override;
  const char* GetObjectTypeName() const override { return "GameSetting"; }

 private:
  void Register();

  // The text of a string setting as the data files hold it (tag or string ID included).
  VLTLocalizedString m_localizedText;
};

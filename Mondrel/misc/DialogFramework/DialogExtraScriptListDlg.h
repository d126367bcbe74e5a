#pragma once
// DialogExtraScriptListDlg (dialog extra type 27): the window's attached-
// scripts pane, held through a counted pointer that the element releases
// when it is destroyed.

#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Platform/Gamebryo/NiPointer.h"

class DialogExtraScriptListDlg : public QXExtraData {
 public:
  explicit DialogExtraScriptListDlg(MRScript::ListDlg* pane)
      : QXExtraData(kDialogExtraScriptListDlg), m_pane(pane) {}
  NiPointer<MRScript::ListDlg> m_pane;
};

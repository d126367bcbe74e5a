#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"

void IdleTreeManagerDialog::FillIdleComboBox(HWND combo, bool looseOnly) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, true);
  AddTreeEntriesToComboBox(combo, looseOnly);
}

void IdleTreeManagerDialog::AddTreeEntriesToComboBox(HWND combo, bool looseOnly) {
  if (combo == nullptr) return;
  QXTArray<QRNIdleForm*> idles;
  IdleTreeManager::GetSingleton()->CollectIdles(looseOnly, idles);
  for (QRNIdleForm* idle : idles) ComboBoxAddItem(combo, idle->GetFormEditorID(), idle, true);
}

void IdleTreeManagerDialog::AddSubtreeToComboBox(QRNIdleForm* idle, HWND combo) {
  if (idle == nullptr || combo == nullptr) return;
  QXTArray<QRNIdleForm*> idles;
  idle->CollectSubtree(idles);
  for (QRNIdleForm* entry : idles) ComboBoxAddItem(combo, entry->GetFormEditorID(), entry, true);
}

void* IdleTreeManagerDialog::FillRootComboBox(HWND combo, const char* eventName) {
  if (combo == nullptr) return nullptr;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  manager->ForEachRoot([combo](IdleTreeManager::IDLE_ANIM_ROOT* root) {
    ComboBoxAddItem(combo, root->name.c_str(), root, true);
  });
  return manager->FindRootForEvent(eventName);
}

void IdleTreeManagerDialog::FillEventComboBox(HWND combo, void* root) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " NONE ", nullptr, true);
  auto* idleRoot = static_cast<IdleTreeManager::IDLE_ANIM_ROOT*>(root);
  if (idleRoot == nullptr) return;
  IdleTreeManager::GetSingleton()->LoadEventNames(idleRoot);
  intptr_t data = 1;
  for (const QXFixedString& name : idleRoot->eventNames) {
    if (name.c_str() == nullptr || name.c_str()[0] == '\0') continue;
    ComboBoxAddItem(combo, name.c_str(), reinterpret_cast<void*>(data++), true);
  }
}

QRNIdleForm* IdleTreeManagerDialog::SelectIdle(HWND window, QRNForm* current, bool looseOnly) {
  QXTArray<QRNIdleForm*> idles;
  IdleTreeManager::GetSingleton()->CollectIdles(looseOnly, idles);
  QXTArray<QRNForm*> candidates;
  for (QRNIdleForm* idle : idles) candidates.Add(idle);
  return dynamic_cast<QRNIdleForm*>(QRNDialog::ShowFormSelectionDialog(window, current, &candidates, nullptr, nullptr, false));
}

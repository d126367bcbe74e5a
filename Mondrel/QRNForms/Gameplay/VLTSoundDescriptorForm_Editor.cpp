/*
 * Runs the sound descriptor's dialog, whose pages belong to the form's current definition and are
 * swapped when another type is chosen. Opening makes sure there is a definition, adds its tabs and
 * then simulates a tab change to build the first page; closing and changing type release the shown
 * page before the tabs go. One preview handle is shared by these dialogs, together with the window
 * that last started it. Messages go to this code first, then to the definition, then to the base
 * form.
 */
#include "Mondrel/QRNForms/Gameplay/VLTSoundDescriptorForm_Editor.h"

#include "Mondrel/QRNForms/Gameplay/VLTStandardSoundDef_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptor.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXSoundHandle.h"
#include "QXCore/QXAssert.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

// Stores each class's type hash as the item data, so the choice can be matched to a definition,
// and a new one created, without using the name. With no definition nothing is selected.
void FillSoundTypeCombo(VLTSoundDescriptorForm* form, HWND window) {
  HWND combo = GetDlgItem(window, VLTSoundDescriptorFormEditor::kTypeCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const QXTArray<const VLTSoundDescriptor::ClassInfo*>& classes = VLTSoundDescriptor::GetEditorClassList();
  if (classes.GetSize() == 0) QX_REPORT("No classes found.");
  for (uint32_t i = 0; i < classes.GetSize(); ++i) {
    ComboBoxAddItem(combo, classes[i]->m_name, reinterpret_cast<void*>(uintptr_t(classes[i]->m_typeHash)), true);
  }
  if (form->GetDefinition() != nullptr) {
    ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(form->GetDefinition()->GetTypeHash())));
  }
}

// A definition of the type chosen in the combo replaces the current one, taking its source text.
void ChangeSoundType(VLTSoundDescriptorForm* form, HWND window) {
  HWND combo = GetDlgItem(window, VLTSoundDescriptorFormEditor::kTypeCombo);
  const auto typeHash = uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
  VLTSoundDescriptor* current = form->GetDefinition();
  // Choosing the current type again keeps the definition and what was entered in it.
  if (current != nullptr && current->GetTypeHash() == typeHash) return;
  // The shown page is released while the old definition and its tabs still exist; CloseFormDialog
  // keeps the same order.
  VLTStandardSoundDefEditor::ReleaseShownPage(nullptr, window, false);
  int32_t tab = 0;
  if (current != nullptr) {
    const char* source = current->GetSourceFile().c_str();
    // The form carries the source text from one definition to the next. An empty source does not
    // overwrite it, so a text kept earlier outlives a type that has none.
    if (source != nullptr && source[0] != '\0') form->SetSourceText(source);
    current->RemoveDialogTabs(window, &tab);
  }
  VLTSoundDescriptor* next = VLTSoundDescriptor::GetFactory().Create(typeHash);
  form->SetDefinition(next);
  // If the factory makes nothing, the form is left without a definition and the dialog without its
  // tabs; HandleMessage copes by testing for null.
  if (next == nullptr) return;
  next->SetOwner(form);
  const char* source = form->GetSourceText().c_str();
  if (source != nullptr && source[0] != '\0') next->SetSourceFile(form->GetSourceText());
  // Counting restarts at zero, because RemoveDialogTabs was given the same variable and may have
  // changed it.
  tab = 0;
  next->AddDialogTabs(window, &tab);
  VLTSoundDescriptorFormEditor::NotifyTabChange(window);
}

// Every chosen sound descriptor but this one that can be checked out takes this form as its alternate.
void MakeSoundAlternateOf(VLTSoundDescriptorForm* form, HWND window) {
  QXTArray<QRNForm*> candidates;
  VLTSoundDescriptorFormEditor::CollectForms(kFormTypeSNDR, candidates);
  QXTArray<QRNForm*> chosen;
  if (!QRNDialog::ShowFormMultiSelectionDialog(window, nullptr, &candidates, &chosen, nullptr, nullptr)) return;
  // The dialog's own form is preferred to the one passed in, and both are kept out of the loop
  // below, so the sound can't become its own alternate.
  QRNForm* self = QRNDialog::GetDialogForm(window);
  if (self == nullptr) self = form;
  for (uint32_t i = 0; i < chosen.GetSize(); ++i) {
    auto* other = dynamic_cast<VLTSoundDescriptorForm*>(chosen[i]);
    if (other == nullptr || other == self || other == form || !other->TryCheckOut()) continue;
    other->SetAltered(true);
    if (other->GetDefinition() != nullptr) other->GetDefinition()->SetAlternateSound(self->GetFormID());
  }
}

}  // namespace

void VLTSoundDescriptorFormEditor::Install() {
  VLTSoundDescriptorForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  VLTSoundDescriptorForm::SetDialogFunctions(functions);
  VLTStandardSoundDefEditor::Install();
}

// Adds to what the array already holds and does not clear it. Without a data handler the array
// stays as it was.
void VLTSoundDescriptorFormEditor::CollectForms(uint8_t formType, QXTArray<QRNForm*>& forms) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(formType, [&forms](QRNForm* form) -> uint32_t {
    if (form != nullptr) forms.Add(form);
    return 1;
  });
}

// The static is made on the first call and lives until the program ends, so a preview started in
// one dialog replaces one started in another.
QXSoundHandle& VLTSoundDescriptorFormEditor::GetPreviewHandle() {
  static QXSoundHandle handle;
  return handle;
}

// Returns a reference because callers also assign through it, to record or clear the window.
HWND& VLTSoundDescriptorFormEditor::PreviewWindow() {
  static HWND window = nullptr;
  return window;
}

void VLTSoundDescriptorFormEditor::NotifyTabChange(HWND window) {
  HWND tabs = GetDlgItem(window, kTabs);
  if (tabs == nullptr) return;
  SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
  // TCM_SETCURSEL does not send TCN_SELCHANGE itself, so the notification is built by hand. The
  // header may live on the stack since SendMessageA returns after the dialog has handled it.
  NMHDR header = {tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
}

bool VLTSoundDescriptorFormEditor::PlayPreview(QXSoundHandle& handle, QXISoundDescriptor* descriptor) {
  QXAudioManager* audio = QXAudioManager::GetSingletonOrNull();
  if (audio == nullptr || descriptor == nullptr) return false;
  // The old sound must go before the handle is reused, or two previews could overlap.
  if (handle.IsValid()) {
    handle.Stop();
    handle.Release();
  }
  if (!audio->BuildSoundFromDescriptor(handle, descriptor, kPreviewFlags)) return false;
  audio->SetListenerPosition(NiPoint3(0.0f, 0.0f, 0.0f));
  // The listener faces along +X with +Z up, so a sound at (1, 0, 0) lies straight ahead, favouring
  // neither ear.
  audio->SetListenerOrientation(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  handle.SetPosition(1.0f, 0.0f, 0.0f);
  return handle.Play();
}

void VLTSoundDescriptorFormEditor::SetFormDialog(VLTSoundDescriptorForm* form, HWND window) {
  // Drops text left from an earlier use of the form, which ChangeSoundType would otherwise pass to
  // a new definition.
  form->SetSourceText("");
  form->QRNForm::SetFormDialog(window);
  // Sound files are dropped on the sound page from the desktop.
  DragAcceptFiles(window, TRUE);
  // Must come before the combo and the tabs, as both are filled from the definition.
  if (form->GetDefinition() == nullptr) CreateDefaultSoundDefinition(form, "");
  FillSoundTypeCombo(form, window);
  if (VLTSoundDescriptor* definition = form->GetDefinition()) {
    int32_t tab = 0;
    definition->AddDialogTabs(window, &tab);
  }
  NotifyTabChange(window);
}

// The definition's values live on its own pages, so it reads them itself after the base form has
// read the shared controls.
void VLTSoundDescriptorFormEditor::GetFormDialog(VLTSoundDescriptorForm* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  if (VLTSoundDescriptor* definition = form->GetDefinition()) definition->GetDialog(window);
}

void VLTSoundDescriptorFormEditor::CloseFormDialog(VLTSoundDescriptorForm* form, HWND window) {
  // Nothing is left to stop a preview once its dialog has gone: it goes too.
  if (PreviewWindow() == window) {
    QXSoundHandle& preview = GetPreviewHandle();
    if (preview.IsValid()) {
      preview.Stop();
      preview.Release();
    }
    PreviewWindow() = nullptr;
  }
  form->QRNForm::CloseFormDialog(window);
  VLTStandardSoundDefEditor::ReleaseShownPage(nullptr, window, false);
  if (VLTSoundDescriptor* definition = form->GetDefinition()) {
    int32_t tab = 0;
    definition->RemoveDialogTabs(window, &tab);
  }
}

bool VLTSoundDescriptorFormEditor::HandleMessage(VLTSoundDescriptorForm* form, HWND window, uint32_t message,
                                                 WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  VLTSoundDescriptor* definition = form->GetDefinition();
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kTypeCombo && code == CBN_SELCHANGE) {
      ChangeSoundType(form, window);
      // Returns at once because the definition pointer read at the top may now refer to the one
      // just replaced.
      return true;
    }
    if (code == BN_CLICKED && definition != nullptr) {
      if (id == kPlayButton) {
        // Reads the controls into the definition first, so the preview plays what the dialog shows
        // without it having to be confirmed.
        definition->GetDialog(window);
        PlayPreview(GetPreviewHandle(), form);
        PreviewWindow() = window;
        return true;
      }
      if (id == kStopButton) {
        // Stops without releasing: the handle is let go at the next play or when the dialog
        // closes.
        GetPreviewHandle().Stop();
        return true;
      }
      if (id == kMakeAlternateButton) {
        MakeSoundAlternateOf(form, window);
        return true;
      }
    }
  }
  // Reached also by Play, Stop and make-alternate when there is no definition; they then go to the
  // base form.
  if (definition != nullptr && definition->HandleDialogMessage(window, message, wParam, lParam, result)) return true;
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

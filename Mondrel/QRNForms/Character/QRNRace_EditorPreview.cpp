// The race dialog's preview: the whole body of a temporary NPC of the edited
// race and the shown sex on a temporary reference, or the race's own FaceGen
// head. The dialog's working data keeps the reference's handle (first) and
// the NPC (second); both go when the dialog closes.

#include "Mondrel/QRNForms/Character/QRNRace_Editor.h"

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Previews/DialogPreviewReference.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceDialogState.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace race_editor_preview {

using Editor = QRNRaceEditor;

DialogExtraWorkingData* WorkingData(HWND window) {
  return static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
}

QRNPreviewControl* Preview(HWND window) { return QRNDialog::FindPreviewControl(window, uint32_t(Editor::kPreview)); }

QRNNPC* WorkingNPC(HWND window) {
  DialogExtraWorkingData* data = WorkingData(window);
  return data != nullptr ? reinterpret_cast<QRNNPC*>(data->m_second) : nullptr;
}

// The working NPC (race = the edited race, female flag = the shown sex, the
// data's first class; the working data's second word) and its temporary
// reference, made on first use.
QRNObjectREFR* FindOrMakeReference(QRNRace* form, HWND window) {
  DialogExtraWorkingData* data = QRNDialog::FindOrAddWorkingData(window);
  if (data == nullptr) return nullptr;
  if (data->m_second == 0) {
    auto* npc = new QRNNPC();
    npc->MakeTemporary();
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    if (handler != nullptr && handler->GetFormCount(kFormTypeCLAS) > 0) npc->SetClass(handler->GetFormAt(kFormTypeCLAS, 0));
    data->m_second = reinterpret_cast<uintptr_t>(npc);
  }
  QRNNPC* npc = WorkingNPC(window);
  npc->SetRace(form);
  npc->SetFlag(QRNActorBaseData::kFemale, RaceDialogState::Get().m_shownSex != 0);
  return DialogPreviewReference::FindOrMake(window, npc);
}

}  // namespace race_editor_preview

void QRNRaceEditor::UpdatePreview(QRNRace* form, HWND window, bool resetCamera) {
  using namespace race_editor_preview;
  static bool s_busy = false;  // reading the dialog back may send messages to it again
  const bool body = IsDlgButtonChecked(window, kBodyPreviewBox) == BST_CHECKED;
  const bool head = IsDlgButtonChecked(window, kHeadPreviewBox) == BST_CHECKED;
  if (s_busy || GetDlgItem(window, kPreview) == nullptr) return;
  if (!body && !head) {
    DialogPreviewReference::Drop3D(window, uint32_t(kPreview));
    if (QRNPreviewControl* preview = Preview(window)) preview->Update(0.0f, false);
    return;
  }
  if (QRNDialog::GetExtraList(window) == nullptr) QRNDialog::CreateExtraList(window);
  if (Preview(window) == nullptr) {
    const uint32_t record[3] = {uint32_t(kPreview), 0, QRNDialog::CurrentPreviewSizeWord()};
    QRNDialog::AddPreviewControl(window, record);
  }
  s_busy = true;
  SetDlgItemTextA(window, kStatusText, "Updating...");
  // The preview shows the pages' unsaved edits.
  GetFormDialog(form, window);
  QRNObjectREFR* reference = FindOrMakeReference(form, window);
  const bool firstShow = reference != nullptr && reference->Get3D() == nullptr;
  DialogPreviewReference::Drop3D(window, uint32_t(kPreview));
  NiAVObject* root = nullptr;
  if (reference != nullptr && head) {
    NiPointer<NiNode> face;
    // The head goes under a fade node, as a reference's 3D root must be.
    if (form->BuildFaceGenHead(face, WorkingNPC(window), true, false) && face != nullptr) {
      root = DialogPreviewReference::Set3D(reference, face);
    }
  } else if (reference != nullptr) {
    root = reference->Load3D();
  }
  DialogPreviewReference::Show(Preview(window), root, RaceDialogState::Get().m_previewAngle, reference, firstShow || resetCamera);
  s_busy = false;
  SetDlgItemTextA(window, kStatusText, "");
}

void QRNRaceEditor::ReleasePreview(HWND window) {
  using namespace race_editor_preview;
  DialogPreviewReference::Release(window, uint32_t(kPreview));
  if (DialogExtraWorkingData* data = WorkingData(window)) {
    delete WorkingNPC(window);
    data->m_second = 0;
  }
}

QRNObjectREFR* QRNRaceEditor::GetPreviewReference(HWND window) { return DialogPreviewReference::Find(window); }

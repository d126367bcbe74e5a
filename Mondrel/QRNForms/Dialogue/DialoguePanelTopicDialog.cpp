// The topic dialog (3378): the dialogue panel over one topic, with the
// topic's editor ID and its flag (DialoguePanel.h).

#include <cstdio>
#include <cstring>

#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/QRNForms/Dialogue/QRNTopic_Editor.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/IFormFactory.h"

namespace dialogue_panel_topic_dialog {

constexpr int kEditorIDBuffer = 512;

// Returns what Init stored in the dialog's user slot, which is null when the dialog was started
// without a topic.
QRNTopic* DialogTopic(HWND dialog) { return reinterpret_cast<QRNTopic*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

// Falls back to a fixed word when there is no factory or it has no name, so the %s in Accept's
// message gets a string.
const char* FactoryName(const QRNForm* form) {
  IFormFactory* factory = IFormFactory::GetFormFactory(form->GetFormType());
  return factory != nullptr && factory->GetName() != nullptr ? factory->GetName() : "UNKNOWN";
}

// The topic is stored before the null check, so Accept can read it back in either case. The panel
// is initialised before the topic is put into its window data and before the controls are filled
// from it.
void Init(HWND dialog, QRNTopic* topic) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(topic));
  if (topic == nullptr) return;
  DialoguePanel::InitDialoguePanel(dialog, topic->GetSubtypeCategory(), false);
  const char* editorID = topic->GetFormEditorID();
  if (editorID[0] == '\0' && topic->GetQuest() != nullptr) editorID = topic->GetQuest()->GetFormEditorID();
  SetDlgItemTextA(dialog, DialoguePanel::kEditorIDEdit, editorID);
  SetFocus(GetDlgItem(dialog, DialoguePanel::kEditorIDEdit));
  if (FlowchartWindowData* state = FlowchartWindowData::Get(dialog)) state->m_currentTopic = topic;
  QRNTopicEditor::FillTopicControls(topic, dialog);
  DialoguePanel::EnableTopicControls(dialog, true);
  QRNTopicEditor::FillInfoList(topic, dialog, nullptr);
  DialoguePanel::UpdateTopicTextCounter(dialog);
}

// OK: a new, unique editor ID is taken when the topic can be checked out; a taken one keeps the dialog open.
bool Accept(HWND dialog) {
  QRNTopic* topic = DialogTopic(dialog);
  if (topic == nullptr) return true;
  // Holds up to 511 characters and the terminator; GetDlgItemTextA cuts longer input to fit.
  char text[kEditorIDBuffer] = "";
  GetDlgItemTextA(dialog, DialoguePanel::kEditorIDEdit, text, sizeof text);
  // An unchanged ID needs neither the lookup nor a checkout. The comparison is case-sensitive, so
  // a change of case alone goes on to the steps below.
  if (std::strcmp(text, topic->GetFormEditorID()) == 0) return true;
  // The lookup may find this very topic, which is no conflict; only another form with the ID
  // blocks the change.
  if (QRNForm* existing = QRNForm::LookupByEditorID(text); existing != nullptr && existing != topic) {
    char message[300];
    std::snprintf(message, sizeof message, "Form's ID is not unique!\nPrevious form is type %s.", FactoryName(existing));
    MessageBoxA(dialog, message, "Form Editor ID Error", MB_OK);
    return false;
  }
  if (topic->IsNotCheckedOutByOther() && topic->TryCheckOut()) {
    topic->SetEditorID(text);
    topic->SetAltered(true);
  }
  return true;
}

}  // namespace dialogue_panel_topic_dialog

namespace DialoguePanel {

INT_PTR CALLBACK TopicDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  namespace t = dialogue_panel_topic_dialog;
  switch (message) {
    case WM_INITDIALOG:
      t::Init(dialog, reinterpret_cast<QRNTopic*>(lParam));
      // FALSE because Init has set the focus itself; TRUE would let the dialog manager move it to
      // its default control.
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The field being edited is read back first, as leaving it would.
        HandlePanelMessage(dialog, WM_COMMAND, MAKEWPARAM(kPriorityEdit, EN_KILLFOCUS), 0, nullptr);
        HandlePanelMessage(dialog, WM_COMMAND, MAKEWPARAM(kTopicText, EN_KILLFOCUS), 0, nullptr);
        // A refused editor ID leaves the dialog open with the typed text, so the user can correct
        // it.
        if (t::Accept(dialog)) EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 1);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      // Cleaning up here covers both OK and Cancel. The child controls still exist during
      // WM_DESTROY, so the panel's handles to them are still valid.
      CloseDialoguePanel(dialog);
      QRNDialog::DestroyExtraList(dialog);
      return FALSE;
    default:
      break;
  }
  INT_PTR result = 0;
  // Messages not dealt with above go to the panel; FALSE leaves the message to the dialog
  // manager's default handling.
  return HandlePanelMessage(dialog, message, wParam, lParam, &result) ? TRUE : FALSE;
}

// Modal: DialogBoxParamA returns only after the dialog has ended. The 1 says that a topic was
// given, not which button closed the dialog, since OK and Cancel both end it with 1.
INT_PTR OpenTopicDialog(QRNTopic* topic, HWND parent) {
  if (topic == nullptr) return 0;
  DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTopicDialogResource), parent, &TopicDialogProc,
                  reinterpret_cast<LPARAM>(topic));
  return 1;
}

}  // namespace DialoguePanel

/*
 * Keeps one heap record per page window, reachable from the window handle through an element of
 * the window's extra list. Attach makes the record and hangs it on the element, Get reads it back,
 * and Detach hands it to the caller and leaves the element empty for a later Attach. An element
 * made here deletes the record it still points to when it is destroyed itself.
 */
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"

#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"

namespace flowchart_window_data {

// The element that owns its record.
class OwningDialogData : public DialogExtraDialogData {
 public:
  OwningDialogData() = default;
  ~OwningDialogData() override { delete reinterpret_cast<FlowchartWindowData*>(m_word); }
  OwningDialogData(const OwningDialogData&) = delete;
  OwningDialogData& operator=(const OwningDialogData&) = delete;
};

DialogExtraDialogData* Extra(HWND window) {
  return static_cast<DialogExtraDialogData*>(QRNDialog::GetExtraData(window, kDialogExtraDialogData));
}

}  // namespace flowchart_window_data

FlowchartWindowData::~FlowchartWindowData() {
  // The topic link is cleared before the delete, so the branch's destructor runs with no starting
  // topic set.
  if (m_branchCopy != nullptr) m_branchCopy->SetStartingTopic(nullptr);
  delete m_branchCopy;
  delete m_conditionsWindow;
}

FlowchartWindowData* FlowchartWindowData::Get(HWND window) {
  DialogExtraDialogData* extra = flowchart_window_data::Extra(window);
  return extra != nullptr ? reinterpret_cast<FlowchartWindowData*>(extra->m_word) : nullptr;
}

FlowchartWindowData* FlowchartWindowData::Attach(HWND window) {
  if (window == nullptr) return nullptr;
  DialogExtraDialogData* extra = flowchart_window_data::Extra(window);
  // An element whose word is 0, as Detach leaves it, is used again; one that still holds a record
  // makes Attach fail.
  if (extra != nullptr && extra->m_word != 0) return nullptr;
  auto* data = new FlowchartWindowData();
  if (extra == nullptr) {
    BaseExtraList* list = QRNDialog::GetExtraList(window);
    if (list == nullptr) list = QRNDialog::CreateExtraList(window);
    if (list == nullptr) {
      delete data;
      return nullptr;
    }
    extra = new flowchart_window_data::OwningDialogData();
    list->AddExtra(extra);
  }
  extra->m_word = reinterpret_cast<uintptr_t>(data);
  return data;
}

FlowchartWindowData* FlowchartWindowData::Detach(HWND window) {
  DialogExtraDialogData* extra = flowchart_window_data::Extra(window);
  if (extra == nullptr) return nullptr;
  auto* data = reinterpret_cast<FlowchartWindowData*>(extra->m_word);
  // With the word at 0 the element's destructor deletes a null pointer, so the caller is now the
  // sole owner.
  extra->m_word = 0;
  return data;
}

#pragma once
// VLTStoryManagerEventNode (form type 114, record SMEN): a branch node
// directly under the root that answers one story event type. Between Load
// and InitItem the event is the raw ID read from the file; InitItem finds
// it in the event registry and registers the node with the story manager.
// Listed in the Object Window. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"

struct VLTStoryEventData;

class VLTStoryManagerEventNode : public VLTStoryManagerBranchNode {
 public:
  VLTStoryManagerEventNode();
  ~VLTStoryManagerEventNode() override;

  void InitFormData() override;
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void SaveNodeData() override;
  // "(Uninitialized event node)" before InitItem, then the event's name or "(No event)".
  const char* GetFormEditorID() const override;
  // The story manager window is the event node's dialog; the editor installs its code.
  using DialogFunctions = QRNTFormDialogFunctions<VLTStoryManagerEventNode, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }

  const VLTStoryEventData* GetEvent() const { return m_event; }
  void SetEvent(const VLTStoryEventData* event) { m_event = event; }
  // The event's ID code; kNoEvent without an event. Before InitItem, the raw ID (kNoEvent for 0).
  uint32_t GetEventCode() const;
  // The story manager window's image list while it is open (not owned).
  void* GetImageList() const { return m_imageList; }
  void SetImageList(void* imageList) { m_imageList = imageList; }

 private:
  void* m_imageList = nullptr;
  uint32_t m_windowWords[2] = {0, 0};
  const VLTStoryEventData* m_event = nullptr;
  uint32_t m_eventID = 0;
  static inline DialogFunctions s_dialogFunctions;
};

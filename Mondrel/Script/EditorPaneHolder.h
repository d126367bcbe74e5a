#pragma once
// EditorPaneHolder: lets game data hold a counted script pane (a fragment
// pane, an attached-scripts pane) through its opaque EditorPane slot. The
// holder keeps its own count of the slots that hold it and one reference on
// the pane; it goes, releasing the pane, when the last slot lets it go.
// UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QRNShared/QRNForms/EditorPane.h"

class EditorPaneHolder : public EditorPane {
 public:
  explicit EditorPaneHolder(NiRefObject* pane) : m_pane(pane) {}
  void AddRef() override { ++m_count; }
  void Release() override {
    if (--m_count == 0) delete this;
  }
  NiRefObject* GetPane() const { return m_pane; }

 private:
  ~EditorPaneHolder() override = default;

  NiPointer<NiRefObject> m_pane;
  uint32_t m_count = 0;
};

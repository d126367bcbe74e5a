#pragma once
// EditorPane: an editor panel a form or one of its parts holds (a script
// fragment's, the attached scripts'), opaque to the game data: the editor
// makes it and the holder keeps a counted reference. EditorPaneSlot is one
// such reference: it retains the pane it is given and releases the one it
// replaces, and its own when it goes.

class EditorPane {
 public:
  virtual ~EditorPane() = default;
  virtual void AddRef() = 0;
  virtual void Release() = 0;
};

class EditorPaneSlot {
 public:
  EditorPaneSlot() = default;
  ~EditorPaneSlot() { Set(nullptr); }
  EditorPaneSlot(const EditorPaneSlot&) = delete;
  EditorPaneSlot& operator=(const EditorPaneSlot&) = delete;

  EditorPane* Get() const { return m_pane; }
  void Set(EditorPane* pane) {
    if (pane == m_pane) return;
    if (pane != nullptr) pane->AddRef();
    if (m_pane != nullptr) m_pane->Release();
    m_pane = pane;
  }

 private:
  EditorPane* m_pane = nullptr;
};

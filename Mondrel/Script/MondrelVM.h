#pragma once
// MondrelVM: the editor's script machine object, started with the editor
// and living until it exits. The script machine itself (bound scripts,
// property values) comes with the script runtime; until then the object
// keeps the forms whose first binding pass has run, which the second pass
// and the machine take up. UI thread only.

#include <cstdint>
#include <unordered_set>

class MondrelVM {
 public:
  // Creates the one object when missing and installs the form model's hook
  // (QRNFormEditorHooks::m_processFormScripts1); from start-up.
  static void Start();
  // The object, null before Start.
  static MondrelVM* GetSingleton();

  // The first binding pass over the scripts bound to the form of that ID:
  // the form is recorded as passed (0 is ignored).
  void ProcessFormScripts1(uint32_t formID);
  bool HasProcessedFormScripts1(uint32_t formID) const { return m_firstPass.count(formID) != 0; }
  uint32_t GetFirstPassCount() const { return uint32_t(m_firstPass.size()); }
  // The second binding pass, after a dialog's script pane updated the
  // bindings: the form is recorded as passed (0 is ignored).
  void ProcessFormScripts2(uint32_t formID) {
    if (formID != 0) m_secondPass.insert(formID);
  }
  bool HasProcessedFormScripts2(uint32_t formID) const { return m_secondPass.count(formID) != 0; }

 private:
  MondrelVM() = default;
  std::unordered_set<uint32_t> m_firstPass;
  std::unordered_set<uint32_t> m_secondPass;
};

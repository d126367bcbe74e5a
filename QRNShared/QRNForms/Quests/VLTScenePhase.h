#pragma once
// VLTScenePhase: one step of a scene: its name, the conditions that start
// it (false: the phase is skipped) and those that complete it (none: it
// completes when its actions are done), and the width of its column in the
// scene chart. Plain data owned by its scene and written inside the scene's
// record as a block opened and closed by an empty HNAM. UI thread.

#include <cstdint>
#include <string>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/EditorPane.h"

struct HWND__;
class QRNFile;
class QXString;
class VLTScene;

class VLTScenePhase {
 public:
  static constexpr uint32_t kDefaultWidth = 200;

  VLTScenePhase() = default;
  VLTScenePhase(const VLTScenePhase&) = delete;
  VLTScenePhase& operator=(const VLTScenePhase&) = delete;

  // Reads the block after its opening HNAM, up to and with its closing
  // HNAM; false when the record ends first. CTDA before the first NEXT are
  // start conditions, after it completion conditions.
  bool Load(QRNFile* file);
  // HNAM, NAM0, start conditions, NEXT, completion conditions, NEXT, WNAM, HNAM.
  void SaveData() const;
  // Makes scene the owner of both lists and resolves their items.
  void InitItem(VLTScene* scene);
  // Name, width, scene, both lists and index (not the panes).
  void CopyFrom(const VLTScenePhase& other);
  // Names ignoring case, widths, both lists and indexes.
  bool IsDifferent(const VLTScenePhase& other) const;

  // ---- references: the start list, then the completion list ----
  void RemoveFormReferences(const QRNForm* deletedForm);
  bool CheckFormReferences(const QRNFormList* list);
  void ReportFormReferences(const QRNFormList* list, QXString& text);
  void AddConditionFormUses(QRNForm* owner);
  void RemoveConditionFormUses(QRNForm* owner);

  const std::string& GetName() const { return m_name; }
  void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
  uint32_t GetWidth() const { return m_width; }
  void SetWidth(uint32_t width) { m_width = width; }
  int32_t GetIndex() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }
  VLTScene* GetScene() const { return m_scene; }
  // The scene also becomes the owner of both condition lists.
  void SetScene(VLTScene* scene);
  QRNCondition& GetStartConditions() { return m_startConditions; }
  QRNCondition& GetCompletionConditions() { return m_completionConditions; }
  const QRNCondition& GetStartConditions() const { return m_startConditions; }
  const QRNCondition& GetCompletionConditions() const { return m_completionConditions; }

  // The phase dialog (406) run modally over this phase; true when it ended
  // with OK. The editor installs it at start-up; without it, false.
  using EditDialogFunction = bool (*)(VLTScenePhase* phase, HWND__* parent);
  static void SetEditDialogFunction(EditDialogFunction function) { s_editDialog = function; }
  bool OpenEditDialog(HWND__* parent) { return s_editDialog != nullptr && s_editDialog(this, parent); }

  // The begin and end fragments' panes, made by the editor.
  EditorPaneSlot& GetBeginFragmentPane() { return m_beginFragmentPane; }
  EditorPaneSlot& GetEndFragmentPane() { return m_endFragmentPane; }

 private:
  EditorPaneSlot m_beginFragmentPane;
  EditorPaneSlot m_endFragmentPane;
  std::string m_name;
  uint32_t m_width = kDefaultWidth;
  int32_t m_index = -1;
  VLTScene* m_scene = nullptr;
  QRNCondition m_startConditions;
  QRNCondition m_completionConditions;
  static inline EditDialogFunction s_editDialog = nullptr;
};

// The text of a NAM0 sub-record: its bytes up to the first zero.
std::string ReadSceneName(QRNFile* file);

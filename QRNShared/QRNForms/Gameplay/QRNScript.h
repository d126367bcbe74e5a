#pragma once
// QRNScript: a script of the old, line-oriented script language (form type
// 19, record SCPT): its source text, the byte code the editor's compiler
// made from it, its local variables and the objects the byte code refers
// to. Its type (object, quest or magic effect) lies in two flag bytes of the
// header. UI thread.
//
// Record, written in this order (read in any): SCHR 20 (the header), SCDA
// (the byte code, when compiledSize is not 0), SCTX (the text without its
// zero), QNAM 4 (the parent quest), per variable SLSD 24 then SCVR (its
// name, zero-terminated), per referenced object SCRO 4 (a form) or SCRV 4
// (a reference variable's index). A deleted script keeps only its editor
// ID. The four u32 of SCHR, the IDs and indices are byte-swapped in files of
// the other byte order; an SLSD's value is swapped as one 8-byte number.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"

struct ScriptCompileBuffer;

// The SCHR payload.
struct ScriptHeader {
  static constexpr uint32_t kSize = 20;
  uint32_t m_reserved = 0;
  uint32_t m_refObjectCount = 0;
  uint32_t m_compiledSize = 0;       // 0: no usable byte code
  uint32_t m_lastVariableIndex = 0;  // indices stay stable across compiles
  uint8_t m_isQuestScript = 0;
  uint8_t m_isMagicEffectScript = 0;
  uint8_t m_isCompiled = 1;  // the byte code is up to date with the text
  uint8_t m_reserved2 = 0;
};

// An object the byte code refers to by its position (from 1): a form or a
// reference variable.
struct ScriptRefObject {
  std::string m_name;            // the token the source named it by
  QRNForm *m_form = nullptr;     // not owned; null for a reference variable
  uint32_t m_formID = 0;         // the SCRO value until InitItem (0x14, the player, may stay)
  uint32_t m_variableIndex = 0;  // the local variable holding the reference, else 0

  // The ID written as SCRO: the form's, else the raw value.
  uint32_t GetSavedFormID() const { return m_form != nullptr ? m_form->GetFormID() : m_formID; }
};

// A local variable. The first 24 bytes of the file form are the SLSD payload;
// its reserved bytes are kept as read.
struct ScriptVariable {
  static constexpr uint32_t kDataSize = 24;
  uint32_t m_index = 0;  // from 1
  uint8_t m_reserved[4] = {0, 0, 0, 0};
  double m_value = 0.0;
  uint8_t m_isInteger = 0;  // 1 for Short and Long
  uint8_t m_reserved2[7] = {0, 0, 0, 0, 0, 0, 0};
  std::string m_name;
};

class QRNScript : public QRNForm {
 public:
  enum class Kind : uint8_t { kObject, kQuest, kMagicEffect };

  QRNScript();
  ~QRNScript() override;

  void InitFormData() override;
  void FreeFormData() override;
  // False when the current record is not an SCPT.
  bool Load(QRNFile *file) override;
  void SaveData() override;
  // A deleted script is written as a record with its editor ID, not as a
  // deleted header.
  bool SaveForm(QRNFile *file) override;
  // Resolves the parent quest and the referenced objects (MASTERFILE
  // warnings, failing entries removed) and strips byte code without text
  // (SCRIPTS warning). Once.
  void InitItem() override;
  void RemoveFormReferences(QRNForm *deletedForm) override;
  bool CheckFormReferences(const QRNFormList *list) override;
  void ReportFormReferences(const QRNFormList *list, QXString &message) override;
  // "Object", "任务" (quest) or "魔法效果" (magic effect).
  const char *GetObjectTypeName() const override;

  // False as soon as one referenced form may not be checked in with list.
  bool CheckReferencedObjects(const QRNFormList *list);
  // "referenced object (%08X) '%s', " for each referenced form that fails the
  // same check.
  void ReportReferencedObjects(const QRNFormList *list, QXString &message);

  // ---- The type, over the two flag bytes ----
  Kind GetKind() const;
  void SetKind(Kind kind);
  bool IsQuestScript() const { return m_header.m_isQuestScript != 0; }
  bool IsMagicEffectScript() const { return m_header.m_isMagicEffectScript != 0; }

  // ---- Data ----
  const ScriptHeader &GetHeader() const { return m_header; }
  ScriptHeader &GetHeader() { return m_header; }
  // The text; null when the script has none.
  const char *GetText() const { return m_hasText ? m_text.c_str() : nullptr; }
  bool HasText() const { return m_hasText && !m_text.empty(); }
  // A copy of text (cut at a zero), or none for null.
  void SetText(const char *text);
  // The byte code (size bytes, a copy); compiledSize becomes size.
  void SetCompiledData(uint32_t size, const uint8_t *bytes);
  const std::vector<uint8_t> &GetCompiledData() const { return m_compiledData; }
  bool HasCompiledData() const { return m_hasCompiledData; }
  QRNForm *GetParentQuest() const { return m_parentQuest; }
  // The quest owning this quest script (a user link is kept); null for none.
  void SetParentQuest(QRNForm *quest);
  const std::vector<ScriptRefObject> &GetRefObjects() const { return m_refObjects; }
  std::vector<ScriptRefObject> &GetRefObjects() { return m_refObjects; }
  const std::vector<ScriptVariable> &GetVariables() const { return m_variables; }
  std::vector<ScriptVariable> &GetVariables() { return m_variables; }
  // The variable called name (ignoring case): its index into index and 's'
  // for an integer variable, 'f' for a float or reference one; 0 (index 0) when
  // none.
  char FindVariable(const char *name, uint32_t *index) const;
  // Empties both lists (form users of the referenced forms are left, as the
  // form model keeps them).
  void ClearLists();

  // ---- Compiles (ScriptCompiler) ----
  // True when the compile's result differs from what the script holds (name,
  // sizes, byte code, variables, referenced forms; not the type flags).
  bool IsDifferentFromCompile(const ScriptCompileBuffer &buffer) const;
  // Takes a successful compile's result: an empty name marks the script
  // deleted; a different result replaces the editor ID, header, byte code
  // and both lists and marks the script altered.
  void ApplyCompiled(const ScriptCompileBuffer &buffer);

 private:
  void ClearScriptData();
  void ReadHeader(QRNFile *file);
  void ReadVariable(QRNFile *file);

  ScriptHeader m_header;
  std::string m_text;
  bool m_hasText = false;
  std::vector<uint8_t> m_compiledData;
  bool m_hasCompiledData = false;
  QRNForm *m_parentQuest = nullptr;
  uint32_t m_parentQuestID = 0;  // the QNAM value until InitItem
  std::vector<ScriptRefObject> m_refObjects;
  std::vector<ScriptVariable> m_variables;
};

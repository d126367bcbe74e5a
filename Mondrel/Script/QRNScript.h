#pragma once
// QRNScript (form type 19, record SCPT): an old-style script. Its kind says
// what it may be attached to: an object, a quest or a magic effect. This is
// the part the editor shell's lists use; the record is kept as read until
// the script class reads its own sub-records. UI thread.

#include <cstdint>
#include <string>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNScript : public QRNPlaceholderForm {
 public:
  enum class Kind : uint8_t { kObject, kQuest, kMagicEffect };

  QRNScript() : QRNPlaceholderForm(kFormTypeSCPT) {}

  Kind GetKind() const { return m_kind; }
  void SetKind(Kind kind) { m_kind = kind; }
  bool IsQuestScript() const { return m_kind == Kind::kQuest; }
  bool IsMagicEffectScript() const { return m_kind == Kind::kMagicEffect; }

  const std::string& GetText() const { return m_text; }
  void SetText(const std::string& text) { m_text = text; }
  // Compiles the text with the old script compiler, which the editor does
  // not have: always false (the caller reports it).
  bool CompileText() { return false; }

 private:
  Kind m_kind = Kind::kObject;
  std::string m_text;
};

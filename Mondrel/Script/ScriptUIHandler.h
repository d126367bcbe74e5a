#pragma once
// MRScript::ScriptUIHandler: what the script edit window asks of a script
// source opened from the attached-scripts pane. Compiling writes the text to
// a temporary copy ("<source folder>temp/") and compiles that ahead of the
// source folder; saving checks the source out (or adds it) and writes it.
// ReadScriptSource and WriteTextFile read and write a source whole. UI thread.

#include <string>

#include "Mondrel/Script/IEditDlgUIHandler.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {

// Reads "<source folder><name>.osc" whole; false (text empty) when it cannot
// be opened or a read fails.
bool ReadScriptSource(const char* name, QXFixedString& text);
// Creates or truncates path and writes text's bytes; true when every write succeeded.
bool WriteTextFile(const char* path, const std::string& text);

class ScriptUIHandler : public IEditDlgUIHandler {
 public:
  static constexpr const char* kTemporaryFileFailure = "Unable to create or write temporary file for compilation";

  ScriptUIHandler(const char* scriptName, bool readOnly);

  bool Compile(const std::string& text, std::string& output) override;
  bool IsReadOnly() override { return m_readOnly; }
  bool Save(const std::string& text) override;

 private:
  QXFixedString m_scriptName;
  QXFixedString m_sourceFileName;  // "<script>.osc"
  QXFixedString m_temporaryFolder;  // "<source folder>temp/"
  bool m_readOnly;
};

}  // namespace MRScript

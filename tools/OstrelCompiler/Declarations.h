#pragma once
// The declarations of the scripts a source refers to: its parents and every
// script type it names are read as "<Type>.osc" from the import folders in
// order (the file name's case ignored), parsed for declarations only (bodies
// skipped), each once. A missing parent, a parent loop, a script whose name
// is not its file's, an unknown type and an unknown flag are errors.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/OstrelCompiler/Ast.h"
#include "tools/OstrelCompiler/FlagsFile.h"

namespace ostrel {

class Declarations {
 public:
  Declarations(std::vector<std::string> importFolders, Diagnostics& diagnostics);

  // The path of "<name>.osc" in the first import folder that holds it (case
  // ignored), or "" when none does.
  std::string FindSource(const std::string& name) const;

  // The declarations of the script name, read on first use; null (without
  // an error) when no import folder holds it or it could not be parsed.
  const Script* Find(const std::string& name);

  // Checks a script's header against its file name, loads its parent chain
  // (reporting a missing parent or a loop at the header), every type it
  // names and its flags. path names the script's source in errors.
  void Check(const Script& script, const std::string& fileName, const std::string& path, const FlagsFile& flags);

  // The parent of a known script, or null.
  const Script* ParentOf(const Script& script);
  // True for Int, Float, Bool, String and every script found.
  bool IsKnownType(const std::string& name);

 private:
  struct Entry {
    std::string m_path;
    std::unique_ptr<Script> m_script;  // null when not found
    bool m_checked = false;
  };
  Entry& Load(const std::string& name);
  void CheckParents(const Script& script, const std::string& path);
  void CheckType(const TypeName& type, const std::string& path);
  void CheckFlags(const std::vector<FlagUse>& uses, const std::string& path, const FlagsFile& flags);
  void CheckBlock(const Block& block, const std::string& path);
  void CheckExpression(const Expression* expression, const std::string& path);

  std::vector<std::string> m_importFolders;
  Diagnostics& m_diagnostics;
  std::map<std::string, Entry> m_entries;  // by lower-case name
};

// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& text);
// A folder text with "/" at its end (kept empty when empty).
std::string WithSlash(std::string folder);

}  // namespace ostrel

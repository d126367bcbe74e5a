/*
 * Finds scripts by name in the import folders, parses them on first use and checks that the names
 * a script refers to exist. Lookups go through Load, which keeps one entry per lower-case name, so
 * a script is read once however often it is mentioned. Check walks the parents, flags, types and
 * function bodies of the script being compiled and reports into the shared diagnostics. Its type
 * checks load further scripts as a side effect, but the bodies of those are not walked.
 */
#include "tools/OstrelCompiler/Declarations.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "tools/OstrelCompiler/Parser.h"

namespace ostrel {

namespace {

// Expects a name already in lower case; "Int" would not match.
bool IsBuiltinType(const std::string& lower) {
  return lower == "int" || lower == "float" || lower == "bool" || lower == "string";
}

}  // namespace

// Binary mode keeps the bytes as they are on disk, without line-end translation. Earlier content
// of text is replaced, and an empty file counts as success.
bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Turns "a\b" into "a/b/", so callers can append a file name directly. An empty folder stays
// empty; a slash there would make it the root.
std::string WithSlash(std::string folder) {
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

Declarations::Declarations(std::vector<std::string> importFolders, Diagnostics& diagnostics)
    : m_diagnostics(diagnostics) {
  for (std::string& folder : importFolders)
    if (!folder.empty()) m_importFolders.push_back(WithSlash(std::move(folder)));
}

// Lists the folder instead of opening the name, so case is ignored on every file system and the
// path carries the spelling on disk. Folder order comes first: another spelling in an earlier
// folder beats an exact match in a later one. Returns an empty string when nothing matches.
std::string Declarations::FindSource(const std::string& name) const {
  const std::string wanted = ToLower(name) + ".osc";
  for (const std::string& folder : m_importFolders) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A missing or unreadable folder is passed over, and the search goes on with the next one.
    if (error) continue;
    // An exact match first, so a folder holding two spellings is read the same way each time.
    std::string found;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
      if (error) break;
      const std::string fileName = it->path().filename().string();
      if (ToLower(fileName) != wanted || !it->is_regular_file(error)) continue;
      if (fileName == name + ".osc") return folder + fileName;
      // Listing order is unspecified, so the smallest name is kept: for "Door", "DOOR.osc" wins
      // over "door.osc", as capitals sort first.
      if (found.empty() || fileName < found) found = fileName;
    }
    if (!found.empty()) return folder + found;
  }
  return std::string();
}

Declarations::Entry& Declarations::Load(const std::string& name) {
  const std::string key = ToLower(name);
  auto it = m_entries.find(key);
  if (it != m_entries.end()) return it->second;
  // The entry is made before the search, so a miss is remembered too and the folders are not
  // listed again for that name.
  Entry& entry = m_entries[key];
  entry.m_path = FindSource(name);
  std::string text;
  // The entry goes back with a null m_script, which callers have to test.
  if (entry.m_path.empty() || !ReadWholeFile(entry.m_path, text)) return entry;
  entry.m_script = std::make_unique<Script>(ParseSource(text, entry.m_path, m_diagnostics, true));
  const std::string fileName = std::filesystem::path(entry.m_path).stem().string();
  // The key equals the file's name in lower case, so this compares header and file without regard
  // to case. A mismatch is reported, yet the parsed script stays usable.
  if (entry.m_script->m_hasHeader && ToLower(entry.m_script->m_name) != key) {
    m_diagnostics.Error(entry.m_path, entry.m_script->m_position,
                        Format("script name '%s' does not match the file name '%s'",
                               entry.m_script->m_name.c_str(), fileName.c_str()));
  }
  return entry;
}

// Built-in names are refused before the lookup, so a file called "Int.osc" cannot take the place
// of the type. The entry keeps ownership of the returned script.
const Script* Declarations::Find(const std::string& name) {
  if (IsBuiltinType(ToLower(name))) return nullptr;
  return Load(name).m_script.get();
}

bool Declarations::IsKnownType(const std::string& name) {
  return IsBuiltinType(ToLower(name)) || Find(name) != nullptr;
}

// Null means either that no parent is named or that its script was not found.
const Script* Declarations::ParentOf(const Script& script) {
  if (script.m_parent.empty()) return nullptr;
  return Find(script.m_parent);
}

// Here fileName is the name without ".osc", as Run passes it. Nothing is returned: the caller
// learns the outcome from the diagnostics.
void Declarations::Check(const Script& script, const std::string& fileName, const std::string& path,
                         const FlagsFile& flags) {
  if (script.m_hasHeader && ToLower(script.m_name) != ToLower(fileName)) {
    m_diagnostics.Error(path, script.m_position,
                        Format("script name '%s' does not match the file name '%s'", script.m_name.c_str(),
                               fileName.c_str()));
  }
  CheckParents(script, path);
  CheckFlags(script.m_flags, path, flags);
  for (const Variable& variable : script.m_variables) {
    CheckType(variable.m_type, path);
    CheckFlags(variable.m_flags, path, flags);
  }
  const auto checkFunction = [&](const Function& function) {
    if (function.m_hasReturnType) CheckType(function.m_returnType, path);
    for (const Parameter& parameter : function.m_parameters) CheckType(parameter.m_type, path);
    CheckFlags(function.m_flags, path, flags);
    CheckBlock(function.m_body, path);
  };
  for (const Property& property : script.m_properties) {
    CheckType(property.m_type, path);
    CheckFlags(property.m_flags, path, flags);
    // A property may lack either function, so both pointers are tested before use.
    if (property.m_get != nullptr) checkFunction(*property.m_get);
    if (property.m_set != nullptr) checkFunction(*property.m_set);
  }
  for (const State& state : script.m_states)
    for (const Function& function : state.m_functions) checkFunction(function);
}

// If A names B as parent and B names A, the set holds "a" and "b" when "a" comes up again, and the
// error is placed in B's file. Without the set this walk would never end.
void Declarations::CheckParents(const Script& script, const std::string& path) {
  // Walks up the chain; a name met again is a loop.
  std::set<std::string> seen{ToLower(script.m_name)};
  const Script* current = &script;
  // Moves up together with current, so an error names the file in which the parent is written, not
  // the script being compiled.
  std::string currentPath = path;
  while (!current->m_parent.empty()) {
    const std::string parentKey = ToLower(current->m_parent);
    if (seen.count(parentKey) != 0) {
      m_diagnostics.Error(currentPath, current->m_parentPosition,
                          Format("the parents of '%s' loop back to '%s'", script.m_name.c_str(),
                                 current->m_parent.c_str()));
      return;
    }
    seen.insert(parentKey);
    // Load instead of Find, because m_checked and m_path belong to the entry.
    Entry& parent = Load(current->m_parent);
    if (parent.m_script == nullptr) {
      // Reported once per script, where the missing name stands.
      if (!parent.m_checked) {
        parent.m_checked = true;
        m_diagnostics.Error(currentPath, current->m_parentPosition,
                            Format("cannot find the parent script '%s'", current->m_parent.c_str()));
      }
      return;
    }
    current = parent.m_script.get();
    currentPath = parent.m_path;
  }
}

// Asking whether a type is known loads its script, so parse errors in that script can be reported
// from here. An empty type name is skipped.
void Declarations::CheckType(const TypeName& type, const std::string& path) {
  if (type.m_name.empty() || IsKnownType(type.m_name)) return;
  m_diagnostics.Error(path, type.m_position, Format("unknown type '%s'", type.m_name.c_str()));
}

void Declarations::CheckFlags(const std::vector<FlagUse>& uses, const std::string& path, const FlagsFile& flags) {
  for (const FlagUse& use : uses) {
    // BitOf gives a negative number for a name the flags file does not define.
    if (flags.BitOf(use.m_name) < 0)
      m_diagnostics.Error(path, use.m_position, Format("unknown flag '%s'", use.m_name.c_str()));
  }
}

// Visits the parts of a statement whatever its kind, relying on CheckExpression to accept null for
// a missing target or value. Only a Local has its type checked. Nested blocks are handled by
// recursion.
void Declarations::CheckBlock(const Block& block, const std::string& path) {
  for (const StatementPointer& statement : block) {
    if (statement == nullptr) continue;
    if (statement->m_kind == Statement::Kind::Local) CheckType(statement->m_type, path);
    CheckExpression(statement->m_target.get(), path);
    CheckExpression(statement->m_value.get(), path);
    for (const ExpressionPointer& condition : statement->m_conditions) CheckExpression(condition.get(), path);
    for (const Block& inner : statement->m_blocks) CheckBlock(inner, path);
    CheckBlock(statement->m_elseBlock, path);
  }
}

// Only New and Cast have a type name checked here; variable and function names are not resolved at
// this stage. Children and arguments are both followed, so a cast inside a call's argument is
// reached.
void Declarations::CheckExpression(const Expression* expression, const std::string& path) {
  if (expression == nullptr) return;
  if (expression->m_kind == Expression::Kind::New || expression->m_kind == Expression::Kind::Cast)
    CheckType(expression->m_type, path);
  for (const ExpressionPointer& child : expression->m_children) CheckExpression(child.get(), path);
  for (const ExpressionPointer& argument : expression->m_arguments) CheckExpression(argument.get(), path);
}

}  // namespace ostrel

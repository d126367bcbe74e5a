/*
 * Looks up a script's type by name and walks its variables until one matches the stored name,
 * ignoring case.
 */
#include "QRNShared/AI/VMConditionalVariableExistsFunc.h"

#include <strings.h>

#include "QXScript/IScriptTypeQueries.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/QXScriptObjectTypeInfo.h"

namespace {

// Stops the walk (answers 0) at the variable of that name.
class VariableNameFinder : public QXScriptObjectTypeInfo::IVariableVisitor {
 public:
  explicit VariableNameFinder(const char* name) : m_name(name) {}
  uint32_t Visit(const QXFixedString& name, QXScriptVariable::TypeWord, uint32_t) override {
    if (name.IsNull() || strcasecmp(name.c_str(), m_name) != 0) return 1;
    m_found = true;
    return 0;
  }
  bool Found() const { return m_found; }

 private:
  // Borrowed from the functor's m_variableName; the finder lives only inside one HasVariable call,
  // so the text outlasts it.
  const char* m_name;
  bool m_found = false;
};

}  // namespace

VMConditionalVariableExistsFunc::VMConditionalVariableExistsFunc(QXScript::IScriptTypeQueries& queries,
                                                                 const char* variableName)
    : m_queries(queries), m_variableName(variableName != nullptr ? variableName : "") {}

bool VMConditionalVariableExistsFunc::operator()(const QXScriptBoundScript& script) {
  return HasVariable(script.GetScriptName().c_str());
}

bool VMConditionalVariableExistsFunc::HasVariable(const char* scriptName) {
  // A null script name, or a null or empty variable name, answers false before the type queries
  // are touched.
  if (scriptName == nullptr || m_variableName.c_str() == nullptr || m_variableName.c_str()[0] == '\0') return false;
  const QXScriptObjectTypeInfo::Pointer type = m_queries.GetScriptObjectType(scriptName);
  if (!type) return false;
  VariableNameFinder finder(m_variableName.c_str());
  // The script's own variables come first, so a match there ends the walk before the parents are
  // visited.
  type->ForEachVariable(finder, QXScriptObjectTypeInfo::kOwnThenParents);
  return finder.Found();
}

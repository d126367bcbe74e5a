#include "QRNShared/AI/VMConditionalVariableExistsFunc.h"

#include <strings.h>

#include "QXScript/IScriptTypeQueries.h"
#include "QXScript/QXScriptObjectTypeInfo.h"

namespace {

// Stops the walk (answers 0) at the variable of that name.
class VariableNameFinder : public QXScriptObjectTypeInfo::IVariableVisitor {
 public:
  explicit VariableNameFinder(const char* name) : m_name(name) {}
  uint32_t Visit(const QXScriptVariableEntry& variable, uint32_t, uint32_t) override {
    if (variable.m_name == nullptr || strcasecmp(variable.m_name, m_name) != 0) return 1;
    m_found = true;
    return 0;
  }
  bool Found() const { return m_found; }

 private:
  const char* m_name;
  bool m_found = false;
};

}  // namespace

VMConditionalVariableExistsFunc::VMConditionalVariableExistsFunc(QXScript::IScriptTypeQueries& queries,
                                                                 const char* variableName)
    : m_queries(queries), m_variableName(variableName != nullptr ? variableName : "") {}

bool VMConditionalVariableExistsFunc::operator()(const char* scriptName) {
  if (scriptName == nullptr || m_variableName.c_str() == nullptr || m_variableName.c_str()[0] == '\0') return false;
  QXScriptObjectTypeInfo* type = m_queries.GetScriptObjectType(scriptName);
  if (type == nullptr) return false;
  VariableNameFinder finder(m_variableName.c_str());
  // Mode 2: the type itself, then its parents.
  type->VisitVariables(finder, 2);
  ReleaseTypeInfo(&type);
  return finder.Found();
}

/*
 * Fills, searches and empties the name tables of one script class. The adders move a record out of
 * its unique_ptr into a table of raw pointers, and from then on Reset or ClearFunctions has to
 * delete it. The empty state's functions sit in a member map, so FindState answers an empty name
 * from there and looks up other names in m_states.
 */
#include "QXScript/QXScriptUnlinkedTypes.h"

namespace QXScript {

namespace {

template <class Value>
void DeleteValues(QXTScatterTable<QXFixedString, Value*>& table) {
  for (auto it = table.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
  table.Clear();
}

}  // namespace

UnlinkedObject::~UnlinkedObject() { Reset(); }

void UnlinkedObject::Reset() {
  m_className = QXFixedString();
  m_parentName = QXFixedString();
  m_documentation = QXFixedString();
  m_userFlags = 0;
  m_variables.Clear();
  m_initialValues.Clear();
  DeleteValues(m_properties);
  ClearFunctions(m_globalFunctions);
  ClearFunctions(m_emptyStateFunctions);
  for (auto it = m_states.Begin(); !it.IsEnd(); it.Next()) {
    UnlinkedFunctionMap* functions = *it.GetValue();
    // The map holds raw pointers, so deleting it alone would leave its functions behind; they go
    // first, then the map, then the table.
    ClearFunctions(*functions);
    delete functions;
  }
  m_states.Clear();
  m_autoStateName = QXFixedString();
  m_functionCount = 0;
  m_hasEmptyState = false;
}

bool UnlinkedObject::AddProperty(const QXFixedString& name, std::unique_ptr<UnlinkedProperty> property) {
  // Tested before release(), so a refused record still belongs to the unique_ptr and is deleted on
  // return.
  if (m_properties.ContainsKey(name)) return false;
  return m_properties.Insert(name, property.release());
}

bool UnlinkedObject::AddFunction(UnlinkedFunctionMap& map, const QXFixedString& name,
                                 std::unique_ptr<UnlinkedFunction> function) {
  if (map.ContainsKey(name)) return false;
  return map.Insert(name, function.release());
}

bool UnlinkedObject::AddState(const QXFixedString& name, std::unique_ptr<UnlinkedFunctionMap> functions) {
  if (m_states.ContainsKey(name)) {
    // The unique_ptr deletes only the map itself, so the functions in it are deleted here.
    ClearFunctions(*functions);
    return false;
  }
  return m_states.Insert(name, functions.release());
}

UnlinkedFunctionMap* UnlinkedObject::FindState(const QXFixedString& name) const {
  if (name.GetLength() == 0) {
    return m_hasEmptyState ? const_cast<UnlinkedFunctionMap*>(&m_emptyStateFunctions) : nullptr;
  }
  UnlinkedFunctionMap* functions = nullptr;
  return m_states.Lookup(name, functions) ? functions : nullptr;
}

UnlinkedFunction* UnlinkedObject::FindFunction(const UnlinkedFunctionMap& map, const QXFixedString& name) {
  UnlinkedFunction* function = nullptr;
  return map.Lookup(name, function) ? function : nullptr;
}

void UnlinkedObject::ClearFunctions(UnlinkedFunctionMap& map) { DeleteValues(map); }

}  // namespace QXScript

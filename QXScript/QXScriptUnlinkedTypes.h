#pragma once
// The unlinked records of one script class as the compiled-script loader
// reads them and the linker consumes them: plain data that still names every
// type, variable and function by text. The object owns every property and
// function in its tables (deleted with it or on Reset). Temporaries of one
// link, used on one thread.

#include <cstdint>
#include <memory>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXScript/QXScriptByteCode.h"
#include "QXScript/UnlinkedFunction.h"
#include "QXSystem/QXFixedString.h"

namespace QXScript {

// The line numbers of one function of the debug information.
struct DebugFunctionRecord {
  uint8_t m_kind = kFunctionNormal;  // 0 ordinary, 1 read accessor, 2 write accessor
  QXFixedString m_objectName;
  QXFixedString m_stateName;  // "" for the empty state
  QXFixedString m_functionName;
  QXTArray<uint16_t> m_lineNumbers;  // one per instruction
};

struct UnlinkedVariable {
  QXFixedString m_typeName;
  uint32_t m_userFlags = 0;
};

struct UnlinkedProperty {
  enum Access : uint32_t { kReadOnly = 1, kWriteOnly = 2, kReadWrite = 3 };

  uint32_t m_access = 0;
  QXFixedString m_typeName;
  std::unique_ptr<UnlinkedFunction> m_readAccessor;   // null when absent
  std::unique_ptr<UnlinkedFunction> m_writeAccessor;  // null when absent
  QXFixedString m_autoVariableName;  // "" unless the property is automatic
  QXFixedString m_documentation;
  uint32_t m_userFlags = 0;
};

// Function name to function (owned by the object).
using UnlinkedFunctionMap = QXTScatterTable<QXFixedString, UnlinkedFunction*>;

class UnlinkedObject {
 public:
  UnlinkedObject() = default;
  UnlinkedObject(const UnlinkedObject&) = delete;
  UnlinkedObject& operator=(const UnlinkedObject&) = delete;
  ~UnlinkedObject();

  // Empties the class's fields (class name on); the header, the debug
  // information and the user-flag map stay.
  void Reset();

  // Take ownership; false (the record deleted) when the name is present.
  bool AddProperty(const QXFixedString& name, std::unique_ptr<UnlinkedProperty> property);
  static bool AddFunction(UnlinkedFunctionMap& map, const QXFixedString& name,
                          std::unique_ptr<UnlinkedFunction> function);
  bool AddState(const QXFixedString& name, std::unique_ptr<UnlinkedFunctionMap> functions);
  // The functions of a state ("" the empty state); null for an unknown state.
  UnlinkedFunctionMap* FindState(const QXFixedString& name) const;
  static UnlinkedFunction* FindFunction(const UnlinkedFunctionMap& map, const QXFixedString& name);
  // Deletes the functions of a map and empties it.
  static void ClearFunctions(UnlinkedFunctionMap& map);

  // The file header; only the source file name is used further.
  uint64_t m_headerStamp = 0;
  QXFixedString m_sourceFileName;
  QXFixedString m_headerText2;
  QXFixedString m_headerText3;
  // Debug information, kept when the loader keeps it.
  bool m_hasDebugInfo = false;
  uint64_t m_sourceModificationTime = 0;
  QXTArray<DebugFunctionRecord> m_debugFunctions;
  // User-flag name to bit index.
  QXTScatterTable<QXFixedString, uint32_t> m_userFlagBits;

  // The class (emptied by Reset).
  QXFixedString m_className;
  QXFixedString m_parentName;  // "" without a parent
  QXFixedString m_documentation;
  uint32_t m_userFlags = 0;
  QXTScatterTable<QXFixedString, UnlinkedVariable> m_variables;
  // Only variables with a constant initial value.
  QXTScatterTable<QXFixedString, QXScriptByteCode::Argument> m_initialValues;
  QXTScatterTable<QXFixedString, UnlinkedProperty*> m_properties;
  UnlinkedFunctionMap m_globalFunctions;
  UnlinkedFunctionMap m_emptyStateFunctions;
  // Named states only; the empty state is m_emptyStateFunctions.
  QXTScatterTable<QXFixedString, UnlinkedFunctionMap*> m_states;
  QXFixedString m_autoStateName;
  // Non-global functions over all states.
  uint32_t m_functionCount = 0;
  // Whether an empty state was read (the record needs one).
  bool m_hasEmptyState = false;
};

}  // namespace QXScript

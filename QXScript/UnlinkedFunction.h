#pragma once
// QXScript::UnlinkedFunction: a script function as a record of texts: its
// return type name, parameter and local names with type names, and an
// instruction list whose arguments still name variables by identifier. It is
// read from and written to the function record of a compiled script file or
// a saved stack, made into the linked function (identifiers resolved, code
// packed) and made back from one (code unpacked). Used on one thread.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXScript/ICallable.h"
#include "QXScript/QXScriptVariable.h"
#include "QXScript/UnlinkedInstructionList.h"
#include "QXSystem/QXFixedString.h"

class QXStorage;

namespace QXScript {

class ErrorLogger;
class ScriptStringTableReader;
class ScriptStringTableWriter;

// Turns a type name into a type word for function creation; false when the
// name names no type.
class ITypeResolver {
 public:
  virtual ~ITypeResolver() = default;
  virtual bool ResolveType(const QXFixedString& typeName, QXScriptVariable::TypeWord& type) = 0;
};

// Name to index (own and inherited variables) of a class's member variables.
using MemberIndexMap = QXTScatterTable<QXFixedString, uint32_t>;

class UnlinkedFunction {
 public:
  // Function flags of the record.
  static constexpr uint8_t kFlagGlobal = 0x01;
  static constexpr uint8_t kFlagNative = 0x02;

  UnlinkedFunction() = default;
  UnlinkedFunction(const UnlinkedFunction&) = delete;
  UnlinkedFunction& operator=(const UnlinkedFunction&) = delete;

  // Reads the record (return type first) from storage in its byte order.
  // Read failures are logged fatal with messageName in front, instruction
  // problems as errors; false at the first. Docstrings are kept only with
  // keepDocstrings; convertPropertyCalls turns "::Name_get"/"::Name_set"
  // method calls into property gets and sets (old saved stacks only).
  [[nodiscard]] bool ReadFunction(ScriptStringTableReader& strings, QXStorage& storage, uint32_t majorVersion,
                                  uint32_t minorVersion, bool convertPropertyCalls, bool keepDocstrings,
                                  const char* messageName, ErrorLogger* logger);
  // Writes the record in the compiled file's layout (the storage's byte
  // order); every text must have been added (CollectStrings). False on a
  // failed write or a text missing from the table.
  [[nodiscard]] bool WriteFunction(const ScriptStringTableWriter& strings, QXStorage& storage) const;
  // Adds every text WriteFunction writes.
  void CollectStrings(ScriptStringTableWriter& strings) const;

  // Makes the linked function into function (its old reference released
  // first, also on failure). memberIndices (or null) resolves class
  // variables; lines (or null) are one per instruction. False without a
  // message of its own when a type does not resolve; false after a message
  // when the function cannot be made. An unresolved identifier is logged and
  // stays in the code. The instruction list is consumed.
  [[nodiscard]] bool CreateFunction(const QXFixedString& sourceFileName, const QXFixedString& className,
                                    const QXFixedString& stateName, const QXFixedString& functionName,
                                    const MemberIndexMap* memberIndices, ITypeResolver& resolver,
                                    const QXTArray<uint16_t>* lines, ErrorLogger* logger, CallablePointer& function);
  // Fills this record from a linked function, unpacking its code and naming
  // its variables again; memberNames (or null) are its class's variables by
  // index. Problems are logged; the record is filled as far as it can be.
  void CreateFromFunction(const ICallable& function, const QXTArray<QXFixedString>* memberNames,
                          ErrorLogger* logger);

  bool IsNative() const { return m_native != 0; }
  bool IsGlobal() const { return m_global != 0; }

  QXFixedString m_returnTypeName;
  QXFixedString m_documentation;
  uint8_t m_native = 0;
  uint8_t m_global = 0;
  uint8_t m_kind = kFunctionNormal;  // kFunctionNormal, kFunctionPropertyGet, kFunctionPropertySet
  uint32_t m_userFlags = 0;
  QXTArray<QXFixedString> m_parameterNames;
  QXTArray<QXFixedString> m_parameterTypeNames;
  QXTArray<QXFixedString> m_localNames;
  QXTArray<QXFixedString> m_localTypeNames;
  UnlinkedInstructionList m_instructions;
};

}  // namespace QXScript

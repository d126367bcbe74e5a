#pragma once
// QXScriptInternalIFuncCallQuery: how a pending call describes itself: its
// kind (0 method, 1 static, 2 property get, 3 property set), the owning type,
// the function's (or property's) name, the self value and the arguments.
// Counted (interlocked): queries move between worker threads and the update.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

class QXScriptIVirtualMachine;
class QXStorage;
namespace QXScript {
class IVMSaveLoadInterface;
class ScriptStringTableWriter;
}  // namespace QXScript

class QXScriptInternalIFuncCallQuery {
 public:
  enum CallKind : uint32_t { kMethod = 0, kStatic = 1, kPropertyGet = 2, kPropertySet = 3 };
  using Pointer = QXTSmartPointer<QXScriptInternalIFuncCallQuery>;

  QXScriptInternalIFuncCallQuery() = default;
  QXScriptInternalIFuncCallQuery(const QXScriptInternalIFuncCallQuery&) = delete;
  QXScriptInternalIFuncCallQuery& operator=(const QXScriptInternalIFuncCallQuery&) = delete;
  // Reports "Bad refcount" when references remain.
  virtual ~QXScriptInternalIFuncCallQuery();
  // Fills the five outs; false when the call cannot be described.
  virtual bool GetFunctionCallInfo(uint32_t& kind, QXScriptObjectTypeInfo::Pointer& owningType,
                                   QXFixedString& functionName, QXScriptVariable& self,
                                   QXTArray<QXScriptVariable>& arguments) = 0;

  // ---- save records ----
  // The kind byte, the owning type's name ("" for none), the function name,
  // self and the u32 argument count with each argument; nothing is written
  // for a call that cannot be described. False at the first failure.
  [[nodiscard]] static bool SaveQuery(QXScriptInternalIFuncCallQuery* query, QXStorage& storage,
                        QXScript::IVMSaveLoadInterface& context);
  // Reads a record into a queued call (query null on failure); a kind of 4
  // or more fails, an unknown type or object only clears resolved.
  [[nodiscard]] static bool LoadQuery(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScriptIVirtualMachine& machine,
                        bool& resolved, Pointer& query);
  static void GatherQueryStrings(QXScriptInternalIFuncCallQuery* query, QXScript::ScriptStringTableWriter& strings);

  uint32_t* GetRefCountWord() { return &m_refCount; }
  uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }

 private:
  uint32_t m_refCount = 0;
};

/*
 * Turns a pending call into a save record and back. Saving asks the query to describe itself, then
 * writes the kind, type name, function name, self value and arguments; loading reads those fields
 * in the same order and builds a queued call from them. Names go through the string tables
 * supplied by the save/load context, and the gathering pass hands a query's names and the strings
 * of its values to the table writer.
 */
#include "QXScript/QXScriptInternalIFuncCallQuery.h"

#include "QXCore/IAssertionHandler.h"
#include "QXScript/IVMSaveLoadInterface.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QueuedCallQuery.h"
#include "QXScript/ScriptStorageReads.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXSystem/QXStorage.h"

QXScriptInternalIFuncCallQuery::~QXScriptInternalIFuncCallQuery() {
  // A query that was never handed to a counting pointer still has a count of 0, so it passes this
  // check.
  if (GetRefCount() != 0) ReportAssertionFailure("QXScript\\QXScriptInternalIFuncCallQuery", __LINE__, "Bad refcount");
}

namespace {
// The smallest value record: a type byte and a 32-bit word.
constexpr uint32_t kSmallestQueryValue = 5;
}  // namespace

bool QXScriptInternalIFuncCallQuery::SaveQuery(QXScriptInternalIFuncCallQuery* query, QXStorage& storage,
                                               QXScript::IVMSaveLoadInterface& context) {
  uint32_t kind = 0;
  QXScriptObjectTypeInfo::Pointer type;
  QXFixedString name;
  QXScriptVariable self;
  QXTArray<QXScriptVariable> arguments;
  // The description is fetched before the first write, so a null or indescribable query leaves the
  // storage untouched.
  if (query == nullptr || !query->GetFunctionCallInfo(kind, type, name, self, arguments)) return false;
  QXScript::ScriptStringTableWriter* strings = context.GetSaveStringTable();
  const uint8_t kindByte = uint8_t(kind);
  // The || chain runs left to right and stops at the first failure, which fixes the field order
  // that LoadQuery depends on. A failure partway leaves the earlier fields already written, so the
  // caller has to discard the record.
  if (strings == nullptr || storage.Write(1, &kindByte) != 0 ||
      !strings->WriteReference(storage, type ? type->GetName() : GetEmptyFixedString()) ||
      !strings->WriteReference(storage, name) || !self.Save(storage, context) ||
      storage.WriteU32(arguments.GetSize()) != 0) {
    return false;
  }
  for (uint32_t i = 0; i < arguments.GetSize(); ++i) {
    if (!arguments[i].Save(storage, context)) return false;
  }
  return true;
}

bool QXScriptInternalIFuncCallQuery::LoadQuery(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                                               QXScriptIVirtualMachine& machine, bool& resolved, Pointer& query) {
  // Dropping the old reference first means each early return below leaves the caller with a null
  // query.
  query.Release();
  QXScript::ScriptStringTableReader* strings = context.GetLoadStringTable();
  uint8_t kind = 0;
  QXFixedString typeName;
  QXFixedString name;
  if (strings == nullptr || !QXScript::ReadByte(storage, kind) || kind > kPropertySet ||
      !strings->ReadReference(storage, typeName)) {
    return false;
  }
  QXScriptObjectTypeInfo::Pointer type;
  // An empty name stands for no owning type and skips the lookup. A failed lookup clears resolved
  // but reading goes on, so the storage still advances past the rest of the record.
  if (typeName.GetLength() != 0 && !machine.GetOrLoadType(typeName, type)) resolved = false;
  QXScriptVariable self;
  uint32_t count = 0;
  // The count is checked against the bytes left before it sizes an allocation: with 12 bytes left,
  // 2 arguments (10 bytes) pass and 3 (15) fail. The product is taken in 64 bits because 858993460
  // * 5 would wrap to 4 in 32 bits and slip through.
  if (!strings->ReadReference(storage, name) || !self.Load(storage, context, machine, resolved) ||
      storage.ReadU32(count) != 0 || uint64_t(count) * kSmallestQueryValue > QXScript::GetBytesLeft(storage)) {
    return false;
  }
  QXTArray<QXScriptVariable> arguments;
  arguments.SetAllocSize(count);
  for (uint32_t i = 0; i < count; ++i) {
    QXScriptVariable argument;
    if (!argument.Load(storage, context, machine, resolved)) return false;
    arguments.Add(argument);
  }
  query = new QXScript::QueuedCallQuery(kind, type.Get(), name, self, arguments);
  return true;
}

void QXScriptInternalIFuncCallQuery::GatherQueryStrings(QXScriptInternalIFuncCallQuery* query,
                                                        QXScript::ScriptStringTableWriter& strings) {
  uint32_t kind = 0;
  QXScriptObjectTypeInfo::Pointer type;
  QXFixedString name;
  QXScriptVariable self;
  QXTArray<QXScriptVariable> arguments;
  if (query == nullptr || !query->GetFunctionCallInfo(kind, type, name, self, arguments)) return;
  if (type) strings.Add(type->GetName());
  strings.Add(name);
  self.GatherStrings(strings);
  for (uint32_t i = 0; i < arguments.GetSize(); ++i) arguments[i].GatherStrings(strings);
}

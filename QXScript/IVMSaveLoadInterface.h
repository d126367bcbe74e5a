#pragma once
// QXScript::IVMSaveLoadInterface: the script machine's save and load of its
// running state, and the save context that the records of values, objects,
// stacks and call queries receive: the string and type tables and the maps
// from saved IDs to what was re-created. The machine implements it.

#include <cstdint>

class QXStorage;
class QXScriptArray;
class QXScriptObject;
class QXScriptStack;

namespace QXScript {

class IHandleReaderWriter;
class ScriptStringTableWriter;
class ScriptStringTableReader;
class ScriptSaveTypeTable;
class ScriptLoadTypeTable;
class CodeTasklet;

class IVMSaveLoadInterface {
 public:
  virtual ~IVMSaveLoadInterface() = default;
  virtual bool SaveGame(QXStorage& storage, IHandleReaderWriter& handles, bool forceTableRebuild) = 0;
  virtual bool LoadGame(QXStorage& storage, IHandleReaderWriter& handles, bool& saveInvalid, bool& allRestored) = 0;
  // The u16 0xFFFF in place of a save version.
  virtual void WriteInvalidSaveMarker(QXStorage& storage) = 0;
  virtual uint16_t GetLoadedSaveVersion() const = 0;
  virtual void ReleaseSaveTables() = 0;
  virtual void DropLoadMaps() = 0;
  virtual void ResetRuntimeState() = 0;
  virtual uint32_t GetObjectSaveID(const QXScriptObject* object) const = 0;
  virtual void NoOperation1() = 0;
  virtual bool FindLoadedObject(uint32_t savedID, QXScriptObject*& object) = 0;
  virtual uint32_t GetArraySaveID(const QXScriptArray* array) const = 0;
  virtual void NoOperation2() = 0;
  virtual bool FindLoadedArray(uint32_t savedID, QXScriptArray*& array) = 0;
  virtual bool FindRunningStack(uint32_t stackID, QXScriptStack*& stack) = 0;
  virtual ScriptStringTableWriter* GetSaveStringTable() = 0;
  virtual ScriptStringTableWriter* GetSaveStringTableAgain() = 0;
  virtual ScriptStringTableReader* GetLoadStringTable() = 0;
  virtual ScriptSaveTypeTable* GetSaveTypeTable() = 0;
  virtual ScriptSaveTypeTable* GetSaveTypeTableAgain() = 0;
  virtual ScriptLoadTypeTable* GetLoadTypeTable() = 0;
  // A new interpreter tasklet for a stack being loaded; true.
  virtual bool CreateCodeTasklet(QXScriptStack* stack, CodeTasklet*& tasklet) = 0;
};

}  // namespace QXScript

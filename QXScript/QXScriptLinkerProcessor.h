#pragma once
// QXScriptLinkerProcessor: turns loaded classes into linked type information.
// Asked for a class, it has the loader read it, links its parent first,
// resolves every type name, makes its functions, numbers its variables,
// converts their initial values and checks its properties, then hands the
// result to the class's QXScriptObjectTypeInfo, which ends linked valid or
// invalid. Classes named as types are linked later in the same run; at the
// end every class linked in the run has its accessors, overrides and state
// functions checked. The type table is the machine's, shared with it.
//
// No lock of its own: the machine runs one link at a time, under its type
// lock, and a run stays on its thread.

#include <cstdint>
#include <memory>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXScript/UnlinkedFunction.h"
#include "QXSystem/QXFixedString.h"

class QXScriptIVirtualMachine;

namespace QXScript {
class ErrorLogger;
class ILoader;
class UnlinkedObject;
struct UnlinkedProperty;
}  // namespace QXScript

class QXScriptLinkerProcessor : public QXScript::ITypeResolver {
 public:
  using TypeTable = QXTScatterTable<QXFixedString, QXScriptObjectTypeInfo::Pointer>;

  // logger is not owned; types is the machine's table and outlives the linker.
  QXScriptLinkerProcessor(QXScript::ErrorLogger* logger, TypeTable& types);
  ~QXScriptLinkerProcessor() override;
  QXScriptLinkerProcessor(const QXScriptLinkerProcessor&) = delete;
  QXScriptLinkerProcessor& operator=(const QXScriptLinkerProcessor&) = delete;

  // A linker over the same logger, table, owner and loader.
  [[nodiscard]] std::unique_ptr<QXScriptLinkerProcessor> Clone() const;
  // The loader is not owned.
  void SetLoader(QXScript::ILoader* loader) { m_loader = loader; }
  QXScript::ILoader* GetLoader() const { return m_loader; }
  void SetOwner(QXScriptIVirtualMachine* owner) { m_owner = owner; }
  QXScriptIVirtualMachine* GetOwner() const { return m_owner; }
  // Set before a run: relink the requested class even when it is linked.
  void SetRelink(bool relink) { m_relink = relink; }
  bool GetRelink() const { return m_relink; }

  // Links the class and what it needs; false only without a loader. The
  // class is usable when its type ends in link state 3.
  bool Link(const QXFixedString& className);

  // "NONE", "STRING", "INT", "FLOAT", "BOOL" (with "[]" for arrays) or a
  // class, which is entered in the table and queued when it is new. False
  // for a class already linked invalid.
  bool ResolveType(const QXFixedString& typeName, QXScriptVariable::TypeWord& type) override;

 private:
  // The class's type information, created and entered when missing.
  QXScriptObjectTypeInfo* FindOrAddType(const QXFixedString& name);
  QXScriptObjectTypeInfo* FindType(const QXFixedString& name) const;
  void LinkClass(const QXFixedString& name, bool relink);
  bool LinkParent(QXScript::LinkDescription& description, const QXFixedString& parentName);
  bool LinkVariables(QXScript::LinkDescription& description, const QXScript::UnlinkedObject& object,
                     QXScript::MemberIndexMap& memberIndices);
  bool LinkProperties(QXScript::LinkDescription& description, const QXScript::UnlinkedObject& object,
                      const QXScript::MemberIndexMap& memberIndices);
  bool LinkGlobalFunctions(QXScript::LinkDescription& description, const QXScript::UnlinkedObject& object);
  bool LinkStateFunctions(QXScript::LinkDescription& description, const QXScript::UnlinkedObject& object,
                          const QXFixedString& stateName, const QXScript::MemberIndexMap& memberIndices);
  // The line numbers of the debug record of that function, or null.
  static const QXTArray<uint16_t>* FindLines(const QXScript::UnlinkedObject& object, const QXFixedString& stateName,
                                             const QXFixedString& functionName, uint8_t kind);
  // The accessor, override and state-function checks of a class linked in the run.
  void CheckClass(QXScriptObjectTypeInfo& type);
  void Post(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  QXScriptIVirtualMachine* m_owner = nullptr;
  QXScript::ErrorLogger* m_logger;
  QXScript::ILoader* m_loader = nullptr;
  bool m_relink = false;
  TypeTable& m_types;
  QXTArray<QXFixedString> m_inheritanceChain;
  QXTArray<QXFixedString> m_checked;
  QXTArray<QXFixedString> m_work;
};

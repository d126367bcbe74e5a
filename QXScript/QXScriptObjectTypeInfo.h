#pragma once
// QXScriptObjectTypeInfo: the run-time description of one script type
// (class): its name, parent and documentation, and once linked its user
// flags, variables (with types, flags and initial values), properties,
// static functions, the functions of the empty state and of every named
// state, and the state its objects start in. The counts live in bit fields
// of three words, whose widths are limits: a class that exceeds one links
// as invalid. The tables share one block; names are found ignoring case.
// Until it is linked a type holds the native functions bound to it.
//
// Types are counted (interlocked) and held through QXTSmartPointer. They are
// linked and bound on the linker's thread and read-only afterwards.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXScript/ICallable.h"
#include "QXScript/QXScriptPropertyTypeInfo.h"
#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

namespace QXScript {
class ErrorLogger;
struct LinkDescription;
}  // namespace QXScript

class QXScriptObjectTypeInfo {
 public:
  using Pointer = QXTSmartPointer<QXScriptObjectTypeInfo>;
  enum LinkState : uint32_t { kUnlinked = 0, kLinking = 1, kLinkedInvalid = 2, kLinkedValid = 3 };
  // Orders of ForEachVariable.
  enum VariableOrder : uint32_t { kParentsFirst = 0, kOwnOnly = 1, kOwnThenParents = 2 };
  // Limits of the packed fields.
  static constexpr uint32_t kMaxUserFlags = 63;
  static constexpr uint32_t kMaxVariables = 1023;
  static constexpr uint32_t kMaxInitialValues = 1023;
  static constexpr uint32_t kMaxProperties = 1023;
  static constexpr uint32_t kMaxStaticFunctions = 511;
  static constexpr uint32_t kMaxEmptyStateFunctions = 2047;
  static constexpr uint32_t kMaxNamedStates = 127;
  static constexpr uint32_t kMaxStateFunctions = 511;

  // Answers 1 to go on; anything else stops the walk and is returned.
  class IVariableVisitor {
   public:
    virtual ~IVariableVisitor() = default;
    virtual uint32_t Visit(const QXFixedString& name, QXScriptVariable::TypeWord type, uint32_t userFlags) = 0;
  };

  // An unlinked type of that name with no reference yet.
  explicit QXScriptObjectTypeInfo(const QXFixedString& name);
  // Reports "Bad refcount" when references remain.
  ~QXScriptObjectTypeInfo();
  QXScriptObjectTypeInfo(const QXScriptObjectTypeInfo&) = delete;
  QXScriptObjectTypeInfo& operator=(const QXScriptObjectTypeInfo&) = delete;

  uint32_t* GetRefCountWord() { return &m_refCount; }
  uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }
  const QXFixedString& GetName() const { return m_name; }
  QXScriptObjectTypeInfo* GetParent() const { return m_parent.Get(); }
  const QXFixedString& GetDocumentation() const { return m_documentation; }

  uint32_t GetLinkState() const { return m_wordA & 0x3u; }
  // The linker marks a type it is about to link (kLinking).
  void SetLinkState(uint32_t state) { m_wordA = (m_wordA & ~0x3u) | (state & 0x3u); }
  // Linked, valid or not.
  bool IsLinked() const { return GetLinkState() >= kLinkedInvalid; }
  uint32_t GetUserFlagCount() const { return (m_wordA >> 2) & 0x3Fu; }
  uint32_t GetVariableCount() const { return (m_wordA >> 8) & 0x3FFu; }
  uint32_t GetVariableFlagBits() const { return (m_wordA >> 18) & 0x3Fu; }
  uint32_t GetInitialValueCount() const { return m_wordB & 0x3FFu; }
  uint32_t GetPropertyCount() const { return (m_wordB >> 10) & 0x3FFu; }
  uint32_t GetStaticFunctionCount() const { return (m_wordB >> 20) & 0x1FFu; }
  uint32_t GetEmptyStateFunctionCount() const { return m_wordC & 0x7FFu; }
  uint32_t GetNamedStateCount() const { return (m_wordC >> 11) & 0x7Fu; }
  uint32_t GetAutoStateIndex() const { return (m_wordC >> 18) & 0x7Fu; }
  uint32_t GetWordA() const { return m_wordA; }
  uint32_t GetWordB() const { return m_wordB; }
  uint32_t GetWordC() const { return m_wordC; }

  // The variables of the type and its parents, up to the first type that is not linked valid.
  uint32_t GetChainVariableCount() const;
  // The name of the variable of an absolute index; false past the chain.
  bool GetVariableName(uint32_t index, QXFixedString& name) const;
  bool HasVariable(const QXFixedString& name, bool validOnly) const;
  // The type of an own variable; 0 when there is none.
  QXScriptVariable::TypeWord GetVariableType(const QXFixedString& name, bool validOnly) const;
  // Visits (name, type, user flags) of the chain's linked valid types in the order.
  uint32_t ForEachVariable(IVariableVisitor& visitor, uint32_t order) const;
  // Gives the chain's GetChainVariableCount() variables their types and then
  // the initial values of the type and of each parent.
  void InitializeVariables(QXScriptVariable* variables) const;
  void GetVariableNames(QXTArray<QXFixedString>& names) const;
  // Name to absolute index of the chain's (or only the own) variables.
  void BuildVariableIndexMap(QXTScatterTable<QXFixedString, uint32_t>& map, bool ownOnly) const;

  bool HasProperty(const QXFixedString& name, bool validOnly) const;
  // A copy of an own property; a default one when there is none.
  void GetProperty(QXScriptPropertyTypeInfo& property, const QXFixedString& name, bool validOnly) const;

  // Copies of the own properties, in name order.
  void GetPropertyList(QXTArray<QXScriptPropertyTypeInfo>& properties, bool validOnly) const;

  bool GetStaticFunction(const QXFixedString& name, QXScript::CallablePointer& function, bool validOnly) const;
  // The names of the named states, in name order.
  void GetStateNames(QXTArray<QXFixedString>& names, bool validOnly) const;
  // The functions of a state (the empty name: the empty state), in name order; none for an unknown state.
  void GetStateFunctionList(const QXFixedString& stateName, QXTArray<QXScript::CallablePointer>& functions,
                            bool validOnly) const;
  // The empty state name searches the empty state's functions.
  bool GetMemberFunction(const QXFixedString& stateName, const QXFixedString& functionName,
                         QXScript::CallablePointer& function, bool validOnly) const;
  // The pending native of that kind, state and name; reported ("Call of
  // FindUnlinkedFunction in linked state") on a linked type.
  QXScript::ICallable* FindUnlinkedFunction(bool wantStatic, const QXFixedString& stateName,
                                            const QXFixedString& functionName) const;

  bool HasUserFlag(const QXFixedString& name, bool validOnly) const;
  uint32_t GetUserFlagMask(const QXFixedString& name, bool validOnly) const;
  // The named state objects start in: the state's name when the type is
  // linked valid and has one, else the empty string.
  const QXFixedString& GetAutoStateName() const;
  // The auto state of a new object: the first of the type and its parents that has one.
  const QXFixedString& GetInheritedAutoStateName() const;

  // Binds a native function: kept pending while unlinked, replacing a
  // function of the same signature once linked. Problems are logged.
  bool BindNativeFunction(QXScript::ICallable* function, QXScript::ErrorLogger* logger);
  // Fills the type from the description; true when it ends linked valid.
  bool Link(const QXScript::LinkDescription& description, QXScript::ErrorLogger* logger);
  // Back to unlinked; with keepNatives the bound natives stay pending with
  // the name and parent, ready for a relink.
  void Clear(bool keepNatives);

 private:
  struct UserFlagEntry;
  struct VariableEntry;
  struct InitialValueEntry;
  struct PropertyEntry;
  struct StateEntry;
  struct PendingNative;
  struct Layout;

  bool CanAnswer(bool validOnly) const;
  Layout GetLayout() const;
  unsigned char* GetBlock() const { return static_cast<unsigned char*>(m_data); }
  UserFlagEntry* GetUserFlags() const;
  VariableEntry* GetVariables() const;
  InitialValueEntry* GetInitialValues() const;
  PropertyEntry* GetProperties() const;
  QXScript::CallablePointer* GetStaticFunctions() const;
  QXScript::CallablePointer* GetEmptyStateFunctions() const;
  StateEntry* GetStates() const;
  const uint32_t* GetVariableFlagWords() const;
  QXScript::CallablePointer* GetStateFunctions(const StateEntry& state) const;
  uint32_t GetVariableFlags(uint32_t position) const;
  int32_t FindVariable(const QXFixedString& name) const;
  const StateEntry* FindState(const QXFixedString& name) const;
  static int32_t FindFunction(const QXScript::CallablePointer* functions, uint32_t count,
                              const QXFixedString& name);
  uint32_t VisitOwnVariables(IVariableVisitor& visitor) const;
  bool BindLinked(QXScript::ICallable* function, QXScript::ErrorLogger* logger);
  void ReleaseBlock(PendingNative** keptNatives);
  static void FreePending(PendingNative* list);

  uint32_t m_refCount = 0;
  QXFixedString m_name;
  Pointer m_parent;
  QXFixedString m_documentation;
  uint32_t m_wordA = 0;
  uint32_t m_wordB = 0;
  uint32_t m_wordC = 0;
  // Linked: the tables' block. Unlinked: the list of pending natives.
  void* m_data = nullptr;
};

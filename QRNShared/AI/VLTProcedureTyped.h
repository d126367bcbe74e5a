#pragma once
// VLTProcedureTyped: the parameter queries and class constants of one
// procedure class, read from the class (Derived) itself: its registered name
// kName, its parameter table kParamTypes with kParamCount rows, the name of
// the exec state it creates kExecStateName, and its traits. UI thread.

#include "QRNShared/AI/IPackageDataTypeCheck.h"
#include "QRNShared/AI/IProcedureTreeExecState.h"
#include "QRNShared/AI/VLTProcedureBase.h"
#include "QRNShared/AI/VLTProcedureParamInfo.h"
#include "QXCore/IAssertionHandler.h"

// Class traits a procedure leaves at their usual answer.
struct VLTProcedureDefaultTraits {
  static constexpr bool kOffersSuccessCompletesPackage = true;
  static constexpr bool kRuntimeTraitA = false;
  static constexpr bool kRuntimeTraitB = false;
  static constexpr bool kRuntimeTraitC = false;
  static constexpr bool kRuntimeTraitD = false;
  static constexpr bool kIsForceGreet = false;
};

template <class Derived>
class VLTProcedureTyped : public VLTProcedureBase {
 public:
  // The registered name, made on first use and kept until exit.
  static const QXFixedString& GetStaticName() {
    static const QXFixedString name(Derived::kName);
    return name;
  }
  static const QXFixedString& GetExecStateName() {
    static const QXFixedString name(Derived::kExecStateName);
    return name;
  }

  const QXFixedString& GetName() const override { return GetStaticName(); }
  uint32_t GetParamCount() const override { return Derived::kParamCount; }
  const IPackageDataTypeCheck* QExpectedParamType(uint32_t index) const override {
    if (!IsRow(index, "VLTProcedureTyped<?>::QExpectedParamType() index out of range")) return nullptr;
    return Derived::kParamTypes[index].m_typeCheck;
  }
  const char* QExpectedParamName(uint32_t index) const override {
    if (!IsRow(index, "VLTProcedureTyped<?>::QExpectedParamName() index out of range")) return "";
    return Derived::kParamTypes[index].m_name;
  }
  bool GetParamRequired(uint32_t index) const override {
    if (!IsRow(index, "VLTProcedureTyped<?>::GetParamRequired() index out of range")) return false;
    return Derived::kParamTypes[index].m_required != 0;
  }
  QXFixedString QExpectedParamTypeName(uint32_t index) const override {
    if (!IsRow(index, "VLTProcedureTyped<?>::QExpectedParamTypeName() index out of range")) return QXFixedString("");
    return Derived::kParamTypes[index].m_typeCheck->GetTypeName();
  }

  // Compares with the name of the exec state this class creates (which for
  // LockDoors, UnlockDoors, Pursue and a few others is not its own name).
  bool IsExecStateOf(const IProcedureTreeExecState* execState) const override {
    return execState != nullptr && execState->GetName() == GetExecStateName();
  }
  IProcedureTreeExecState* CreateExecState() const override { return CreateExecStateByName(GetExecStateName()); }

  bool OffersSuccessCompletesPackage() const override { return Derived::kOffersSuccessCompletesPackage; }
  bool RuntimeTraitA() const override { return Derived::kRuntimeTraitA; }
  bool RuntimeTraitB() const override { return Derived::kRuntimeTraitB; }
  bool RuntimeTraitC() const override { return Derived::kRuntimeTraitC; }
  bool RuntimeTraitD() const override { return Derived::kRuntimeTraitD; }
  bool IsForceGreet() const override { return Derived::kIsForceGreet; }

 private:
  static bool IsRow(uint32_t index, const char* message) {
    if (index < Derived::kParamCount) return true;
    ReportAssertionFailure("QRN Shared\\AI\\VLTProcedure", __LINE__, message);
    return false;
  }
};

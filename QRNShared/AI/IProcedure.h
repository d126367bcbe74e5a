#pragma once
// IProcedure: one named AI behaviour (Travel, Sandbox, ...) at a leaf of a
// package's procedure tree. A procedure has a fixed, ordered list of typed
// parameters, each bound by UID to a package data value of the owning
// package, a flag word and an optional package flag override. It reads and
// writes its own sub-records inside the package record (PNAM, FNAM, PKC2,
// PFO2). The run-time hooks belong to the game's package runtime and keep
// their constant answers here. Procedures are made by name (CreateProcedure).
// UI thread.

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXPointerHandle.h"

#include <cstdint>

class IPackageData;
class IPackageDataTypeCheck;
class IProcedureTreeExecState;
class QRNFile;
class QRNForm;
class QRNObjectREFR;
class VLTPackageDataList;
struct PackageFlagOverride;

// The game's per-actor package state handed to the run-time hooks. Nothing
// in this program runs packages; the hooks that read a context use only these.
struct ProcedureRunContext {
  bool m_procedureComplete = false;
  bool m_packageComplete = false;
  QXPointerHandle<QRNObjectREFR> m_targetHandle;
  uint32_t m_escortState = 0;
  uint8_t m_followFlag = 0;
};

class IProcedure {
 public:
  IProcedure() = default;
  IProcedure(const IProcedure&) = delete;
  IProcedure& operator=(const IProcedure&) = delete;
  virtual ~IProcedure() = default;

  // Takes other's flags, override and (same name only) parameter UIDs.
  virtual void Copy(const IProcedure* other) = 0;
  virtual bool IsDifferent(const IProcedure* /*other*/) const { return true; }
  // The procedure's sub-records, from PNAM on.
  virtual void Save() const {}
  // From the sub-record after PNAM on; the file ends on the first sub-record
  // that is not the procedure's.
  virtual void Load(QRNFile* /*file*/) {}
  virtual void InitItem(QRNForm* /*owner*/) {}

  virtual bool RuntimeQueryA(ProcedureRunContext* /*context*/) { return true; }
  // True when the exec state is the one this procedure creates.
  virtual bool IsExecStateOf(const IProcedureTreeExecState* execState) const = 0;
  // A new exec state (caller owns it; DestroyExecState frees it), or null.
  virtual IProcedureTreeExecState* CreateExecState() const = 0;
  virtual void RefreshTarget(ProcedureRunContext* /*context*/) {}
  virtual void RuntimeHookB(ProcedureRunContext* /*context*/, uint32_t /*value*/) {}
  virtual void RuntimeHookC(ProcedureRunContext* /*context*/) {}
  virtual void RuntimeHookD(ProcedureRunContext* /*context*/) {}
  // The invalid handle, except for procedures that follow a target.
  virtual void GetTargetHandle(QXPointerHandle<QRNObjectREFR>& out, ProcedureRunContext* /*context*/) {
    out = QXPointerHandle<QRNObjectREFR>();
  }
  virtual void* RuntimeQueryB(ProcedureRunContext* /*context*/) { return nullptr; }
  virtual bool RuntimeQueryC(uint32_t /*a*/, uint32_t /*b*/) { return false; }
  virtual bool RuntimeQueryD(ProcedureRunContext* /*context*/) { return false; }

  // The parameter table: rows in PKC2 order. An index at or past the count
  // is reported and answers null, "" or false.
  virtual uint32_t GetParamCount() const = 0;
  virtual const IPackageDataTypeCheck* QExpectedParamType(uint32_t index) const = 0;
  virtual const char* QExpectedParamName(uint32_t index) const = 0;
  virtual bool GetParamRequired(uint32_t index) const = 0;

  virtual bool OffersSuccessCompletesPackage() const = 0;
  // Flags bit 0.
  virtual bool GetSuccessCompletesPackage() const = 0;
  virtual bool RuntimeTraitA() const = 0;
  virtual bool RuntimeTraitB() const = 0;
  virtual bool RuntimeTraitC() const = 0;
  virtual bool IsForceGreet() const = 0;
  // The override, owned by the procedure; null when there is none.
  virtual const PackageFlagOverride* GetFlagOverride() const = 0;
  // Frees the old override and takes ownership of record (null allowed).
  virtual void SetFlagOverride(PackageFlagOverride* record) = 0;
  virtual void SetSuccessCompletesPackage(bool on) = 0;
  // Switches the parameter slots between UIDs (off) and value pointers (on)
  // through list; a switch to the mode already set does nothing.
  virtual void SetPointerMode(const VLTPackageDataList& list, bool on) = 0;
  // The registered name (the PNAM text and the key of CreateProcedure).
  virtual const QXFixedString& GetName() const = 0;

  virtual bool RuntimeTraitD() const = 0;
  virtual bool RuntimeTraitE() const { return true; }
  // Row index's type check's type name; "" past the count (reported).
  virtual QXFixedString QExpectedParamTypeName(uint32_t index) const = 0;
};

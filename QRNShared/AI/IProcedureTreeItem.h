#pragma once
// IProcedureTreeItem: one item of a template package's procedure tree: a
// branch that orders its children (Sequence, Stacked, Random, Simultaneous)
// or a Procedure item holding one procedure. Every item has a condition
// list. A tree is stored in the package record depth first, one group of
// sub-records per item opened by ANAM with the item's kind name; it loads
// through LoadProcedureTreeItem and is made item by item through
// CreateProcedureTreeItem. The run-time hooks belong to the package runtime.
// UI thread.

#include "QXSystem/QXFixedString.h"

#include <cstdint>

class IProcedure;
class IProcedureTreeExecState;
class IProcedureTreeVisitor;
class QRNFile;
class QRNForm;
class VLTPackageDataList;
struct PackageFlagOverride;
struct ProcedureRunContext;

class IProcedureTreeItem {
 public:
  IProcedureTreeItem() = default;
  IProcedureTreeItem(const IProcedureTreeItem&) = delete;
  IProcedureTreeItem& operator=(const IProcedureTreeItem&) = delete;
  virtual ~IProcedureTreeItem() = default;

  // Copies other (of this item's kind; callers make this item with
  // CreateProcedureTreeItem of other's name) with owner as the conditions' owner.
  virtual void Copy(const IProcedureTreeItem* other, QRNForm* owner) = 0;
  // Resolves the conditions (and the children's) after the files are loaded.
  virtual void InitItem(QRNForm* owner) = 0;
  virtual bool IsDifferent(const IProcedureTreeItem* other) const = 0;
  virtual void Save() const = 0;
  // From the sub-record after ANAM on; the file ends on the first sub-record after the item.
  virtual void Load(QRNFile* file) = 0;
  virtual void ItemRuntimeHook(ProcedureRunContext* context) = 0;
  virtual void SetPointerMode(const VLTPackageDataList& list, bool on) = 0;
  virtual const QXFixedString& GetName() const = 0;
  // A new exec state for this item (caller owns it), or null.
  virtual IProcedureTreeExecState* CreateExecState() const = 0;
  virtual bool GetSuccessCompletesPackage() const = 0;
  virtual bool RuntimeTraitC() const = 0;
  virtual bool ItemRuntimeQuery(ProcedureRunContext* context) = 0;
  virtual bool OffersSuccessCompletesPackage() const = 0;
  virtual void Visit(IProcedureTreeVisitor& visitor) = 0;
  virtual const PackageFlagOverride* GetFlagOverride() const = 0;
  // Takes ownership of record where the item can hold one; else deletes it.
  virtual void SetFlagOverride(PackageFlagOverride* record) = 0;
  virtual bool CanHaveFlagOverride() const = 0;
  virtual bool IsExecStateOf(const IProcedureTreeExecState* execState) const = 0;
};

// Reads one item group from the current sub-record (its ANAM) on; null, with
// a MASTERFILE warning, when there is no ANAM or the kind is unknown. Caller owns the item.
IProcedureTreeItem* LoadProcedureTreeItem(QRNFile* file);
// A new, empty item of the registered kind name, or null.
IProcedureTreeItem* CreateProcedureTreeItem(const QXFixedString& kind);
// Passes over the sub-records an item or a procedure of unknown kind leaves
// (CITC, CTDA, CIS1, CIS2, PRCB, FNAM, PKC2, PKCU, PFO2, PFOR) up to the next
// ANAM or any other sub-record, so that they are not taken for the package's own.
void SkipUnreadProcedureTreeChunks(QRNFile* file);
// The deepest nesting a loaded tree keeps (the top item is level 1): the
// children of a branch at this level are passed over with one MASTERFILE
// warning naming the package, so that every walk of a loaded tree stays
// within a bounded depth.
constexpr uint32_t kMaxProcedureTreeDepth = 256;
// True while LoadProcedureTreeItem reads an item at kMaxProcedureTreeDepth.
bool IsProcedureTreeLoadAtDepthLimit();
// Passes over count item groups with everything they nest, without making
// items and without recursion; reports the cut once per loaded tree.
void SkipNestedProcedureTreeItems(QRNFile* file, uint32_t count);
// Whether a tree read on this thread was cut since the last call with clear
// set; a package's load asks it to keep a cut record as read.
bool WasProcedureTreeLoadCut(bool clear);
// Registers the five kinds; done once by RegisterAIProcedureTypes.
void RegisterProcedureTreeItemTypes();

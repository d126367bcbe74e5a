// The procedure tree's registry of item kinds, the loading of one item group
// and the ForceGreet visitor.

#include "QRNShared/AI/IProcedure.h"
#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/IProcedureTreeVisitor.h"
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"
#include "QRNShared/AI/VLTProcedureTreeRandom.h"
#include "QRNShared/AI/VLTProcedureTreeSequence.h"
#include "QRNShared/AI/VLTProcedureTreeSimultaneous.h"
#include "QRNShared/AI/VLTProcedureTreeStacked.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXTCreateFactoryManager.h"

namespace {
using ProcedureTreeItemFactory = QXTCreateFactoryManager<QXFixedString, IProcedureTreeItem, 32>;

ProcedureTreeItemFactory& GetProcedureTreeItemFactory() {
  static ProcedureTreeItemFactory factory;
  return factory;
}

template <class T>
const IQXTCreator<IProcedureTreeItem>* TreeItemCreator() {
  static const QXTDerivedCreator<T, IProcedureTreeItem> creator;
  return &creator;
}

bool IsProcedureTreeItemChunk(uint32_t type) {
  static const uint32_t codes[] = {MakeChunkID("CITC"), MakeChunkID("CTDA"), MakeChunkID("CIS1"), MakeChunkID("CIS2"),
                                   MakeChunkID("PRCB"), kFNAM,               MakeChunkID("PKC2"), MakeChunkID("PKCU"),
                                   MakeChunkID("PFO2"), MakeChunkID("PFOR")};
  for (uint32_t code : codes) {
    if (code == type) return true;
  }
  return false;
}

// The nesting of the item LoadProcedureTreeItem reads now (0 outside a
// load) and whether this tree's cut was reported; both go back when the
// top item is read.
thread_local uint32_t t_loadDepth = 0;
thread_local bool t_cutReported = false;
thread_local bool t_cutSinceAsked = false;

class LoadDepthScope {
 public:
  LoadDepthScope() {
    if (t_loadDepth++ == 0) t_cutReported = false;
  }
  ~LoadDepthScope() { --t_loadDepth; }
  LoadDepthScope(const LoadDepthScope&) = delete;
  LoadDepthScope& operator=(const LoadDepthScope&) = delete;
};
}  // namespace

void RegisterProcedureTreeItemTypes() {
  ProcedureTreeItemFactory& factory = GetProcedureTreeItemFactory();
  factory.Register(VLTProcedureTreeProcedure::GetStaticName(), TreeItemCreator<VLTProcedureTreeProcedure>());
  factory.Register(VLTProcedureTreeSequence::GetStaticName(), TreeItemCreator<VLTProcedureTreeSequence>());
  factory.Register(VLTProcedureTreeStacked::GetStaticName(), TreeItemCreator<VLTProcedureTreeStacked>());
  factory.Register(VLTProcedureTreeSimultaneous::GetStaticName(), TreeItemCreator<VLTProcedureTreeSimultaneous>());
  factory.Register(VLTProcedureTreeRandom::GetStaticName(), TreeItemCreator<VLTProcedureTreeRandom>());
}

IProcedureTreeItem* CreateProcedureTreeItem(const QXFixedString& kind) { return GetProcedureTreeItemFactory().Create(kind); }

void SkipUnreadProcedureTreeChunks(QRNFile* file) {
  if (file == nullptr) return;
  while (IsProcedureTreeItemChunk(file->GetChunkType())) file->NextChunk();
}

bool IsProcedureTreeLoadAtDepthLimit() { return t_loadDepth >= kMaxProcedureTreeDepth; }

bool WasProcedureTreeLoadCut(bool clear) {
  const bool cut = t_cutSinceAsked;
  if (clear) t_cutSinceAsked = false;
  return cut;
}

void SkipNestedProcedureTreeItems(QRNFile* file, uint32_t count) {
  if (file == nullptr || count == 0) return;
  t_cutSinceAsked = true;
  if (!t_cutReported) {
    t_cutReported = true;
    ReportWarning(WarningCategory::MasterFile,
                  "Package (%08X) in file '%s' nests its procedure tree deeper than %u levels: the items below are not "
                  "loaded, and the package is saved as it was read.",
                  file->GetFormID(), file->GetFileName(), kMaxProcedureTreeDepth);
  }
  // Each group opens with ANAM; a branch's PRCB adds its children to the
  // groups still to pass. A missing ANAM ends the walk (the counts are
  // not to be trusted past it), as when the items are read.
  uint64_t pending = count;
  const uint32_t kPNAM = MakeChunkID("PNAM");
  const uint32_t kPRCB = MakeChunkID("PRCB");
  while (pending > 0 && file->GetChunkType() == kANAM) {
    --pending;
    file->NextChunk();
    for (;;) {
      const uint32_t type = file->GetChunkType();
      if (type == kPRCB) {
        uint32_t words[2] = {};
        file->GetChunkDataTwoUInt32(words);
        pending += words[0];
      } else if (type != kPNAM && !IsProcedureTreeItemChunk(type)) {
        break;
      }
      file->NextChunk();
    }
  }
}

IProcedureTreeItem* LoadProcedureTreeItem(QRNFile* file) {
  if (file == nullptr) return nullptr;
  LoadDepthScope depth;
  // 1. An item opens with its kind.
  if (file->GetChunkType() != kANAM) {
    ReportWarning(WarningCategory::MasterFile, "LoadProcedureTreeItem:  File '%s' has package with missing procedure tree item.",
                  file->GetFileName());
    return nullptr;
  }
  // 2. The kind name (longer names are cut by the reader and then unknown).
  char name[kProcedureTreeNameBufferSize] = {};
  file->GetChunkData(name, sizeof name);
  file->NextChunk();
  // 3. An unknown kind leaves its sub-records behind, passed over here.
  IProcedureTreeItem* item = CreateProcedureTreeItem(QXFixedString(name));
  if (item == nullptr) {
    ReportWarning(WarningCategory::MasterFile,
                  "LoadProcedureTreeItem:  File '%s' contains procedure tree item of unknown type %s.", file->GetFileName(),
                  name);
    SkipUnreadProcedureTreeChunks(file);
    return nullptr;
  }
  // 4. The item reads the rest of its group.
  item->Load(file);
  return item;
}

void CustomUtils::HasForceGreetVisitor::VisitProcedure(IProcedure* procedure) {
  if (procedure != nullptr && procedure->IsForceGreet()) m_found = true;
}

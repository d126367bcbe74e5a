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

IProcedureTreeItem* LoadProcedureTreeItem(QRNFile* file) {
  if (file == nullptr) return nullptr;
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

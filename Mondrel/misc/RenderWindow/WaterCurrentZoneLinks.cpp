#include "Mondrel/misc/RenderWindow/WaterCurrentZoneLinks.h"

#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraWaterCurrentZoneData.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/QXCurrent.h"

void UnlinkWaterCurrentZone(QRNObjectREFR* zone) {
  if (zone == nullptr) return;
  ExtraDataList& list = zone->GetExtraDataList();
  ExtraWaterCurrentZoneData* data = list.Find<ExtraWaterCurrentZoneData>();
  if (data == nullptr) return;
  // The entries are taken out after the walk, so the table is not changed under its iterator.
  std::vector<uint32_t> unlinked;
  CurrentZoneMap& table = data->GetMap();
  for (CurrentZoneMap::Iterator it = table.Begin(); !it.IsEnd(); it.Next()) {
    uint32_t waterHandle = 0;
    QXCurrentAction* action = nullptr;
    if (!it.GetEntry(waterHandle, action)) break;
    QXHandleRefPointer<QRNObjectREFR> water =
        MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(waterHandle));
    if (water.Get() == nullptr || !water->TryCheckOut()) continue;
    water->SetAltered(true);
    QXCurrent* current = water->GetExtraDataList().GetOrCreateWaterCurrent(false, 0);
    if (current != nullptr && action != nullptr) current->RemoveAction(action);
    unlinked.push_back(waterHandle);
  }
  for (uint32_t waterHandle : unlinked) table.Remove(waterHandle);
  if (data->m_cell != nullptr && data->m_cellAction != nullptr && data->m_cell->TryCheckOut()) {
    if (QXCurrent* current = data->m_cell->GetExtraDataList().GetOrCreateWaterCurrent(false, 0)) {
      current->RemoveAction(data->m_cellAction);
    }
    data->m_cell->SetAltered(true);
  }
  data->m_cell = nullptr;
  data->m_cellAction = nullptr;
}

void InstallWaterCurrentZoneLinks() { QRNFormEditorHooks::Get().m_unlinkWaterCurrentZone = &UnlinkWaterCurrentZone; }

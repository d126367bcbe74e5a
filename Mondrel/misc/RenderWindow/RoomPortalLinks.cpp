#include "Mondrel/misc/RenderWindow/RoomPortalLinks.h"

#include <cmath>
#include <vector>

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"

namespace {

constexpr uint32_t kPortalConnectCommand = 40648;
constexpr float kQuarterTurn = 1.57079632679f;

QXHandleRefPointer<QRNObjectREFR> PortalSide(QRNObjectREFR* portal, uint32_t side) {
  QXPointerHandle<QRNObjectREFR> handle;
  portal->GetExtraDataList().GetPortalConnection(handle, side);
  return MakeReferencePointerFromConstHandle(handle);
}

QXPointerHandle<QRNObjectREFR> RoomHandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

QXHandleRefPointer<QRNObjectREFR> ResolvePortal(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> portal = MakeReferencePointerFromConstHandle(handle);
  if (portal.Get() != nullptr && !portal->IsBaseBuiltIn(BuiltInForm::PortalMarker)) return {};
  return portal;
}

// Whether the rooms' Z angles, in quarter turns rounded, differ in parity.
bool RoomsAQuarterTurnApart(const QRNObjectREFR* a, const QRNObjectREFR* b) {
  const QRNPoint3& p = a->GetAngle();
  const QRNPoint3& q = b->GetAngle();
  if (p.x != 0.0f || p.y != 0.0f || q.x != 0.0f || q.y != 0.0f) return false;
  const long first = std::lround(p.z / kQuarterTurn), second = std::lround(q.z / kQuarterTurn);
  return ((first - second) % 2) != 0;
}

}  // namespace

void ConnectPortalToRoom(const QXPointerHandle<QRNObjectREFR>& portalHandle, QRNObjectREFR* room) {
  QXHandleRefPointer<QRNObjectREFR> portal = ResolvePortal(portalHandle);
  if (portal.Get() == nullptr) return;
  // 1. The room takes a side it is not on yet.
  if (room != nullptr) {
    QXHandleRefPointer<QRNObjectREFR> side0 = PortalSide(portal.Get(), 0);
    QXHandleRefPointer<QRNObjectREFR> side1 = PortalSide(portal.Get(), 1);
    if (side0.Get() != room && side1.Get() != room) {
      ExtraDataList& list = portal->GetExtraDataList();
      if (side0.Get() == nullptr && side1.Get() != nullptr) list.SetPortalConnection(0, RoomHandleOf(side1.Get()));
      list.SetPortalConnection(1, RoomHandleOf(room));
      room->AddFormUser(portal.Get());
      portal->SetAltered(true);
    }
  }
  QXHandleRefPointer<QRNObjectREFR> side0 = PortalSide(portal.Get(), 0);
  QXHandleRefPointer<QRNObjectREFR> side1 = PortalSide(portal.Get(), 1);
  if (side0.Get() != nullptr && side1.Get() != nullptr) {
    // 2. The side-1 room stands as the side-0 room does and meets the portal.
    if (side1->TryCheckOut()) {
      if (RoomsAQuarterTurnApart(side0.Get(), side1.Get())) {
        if (VLTPrimitive* box = side1->GetExtraDataList().GetPrimitive()) {
          const NiPoint3& half = box->GetBounds();
          box->SetBounds(NiPoint3(half.y, half.x, half.z));
        }
      }
      side1->SetAngle(side0->GetAngle());
      side1->SetAltered(true);
      side1->AlignRoomAndPortal(portal.Get(), side0.Get());
    }
  } else if (side0.Get() == nullptr && side1.Get() != nullptr && side1->TryCheckOut()) {
    // 4. A lone side-1 room moves to side 0.
    ExtraDataList& list = portal->GetExtraDataList();
    list.SetPortalConnection(0, RoomHandleOf(side1.Get()));
    list.SetPortalConnection(1, QXPointerHandle<QRNObjectREFR>());
    portal->SetAltered(true);
    side1->SetAltered(true);
  } else if (side0.Get() != nullptr && side0->TryCheckOut()) {
    side0->SetAltered(true);
  }
  // 5.
  portal->UpdateLinkLines(true);
}

void DisconnectPortalFromRoom(const QXPointerHandle<QRNObjectREFR>& portalHandle, QRNObjectREFR* room) {
  QXHandleRefPointer<QRNObjectREFR> portal = ResolvePortal(portalHandle);
  if (portal.Get() == nullptr) return;
  for (uint32_t side = 0; side < 2; ++side) {
    QXHandleRefPointer<QRNObjectREFR> held = PortalSide(portal.Get(), side);
    if (room != nullptr && held.Get() != room) continue;
    if (held.Get() != nullptr) held->RemoveFormUser(portal.Get());
    portal->GetExtraDataList().SetPortalConnection(side, QXPointerHandle<QRNObjectREFR>());
    portal->UpdateLinkLines(true);
    portal->SetAltered(true);
  }
}

void UpdatePortalRooms(QRNObjectREFR* portal) {
  if (portal == nullptr) return;
  QXHandleRefPointer<QRNObjectREFR> side0 = PortalSide(portal, 0);
  QXHandleRefPointer<QRNObjectREFR> side1 = PortalSide(portal, 1);
  if (side0.Get() != nullptr && side1.Get() != nullptr) side1->AlignRoomAndPortal(portal, side0.Get());
}

void RunPortalRoomCommand(uint32_t command) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  std::vector<QRNObjectREFR*> selected;
  window->GetSelection().Visit([&selected](QRNObjectREFR* reference) { selected.push_back(reference); });
  QRNObjectREFR* room = nullptr;
  for (QRNObjectREFR* reference : selected) {
    if (reference->IsBaseBuiltIn(BuiltInForm::RoomMarker)) {
      room = reference;
      break;
    }
  }
  if (room != nullptr && !room->IsNotCheckedOutByOther()) return;
  window->GetSelection().KeepOnlyEditable();
  std::vector<QXPointerHandle<QRNObjectREFR>> handles;
  window->GetSelection().Visit([&handles](QRNObjectREFR* reference) { handles.push_back(RoomHandleOf(reference)); });
  for (const QXPointerHandle<QRNObjectREFR>& handle : handles) {
    if (command == kPortalConnectCommand) {
      ConnectPortalToRoom(handle, room);
    } else {
      DisconnectPortalFromRoom(handle, room);
    }
  }
}

#pragma once
// IAIWorldLocation: a place with a tolerance that an actor must reach at run
// time: around a reference ("LocRef"), around a point ("LocPt"), or a whole
// interior cell ("LocCell"). Created per request through
// VLTAIWorldLocationFactory.h's construction routines; the caller owns it.
// Locations hold a reference handle or plain cell and worldspace pointers,
// never counted references. UI thread.

#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectCELL;
class QRNWorldSpace;

class IAIWorldLocation {
 public:
  virtual ~IAIWorldLocation() = default;
  // A new location of the same kind and values (caller owns it).
  virtual IAIWorldLocation* Clone() const = 0;
  virtual bool IsInSameSpace(const QRNObjectREFR* reference) const = 0;
  // Squared distance in units²; the largest float when not comparable.
  virtual float GetDistanceSquared(const QRNObjectREFR* reference) const = 0;
  virtual bool IsWithin(const QRNObjectREFR* reference) const = 0;
  // Radians.
  virtual float GetHeading() const = 0;
  virtual const QRNPoint3* GetPosition() const = 0;
  virtual QRNObjectCELL* GetInteriorCell() const = 0;
  virtual QRNWorldSpace* GetWorldSpace() const = 0;
  virtual float GetRadius() const = 0;
  virtual bool TestTargetBase() const = 0;
  virtual bool UsesHeading() const = 0;
  virtual bool IsNearDestination() const = 0;
  // Radians.
  virtual float GetAngleTolerance() const = 0;
  virtual bool GetWorldLocation(VLTWorldLocation& out) const = 0;
  virtual bool HasPoint() const = 0;
  virtual QXPointerHandle<QRNObjectREFR> GetReferenceHandle() const = 0;
  virtual bool IsValid() const = 0;
  virtual const char* GetTypeName() const = 0;
};

// The base of the three kinds: the shared same-space rule (two interior
// cells must be the same cell; otherwise the worldspaces must be equal).
class VLTAIWorldLocation : public IAIWorldLocation {
 public:
  bool IsInSameSpace(const QRNObjectREFR* reference) const override;
};

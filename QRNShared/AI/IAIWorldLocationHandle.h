#pragma once
// IAIWorldLocationHandle: something that can name an AI world location for an
// actor at run time (a package location, a package datum of a place or a
// target). UI thread.

class IAIWorldLocation;
class PackageLocation;
class VLTPackageDataList;
class QRNObjectREFR;

// What a location is resolved for: the actor and the package data list of
// the package it runs (null when the package has none).
struct AIWorldLocationContext {
  QRNObjectREFR* m_actor = nullptr;
  const VLTPackageDataList* m_packageData = nullptr;
};

class IAIWorldLocationHandle {
 public:
  virtual ~IAIWorldLocationHandle() = default;
  // A new world location the caller owns, or null.
  virtual IAIWorldLocation* CreateWorldLocation(const AIWorldLocationContext& context) = 0;
  // The package location behind this handle; null by default.
  virtual PackageLocation* GetPackageLocation() { return nullptr; }
};

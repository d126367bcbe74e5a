#pragma once
// QXPerforce::FileInfo: what the depot says of one file, read from the
// client's "fstat" lines.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/QXPerforce.h"

class QXPerforce::FileInfo {
 public:
  // Fills the fields from "fstat" lines; false when no depot file is named.
  bool Parse(const std::string& status);

  // Opened in this workspace: when mapped, the open-here byte; otherwise
  // whether the file is open for add.
  bool IsOpenedHere() const { return mapped != 0 ? openHere != 0 : ownAction == kAdd; }
  bool HasOtherCheckouts() const { return !otherCheckouts.empty(); }
  // Visits the other checkouts in order until functor answers other than 1.
  void ForEachOtherCheckout(IForEachOtherCheckoutFunctor& functor) const;

  std::string depotFile;
  int32_t headRevision = 0;
  uint32_t headAction = kNone;
  std::vector<OtherCheckout> otherCheckouts;
  uint8_t mapped = 0;
  std::string clientFile;
  int32_t haveRevision = 0;
  uint8_t openHere = 0;
  uint32_t ownAction = kNone;
  std::string change;
  std::string actionOwner;
  uint8_t unresolved = 0;
};

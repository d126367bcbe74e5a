#pragma once
// VLTLocationRefType: the location reference type (form type 5, record
// LCRT): a keyword that a reference carries in its extra data to mark it as
// a special reference of its location (a boss, a map marker). Record, copy
// and dialog are the keyword's. UI thread only.

#include <vector>

#include "QRNShared/QRNForms/Character/VLTKeyword.h"

class QRNObjectREFR;

class VLTLocationRefType : public VLTKeyword {
 public:
  VLTLocationRefType();
  // Resets the colour.
  ~VLTLocationRefType() override;

  // Nothing to resolve: marks the form initialised.
  void InitItem() override;

  // Appends every reference whose location reference type is this one: the
  // data handler's interior cells, then each worldspace's persistent cell and
  // cells; in each cell from the last reference to the first.
  void CollectUsers(std::vector<QRNObjectREFR*>& references) const;
};

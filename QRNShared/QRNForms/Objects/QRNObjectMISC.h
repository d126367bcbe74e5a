#pragma once
// QRNObjectMISC: a miscellaneous item. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"

class QRNObjectMISC : public QRNKeptBoundObject {
 public:
  QRNObjectMISC() : QRNKeptBoundObject(kFormTypeMISC) {}
};

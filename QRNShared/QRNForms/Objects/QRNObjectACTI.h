#pragma once
// QRNObjectACTI: an activator. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class QRNObjectACTI : public QRNBoundObject {
 public:
  QRNObjectACTI() : QRNBoundObject(kFormTypeACTI) {}
};

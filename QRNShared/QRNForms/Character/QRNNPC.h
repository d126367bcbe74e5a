#pragma once
// QRNNPC: a non-player character (the built-in player among them). This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class QRNNPC : public QRNBoundObject {
 public:
  QRNNPC() : QRNBoundObject(kFormTypeNPC_) {}
};

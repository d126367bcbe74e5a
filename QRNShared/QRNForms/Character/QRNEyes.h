#pragma once
// QRNEyes: eyes of a race or NPC (with a full name). This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"

class QRNEyes : public QRNKeptBoundObject {
 public:
  QRNEyes() : QRNKeptBoundObject(kFormTypeEYES) {}
};

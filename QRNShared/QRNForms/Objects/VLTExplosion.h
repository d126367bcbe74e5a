#pragma once
// VLTExplosion: an explosion. This is the part the built-in forms need; the record is
// kept as read until the class reads its own sub-records.

#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"

class VLTExplosion : public QRNKeptBoundObject {
 public:
  VLTExplosion() : QRNKeptBoundObject(kFormTypeEXPL) {}
};

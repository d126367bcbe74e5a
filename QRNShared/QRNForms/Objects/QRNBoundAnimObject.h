#pragma once
// QRNBoundAnimObject: a bound object whose references are animated (doors,
// lights, activators, containers, furniture, actors). It only answers that it
// is one.

#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class QRNBoundAnimObject : public QRNBoundObject {
 public:
  explicit QRNBoundAnimObject(uint8_t formType) : QRNBoundObject(formType) {}

  bool IsBoundAnimObject() const override { return true; }
};

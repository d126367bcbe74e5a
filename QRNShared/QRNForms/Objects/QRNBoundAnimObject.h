#pragma once
// QRNBoundAnimObject: a bound object whose references are animated (doors,
// lights, activators, containers, furniture, actors). It answers that it is
// one, and reloads its references whenever it has a reference list.

#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class QRNBoundAnimObject : public QRNBoundObject {
 public:
  explicit QRNBoundAnimObject(uint8_t formType) : QRNBoundObject(formType) {}

  bool IsBoundAnimObject() const override { return true; }
  bool SetModelAndReload(const char* path) override {
    if (HasReferenceList()) {
      ReloadWithModel(path);
    } else {
      SetModelPath(path);
    }
    return true;
  }
};

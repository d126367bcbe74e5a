#pragma once
// QRNKeptBoundObject: the bound object of a type whose own class is not
// built yet. It keeps its record exactly as read (QRNTKeptRecordForm) and
// reads from it only what other code asks of such an object: the bounds and
// single words of its kept sub-records (a light's flags, a projectile's flag
// word). The placeholder factory of every bound-object type creates it.

#include <cstddef>
#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"

class QRNKeptBoundObject : public QRNTKeptRecordForm<QRNBoundObject> {
 public:
  explicit QRNKeptBoundObject(uint8_t formType) { SetFormType(formType); }

  // Keeps the record as read, remembers the file's byte order and reads the bounds from OBND.
  bool Load(QRNFile* file) override;
  // The kept record carries its own OBND.
  void SaveObjectBounds() override {}

  bool GetKeptWord(uint32_t code, uint32_t offset, uint32_t* value) const override;
  uint8_t GetKeptByte(uint32_t code, uint32_t offset) const override;
  uint32_t CountKeptSubRecords(uint32_t code) const override;
  // The data of the first kept sub-record of that code and its size; null without one.
  const uint8_t* GetKeptSubRecord(uint32_t code, uint32_t* size) const { return FindKeptSubRecord(code, size); }

  // Packed in the kept record store like the placeholder forms (a large load holds many).
  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  bool m_readSwapped = false;  // the kept sub-records are in the other byte order
};

#pragma once
// QRNObjectREFR: a placed reference: base object, parent cell, position and
// rotation, persistence. Others hold it through a handle (QXPointerHandle);
// the cell that holds it destroys it through Release. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXSystem/QXHandleRefObject.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectCELL;

struct QRNPoint3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

class QRNObjectREFR : public QRNPlaceholderForm, public QXHandleRefObject {
 public:
  explicit QRNObjectREFR(uint8_t formType = kFormTypeREFR);
  ~QRNObjectREFR() override;

  // Gives up the handle and destroys the reference (the owner's release).
  // Deleting a reference directly gives up its handle too.
  static void Release(QRNObjectREFR* reference);

  const QRNObjectREFR* AsReferenceConst() const override { return this; }
  QRNObjectREFR* AsReference() override { return this; }

  QRNForm* GetBaseObject() const { return m_baseObject; }
  void SetBaseObject(QRNForm* object) { m_baseObject = object; }
  QRNObjectCELL* GetParentCell() const { return m_parentCell; }
  void SetParentCell(QRNObjectCELL* cell) { m_parentCell = cell; }
  const QRNPoint3& GetPosition() const { return m_position; }
  void SetPosition(const QRNPoint3& position) { m_position = position; }
  const QRNPoint3& GetAngle() const { return m_angle; }
  void SetAngle(const QRNPoint3& angle) { m_angle = angle; }

  bool IsPersistent() const { return (GetFlags() & kFlagPersistent) != 0; }
  // Sets or clears the persistent flag 0x400; a reference that stops being persistent is marked altered.
  void SetPersistent(bool persistent);
  // Whether the built-in rules demand persistence: none of them is known to
  // this class yet, so only the users test (withUsers) can answer true.
  bool RequiresPersistence(bool withUsers) const;
  // Whether the base object carries the distant-LOD flag 0x8000.
  bool BaseObjectHasDistantLOD() const;
  bool HasDistantLOD() const { return (GetFlags() & kFlagDistantLOD) != 0; }
  void SetHasDistantLOD(bool set);

  // The reference's handle, made on first request.
  void GetHandle(QXPointerHandle<QRNObjectREFR>& out);
  void DestroyHandle();

 private:
  QRNForm* m_baseObject = nullptr;
  QRNObjectCELL* m_parentCell = nullptr;
  QRNPoint3 m_position;
  QRNPoint3 m_angle;
};

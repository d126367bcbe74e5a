#pragma once
// QRNObjectREFR: a placed reference: base object, parent cell, position and
// rotation, persistence, and its loaded 3D with the model loader's 3D state.
// Others hold it through a handle (QXPointerHandle); the cell that holds it
// destroys it through Release. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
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

  // ---- 3D ----
  // The model loader's 3D state: 0 never queued, 1 queued, 2 loaded, 3 cancelled.
  uint8_t Get3DState() const { return m_3DState; }
  void Set3DState(uint8_t state) { m_3DState = state; }
  NiAVObject* Get3D() const { return m_3D; }
  // Replaces the loaded 3D (null drops it).
  void Set3D(NiAVObject* node, bool flag);
  // Builds the 3D from the base object's model now (the error model where it
  // is missing) and keeps it; the 3D, or null without a model.
  virtual NiAVObject* Load3D();
  // Moves the 3D to the reference's position, rotation (Z) and scale.
  void Update3DPosition();
  // Whether the reference wants 3D: it is not deleted and its base object has a model path.
  bool WantsLoad3D() const;
  // Queues the 3D with the model loader at priority (loads it now without one); nothing when deleted.
  void QueueLoad3D(uint32_t priority);
  bool IsDisabled() const { return m_disabled; }
  void SetDisabled(bool disabled) { m_disabled = disabled; }
  // Whether the editor keeps the reference's 3D hidden (hidden stays hidden when markers are shown).
  bool IsEditorHidden() const { return m_editorHidden; }
  void SetEditorHidden(bool hidden) { m_editorHidden = hidden; }
  // 0 when the reference passes the collectibility test; else bits: 1 missing
  // or deleted, 2 base object not a static, 16 base object is a marker.
  uint32_t GetCollectibility() const;
  // True for the kind of reference whose 3D the cell keeps outside its node tree (none yet).
  bool IsHeldOutsideCellNodes() const { return false; }
  bool HasNPCBase() const;
  // Whether the form is one of the built-in marker statics.
  static bool IsMarkerBaseObject(const QRNForm* base);
  bool IsFurniture() const;
  float GetScale() const { return m_scale; }
  void SetScale(float scale) { m_scale = scale; }

  // The reference's handle, made on first request.
  void GetHandle(QXPointerHandle<QRNObjectREFR>& out);
  void DestroyHandle();

 private:
  QRNForm* m_baseObject = nullptr;
  QRNObjectCELL* m_parentCell = nullptr;
  QRNPoint3 m_position;
  QRNPoint3 m_angle;
  float m_scale = 1.0f;
  NiPointer<NiAVObject> m_3D;
  uint8_t m_3DState = 0;
  bool m_disabled = false;
  bool m_editorHidden = false;
};

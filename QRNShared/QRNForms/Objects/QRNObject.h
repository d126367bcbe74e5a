#pragma once
// QRNObject: a form that references can use as their base object. It keeps
// the list of the references whose 3D was built from it (appended at the end;
// the count is raised by every add, also one without a reference, which makes
// no node) and answers the marker and rotation questions of the render window.
// UI thread.

#include <cstdint>
#include <memory>

#include "QRNShared/QRNForms/QRNForm.h"

class NiAVObject;
class QRNObjectREFR;

// One reference whose 3D was built from the object.
struct QRNObjectReferenceNode {
  QRNObjectREFR* m_reference = nullptr;
  QRNObjectReferenceNode* m_previous = nullptr;
  QRNObjectReferenceNode* m_next = nullptr;
};

class QRNObject : public QRNForm {
 public:
  // Form IDs of the built-in statics the object answers for.
  static constexpr uint32_t kDoorMarkerID = 0x1;
  static constexpr uint32_t kTravelMarkerID = 0x2;
  static constexpr uint32_t kNorthMarkerID = 0x3;
  static constexpr uint32_t kPlaneMarkerID = 0x17;
  static constexpr uint32_t kRoomMarkerID = 0x1F;
  static constexpr uint32_t kPortalMarkerID = 0x20;
  // Form flag of a form shown as a marker.
  static constexpr uint32_t kFlagMarker = 0x800000;
  // Size of every path the path operations write, terminator included.
  static constexpr uint32_t kPathSize = 260;

  QRNObject() = default;
  // Frees every node of the reference list.
  ~QRNObject() override;
  QRNObject(const QRNObject&) = delete;
  QRNObject& operator=(const QRNObject&) = delete;

  bool IsObject() const override { return true; }
  virtual bool IsBoundAnimObject() const { return false; }
  // The water form the object stands for; null for every object class.
  virtual QRNForm* GetWaterForm() const { return nullptr; }
  virtual bool IsAutoCalc() const { return false; }
  virtual void SetAutoCalc(bool /*autoCalc*/) {}
  // Drops a reference (or, for null, one count) from the reference list.
  virtual void RemoveReference(QRNObjectREFR* reference);
  // Marker flag, texture sets, idle markers, "EditorMarker.NIF" activators and lights without a model.
  virtual bool IsMarker() const;
  // The built-in "PlaneMarker", "RoomMarker" and "PortalMarker" statics.
  virtual bool IsPlaneRoomOrPortalMarker() const;
  // Told that a reference's 3D made from this object is going (trees hand it to the tree manager).
  virtual void ReleaseSceneNode(NiAVObject* /*node*/) {}
  // Gives the object's loaded references its model again after an edit;
  // always true. Objects without a model of their own have nothing to reload.
  virtual bool Reload3D() { return true; }

  // ---- Reference list ----
  // Appends reference (no node for null, and none for "DoorMarker" and
  // "TravelMarker", which can have very many references); the count rises either way.
  void AddReference(QRNObjectREFR* reference);
  // The list's count; 0 before the first add.
  uint32_t GetReferenceCount() const { return m_referenceCount; }
  // The references that have a node, in the order they were added.
  const QRNObjectReferenceNode* GetFirstReferenceNode() const { return m_firstReference; }
  // Whether reference has a node in the list.
  bool IsReferenceListed(const QRNObjectREFR* reference) const;
  bool HasReferenceList() const { return m_hasReferenceList; }

  // Whether references may turn about axis (0, 1, 2 = x, y, z): only about z
  // for "NorthMarker" and actor bases.
  bool CanRotateAboutAxis(uint32_t axis) const;

  // ---- Paths (each output holds kPathSize bytes, terminator included) ----
  // The reference's model override, else the owner's biped model, else the
  // form's model path; an NPC gives its race's skeleton.
  virtual void GetModelPathForReference(const QRNObjectREFR* reference, char* out) const;
  // "<model path>.<scale with two decimals>".
  void GetScaledCopyName(const QRNObjectREFR* reference, char* out) const;
  // "Data\Meshes\<model path>.Dm".
  void GetDirectionalCopyName(const QRNObjectREFR* reference, char* out) const;
  // "Data\Meshes\<scaled copy name>Dm".
  void GetScaledDirectionalCopyName(const QRNObjectREFR* reference, char* out) const;
  // "Data\Meshes\<model path less its extension>_lod_flat.NIF".
  void GetFlatLODPath(const QRNObjectREFR* reference, char* out) const;
  // "Data\Meshes\<model path less its extension>" + suffix: the last four
  // characters (the extension) are replaced; a path of four characters or
  // fewer keeps them and gets the suffix appended. Cut at kPathSize - 1.
  void GetLODPath(const QRNObjectREFR* reference, const char* suffix, char* out) const;

 private:
  bool IsBuiltInCountOnly() const;

  QRNObjectReferenceNode* m_firstReference = nullptr;  // owned, with the nodes linked from it
  QRNObjectReferenceNode* m_lastReference = nullptr;
  uint32_t m_referenceCount = 0;
  bool m_hasReferenceList = false;
};

// The object name of the first registered form factory, in form-type order,
// whose Object Window category is category; "UNKNOWN" when none has it or the
// factories are not set up. The Object Window keys its expanded branches by it.
const char* GetCategoryObjectName(uint32_t category);

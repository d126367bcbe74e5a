#pragma once
// QRNBoundObject: a QRNObject with object bounds (OBND), a count of the
// references that use it as their base and the list of cells it is used in.
// The full name and model path (relative to "Meshes\") are the ones the
// built-in forms and the classes still kept as read set by code.
//
// The placeholder factory of every bound-object type (IsBoundObjectType)
// creates a QRNKeptBoundObject, which keeps its record as read, so that
// references loaded from a file find a bound object as their base while the
// type's own class is not built.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/QRNForms/Objects/QRNCellUseList.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFixedString.h"

class NiAVObject;
class NiNode;
class INISettingCollection;
template <class Collection>
class SettingT;

// The INI setting the bounds fix reads (defined in QRNBoundObjectBounds.cpp):
// "bCheckOutOnBoundFix:General" makes every model update the bounds and
// check the object out when they change.
namespace QRNBoundObjectSettings {
extern SettingT<INISettingCollection> bCheckOutOnBoundFix;
}  // namespace QRNBoundObjectSettings

class ContainerItemExtra;
class QRNContainer;

class QRNBoundObject : public QRNObject, public QRNCellUseList {
 public:
  explicit QRNBoundObject(uint8_t formType) { SetFormType(formType); }
  ~QRNBoundObject() override;

  bool IsBoundObject() const override { return true; }
  // Reads the current OBND sub-record (12 bytes, six i16 in the file's byte order).
  void LoadObjectBounds(QRNFile* file) override;
  // Appends OBND with the six values in the save's byte order.
  void SaveObjectBounds() override;

  // ---- Reference use ----
  // The references of the loaded cells whose base object this is, each
  // once, deleted ones and dialogs' working copies left out. Only QRNObjectREFR::UpdateBaseUse changes it (under its
  // lock), so that every way a reference joins, leaves, changes its base or
  // is deleted keeps it; readers get it in constant time.
  uint32_t AddReferenceUse() { return ++m_referenceUses; }
  uint32_t RemoveReferenceUse() { return m_referenceUses > 0 ? --m_referenceUses : 0; }
  uint32_t GetReferenceUseCount() const { return m_referenceUses; }
  uint32_t GetPlacedReferenceCount() const override { return m_referenceUses; }
  // The name and model path the built-in forms and the classes kept as read
  // hold; a class with a full-name or model component answers from it.
  const char* GetFullName() const override { return Text(m_fullName); }
  virtual void SetFullName(const char* name) { m_fullName.AssignCaseSensitive(name != nullptr ? name : ""); }
  void GetModelPath(QXString& path) const override { path = Text(m_modelPath); }
  virtual const char* GetModelPathText() const { return Text(m_modelPath); }
  virtual void SetModelPath(const char* path) { m_modelPath.AssignCaseSensitive(path != nullptr ? path : ""); }
  bool HasModel() const { return GetModelPathText()[0] != '\0'; }

  // Whether forms of the type are bound objects (placeable in a cell).
  static bool IsBoundObjectType(uint8_t formType);
  // The first 32-bit word of the kept DATA sub-record (a projectile's flag
  // word); 0 when there is none or it is shorter than 4 bytes.
  uint32_t GetKeptDataWord() const;

 protected:
  // For QRNTKeptRecordForm, whose subclass sets the form type.
  QRNBoundObject() = default;

 private:
  static const char* Text(const QXFixedString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

  QXFixedString m_fullName;
  QXFixedString m_modelPath;
  uint32_t m_referenceUses = 0;

 public:
  // ---- Object bounds (QRNBoundObjectBounds.cpp) ----
  // Six i16 in model units relative to the model's origin: min x, y, z, max
  // x, y, z. Unset when min x is -32768, empty when all six are 0 (the start).
  static constexpr int16_t kBoundUnset = -32768;
  int16_t GetBound(uint32_t index) const { return index < 6 ? m_bounds[index] : 0; }
  void SetBounds(const int16_t (&bounds)[6]);
  void ResetBounds();
  void CopyBounds(const QRNBoundObject* other);
  // Half the length of (min - max).
  float GetBoundRadius() const;
  // Recomputes the bounds from a loaded model (only when they are unset or
  // empty, or "bCheckOutOnBoundFix:General" is on; without that setting the
  // record keeps the OBND it was read with): the triangle geometry
  // under node carried through the transforms below the root; MODELS warning
  // and no change when a value leaves -32768..32767. Nothing for null.
  void UpdateBoundsFromModel(NiAVObject* node);
  // Refits the bounds to the model (the Object Window's command): a
  // temporary reference loads the 3D, the bounds are reset and computed from
  // it, and the form is checked out when they changed. UI thread.
  void RecalculateBounds();
  // Loads the 3D of a temporary reference of this object, calls visit with
  // its root (null when none loaded) and destroys the reference. UI thread.
  void VisitTemporaryReference3D(void (*visit)(QRNBoundObject* object, NiAVObject* root, void* context),
                                 void* context);
  // Whether "Data\Meshes\" + model path less its extension + "_lod.NIF"
  // exists; when not and report is set, a MODELS warning names it.
  bool HasLODMesh(bool report) const;

 private:
  int16_t m_bounds[6] = {};
  // The OBND as read, written back while the bounds in use are only those a
  // loaded model gave an object without bounds (no fix, no edit).
  int16_t m_recordBounds[6] = {};
  bool m_keepsRecordBounds = false;
  bool m_boundsRead = false;  // the bounds are the OBND of the form's record

 public:
  // ---- Kept sub-records read by the classes still kept as read ----
  // A bound object that reads its own record keeps none: these answer as for
  // a missing sub-record; QRNKeptBoundObject answers from its record.
  // The 32-bit word at offset in the first kept sub-record of that code (the
  // file's byte order undone); false when there is none or it is too short.
  virtual bool GetKeptWord(uint32_t code, uint32_t offset, uint32_t* value) const;
  // The byte at offset of the first kept sub-record of that code; 0 without one.
  virtual uint8_t GetKeptByte(uint32_t code, uint32_t offset) const;
  // How many kept sub-records have that code.
  virtual uint32_t CountKeptSubRecords(uint32_t code) const;

  // ---- Loot ----
  // Adds what the object gives as loot at level to collection: an item that
  // can be carried itself (count 1, with a copy of extra when it has
  // content): armour without form flag 0x10, books, ingredients, misc items,
  // potions and notes, carried lights, weapons and ammunition unless their
  // own flags forbid it; a leveled item list what it calculates at level;
  // other objects nothing.
  virtual void AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra);
  // AddToContainer of a bound object; also the leveled lists whose class is no
  // QRNBoundObject. Nothing for a null or unbound form.
  static void AddToContainerOf(QRNForm* object, QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra);

  // ---- Voice types ----
  // Appends the voice types the object can speak with, each only when it is
  // not listed yet: an actor its template's (when it takes the template's
  // traits) or its own, a talking activator its own, a levelled character
  // those of every entry; other objects none.
  void CollectVoiceTypes(std::vector<QRNForm*>& voiceTypes) const {
    std::vector<const QRNBoundObject*> asked;
    CollectVoiceTypesOnce(voiceTypes, asked);
  }
  // The step of CollectVoiceTypes: asked holds the objects asked already in
  // this collection, so that a template or list chain that comes back ends.
  virtual void CollectVoiceTypesOnce(std::vector<QRNForm*>& voiceTypes, std::vector<const QRNBoundObject*>& asked) const {
    static_cast<void>(voiceTypes);
    static_cast<void>(asked);
  }
 public:
  // A light's flags (QRNObjectLIGH answers its own; a light kept as read
  // the word at offset 12 of its DATA); 0 for other objects.
  virtual uint32_t GetLightFlags() const;

  // ---- A reference's 3D (QRNBoundObject3D.cpp) ----
  // The 3D a reference shows (null: the object without a reference); what a
  // class builds in place of its model's clone goes here.
  virtual NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference);
  // A clone (copy set: "COPY", else "CLONE") of the model, the reference
  // added to the reference list. A reference scale other than 1 registers the
  // scaled model once in the model database under GetScaledCopyName, which
  // later references of that scale clone; a scale of 0 is reported (MODELS)
  // at each build and taken as 1. The root comes visible, untransformed and
  // unparented; null without a model.
  NiPointer<NiAVObject> Clone3D(QRNObjectREFR* reference, bool copy);
  // The root of the model for reference: its scaled copy in the model
  // database when there is one, else the model path demanded.
  NiPointer<NiNode> Load3D(const QRNObjectREFR* reference);
  // The 3D of an object shown by a marker model ("Meshes\" + modelFile,
  // demanded with the default arguments): a clone at the uniform scale, named
  // nodeName when given, put under a new fade node when it is not a node,
  // its bounds taken into this object's, and named with the editor ID. Null
  // when the model is missing.
  NiPointer<NiNode> CreateMarker3D(const char* nodeName, const char* modelFile, float scale);
  // Scaled copies registered and reused since start-up.
  static uint32_t GetScaledCopiesMade();
  static uint32_t GetScaledCopiesReused();

  // ---- Loaded references ----
  // Re-applies the object's model to the references of its reference list
  // (those whose 3D was built from it, in a cell or not): each drops its 3D,
  // is attached again through the world manager and waits for its model; the
  // new 3D keeps the old one's hidden state and a selected reference's box,
  // its collision is marked for update. A nested call does nothing. Nothing
  // without a world manager. UI thread.
  void ReloadReferences3D();
  // Takes path as the model. With references listed or shown, the bounds are emptied
  // first and the references reloaded, so that the model they load gives the
  // object its bounds again; without, only the path changes. Always true.
  virtual bool SetModelAndReload(const char* path);
  // SetModelAndReload with the current model path.
  bool Reload3D() override;

 protected:
  // The reload of SetModelAndReload: path set, bounds emptied, references reloaded.
  void ReloadWithModel(const char* path);
};

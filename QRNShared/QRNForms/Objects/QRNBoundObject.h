#pragma once
// QRNBoundObject: the base of the object forms that can be placed in a cell,
// as far as the built-in forms need it: a full name and a model path
// (relative to "Meshes\"). The record itself is kept as read until the class
// reads its own sub-records, so these fields are set only by code. Its
// cell-use list counts the references to it that cells hold.
//
// The placeholder factory of every bound-object type (IsBoundObjectType)
// creates this class, so that references loaded from a file find a bound
// object as their base while the type's own class is not built.

#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNCellUseList.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFixedString.h"

class NiAVObject;

class ContainerItemExtra;
class QRNContainer;

class QRNBoundObject : public QRNPlaceholderForm, public QRNCellUseList {
 public:
  explicit QRNBoundObject(uint8_t formType) : QRNPlaceholderForm(formType) {}

  bool IsBoundObject() const override { return true; }
  bool IsObject() const override { return true; }
  const char* GetFullName() const override { return Text(m_fullName); }
  void SetFullName(const char* name) { m_fullName.AssignCaseSensitive(name != nullptr ? name : ""); }
  void GetModelPath(QXString& path) const override { path = Text(m_modelPath); }
  const char* GetModelPathText() const { return Text(m_modelPath); }
  void SetModelPath(const char* path) { m_modelPath.AssignCaseSensitive(path != nullptr ? path : ""); }
  bool HasModel() const { return m_modelPath.GetLength() > 0; }

  // Keeps the record as read and remembers the file's byte order.
  bool Load(QRNFile* file) override;
  // Whether forms of the type are bound objects (placeable in a cell).
  static bool IsBoundObjectType(uint8_t formType);
  // The first 32-bit word of the kept DATA sub-record (a projectile's flag
  // word); 0 when there is none or it is shorter than 4 bytes.
  uint32_t GetKeptDataWord() const;

 private:
  static const char* Text(const QXFixedString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

  QXFixedString m_fullName;
  QXFixedString m_modelPath;
  bool m_readSwapped = false;  // the kept sub-records are in the other byte order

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
  // empty, or "bCheckOutOnBoundFix:General" is on): the triangle geometry
  // under node carried through the transforms below the root; MODELS warning
  // and no change when a value leaves -32768..32767. Nothing for null.
  void UpdateBoundsFromModel(NiAVObject* node);

 private:
  int16_t m_bounds[6] = {};

 public:
  // ---- Kept sub-records read by the classes still kept as read ----
  // The 32-bit word at offset in the first kept sub-record of that code (the
  // file's byte order undone); false when there is none or it is too short.
  bool GetKeptWord(uint32_t code, uint32_t offset, uint32_t* value) const;
  // The byte at offset of the first kept sub-record of that code; 0 without one.
  uint8_t GetKeptByte(uint32_t code, uint32_t offset) const;
  // How many kept sub-records have that code.
  uint32_t CountKeptSubRecords(uint32_t code) const;
 public:
  // Told that a reference's 3D made from this object is going: nothing for
  // most objects (a tree would hand the node to the tree manager).
  virtual void Release3D(NiAVObject* /*node*/) {}

  // ---- Loot ----
  // Form flag of an item the player cannot take.
  static constexpr uint32_t kFlagNonPlayable = 0x4;
  // Adds what the object gives as loot at level to collection: a playable
  // loose inventory item itself (count 1, with a copy of extra when it has
  // content), a leveled item list what it calculates at level; other objects nothing.
  virtual void AddLoot(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra);
  // AddLoot of a bound object; also the leveled lists whose class is no
  // QRNBoundObject. Nothing for a null or unbound form.
  static void AddLootOf(QRNForm* object, QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra);
 public:
  // A light's flags: the word after time, radius and colour in its DATA
  // (bit 0: lights no water; 0x400: the end distance cap applies); 0 for
  // other objects and lights without DATA.
  uint32_t GetLightFlags() const;

  // ---- Loaded references ----
  // Re-applies the object's model to its references that have 3D in the
  // cells that hold them: each drops its 3D and is attached again through
  // the world manager. Nothing without a world manager. UI thread.
  void UpdateReferences3D();
};

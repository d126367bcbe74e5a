#pragma once
// MRScript::HandlePolicy: the editor's object handle policy. A handle is
// built from form IDs: bits 0-31 a form ID, bits 32-47 an alias ID, an
// item's unique ID or 0xFFFF, bit 48 set for an item inside a container,
// bits 49-63 zero.
//   empty handle:  form ID 0, high word 0x0000FFFF
//   form handle:   the form's ID, high word 0x0000FFFF
//   alias handle:  the owning quest's ID, high word the alias ID (0-0xFFFE)
//   item handle:   the container reference's ID (from the item's unique-ID
//                  extra), high word 0x00010000 plus the item's unique ID
// Object type IDs: 0 any form, 1-134 form types, 136 any quest alias, 137 a
// reference alias, 138 a location alias; objects handed in and out are
// QRNForm pointers for form types and VLTBaseAlias pointers for alias types.
// Stateless: handles are never registered, so a deleted form simply makes
// lookups through its handles answer null. UI thread (form look-ups take the
// form map's read lock).

#include <cstdint>

#include "QXScript/IObjectHandlePolicy.h"

class QRNForm;

namespace MRScript {

class HandlePolicy : public QXScript::IObjectHandlePolicy {
 public:
  static constexpr QXScript::ObjectHandle kEmptyHandle = 0x0000FFFF00000000ull;
  static constexpr uint32_t kTypeAnyForm = 0;
  static constexpr uint32_t kTypeLastForm = 134;
  static constexpr uint32_t kTypeAnyAlias = 136;
  static constexpr uint32_t kTypeRefAlias = 137;
  static constexpr uint32_t kTypeLocAlias = 138;

  HandlePolicy() = default;
  ~HandlePolicy() override = default;

  bool IsHandleOfType(uint32_t typeID, QXScript::ObjectHandle handle) const override;
  // Every handle: the editor holds all its forms.
  bool IsHandleLoaded(QXScript::ObjectHandle handle) const override;
  QXScript::ObjectHandle GetEmptyHandle() const override { return kEmptyHandle; }
  // Alias types take a VLTBaseAlias (one without a quest gets the empty
  // handle); any other type a QRNForm, whose item handle is answered when it
  // is a reference with a unique ID. The type is not checked against the object.
  QXScript::ObjectHandle GetHandleForObject(uint32_t typeID, const void* object) const override;
  bool IsReferenceHandle(QXScript::ObjectHandle handle) const override;
  // The form handle of a reference's or an item's base object (an NPC base
  // resolved through its script templates); the empty handle for none.
  QXScript::ObjectHandle GetBaseObjectHandle(QXScript::ObjectHandle handle) const override;
  QXScript::ObjectHandle GetSubstituteHandle(QXScript::ObjectHandle handle) const override;
  // The QRNForm or VLTBaseAlias; null for items, missing objects and a handle of another type.
  void* GetObjectForHandle(uint32_t typeID, QXScript::ObjectHandle handle) const override;
  // Handles are not counted: both do nothing.
  void PersistHandle(QXScript::ObjectHandle handle) override;
  void ReleaseHandle(QXScript::ObjectHandle handle) override;
  // "None", "Item 3 in container Chest (00012345)", "Guard (00012345)",
  // "alias Boss on quest MQ01 (00012345)" ...; the missing part is named "<NULL ...>".
  void DescribeHandle(QXScript::ObjectHandle handle, QXFixedString& text) const override;

  // The parts of a handle.
  static uint32_t GetFormID(QXScript::ObjectHandle handle) { return uint32_t(handle); }
  static uint16_t GetAliasID(QXScript::ObjectHandle handle) { return uint16_t(handle >> 32); }
  static bool IsItemHandle(QXScript::ObjectHandle handle) { return ((handle >> 48) & 1u) != 0; }
  // Bits 49-63 set with bit 48 clear: no handle the policy makes.
  static bool IsUnknownHandle(QXScript::ObjectHandle handle) { return (handle >> 48) != 0 && !IsItemHandle(handle); }
  static QXScript::ObjectHandle MakeFormHandle(uint32_t formID) { return kEmptyHandle | formID; }

 private:
  // The base object of the item an item handle names, or null.
  static QRNForm* FindItemBaseObject(QXScript::ObjectHandle handle);
};

}  // namespace MRScript

#pragma once
// IPackageData: one named, typed value of a template package (which reference
// to travel to, how far to wander, ...). A datum loads and saves its own
// sub-records inside the package record, copies and compares itself,
// resolves its form IDs after loading, keeps the form-user bookkeeping of the
// forms it names and renders its value as text. Made by type name through
// the package data factory (RegisterAIProcedureTypes). UI thread.

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXPointerHandle.h"

#include <cstdint>

class QRNFile;
class QRNForm;
class QRNObjectREFR;

class IPackageData {
 public:
  virtual ~IPackageData() = default;
  // Resolves form IDs after all files are loaded.
  virtual void InitItem(QRNForm* /*owner*/) {}
  // ANAM (the type name) and the value sub-records, in the save's byte order.
  virtual void Save() const = 0;
  // From the sub-record after the current one on: the optional name (BNAM)
  // and public flag (PNAM), then the value. The file stays on the last
  // sub-record read, so the owner's loop moves on from there.
  virtual void Load(QRNFile* file) = 0;
  // Copies the value (never the name) from a datum of the same class.
  virtual void CopyFrom(const IPackageData* /*other*/) {}
  // True when the names (flags ignored), the classes or the values differ.
  virtual bool IsDifferent(const IPackageData* other) const = 0;
  virtual bool IsValid() const = 0;
  // A place or target derived from the package's interrupt takes handle.
  virtual void SetInterruptReference(int32_t /*targetIndex*/, int32_t /*locationIndex*/,
                                     const QXPointerHandle<QRNObjectREFR>& /*handle*/) {}
  virtual void AddFormUsers(QRNForm* /*package*/) {}
  virtual void RemoveFormUsers(QRNForm* /*form*/) {}
  virtual void RemoveFormReferences(QRNForm* /*form*/) {}
  virtual bool CheckFormReferences(QRNForm* /*form*/, const QRNFormList* /*list*/) { return true; }
  virtual void ReportFormReferences(QRNForm* /*form*/, const QRNFormList* /*list*/, QXString& /*text*/) {}
  virtual void GetValueText(QXString& text, const QRNForm* owner) const = 0;
  virtual const QXFixedString& GetTypeName() const = 0;
  virtual bool IsNearPackageStart() const { return false; }

  // The name and public flag as loaded (the package keeps them in its info list).
  virtual const QXFixedString& GetName() const = 0;
  virtual bool IsPublic() const = 0;
};

#pragma once
// IPackageOwner: what package locations and targets ask of the form that owns
// them: the aliases of its quest, its interrupt override and the names of its
// package data. Only packages answer; for any other owner (a faction's vendor
// location, a form without such data) AsPackageOwner gives null and the
// callers print their fallback texts. UI thread.

#include <cstdint>

class QRNForm;
class QXString;

class IPackageOwner {
 public:
  virtual ~IPackageOwner() = default;
  // False when the package has no quest; else true, with name the alias's
  // name, empty when the quest has no alias of that ID.
  virtual bool GetQuestAliasName(int32_t aliasID, QXString& name) const = 0;
  // The package's interrupt override, 0 for none.
  virtual int32_t GetInterruptOverride() const = 0;
  // False when the package has no custom data; else true, with name the
  // datum's name, empty when its data list has no datum of that unique ID.
  virtual bool GetPackageDataName(uint8_t uniqueID, QXString& name) const = 0;
};

// The owner as a package; null for null and for every form that is no package.
const IPackageOwner* AsPackageOwner(const QRNForm* owner);
// Warns when owner is a package whose interrupt override is not entryOverride,
// the one the interrupt reference entry named name derives from.
void CheckInterruptReferenceOverride(const QRNForm* owner, const char* name, int32_t entryOverride);
// Warns "Unable to find Package <part> <what> (id) on owner object ..." with
// the owner's editor ID, else its form ID (0 for no owner).
void ReportMissingPackageForm(const char* part, const char* what, uint32_t id, const QRNForm* owner);

#pragma once
// CheckInPassServices: the pass-level operations of the editor's version
// control that the string-ID tools (tagification and delocalisation) run a
// master file through, next to the per-form operations of
// QRNVersionControlServices (side files, writing one form into the master).
// The editor's version-control code installs one object; without one the
// tools report that they cannot run and change nothing. UI thread only.

#include <cstdint>

class QRNFile;
class QRNVersionControl;
class QRNWorldSpace;

class CheckInPassServices {
 public:
  CheckInPassServices() = default;
  virtual ~CheckInPassServices() = default;
  CheckInPassServices(const CheckInPassServices&) = delete;
  CheckInPassServices& operator=(const CheckInPassServices&) = delete;

  // The name of the user holding the check-in lock ("UNKNOWN" for a slot
  // without a user), or null when there is no lock or the user list is not loaded.
  virtual const char* GetCheckInLockOwner() { return nullptr; }
  // Takes the check-in lock for the current user at once (again when it is
  // theirs); false, after a box saying why, when it is another's or cannot be taken.
  virtual bool TakeCheckInLock() { return false; }
  // Takes the check-in lock, trying once a second up to 180 times while
  // another user owns it; false when it stays taken.
  virtual bool AcquireCheckInLockWithRetry() = 0;
  virtual void ReleaseCheckInLock() = 0;
  // Starts a version-control pass on master; null when it cannot be started.
  virtual QRNVersionControl* BeginPass(QRNFile* master) = 0;
  // Ends the pass: the master and the side files the pass opened are written and closed.
  virtual void EndPass(QRNVersionControl* pass) = 0;
  // Rewrites a worldspace's record with its cell offset table in the pass's master.
  virtual bool UpdateWorldSpaceOffsets(QRNVersionControl* pass, QRNWorldSpace* worldSpace) = 0;
  // Rebuilds the master's three side files from the loaded forms.
  virtual bool RebuildSideFiles(QRNVersionControl* pass, QRNFile* master) = 0;
  // Clears every entry of the master's check-out side file.
  virtual void ClearCheckOutArray(QRNFile* master) = 0;

  // The installed services (not owned), or null.
  static CheckInPassServices* Get() { return s_installed; }
  static void Install(CheckInPassServices* services) { s_installed = services; }

 private:
  static inline CheckInPassServices* s_installed = nullptr;
};

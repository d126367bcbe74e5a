#pragma once
// QRNObjectDOOR: a door (form type 29, record DOOR): a placeable, animated
// object with open, close and loop sounds, a byte of door flags and a list of
// random teleport destinations (interior cells and worldspaces).
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; the destruction
// sub-records; SNAM, ANAM, BNAM 4 (open, close, loop sound form IDs) when
// set; FNAM 1 (the flags), always; TNAM 4 per destination, in list order.
// UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNMagicCasterForm.h"
#include "QRNShared/FormComponents/QRNMagicTargetForm.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundAnimObject.h"

class NiAVObject;
class NiCollisionObject;

class QRNObjectDOOR : public QRNBoundAnimObject,
                      public QRNFullName,
                      public QRNModelTextureSwap,
                      public QRNMagicCasterForm,
                      public QRNMagicTargetForm,
                      public VLTDestructibleObjectForm,
                      public VLTOpenCloseForm,
                      public AttachedScriptsPanel {
 public:
  // Door flags (FNAM). Bit 0x1 is carried unchanged.
  static constexpr uint8_t kFlagAutomatic = 0x2;
  static constexpr uint8_t kFlagHiddenFromLocalMap = 0x4;
  static constexpr uint8_t kFlagMinimalUse = 0x8;
  static constexpr uint8_t kFlagSliding = 0x10;
  static constexpr uint8_t kFlagNoCombatSearchOpen = 0x20;
  enum Sound : uint32_t { kOpenSound = 0, kCloseSound = 1, kLoopSound = 2, kSoundCount = 3 };

  QRNObjectDOOR();
  ~QRNObjectDOOR() override;

  // No sounds, no flags.
  void InitFormData() override;
  // Empties the destination list.
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Destruction data and texture swaps, then the destinations (a missing one
  // is reported and dropped) and the sounds (MASTERFILE warnings); with
  // "bCheckDoorCollisionOnInit:General" the animated door's collision check.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The editor's dialog code, installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectDOOR, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }

  uint8_t GetDoorFlags() const { return m_doorFlags; }
  void SetDoorFlags(uint8_t flags) { m_doorFlags = flags; }
  bool IsAutomatic() const { return (m_doorFlags & kFlagAutomatic) != 0; }
  bool IsSliding() const { return (m_doorFlags & kFlagSliding) != 0; }

  QRNForm* GetSound(Sound which) const { return which < kSoundCount ? m_sounds[which] : nullptr; }
  uint32_t GetSoundID(Sound which) const;
  // Points the sound at sound (null: none), moving the user record.
  void SetSound(Sound which, QRNForm* sound);

  // ---- Random teleport destinations ----
  bool HasRandomTeleports() const { return !m_teleports.empty() || !m_teleportIDs.empty(); }
  uint32_t GetRandomTeleportCount() const { return uint32_t(m_teleports.size()); }
  QRNForm* GetRandomTeleport(uint32_t index) const { return index < m_teleports.size() ? m_teleports[index] : nullptr; }
  // ---- Collision ----
  // The motion type of the collision object's rigid body; 5 (fixed) without a body or object.
  static uint8_t GetRigidBodyMotionType(const NiCollisionObject* object);
  // Whether the object or one below it has a keyframed body on collision layer
  // 2 (animated static) or 3 (transparent): the object's own collision first,
  // then its children depth first.
  static bool HasAnimatedCollisionLayer(const NiAVObject* object);
  // A door whose model plays both "Open" and "Close" needs a keyframed body on
  // collision layer 2 or 3 somewhere in its 3D: else a MASTERFILE warning.
  // Loads the model through a temporary reference.
  void CheckAnimatedCollision();

  // Whether form may be a destination: an interior cell or a worldspace.
  static bool IsTeleportDestination(const QRNForm* form);
  // Appends a destination not listed yet; other forms are ignored. True when added.
  bool AddRandomTeleport(QRNForm* form);
  // Removes a listed destination; other forms are ignored. True when removed.
  bool RemoveRandomTeleport(QRNForm* form);

 private:
  static inline DialogFunctions s_dialogFunctions;
  void ClearTeleports();

  QRNForm* m_sounds[kSoundCount] = {};
  uint32_t m_soundIDs[kSoundCount] = {};  // the file's IDs until InitItem
  uint8_t m_doorFlags = 0;
  std::vector<QRNForm*> m_teleports;       // resolved destinations
  std::vector<uint32_t> m_teleportIDs;     // the file's IDs until InitItem
};

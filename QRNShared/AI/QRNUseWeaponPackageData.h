#pragma once
// QRNUseWeaponPackageData: the data of Use Weapon packages (PKW3, 24 bytes):
// how to fire (always hit, no damage, crouch to reload, hold fire when
// blocked, fire mode, repeat fire, burst and shot counts, intervals) and
// which weapon, then its own target (PT2A) and a data location (PLD2).
// UI thread.

#include "QRNShared/AI/QRNPackageData.h"

class PackageTarget;

class QRNUseWeaponPackageData : public QRNPackageData {
 public:
  static constexpr uint32_t kRecordSize = 24;

  QRNUseWeaponPackageData();
  // From PKW3's bytes; a short record keeps the defaults it does not reach.
  QRNUseWeaponPackageData(const uint8_t* data, uint32_t size, bool swapped);
  ~QRNUseWeaponPackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  // Initialises the target and looks the weapon up for owner's file.
  void InitItem(QRNForm* owner) override;
  void Save() const override;
  void AddFormUsers(QRNForm* owner) override;
  void RemoveFormUsers(QRNForm* owner) override;
  void RemoveFormReferences(QRNForm* form) override;
  bool CheckFormReferences(QRNForm* owner, const QRNFormList* list) override;
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) override;
  PackageLocation* GetLocation() const override { return m_location.get(); }
  void SetLocation(const PackageLocation* location) override { CopyLocation(m_location, location); }

  // Edits 2647, 2646, 2613, 2619, 2620 and the fire-mode and repeat radios:
  // a burst or shot count below 1 stores 1, a negative interval 0.
  void LoadDialog(HWND page) override;
  void GetDialog(HWND page) override;
  // Box 1035 makes a target (a specific reference, edited on the page's
  // second-target controls) or removes it; with a target every other message
  // goes to its page first.
  bool HandlePageMessage(HWND page, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  PackageTarget* GetTarget() const { return m_target.get(); }
  // Takes target (null removes the target).
  void SetTarget(std::unique_ptr<PackageTarget> target);
  QRNForm* GetWeapon() const { return m_weapon; }
  uint32_t GetWeaponID() const;
  void SetWeapon(QRNForm* weapon);

  uint8_t m_alwaysHit = 0;
  uint8_t m_doNoDamage = 0;
  uint8_t m_crouchToReload = 1;
  uint8_t m_holdFireWhenBlocked = 1;
  uint8_t m_fireMode = 0;    // 0 automatic, 1 volley
  uint8_t m_repeatFire = 0;  // 1 repeat, 0 a burst count
  uint16_t m_burstCount = 1;
  uint16_t m_shotCountMin = 1;
  uint16_t m_shotCountMax = 6;
  float m_intervalMin = 1.0f;
  float m_intervalMax = 2.0f;

 private:
  std::unique_ptr<PackageTarget> m_target;
  std::unique_ptr<PackageLocation> m_location;
  QRNForm* m_weapon = nullptr;
  uint32_t m_weaponID = 0;  // as stored, until InitItem
};

/*
 * Stores how a package fires a weapon, which weapon it is, and an optional target and location
 * that it owns. A record is decoded by the constructor, after which InitItem turns the stored
 * weapon ID into a form pointer; until then only the ID is known. The dialog methods move the same
 * fields to and from a page, and Save writes them back in the layout the constructor reads. The
 * form-user methods act on whatever target and weapon are held at the time of the call.
 */
#include "QRNShared/AI/QRNUseWeaponPackageData.h"

#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstdlib>

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cmath>
#include <cstring>

namespace {
// The weapon's form ID sits in file order in both byte orders.
uint32_t GetRawUInt32(const uint8_t* in) {
  // Copying the bytes avoids an unaligned read, as the record is a plain byte array.
  uint32_t value;
  std::memcpy(&value, in, 4);
  return value;
}
}  // namespace

QRNUseWeaponPackageData::QRNUseWeaponPackageData() = default;

// The defaults are first encoded into a full record in the file's byte order, then overlaid with
// the bytes that were read, and the whole is decoded. With size 8 the flags and burst count come
// from the file, while the shot counts stay 1 and 6 and the intervals 1.0 and 2.0.
QRNUseWeaponPackageData::QRNUseWeaponPackageData(const uint8_t* data, uint32_t size, bool swapped) : QRNUseWeaponPackageData() {
  // The initializer zero-fills the rest of the array, so a record ending before offset 20 yields
  // weapon ID 0, meaning no weapon.
  uint8_t record[kRecordSize] = {m_alwaysHit, m_doNoDamage, m_crouchToReload, m_holdFireWhenBlocked, m_fireMode, m_repeatFire};
  QRNRecordBuffer::PutUInt16(record + 6, m_burstCount, swapped);
  QRNRecordBuffer::PutUInt16(record + 8, m_shotCountMin, swapped);
  QRNRecordBuffer::PutUInt16(record + 10, m_shotCountMax, swapped);
  QRNRecordBuffer::PutUInt32(record + 12, QRNRecordBuffer::FloatBits(m_intervalMin), swapped);
  QRNRecordBuffer::PutUInt32(record + 16, QRNRecordBuffer::FloatBits(m_intervalMax), swapped);
  // The cap keeps a record longer than 24 bytes from overrunning the array; its extra bytes are
  // ignored.
  if (data != nullptr) std::memcpy(record, data, size < kRecordSize ? size : kRecordSize);
  m_alwaysHit = record[0];
  m_doNoDamage = record[1];
  m_crouchToReload = record[2];
  m_holdFireWhenBlocked = record[3];
  m_fireMode = record[4];
  m_repeatFire = record[5];
  m_burstCount = QRNRecordBuffer::GetUInt16(record + 6, swapped);
  m_shotCountMin = QRNRecordBuffer::GetUInt16(record + 8, swapped);
  m_shotCountMax = QRNRecordBuffer::GetUInt16(record + 10, swapped);
  m_intervalMin = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(record + 12, swapped));
  m_intervalMax = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(record + 16, swapped));
  m_weaponID = GetRawUInt32(record + 20);
}

// Defined here because destroying the owned target needs the full PackageTarget type, which the
// header only declares.
QRNUseWeaponPackageData::~QRNUseWeaponPackageData() = default;

void QRNUseWeaponPackageData::SetTarget(std::unique_ptr<PackageTarget> target) { m_target = std::move(target); }

// A resolved form's current ID wins; the stored one serves only while there is no form pointer.
uint32_t QRNUseWeaponPackageData::GetWeaponID() const { return m_weapon != nullptr ? m_weapon->GetFormID() : m_weaponID; }

// Pointer and ID change together, so clearing the weapon leaves no old ID for GetWeaponID to fall
// back on. User registration is not touched here: RemoveFormUsers must run while the old weapon is
// still set.
void QRNUseWeaponPackageData::SetWeapon(QRNForm* weapon) {
  m_weapon = weapon;
  m_weaponID = weapon != nullptr ? weapon->GetFormID() : 0;
}

void QRNUseWeaponPackageData::CopyData(const QRNPackageData* source, QRNForm* owner) {
  const auto* other = dynamic_cast<const QRNUseWeaponPackageData*>(source);
  if (other == nullptr || other == this) return;
  m_alwaysHit = other->m_alwaysHit;
  m_doNoDamage = other->m_doNoDamage;
  m_crouchToReload = other->m_crouchToReload;
  m_holdFireWhenBlocked = other->m_holdFireWhenBlocked;
  m_fireMode = other->m_fireMode;
  m_repeatFire = other->m_repeatFire;
  m_burstCount = other->m_burstCount;
  m_shotCountMin = other->m_shotCountMin;
  m_shotCountMax = other->m_shotCountMax;
  m_intervalMin = other->m_intervalMin;
  m_intervalMax = other->m_intervalMax;
  m_weapon = other->m_weapon;
  m_weaponID = other->m_weaponID;
  // The target is owned, so it is duplicated rather than shared, and the copy is tied to the
  // receiving package instead of the source's. A source without a target leaves this one without
  // one too.
  m_target.reset();
  if (other->m_target != nullptr) {
    m_target = std::make_unique<PackageTarget>();
    m_target->CopyFrom(other->m_target.get());
    m_target->SetOptions(other->m_target->GetOptions());
    m_target->SetOwningPackage(owner);
  }
  CopyLocation(m_location, other->m_location.get());
}

bool QRNUseWeaponPackageData::IsDifferent(const QRNPackageData* other) const {
  const auto* data = dynamic_cast<const QRNUseWeaponPackageData*>(other);
  // Both pointer and ID count, so a resolved weapon differs from the same weapon still known only
  // by its ID.
  if (data == nullptr || m_weapon != data->m_weapon || m_weaponID != data->m_weaponID) return true;
  // Past this test both targets exist or neither does, which the next line relies on.
  if ((m_target == nullptr) != (data->m_target == nullptr)) return true;
  if (m_target != nullptr && m_target->IsDifferent(data->m_target.get())) return true;
  if (LocationsDiffer(m_location.get(), data->m_location.get())) return true;
  if (m_alwaysHit != data->m_alwaysHit || m_doNoDamage != data->m_doNoDamage || m_crouchToReload != data->m_crouchToReload ||
      m_holdFireWhenBlocked != data->m_holdFireWhenBlocked || m_fireMode != data->m_fireMode ||
      m_repeatFire != data->m_repeatFire) {
    return true;
  }
  if (m_burstCount != data->m_burstCount || m_shotCountMin != data->m_shotCountMin || m_shotCountMax != data->m_shotCountMax) {
    return true;
  }
  // Intervals typed in a page with two decimals compare within 0.01.
  return std::fabs(m_intervalMin - data->m_intervalMin) > 0.01f || std::fabs(m_intervalMax - data->m_intervalMax) > 0.01f;
}

void QRNUseWeaponPackageData::InitItem(QRNForm* owner) {
  if (m_target != nullptr) {
    m_target->SetOwningPackage(owner);
    m_target->InitItem(owner);
  }
  // A resolved weapon is left alone on a repeated call, so an ID that was already mapped is not
  // mapped a second time.
  if (m_weapon != nullptr || m_weaponID == 0) return;
  // The stored ID names the weapon in the file's own load order: map it first.
  uint32_t id = m_weaponID;
  if (owner != nullptr) ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  // Only a weapon form is accepted. An ID that finds nothing, or a form of another type, becomes
  // 0, and a later Save then writes no weapon. The mapped ID is stored only on success.
  if (found != nullptr && found->GetFormType() == kFormTypeWEAP) {
    m_weapon = found;
    m_weaponID = id;
  } else {
    m_weaponID = 0;
  }
}

void QRNUseWeaponPackageData::Save() const {
  const bool swapped = IsByteSwappedSave();
  uint8_t record[kRecordSize] = {m_alwaysHit, m_doNoDamage, m_crouchToReload, m_holdFireWhenBlocked, m_fireMode, m_repeatFire};
  QRNRecordBuffer::PutUInt16(record + 6, m_burstCount, swapped);
  QRNRecordBuffer::PutUInt16(record + 8, m_shotCountMin, swapped);
  QRNRecordBuffer::PutUInt16(record + 10, m_shotCountMax, swapped);
  QRNRecordBuffer::PutUInt32(record + 12, QRNRecordBuffer::FloatBits(m_intervalMin), swapped);
  QRNRecordBuffer::PutUInt32(record + 16, QRNRecordBuffer::FloatBits(m_intervalMax), swapped);
  const uint32_t weapon = GetWeaponID();
  // Copied without swapping, unlike the counts and intervals, to match the raw read in the
  // constructor.
  std::memcpy(record + 20, &weapon, 4);
  QRNForm::AddChunk(MakeChunkID("PKW3"), record, sizeof record);
  if (m_target != nullptr) m_target->Save(MakeChunkID("PT2A"));
  SaveLocation(m_location.get());
}

void QRNUseWeaponPackageData::AddFormUsers(QRNForm* owner) {
  QRNPackageData::AddFormUsers(owner);
  if (m_target != nullptr) m_target->AddFormUses(owner);
  if (m_weapon != nullptr) m_weapon->AddFormUser(owner);
}

void QRNUseWeaponPackageData::RemoveFormUsers(QRNForm* owner) {
  QRNPackageData::RemoveFormUsers(owner);
  if (m_target != nullptr) m_target->RemoveFormUses(owner);
  if (m_weapon != nullptr) m_weapon->RemoveFormUser(owner);
}

void QRNUseWeaponPackageData::RemoveFormReferences(QRNForm* form) {
  QRNPackageData::RemoveFormReferences(form);
  if (m_target != nullptr) m_target->ClearForm(form);
  // The null test matters: a null form would otherwise match an unresolved weapon's null pointer
  // and wipe its stored ID.
  if (form != nullptr && m_weapon == form) SetWeapon(nullptr);
}

bool QRNUseWeaponPackageData::CheckFormReferences(QRNForm* owner, const QRNFormList* list) {
  // A failure in the base data ends the check before the target is looked at; having no target
  // counts as passing.
  if (!QRNPackageData::CheckFormReferences(owner, list)) return false;
  return m_target == nullptr || m_target->CheckFormsValid(owner, list);
}

void QRNUseWeaponPackageData::ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) {
  QRNPackageData::ReportFormReferences(owner, list, text);
  if (m_target != nullptr) m_target->DescribeInvalidForms(owner, list, text);
}


namespace {
// The page's box for the second target (the use-weapon data's own target).
constexpr int kUseWeaponTargetBox = 1035;
}  // namespace

void QRNUseWeaponPackageData::LoadDialog(HWND page) {
  CheckDlgButton(page, 2614, m_alwaysHit != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, 2615, m_doNoDamage != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, 2616, m_crouchToReload != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, 2617, m_holdFireWhenBlocked != 0 ? BST_CHECKED : BST_UNCHECKED);
  // Each radio pair is set from one value, so exactly one button of a pair is on. Any nonzero fire
  // mode shows as volley.
  CheckDlgButton(page, 2670, m_fireMode == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, 2671, m_fireMode != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, 2673, m_repeatFire != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, 2674, m_repeatFire != 0 ? BST_UNCHECKED : BST_CHECKED);
  SetDlgItemInt(page, 2647, m_burstCount, FALSE);
  SetDlgItemInt(page, 2646, m_shotCountMin, FALSE);
  SetDlgItemInt(page, 2613, m_shotCountMax, FALSE);
  SetPageNumber(page, 2619, m_intervalMin, 2);
  SetPageNumber(page, 2620, m_intervalMax, 2);
  const bool volley = m_fireMode != 0;
  // The shot counts and intervals can be edited only in volley mode, and the burst count only when
  // repeat fire is off.
  for (int id : {2613, 2646, 2619, 2620}) EnableWindow(GetDlgItem(page, id), volley ? TRUE : FALSE);
  EnableWindow(GetDlgItem(page, 2647), m_repeatFire == 0 ? TRUE : FALSE);
  // Setting the check from code sends no BN_CLICKED, so this does not make HandlePageMessage
  // replace the target.
  CheckDlgButton(page, kUseWeaponTargetBox, m_target != nullptr ? BST_CHECKED : BST_UNCHECKED);
  PackageTarget::ShowOnPage(page, m_target.get());
}

bool QRNUseWeaponPackageData::HandlePageMessage(HWND page, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kUseWeaponTargetBox && HIWORD(wParam) == BN_CLICKED) {
    if (IsDlgButtonChecked(page, kUseWeaponTargetBox) == BST_CHECKED) {
      // Ticking the box starts a fresh target, and unticking it discards the current one with its
      // settings. The page is refreshed in both cases, with null when there is none.
      auto target = std::make_unique<PackageTarget>();
      target->SetKind(PackageTarget::kSpecificReference);
      target->SetOptions(PackageTarget::kOptionSecondTargetPage);
      m_target = std::move(target);
    } else {
      m_target.reset();
    }
    PackageTarget::ShowOnPage(page, m_target.get());
    return true;
  }
  return m_target != nullptr && m_target->HandlePageMessage(page, message, wParam, lParam);
}

void QRNUseWeaponPackageData::GetDialog(HWND page) {
  // On a page without these controls the boxes would all read as unchecked and overwrite the
  // flags, so nothing is taken.
  if (GetDlgItem(page, 2614) == nullptr) return;
  const auto checked = [page](int id) -> uint8_t { return IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0; };
  m_alwaysHit = checked(2614);
  m_doNoDamage = checked(2615);
  m_crouchToReload = checked(2616);
  m_holdFireWhenBlocked = checked(2617);
  // Only the second radio of each pair is read, so the stored value becomes 0 or 1. Disabled
  // fields are still read below.
  m_fireMode = checked(2671);
  m_repeatFire = checked(2673);
  // Counts are kept to 1-65,535, intervals to 0 and above.
  const auto count = [page](int id, uint16_t fallback) -> uint16_t {
    const double value = PageNumber(page, id, fallback);
    // Written as a negated test so that a NaN also gives 1. The upper limit is applied before the
    // cast, which drops fractions: 0 gives 1, 2.9 gives 2 and 70000 gives 65535.
    if (!(value >= 1.0)) return 1;
    return value >= 65535.0 ? uint16_t(65535) : uint16_t(value);
  };
  m_burstCount = count(2647, m_burstCount);
  m_shotCountMin = count(2646, m_shotCountMin);
  m_shotCountMax = count(2613, m_shotCountMax);
  const auto interval = [page](int id, float fallback) -> float {
    const double value = PageNumber(page, id, fallback);
    // Negative numbers and NaN both fail this test and become 0.
    return value > 0.0 ? float(value) : 0.0f;
  };
  m_intervalMin = interval(2619, m_intervalMin);
  m_intervalMax = interval(2620, m_intervalMax);
}

#pragma once
// VLTMovementType: a movement type (form type 127, record MOVT): the default
// walk, run and turn speeds of a kind of movement and the thresholds at
// which an actor re-checks its movement animation. Movement types are found
// by their name (the movement type ID), which must be unique. UI thread only.
//
// Record: EDID, VMAD; MNAM (the name, when not empty); SPED 44 (eleven
// speeds; ten below form version 28); INAM 12 (three thresholds), always.

#include <cfloat>
#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXSystem/QXFixedString.h"

class QRNFile;

// The SPED block that movement types and races share: units per second,
// the last three in radians per second.
struct MovementTypeSpeeds {
  enum Index : uint32_t {
    kLeftWalk, kLeftRun, kRightWalk, kRightRun, kForwardWalk, kForwardRun, kBackWalk, kBackRun,
    kRotateInPlaceWalk, kRotateInPlaceRun, kRotateWhileMovingRun, kCount
  };
  static constexpr uint16_t kElevenValuesFormVersion = 28;
  float m_values[kCount] = {};

  // Walk 100, run 500, turns pi.
  void SetDefaults();
  // The current SPED: eleven floats from form version 28 on, else ten with
  // the eleventh equal to the tenth; values a short sub-record does not reach stay.
  void Load(QRNFile* file);
  // SPED with all eleven.
  void Save() const;
  // Bit for bit.
  bool operator==(const MovementTypeSpeeds& other) const;
};

class VLTMovementType : public QRNForm {
 public:
  // A threshold of this value is not checked.
  static constexpr float kUnchecked = FLT_MAX;
  enum Threshold : uint32_t { kDirectionChange, kSpeedChange, kRotationSpeedChange, kThresholdCount };
  // Dialog 3395.
  static constexpr int kDialogResource = 3395;
  static constexpr int kNameEdit = 5495;
  static constexpr int kThresholdBoxes[kThresholdCount] = {5641, 5642, 5643};
  static constexpr int kThresholdEdits[kThresholdCount] = {5507, 5508, 5509};

  VLTMovementType();
  // Leaves the name map.
  ~VLTMovementType() override;

  // Empty name, default speeds; the thresholds stay.
  void InitFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Files the type in the name map under its name.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  // Name, speeds and thresholds bit for bit.
  bool IsDifferentForm(QRNForm* other) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.m_handleMessage != nullptr &&
           s_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  using DialogFunctions = QRNTFormDialogFunctions<VLTMovementType, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // Name, speeds, thresholds and components of another movement type.
  void CopyValues(const VLTMovementType* other);

  const QXFixedString& GetName() const { return m_name; }
  // A filed or initialised type moves to its new key in the name map.
  void SetName(const char* name);
  MovementTypeSpeeds& GetSpeeds() { return m_speeds; }
  const MovementTypeSpeeds& GetSpeeds() const { return m_speeds; }
  float GetThreshold(uint32_t index) const { return index < kThresholdCount ? m_thresholds[index] : kUnchecked; }
  void SetThreshold(uint32_t index, float value) {
    if (index < kThresholdCount) m_thresholds[index] = value;
  }

  // The initialised movement type filed under that name, or null.
  static VLTMovementType* FindByName(const char* name);

 private:
  void FileUnderName();
  void RemoveFromNameMap();
  static inline DialogFunctions s_dialogFunctions;
  QXFixedString m_name;
  MovementTypeSpeeds m_speeds;
  float m_thresholds[kThresholdCount] = {kUnchecked, kUnchecked, kUnchecked};
  // The key the type is filed under in the name map (null when not filed).
  const char* m_filedKey = nullptr;
};

// Reports (FORMS) every movement type whose name an earlier one in the data
// handler's order already has. Run after loading.
void CheckMovementTypeIDs();

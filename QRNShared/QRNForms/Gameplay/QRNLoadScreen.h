#pragma once
// QRNLoadScreen: a load screen (form type 81, record LSCR): the text shown
// while the game loads and, optionally, a static's model turned and placed
// before the camera, shown only while its conditions hold. Form flag 0x400
// also offers it in the main menu. UI thread.
//
// Record: EDID, VMAD (BeginRecord), DESC, the CTDA items (no count), then,
// only when there is model data with a static: NNAM 4 (static), SNAM 4
// (scale f32), RNAM 6 (rotation, three i16), ONAM 4 (rotation limits, two
// i16), XNAM 12 (translation, three f32), MOD2 (camera path, when set).
// Loading takes the sub-records in any order, also VMAD and OBND; each model
// sub-record (and a non-empty MOD2) makes the model data with its defaults
// when it is missing.

#include <cstdint>
#include <memory>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

// The model a load screen shows, with the defaults of a new record.
struct LoadScreenModelData {
  QRNForm* m_static = nullptr;  // not owned; null for none
  uint32_t m_staticID = 0;      // the file's ID until InitItem
  float m_initialScale = 1.0f;
  int16_t m_initialRotation[3] = {0, 0, 0};  // x, y, z in degrees
  int16_t m_rotationOffsetMin = -180;        // degrees the player may turn the model
  int16_t m_rotationOffsetMax = 180;
  float m_initialTranslation[3] = {0.0f, 0.0f, 0.0f};  // x, y, z
  QRNModel m_cameraPath;

  // The static's ID as saved: the form's, else the raw ID.
  uint32_t GetStaticID() const { return m_static != nullptr ? m_static->GetFormID() : m_staticID; }
};

class QRNLoadScreen : public QRNForm, public QRNDescription {
 public:
  static constexpr int kDialogResource = 3246;
  // The load screen is also shown in the main menu.
  static constexpr uint32_t kFlagShownInMainMenu = 0x400;

  QRNLoadScreen();
  // The static may be gone already: no user record is touched.
  ~QRNLoadScreen() override;

  // The conditions are freed; the camera path's lists too.
  void FreeFormData() override;
  // False when the current record is not an LSCR.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The conditions, then the static, which must be a static (its user is
  // this load screen); otherwise the warning (MASTERFILE) and the model data
  // is deleted.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<QRNLoadScreen, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  QRNCondition& GetConditions() { return m_conditions; }
  const QRNCondition& GetConditions() const { return m_conditions; }

  // Null when the load screen shows no model; owned by the load screen.
  LoadScreenModelData* GetModelData() const { return m_modelData.get(); }
  // The model data, made with its defaults when missing.
  LoadScreenModelData& MakeModelData();
  // Deletes the model data (the static loses this load screen as a user).
  void DeleteModelData();
  // The static shown (made into the model data when missing; none for null
  // keeps the model data); the user record moves.
  void SetStatic(QRNForm* staticForm);
  // The static's model component (for previews); null without model data or static.
  QRNModel* GetStaticModel() const;

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNCondition m_conditions;
  std::unique_ptr<LoadScreenModelData> m_modelData;
};

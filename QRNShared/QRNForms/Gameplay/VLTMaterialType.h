#pragma once
// VLTMaterialType: a collision material type (form type 99, record MATT): a
// surface material whose name is hashed into the material ID that collision
// shapes carry, with a parent material, a display colour, buoyancy, the
// stairs and arrows-stick flags and the impact data set of its hits. The
// process-wide material table maps material IDs to the types entered in it
// (by InitItem, a copy or Register); the physics code finds materials there.
// UI thread.
//
// Record: EDID, VMAD (BeginRecord), PNAM parent (when set), MNAM name (when
// named), CNAM 3 x f32 colour, BNAM f32 buoyancy, FNAM u32 flags, HNAM impact
// data set (when set); loading also accepts OBND.

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiColor.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTMaterialType : public QRNForm {
 public:
  static constexpr int kDialogResource = 3361;
  static constexpr uint32_t kFlagStairs = 0x1;
  static constexpr uint32_t kFlagArrowsStick = 0x2;
  // The longest name a record holds, its terminator included.
  static constexpr uint32_t kNameBufferSize = 260;
  static constexpr NiColor kDefaultColour = NiColor(1.0f, 1.0f, 1.0f);

  VLTMaterialType();
  // A material made in code under a given material ID and name (not entered in the table).
  VLTMaterialType(uint32_t materialID, std::string name);
  // Leaves the table when its material ID's entry names this type; the
  // parent and impact data set may be gone already: no user records are touched.
  ~VLTMaterialType() override;
  VLTMaterialType(const VLTMaterialType&) = delete;
  VLTMaterialType& operator=(const VLTMaterialType&) = delete;

  // No name (ID 0), parent or impact data set, no flags, white, buoyancy 1.
  void InitFormData() override;
  // False when the current record is not a MATT.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  // The parent (a material type) and impact data set, each reported
  // (MASTERFILE) and cleared when not found; then the type enters the table.
  void InitItem() override;
  // Takes the other's fields; a form that is no working copy moves its table
  // entry when the material ID changed.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTMaterialType, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  uint32_t GetMaterialID() const { return m_materialID; }
  const std::string& GetName() const { return m_name; }
  // The name (cut at 259 characters) and the material ID hashed from it.
  void SetName(const std::string& name);
  // The CRC-32 of the lower-cased name; 0 for none.
  static uint32_t CalculateMaterialID(const char* name);
  const NiColor& GetColour() const { return m_colour; }
  void SetColour(const NiColor& colour) { m_colour = colour; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool IsStairs() const { return (m_flags & kFlagStairs) != 0; }
  void SetStairs(bool stairs) { m_flags = stairs ? m_flags | kFlagStairs : m_flags & ~kFlagStairs; }
  // How strongly water lifts the material (edited in -1 to 1).
  float GetBuoyancy() const { return m_buoyancy; }
  void SetBuoyancy(float buoyancy) { m_buoyancy = buoyancy; }
  // Not owned, null for none; setting moves this form's user record.
  QRNForm* GetParent() const { return m_parent; }
  void SetParent(QRNForm* parent);
  QRNForm* GetImpactDataSet() const { return m_impactDataSet; }
  void SetImpactDataSet(QRNForm* set);

  // Whether taking candidate as material's parent would make its parent chain loop.
  static bool HasParentLoop(const VLTMaterialType* material, const QRNForm* candidate);
  // Reports (FORMS) the material's parent loop and clears its parent.
  static void ClearParentLoop(VLTMaterialType* material);
  // After loading: reports material types sharing a material ID (FORMS) and
  // clears the parent of each whose parent chain loops.
  static void ValidateAll();

  // ---- The material table ----
  // Enters the type under its material ID (a type of the same ID is
  // replaced); Unregister takes it out only when the entry names it.
  static void Register(VLTMaterialType* type);
  static void Unregister(VLTMaterialType* type);
  // The type of the material ID, or null.
  static VLTMaterialType* Find(uint32_t materialID);
  // The display colour of the material ID's type (kDefaultColour when no type has the ID).
  static const NiColor& LookupColour(uint32_t materialID);
  // True with the name of the material ID's type; false with an empty name when none has the ID.
  static bool LookupName(uint32_t materialID, std::string& name);

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint32_t m_materialID = 0;
  std::string m_name;
  NiColor m_colour = kDefaultColour;
  uint32_t m_flags = 0;
  float m_buoyancy = 1.0f;
  QRNForm* m_parent = nullptr;
  uint32_t m_parentID = 0;  // the file's ID until InitItem
  QRNForm* m_impactDataSet = nullptr;
  uint32_t m_impactDataSetID = 0;  // the file's ID until InitItem
};

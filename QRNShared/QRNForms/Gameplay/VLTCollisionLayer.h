#pragma once
// VLTCollisionLayer: a collision layer (form type 132, record COLL), one layer
// of the physics kit's collision filter: its index (0-63), a debug colour
// (0x00BBGGRR), three flags, a name and the layers it collides with. The
// relation is meant to be symmetric; copying a working copy back keeps it
// so, and ValidateAll reports where the loaded data breaks it. A layer may
// list itself (it is not its own user). UI thread.
//
// Record: EDID, VMAD (BeginRecord), DESC (always), BNAM index, FNAM colour,
// GNAM flags, MNAM name (when named), INTV count, CNAM the count's form IDs
// (when not 0); loading also accepts OBND and needs INTV before CNAM.

#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTCollisionLayer : public QRNForm, public QRNDescription {
 public:
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
  static constexpr uint32_t kIndexCount = 64;
  // Layers below this index are the program's own.
  static constexpr uint32_t kFirstUserIndex = 47;
  static constexpr uint32_t kFlagTriggerVolume = 0x1;
  static constexpr uint32_t kFlagSensor = 0x2;
  static constexpr uint32_t kFlagNavmeshObstacle = 0x4;

  VLTCollisionLayer();
  // Leaves the index map; the listed layers may be gone already: no user records are touched.
  ~VLTCollisionLayer() override;

  // ---- Form slots ----
  // Back to a new layer's fields (out of the index map, an empty list).
  void FreeFormData() override;
  // False when the current record is not a COLL.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  // Resolves the listed IDs (warning for and dropping what is no loaded
  // layer) and enters the layer into the index map unless its index is taken.
  void InitItem() override;
  // The base, then every listed layer but itself drops this one as user.
  void SetDeleted(bool deleted) override;
  // Takes the other's list, index, colour, name and flags; unless this form
  // is a working copy, the layers dropped lose this one from their lists and
  // the layers added gain it, each checked out first (one whose check-out is
  // refused stays as it is).
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  // The program's own layers (index below 47) only with "bEditCodeLayers:Havok".
  bool CanDelete() override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTCollisionLayer, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // ---- Fields ----
  uint32_t GetIndex() const { return m_index; }
  void SetIndex(uint32_t index) { m_index = index; }
  uint32_t GetDebugColor() const { return m_debugColor; }
  void SetDebugColor(uint32_t color) { m_debugColor = color; }
  uint32_t GetLayerFlags() const { return m_flags; }
  void SetLayerFlags(uint32_t flags) { m_flags = flags; }
  const std::string& GetLayerName() const { return m_name; }
  void SetLayerName(const std::string& name) { m_name = name; }
  const std::vector<VLTCollisionLayer*>& GetCollidesWith() const { return m_collidesWith; }
  // Sets the list as is (a working copy's; no partner changes).
  void SetCollidesWith(const std::vector<VLTCollisionLayer*>& layers) { m_collidesWith = layers; }
  bool CollidesWith(const VLTCollisionLayer* layer) const;

  // Every layer of the data handler, in its order.
  static std::vector<VLTCollisionLayer*> GetLoadedLayers();
  // The layer InitItem entered under index; null when none.
  static VLTCollisionLayer* GetLayerByIndex(uint32_t index);
  // The index a layer takes for kNoIndex: the lowest of 0-63 that no loaded
  // layer but except uses; 63 when all are used. Any other value above 63 gives 63.
  static uint32_t ResolveIndex(uint32_t index, const VLTCollisionLayer* except);
  // "bEditCodeLayers:Havok" (default false): the program's own layers may be edited and deleted.
  static bool CanEditCodeLayers();
  // The load-time checks of every loaded layer: names and indices used twice
  // and one-sided relations, each a FORMS warning. Nothing is changed.
  static void ValidateAll();

 private:
  static inline DialogFunctions s_dialogFunctions;

  void LeaveIndexMap();

  uint32_t m_index = kNoIndex;
  uint32_t m_debugColor = 0;
  uint32_t m_flags = 0;
  std::string m_name;
  std::vector<VLTCollisionLayer*> m_collidesWith;
  std::vector<uint32_t> m_loadedIDs;  // the file's raw IDs until InitItem
};

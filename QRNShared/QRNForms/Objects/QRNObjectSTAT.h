#pragma once
// QRNObjectSTAT: a static model (form type 34, record STAT), markers among
// them. Besides its bounds and model (with texture swaps) it may carry a
// directional material (a material object, form type 126, with a maximum
// angle) and the paths of up to four distant-LOD models.
//
// Record, after EDID, VMAD and OBND: MODL, MODT, MODS (the model component);
// DNAM 8 {f32 maximum angle, u32 material form ID (0: none)}, always; MNAM
// 4 x 260 characters (the LOD paths of levels 0-3), only with form flag
// 0x8000 and never in a byte-swapped save. UI thread.

#include <cstdint>
#include <memory>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class QXMaterialObject;

class QRNObjectSTAT : public QRNBoundObject, public QRNModelTextureSwap, public AttachedScriptsPanel {
 public:
  static constexpr float kDefaultMaxAngle = 90.0f;
  static constexpr float kMinMaxAngle = 30.0f;
  static constexpr float kMaxMaxAngle = 120.0f;
  static constexpr uint32_t kLODLevelCount = 4;
  static constexpr uint32_t kLODPathSize = 260;
  // Form flag of a static with distant-LOD models (the LOD paths are saved only with it).
  static constexpr uint32_t kFlagHasDistantLOD = 0x8000;
  // Form flag of a static whose level-0 LOD mesh is an HD mesh drawn with the
  // worldspace's HD LOD textures (the dialog's HD LOD material box).
  static constexpr uint32_t kFlagHDLODMaterial = 0x20000;

  QRNObjectSTAT();
  ~QRNObjectSTAT() override;

  void InitFormData() override;
  // Frees the LOD paths.
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Its record is built from its own members and the form IDs of the forms it names.
  bool BuildsRecordOnAnyThread() const override { return true; }
  // Resolves the texture swaps and the material (MASTERFILE warning when the ID names no material object).
  void InitItem() override;
  bool IsFlagBit7Set() const override { return (GetFlags() & 0x80) != 0; }
  // The built-in "MultiBoundMarker" has no model: a reference's 3D is the box
  // of its multibound data (the reference joins the list once); without a
  // reference an empty marker node. Every other static clones its model.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;
  // Only from another static: the angle, the material, the LOD paths (none when the other has none), the components.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The editor's dialog code, installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectSTAT, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // The model comes from the model component.
  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }

  float GetMaxAngle() const { return m_maxAngle; }
  void SetMaxAngle(float angle) { m_maxAngle = angle; }
  // The directional material object; before InitItem the raw form ID stays in GetMaterialID.
  QRNForm* GetMaterial() const { return m_material; }
  uint32_t GetMaterialID() const { return m_material != nullptr ? m_material->GetFormID() : m_materialID; }
  // Points the static at material (null: none), moving the user record.
  void SetMaterial(QRNForm* material);
  // The renderer's side of the directional material; null without a material object.
  QXMaterialObject* GetDirectionalMaterial() const;
  // Lays the directional material over node for reference's turn (none: no
  // turn): the faces that look towards it within the maximum angle draw it.
  // True when a shape under node took it.
  bool ProjectDirectionalMaterial(NiNode* node, const QRNObjectREFR* reference) const;
  // Sets, on the shapes under node that carry the material, its projection
  // for reference's place (none: the origin).
  void SetDirectionalProjection(NiAVObject* node, const QRNObjectREFR* reference) const;
  // Hands a material drawn from its own shader values to the lighting
  // shaders under node: its two values, the cosine of the maximum angle and
  // its extra value.
  void SetDirectionalShaderValues(NiAVObject* node) const;
  // Drops a projected directional material from every shape under node.
  static void RemoveDirectionalMaterial(NiAVObject* node);

  // The LOD model path of level 0-3; null without LOD paths or for another level.
  const char* GetLODModelPath(uint32_t level) const;
  bool HasLODPaths() const { return m_lodPaths != nullptr; }
  // Allocates the four paths (all empty) on first use and copies path, cut at 259 characters.
  void SetLODModelPath(uint32_t level, const char* path);
  void FreeLODPaths() { m_lodPaths.reset(); }

  // References of a static with this flag are placed specially (form flag
  // 0x10000, persistent in a worldspace).
  bool HasSpecialPlacement() const { return m_specialPlacement; }
  void SetSpecialPlacement(bool set) { m_specialPlacement = set; }

  // Set by a weather that draws the static in its sky; not saved.
  bool IsSkyStatic() const { return m_skyStatic; }
  void SetSkyStatic(bool set) { m_skyStatic = set; }

 protected:
  // The sub-records a static and a movable static read alike; true when code was one of them.
  bool LoadSharedChunk(QRNFile* file, uint32_t code);
  // Copies only the static's own fields (the movable static copies none of them).
  void CopyStaticFields(const QRNObjectSTAT* other);

 private:
  static inline DialogFunctions s_dialogFunctions;
  void LoadDirectionalData(QRNFile* file);
  void LoadLODPaths(QRNFile* file);
  // The maximum angle in 0-180 degrees.
  float DirectionalAngle() const;

  float m_maxAngle = kDefaultMaxAngle;
  QRNForm* m_material = nullptr;
  uint32_t m_materialID = 0;  // the file's ID until InitItem
  std::unique_ptr<char[]> m_lodPaths;  // kLODLevelCount x kLODPathSize
  bool m_specialPlacement = false;
  bool m_skyStatic = false;
};

#pragma once
// VLTAddonNode: an addon node (form type 94, record ADDN): a model that other
// models attach by its node index, with a sound and, when its model holds a
// master particle system, the cap of that shared system.
//
// Record, after EDID, VMAD and OBND: MODL, MODT, MODS; DATA 4 (i32 node
// index), always; SNAM 4 (sound form ID) when set; DNAM 4 {u16 cap, u8 flags,
// u8 reserved}, always (the flags byte is never swapped). UI thread.

#include <cstdint>

#include "QXCore/QXSpinLock.h"

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class NiAVObject;
class NiNode;

class VLTAddonNode : public QRNBoundObject, public QRNModelTextureSwap {
 public:
  static constexpr uint8_t kFlagMasterParticleSystem = 0x1;  // taken from the 3D
  static constexpr uint8_t kFlagAlwaysLoaded = 0x2;

  VLTAddonNode();
  // Leaves the data handler's table of addon nodes first.
  ~VLTAddonNode() override;

  // Sound, cap and flags cleared; the node index stays.
  void InitFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Texture swaps, then the sound (MASTERFILE warning when it is missing).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTAddonNode, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }

  // The index models refer to the node by (-1 for none); the data handler's table is keyed by it.
  int32_t GetNodeIndex() const { return m_nodeIndex; }
  void SetNodeIndex(int32_t index) { m_nodeIndex = index; }
  QRNForm* GetSound() const { return m_sound; }
  uint32_t GetSoundID() const { return m_sound != nullptr ? m_sound->GetFormID() : m_soundID; }
  void SetSound(QRNForm* sound);
  uint16_t GetMasterParticleSystemCap() const { return m_cap; }
  void SetMasterParticleSystemCap(uint16_t cap) { m_cap = cap; }
  uint8_t GetNodeFlags() const { return m_flags; }
  void SetNodeFlags(uint8_t flags) { m_flags = flags; }
  // Whether the node's model ("Meshes\\" + path, demanded from the model
  // database) holds a master particle system; false without a model.
  bool HasMasterParticleSystem() const;
  // Joins particleNode to the master particle system of this node's index,
  // creating the master from the node's model when there is none yet. A node
  // without the master flag is reported and nothing is added. Any thread:
  // the node's lock is held from the lookup to the attach or create.
  void AddToMasterParticleSystem(NiAVObject* particleNode);
  // For a model whose "QXX" flags have the addon bit: every value node naming
  // a master addon node (by node index, through the data handler's table)
  // joins that node's master. The model processor runs it on each model it
  // processes (loader threads).
  static void AttachMasterParticleSystems(NiNode* root);

 private:
  static inline DialogFunctions s_dialogFunctions;
  int32_t m_nodeIndex = -1;
  QRNForm* m_sound = nullptr;
  uint32_t m_soundID = 0;  // the file's ID until InitItem
  uint16_t m_cap = 0;
  uint8_t m_flags = 0;
  QXSpinLock m_lock;
  uint8_t m_reserved = 0;  // saved as loaded
};

#pragma once
// VLTTextureSet: the texture set form (type 7, record TXST): up to eight
// texture paths relative to "Data\Textures\" (TX00-TX07), decal data when the
// set is used as a decal and three flags. A placeable bound object (its
// references are projected decals, shown by the decal marker) and the
// texture set the renderer asks for paths and textures, through the counted
// adaptor GetRendererTextureSet answers. UI thread, except the renderer's
// reads of the paths.
//
// Record: EDID, VMAD, OBND (BeginRecord), TX00-TX07 (each when not empty),
// DODT (36 bytes, when there is decal data), DNAM (u16 flags).

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/Gameplay/DecalData.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class NiGeometry;
class NiTexture;
class QueuedFile;
class QXShaderTextureSet;
class QXTextureSet;

class VLTTextureSet : public QRNBoundObject {
 public:
  static constexpr uint32_t kSlotCount = 8;
  // Renderer texture types 0-7 (diffuse, normal, glow, height, environment,
  // environment mask, multilayer, backlight or specular) name these slots.
  static constexpr uint32_t kTypeSlots[kSlotCount] = {0, 1, 3, 4, 5, 2, 6, 7};
  static constexpr uint32_t kEnvironmentSlot = 5;  // TX05, loaded as a cube map
  static constexpr uint16_t kFlagNoSpecular = 0x1;
  static constexpr uint16_t kFlagFaceGen = 0x2;
  static constexpr uint16_t kFlagModelSpaceNormals = 0x4;
  static constexpr uint32_t kNullTextureSetID = 0x28;
  static constexpr int kDialogResource = 3269;
  static constexpr const char* kMarkerModel = "marker_decal.nif";
  static constexpr float kMarkerScale = 0.3f;

  VLTTextureSet();
  // An adaptor still held by the renderer answers no path from now on.
  ~VLTTextureSet() override;

  // ---- Form slots ----
  // Empty paths, no decal data, flags 0.
  void InitFormData() override;
  void FreeFormData() override;
  // False when the current record is not a TXST.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;
  // The decal marker at scale 0.3.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTTextureSet, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // ---- Textures ----
  // The component of slot (TX00-TX07); null past 7.
  QRNTexture* GetTextureComponent(uint32_t slot);
  const QRNTexture* GetTextureComponent(uint32_t slot) const;
  // Stores a slot's path (null empties it); slots past 7 are ignored.
  void SetTextureComponentPath(uint32_t slot, const char* path);
  // The path of a renderer texture type (see kTypeSlots); null for an empty
  // slot or a type past 7.
  const char* GetTexturePath(uint32_t type) const;
  void SetTexturePath(uint32_t type, const char* path);
  // Replaces texture with the one of type's path ("Data\Textures\" + path,
  // demanded through the shader manager); null when the type has no path.
  void GetTexture(uint32_t type, NiPointer<NiTexture>& texture) const;
  // The renderer's view of set (counted, owned by the form); null for null.
  static QXTextureSet* GetRendererTextureSet(VLTTextureSet* set);

  // ---- Decal data and flags ----
  // Null when the set is no decal.
  DecalData* GetDecalData() const { return m_decalData.get(); }
  // Makes decal data with the defaults when there is none.
  DecalData* EnsureDecalData();
  void DeleteDecalData() { m_decalData.reset(); }
  uint16_t GetFlags() const { return m_flags; }
  void SetFlags(uint16_t flags) { m_flags = flags; }

  // ---- The renderer ----
  // A new shader texture set holding "Data\Textures\" + the path of each
  // texture type that has one, made in memory context 97.
  NiPointer<QXShaderTextureSet> CreateShaderTextureSet() const;
  // Queues every slot's texture on a collection of the I/O manager made at
  // the first path (at priority, below task); TX05 as a cube map.
  void QueueTextureLoads(uint32_t priority, QueuedFile* task) const;
  // The shader step of a model texture swap (the hook QRNModelTextureSwap
  // calls): geometry whose shader property is a lighting (or grass) property
  // takes the textures of textureSet. A property that other geometry holds
  // too (clones share their properties) is first replaced by a copy of its
  // own, and a shared material by a unique one, so that only this geometry
  // changes; then the material takes the set's shader texture set, reloads
  // its textures and the property is set up again for the geometry. False
  // (nothing changed) for null arguments, a form that is no VLTTextureSet
  // or another property. Whichever thread attaches the model.
  static bool RetextureGeometry(NiGeometry* geometry, QRNForm* textureSet);

  // ---- The built-in null texture set ----
  // Once per data set: makes "NullTextureSet" (form ID 0x28) and files it
  // with the data handler; the existing one afterwards.
  static VLTTextureSet* CreateNullTextureSet();
  // Forgets it (the data handler's clear destroys the form).
  static void ForgetNullTextureSet() { s_nullTextureSet = nullptr; }

 private:
  class RendererTextureSet;

  static inline DialogFunctions s_dialogFunctions;
  static inline VLTTextureSet* s_nullTextureSet = nullptr;

  QRNTexture m_textures[kSlotCount];
  std::unique_ptr<DecalData> m_decalData;
  uint16_t m_flags = 0;
  NiPointer<RendererTextureSet> m_rendererSet;
};

// Resolves a slot still holding its raw file ID to a texture set (owner
// becomes its user), warning (MASTERFILE) with missingFormat (ID, owner's
// editor ID and form ID) when the ID names none; the stored ID is cleared.
// False only when the ID was set and gave no texture set.
bool ResolveTextureSetReference(QRNForm*& slot, uint32_t& storedID, QRNForm* owner, const char* missingFormat);

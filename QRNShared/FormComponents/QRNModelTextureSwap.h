#pragma once
// QRNModelTextureSwap: a model with a list of texture swaps, each replacing
// the textures of one geometry of the model by those of a texture set
// (form type 7). A swap names its geometry by index among the model's
// geometry objects (depth first, children in order, from 0) and by name.
//
// Swap data ("MODS", "MO2S"...): u32 count S, then S times {u32 name length
// L, L name bytes without terminator, u32 texture set form ID, u32 geometry
// index (form version 15 and above only)}. In a byte-swapped save only the
// count is reversed. Until InitSwaps a swap's texture set holds the raw
// form ID. UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"
#include "QXSystem/QXFixedString.h"

class NiAVObject;
class NiGeometry;
class NiNode;

// The shader step of applying a swap: gives geometry the textures of
// textureSet (a material of its own first when it is shared, the texture
// set's shader textures, a reload, the property set up again). Installed at
// start-up (VLTTextureSet::RetextureGeometry); without one a swapped
// geometry keeps its textures.
// True when the geometry's shader property took the textures.
using TextureSwapShaderFunction = bool (*)(NiGeometry* geometry, QRNForm* textureSet);
void SetTextureSwapShaderFunction(TextureSwapShaderFunction function);
TextureSwapShaderFunction GetTextureSwapShaderFunction();

struct TEX_SWAP {
  QRNForm* m_textureSet = nullptr;  // the raw form ID between reading and InitSwaps
  int32_t m_geometryIndex = -1;     // -1 = not yet determined
  QXFixedString m_geometryName;
};

class QRNModelTextureSwap : public QRNModel {
 public:
  static constexpr uint32_t kMaxNameLength = 259;
  static constexpr uint32_t kIndexFormVersion = 15;  // first form version that stores the index

  QRNModelTextureSwap() = default;

  void InitComponent() override;
  void ResetComponent() override;
  // The path; for a texture-swap source also the swaps, moving the owning
  // form from the users of the old texture sets to those of the new ones.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  // A deleted texture set's swaps are removed.
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // WM_COMMAND from the data control (notification 0): the model data
  // dialog (resource 3266) runs with this component; the path goes back to
  // the page, which is sent WM_USER+10, and the distant-LOD box 2297 is cleared.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // The display and data controls must exist (QRNModel's two warnings).
  bool ValidateComponentDialog(HWND window) override;
  // The path into the display control ("" without one).
  void LoadDialog(HWND window) override;
  // The model data dialog writes the component directly.
  void GetComponentDialog(HWND) override {}
  QRNModel* GetAsTextureSwap() override { return this; }

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNModelTextureSwap>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  uint32_t GetDisplayControlId() const { return m_displayControlId; }
  // The page control that shows the path (owners whose page uses another than 2421).
  void SetDisplayControlId(uint32_t id) { m_displayControlId = id; }
  uint32_t GetSwapCount() const { return uint32_t(m_swaps.size()); }
  const TEX_SWAP* GetSwap(uint32_t index) const { return index < m_swaps.size() ? &m_swaps[index] : nullptr; }

  // The swap with the geometry index; null for -1 or none.
  TEX_SWAP* FindSwap(int32_t index);
  // Nothing for a null name or texture set; replaces the texture set of an
  // existing swap of the index, else appends {textureSet, index, name}.
  void AddSwap(const char* name, int32_t index, QRNForm* textureSet);
  // Removes the first swap of the index (the last swap takes its place); nothing for -1.
  void RemoveSwap(int32_t index);
  void FreeSwaps() { m_swaps.clear(); }
  void AddUsers(QRNForm* form);
  void RemoveUsers(QRNForm* form);

  // ---- sub-records ----
  // QRNModel's chunks, then the swap data under swapCode when there is a swap.
  bool SaveModelChunks(uint32_t pathCode, uint32_t textureCode, uint32_t swapCode) const;
  void SaveSwapData(uint32_t swapCode) const;
  // "MODS", "MO2S", "MO3S", "MO4S" as swap data, other model codes to QRNModel.
  void LoadChunk(QRNFile* file);
  // False when the data ends inside an entry (the entries before it stay).
  bool ReadSwapData(const uint8_t* data, uint32_t size, uint16_t formVersion);
  // Resolves the raw texture set IDs for form (called from its InitItem);
  // swaps naming no texture set are reported and removed.
  // With "bUpdateTextureSwapIndexesOnInit:General" the indexes are then
  // updated from the model (warning boxes suppressed) and the form checked out.
  void InitSwaps(QRNForm* form);
  // Demands the model and updates the indexes from it; true when a swap
  // changed. A model that cannot be demanded changes nothing.
  bool UpdateSwapIndexes();
  // The same against a loaded model root: each named swap takes the index
  // of its geometry name; a swap left at -1 is reported and removed.
  bool UpdateSwapIndexes(NiAVObject* root);
  // Applies the swaps to a loaded copy of the model below root: the null
  // texture set hides its geometry, any other retextures it through the
  // shader step. Warning boxes are suppressed meanwhile and one summary
  // warning names the model. Any thread that attaches the model.
  void ApplyTextureSwaps(NiAVObject* root);
  // The swaps of a base object's texture-swap component, when it has one,
  // applied to a reference's freshly cloned 3D.
  static void ApplyBaseObjectSwaps(QRNForm* baseObject, NiAVObject* root);

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint32_t m_displayControlId = kDefaultNameControl;
  std::vector<TEX_SWAP> m_swaps;
};

// The index of the first geometry below root (depth first, children in
// order, every geometry counted from 0, nodes not counted) whose name equals
// name; -1 when none or for a null root or name.
int32_t FindGeometryIndexByName(NiAVObject* root, const char* name);

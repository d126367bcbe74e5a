#pragma once
// QRNModel: a form's 3D model: the path of a model file below "Meshes\"
// and two lists derived from the loaded model and stored with the form, so
// that its textures and add-on nodes can be queued before the model is read:
// the resource IDs of the textures and the indices of the add-on nodes.
// The owning form chooses the sub-record codes (MODL/MODT for the main model).
//
// Texture data ("MODT"), version 2: u32 N (count words that follow, written
// as 2), u32 T (when N >= 1), u32 A (when N >= 2), then T entries of three
// u32 {stem CRC, packed extension, directory CRC} from word N + 1, then A
// u32 add-on indices. Form versions 38 and 39 hold only the 12-byte entries;
// below 38 the data is ignored.
//
// The lists are replaced whole, never changed in place, so background model
// loads may read them while the UI thread works. UI thread otherwise.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceID.h"
#include "QXSystem/QXFixedString.h"

class QRNFile;
class QXString;
class QueuedFile;
class QRNModel;

// The model component's dialog slots: the component's dialog calls, and the
// two its variants share, reading the path from a control and browsing for a
// file below "Data\Meshes\" (an empty slot reads or picks nothing: false).
struct QRNModelDialogFunctions : QRNTComponentDialogFunctions<QRNModel> {
  bool (*m_setPathFromDialog)(QRNModel* component, HWND window, uint32_t controlId) = nullptr;
  bool (*m_browseModelFile)(QRNModel* component, HWND window, const char* filter, const char* title) = nullptr;
};

class QRNModel : public BaseFormComponent {
 public:
  static constexpr uint32_t kDefaultNameControl = 2421;
  static constexpr int32_t kDefaultDataControl = 2420;
  static constexpr uint32_t kMaxTextures = 0xFFFF;  // width of the texture count
  static constexpr uint32_t kMaxAddons = 0xFF;      // width of the add-on count
  static constexpr uint32_t kFarPathLimit = 260;
  static constexpr int kEditorIDControl = 5500;
  static constexpr int kDistantLODControl = 2297;
  static constexpr UINT kRefreshDialogMessage = 0x40A;  // WM_USER+10, the form dialog's refresh

  QRNModel() = default;

  void InitComponent() override;
  // Frees both lists; the path stays.
  void ResetComponent() override;
  // The path only (the lists and flags are derived again from the model).
  void CopyComponent(BaseFormComponent* source) override;
  // Same when both paths are equal ignoring case or both are empty/null.
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  // The browse button (WM_COMMAND from the data control, notification 0):
  // the model file dialog below "Data\Meshes\"; handled with result 0.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // Both controls must exist (EDITOR warnings naming the control ids).
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  // "Meshes\%s" for a non-empty path, once.
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNModelDialogFunctions;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  virtual const char* GetModelPath() const;                                  // 14: "" without a path
  virtual bool SetModelPathFromDialog(HWND window, uint32_t controlId);      // 15
  virtual void SetModelPath(const char* text);                               // 16
  virtual QRNModel* GetAsTextureSwap() { return nullptr; }                   // 17
  virtual void OnModelPathChanged() {}                                       // 19

  // Steps 2 and 3 of the child-data update: when the collected lists differ
  // from the stored ones (another count, or a stored entry missing; order
  // does not matter) the stored lists are replaced and form (the owning form
  // when null) is marked changed. True when the component changed.
  bool UpdateModelChildData(const QXTArray<QXResource::ID>& textures, const QXTArray<uint32_t>& addons,
                            QRNForm* form = nullptr);
  // Step 4 of the update: bits 1-3 of the model flags take value (the other
  // bits stay); when they change, form (the owning form when null) is marked
  // changed. True when the flags changed.
  static constexpr uint8_t kShaderFlagBits = 0x0E;
  bool UpdateShaderFlagBits(uint8_t value, QRNForm* form = nullptr);

  // ---- model database ----
  // Queues every texture of the list by its resource ID in collection,
  // creating the collection (with priority, under context) on first use.
  void QueueTextures(NiPointer<QXTextureDB::QueuedHandles>& collection, QueuedFile* context,
                     uint32_t priority = 2) const;
  // Whether "Data\Meshes\" + the path (".nif" when it has no extension) is found.
  bool ModelFileExists() const;

  // ---- sub-records ----
  // MODL/PNAM (path), MODT (texture data), MODD/MOSD (flag byte); others ignored.
  void LoadChunk(QRNFile* file);
  static bool IsModelChunk(uint32_t code);
  // Appends the current sub-record's texture data to the component's lists.
  void ReadTextureData(QRNFile* file);
  // The same into a pair of growable lists.
  static void ReadTextureData(QRNFile* file, QXTArray<QXResource::ID>& textures, QXTArray<uint32_t>& addons);
  // Nothing (false) for an empty path. Otherwise the path (pathCode not 0)
  // and the version-2 texture data (textureCode not 0).
  bool SaveModelChunks(uint32_t pathCode, uint32_t textureCode) const;
  // The texture data alone under code.
  void SaveTextureData(uint32_t code) const;
  static void SaveTextureData(uint32_t code, const QXResource::ID* textures, uint32_t textureCount,
                              const uint32_t* addons, uint32_t addonCount);
  // One byte with the model flags, only when they are not 0.
  void SaveFlagChunk(uint32_t code) const;

  // ---- queries ----
  uint16_t GetTextureCount() const { return m_textureCount; }
  uint8_t GetAddonCount() const { return m_addonCount; }
  const QXResource::ID* GetTextureIDs() const { return m_textureIDs.get(); }
  const uint32_t* GetAddonIndices() const { return m_addonIndices.get(); }
  uint8_t GetModelFlags() const { return m_modelFlags; }
  void SetModelFlags(uint8_t flags) { m_modelFlags = flags; }
  uint32_t GetNameControlId() const { return m_nameControlId; }
  int32_t GetDataControlId() const { return m_dataControlId; }
  void SetControlIds(uint32_t name, int32_t data) {
    m_nameControlId = name;
    m_dataControlId = data;
  }
  // The path with everything from its last '.' replaced by "_far.NIF" (a
  // path without '.' as it is), into a buffer of kFarPathLimit characters.
  void GetFarModelPath(char* buffer) const;
  // "Model\t" in the header row, "%s\t" with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNModel* component, bool header);

 protected:
  // The browse of the variants: a file dialog below "Data\Meshes\" with
  // filter and title; the chosen path (empty when cancelled) goes into the
  // name control. True when the path text is not empty afterwards.
  bool BrowseModelFile(HWND window, const char* filter, const char* title);
  // Step 3 of SetModelPath alone: the path becomes text (null: empty).
  void AssignModelPath(const char* text) { m_path = text != nullptr ? text : ""; }

 private:
  void AppendLists(const QXTArray<QXResource::ID>& textures, const QXTArray<uint32_t>& addons);
  void ReplaceLists(const QXTArray<QXResource::ID>& textures, const QXTArray<uint32_t>& addons);
  void FreeLists();

  static inline DialogFunctions s_dialogFunctions;

  QXFixedString m_path;
  std::unique_ptr<QXResource::ID[]> m_textureIDs;
  std::unique_ptr<uint32_t[]> m_addonIndices;
  uint16_t m_textureCount = 0;
  uint8_t m_addonCount = 0;
  uint8_t m_modelFlags = 0;
  uint32_t m_nameControlId = kDefaultNameControl;
  int32_t m_dataControlId = kDefaultDataControl;
};

// The path of form's model component; "" for a null form or one without.
const char* GetFormModelPath(QRNForm* form);
// The length of that path; 0 without one.
uint32_t FormHasModelPath(QRNForm* form);
// QRNModel::GetFarModelPath for a form with the component; buffer untouched otherwise.
void GetFormFarModelPath(char* buffer, QRNForm* form);

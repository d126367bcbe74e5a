#pragma once
// VLTDefaultObjectManager: the default object manager (form type 107), one
// form created on first use that outlives every clear of the data handler.
// This is the part the data handler needs: the table of default forms and its
// reset (InitFormData). It is not filed in the handler's arrays.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTDefaultObjectManager : public QRNPlaceholderForm {
 public:
  // One slot per use of the program's use table (rows 0 to 297).
  static constexpr uint32_t kDefaultObjectCount = 298;
  // The template new custom packages start from ("Package template").
  static constexpr uint32_t kPackageTemplate = 168;
  // The static whose references mark the roads ("Road Marker").
  static constexpr uint32_t kRoadMarker = 226;

  VLTDefaultObjectManager();

  // Created on first use; destroyed only by DestroySingleton (tests, shutdown).
  static VLTDefaultObjectManager* GetSingleton();
  static bool HasSingleton() { return s_instance != nullptr; }
  static void DestroySingleton();

  // Empties the table of default forms.
  void InitFormData() override;
  QRNForm* GetDefaultObject(uint32_t index) const { return index < kDefaultObjectCount ? m_objects[index] : nullptr; }
  void SetDefaultObject(uint32_t index, QRNForm* form) {
    if (index < kDefaultObjectCount) m_objects[index] = form;
  }
  // The default combat style new combat styles copy (null while there is none; not owned).
  QRNForm* GetDefaultCombatStyle() const { return m_defaultCombatStyle; }
  void SetDefaultCombatStyle(QRNForm* combatStyle) { m_defaultCombatStyle = combatStyle; }
  // The default land texture's texture set after a load (null while there is none; not owned).
  QRNForm* GetDefaultLandscapeTextureSet() const { return m_defaultLandscapeTextureSet; }
  void SetDefaultLandscapeTextureSet(QRNForm* textureSet) { m_defaultLandscapeTextureSet = textureSet; }

 private:
  inline static VLTDefaultObjectManager* s_instance = nullptr;
  QRNForm* m_objects[kDefaultObjectCount] = {};
  QRNForm* m_defaultLandscapeTextureSet = nullptr;
  QRNForm* m_defaultCombatStyle = nullptr;
};

#pragma once
// VLTMusicTrack: the base of the music track kinds (palette, silence,
// single). A track belongs to one track form (MUST); it holds its kind's
// data and an optional condition list, reads and writes the sub-records
// after CNAM, and supplies its kind's page of the form's dialog through
// functions the editor installs per kind. Kinds are registered once, from
// start-up, under fixed type ids that the records store. UI thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXAudio/QXIMusicTrack.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTCreateFactoryManager.h"
#include "QXCore/QXTArray.h"

class QRNCondition;

class VLTMusicTrack : public QXIMusicTrack {
 public:
  // The base's own id: the key of the conditions tab.
  static constexpr uint32_t kBaseTypeID = 0xCA97093E;
  static constexpr uint32_t kPaletteTypeID = 0x23F678C3;
  static constexpr uint32_t kSilenceTypeID = 0xA1A9C4D5;
  static constexpr uint32_t kSingleTypeID = 0x6ED7E048;
  // The conditions tab's page: the conditions panel.
  static constexpr int kConditionsPageTemplate = 263;

  // One kind's registration: its display name, type id and page template.
  struct KindInfo {
    const char* m_name;
    uint32_t m_typeID;
    uint32_t m_pageTemplate;
  };
  using Factory = QXTCreateFactoryManager<uint32_t, VLTMusicTrack, 8>;

  // The editor's half of a kind's page (all may be null).
  struct DialogFunctions {
    // Inserts the kind's tab at tab (then the conditions tab after it), advancing tab.
    void (*m_fill)(VLTMusicTrack* track, QRNForm* form, HWND window, int& tab) = nullptr;
    bool (*m_handle)(VLTMusicTrack* track, QRNForm* form, HWND window, uint32_t message, WPARAM wParam,
                     LPARAM lParam, INT_PTR* result) = nullptr;
    void (*m_read)(VLTMusicTrack* track, HWND window) = nullptr;
    void (*m_close)(VLTMusicTrack* track, HWND window, int tab) = nullptr;
  };

  VLTMusicTrack() = default;
  ~VLTMusicTrack() override;
  VLTMusicTrack(const VLTMusicTrack&) = delete;
  VLTMusicTrack& operator=(const VLTMusicTrack&) = delete;

  // Registers palette, silence and single, in that order; later calls do nothing.
  static void RegisterKinds();
  // The kinds in registration order (the kind combo's order).
  static const std::vector<const KindInfo*>& GetKinds();
  static const KindInfo* FindKind(uint32_t typeID);
  static Factory& GetFactory();
  // A new track of the kind; null when no kind has that id.
  static VLTMusicTrack* Create(uint32_t typeID);
  // Deletes a track through its kind's creator.
  static void Destroy(VLTMusicTrack* track);
  // The editor's half of a kind's page; installed once at start-up.
  static void SetDialogFunctions(uint32_t typeID, const DialogFunctions& functions);

  uint32_t GetTypeHash() const override { return GetKindInfo().m_typeID; }
  virtual const KindInfo& GetKindInfo() const = 0;

  // Resolves the conditions' forms.
  virtual void InitItem(QRNForm* form);
  // Reads the sub-records from the current one to the end of the record;
  // each kind reads its own, the base a CITC with its items.
  virtual void Load(QRNFile* file, QRNForm* form) = 0;
  // Writes the kind's sub-records.
  virtual void SaveData() const = 0;
  virtual void CopyFrom(const VLTMusicTrack* other, QRNForm* form);
  virtual bool IsDifferent(const VLTMusicTrack* other) const;
  virtual void AddFormUses(QRNForm* form);
  virtual void RemoveFormUses(QRNForm* form);
  virtual void RemoveFormReferences(QRNForm* deletedForm, QRNForm* form);
  virtual bool CheckFormsValid(const QRNFormList* list, QRNForm* form);
  virtual void DescribeInvalidForms(const QRNFormList* list, QRNForm* form, std::string& text);
  virtual void CollectAssetPaths(QXTArray<QXFixedString>& paths) const { (void)paths; }

  // The dialog: the kind's installed half, or nothing.
  bool HandleDialogMessage(QRNForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                           INT_PTR* result);
  void FillDialog(QRNForm* form, HWND window, int& tab);
  void ReadDialog(HWND window);
  void CloseDialog(HWND window, int tab);

  QRNCondition* GetConditions() const { return m_conditions.get(); }
  // Makes an empty list (owned by form) or deletes the list.
  void SetHasConditions(bool has, QRNForm* form);
  // Seconds to milliseconds, truncated.
  static uint32_t ToMilliseconds(float seconds);

 protected:
  // Reads a CITC with its items in place of the condition list; false for any other sub-record.
  bool LoadConditionChunk(QRNFile* file, QRNForm* form);
  // CITC and the items, when the list holds any.
  void SaveConditions() const;
  // The common tests of IsDifferent: null, another kind, the conditions.
  bool IsDifferentBase(const VLTMusicTrack* other) const;

 private:
  std::unique_ptr<QRNCondition> m_conditions;
};

// Registers one kind's creator under its type id; the creator must outlive the registry.
template <class Track>
class VLTMusicTrackCreator : public IQXTCreator<VLTMusicTrack> {
 public:
  VLTMusicTrack* Create() const override { return new Track(); }
};

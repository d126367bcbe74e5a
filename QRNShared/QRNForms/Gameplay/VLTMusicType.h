#pragma once
// VLTMusicType: a music type (form type 109, record MUSC): the track forms
// that may play for it, with a priority, a fade time, ducking and playback
// flags; it plays them as a QXIMusicType. UI thread.
//
// Record: EDID, FNAM (flags), PNAM (priority in the low 16 bits, ducking in
// hundredths of a dB in the high 16), WNAM (fade duration, float), TNAM (the
// track forms' IDs, when any).

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXAudio/QXIMusicType.h"

class QXIMusicTrack;

class VLTMusicType : public QRNForm, public QXIMusicType {
 public:
  static constexpr int kDialogResource = 3344;
  static constexpr uint32_t kFlagOneSelection = 0x1;
  static constexpr uint32_t kFlagAbruptTransition = 0x2;
  static constexpr uint32_t kFlagCycleTracks = 0x4;
  static constexpr uint32_t kFlagKeepOrder = 0x8;
  static constexpr uint32_t kFlagSelectionDone = 0x10;  // set at run time
  static constexpr uint32_t kFlagDuckCurrent = 0x20;
  static constexpr uint8_t kDefaultPriority = 50;

  // One track entry: the track form once resolved, the raw file ID until then.
  struct Entry {
    QRNForm* m_form = nullptr;
    QXIMusicTrack* m_track = nullptr;
    uint32_t m_id = 0;
  };

  VLTMusicType();

  // ---- Playback ----
  void Update() override;
  void PlayNextTrack() override;
  void Pause() override;
  void Finish(bool immediate) override;
  void Duck(uint16_t attenuation) override;
  void Unduck() override;
  void Reset() override;
  const char* GetDebugName() const override { return GetFormEditorID(); }

  // ---- Form slots ----
  void FreeFormData() override;
  // False when the current record is not a MUSC.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  // Resolves the tracks; an ID naming no track form is dropped with an AUDIO warning.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // A deleted track form leaves the list.
  void RemoveFormReferences(QRNForm* deletedForm) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTMusicType, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  uint8_t GetPriority() const { return m_priority; }
  void SetPriority(uint8_t priority) { m_priority = priority; }
  uint16_t GetDucking() const { return m_ducking; }
  void SetDucking(uint16_t ducking) { m_ducking = ducking; }
  float GetFadeDuration() const { return m_fadeDuration; }
  void SetFadeDuration(float seconds) { m_fadeDuration = seconds; }
  const std::vector<Entry>& GetTracks() const { return m_tracks; }
  // Appends a track form (the type becomes its user).
  void AppendTrack(QRNForm* trackForm);
  bool RemoveTrack(size_t index);
  // Swaps an entry with its neighbour (down: the next one); false at an end.
  bool MoveTrack(size_t index, bool down);
  uint32_t GetCurrentTrack() const { return m_currentTrack; }
  const std::vector<uint32_t>& GetPlayOrder() const { return m_playOrder; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  QXIMusicTrack* Current() const;
  void ReleaseTracks();

  uint32_t m_flags = 0;
  uint8_t m_priority = kDefaultPriority;
  uint16_t m_ducking = 0;
  float m_fadeDuration = 0.0f;
  uint32_t m_currentTrack = 0;
  std::vector<uint32_t> m_playOrder;
  std::vector<Entry> m_tracks;
};

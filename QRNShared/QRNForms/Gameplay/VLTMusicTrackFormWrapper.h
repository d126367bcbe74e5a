#pragma once
// VLTMusicTrackFormWrapper: the music track form (form type 116, record
// MUST). It holds the editor ID and one track object of a registered kind
// (VLTMusicTrack), and plays as a QXIMusicTrack by forwarding to it. UI thread.
//
// Record: EDID, CNAM (the kind's type id), then the kind's sub-records. A
// CNAM naming no registered kind leaves the form without a track; CNAM and
// everything after it are then kept as read and written back unchanged.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QRNShared/QRNForms/Gameplay/VLTMusicTrack.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXAudio/QXIMusicTrack.h"

class VLTMusicTrackFormWrapper : public QRNForm, public QXIMusicTrack {
 public:
  static constexpr int kDialogResource = 3366;

  VLTMusicTrackFormWrapper();
  ~VLTMusicTrackFormWrapper() override;

  // ---- Playback: forwarded to the track ----
  void Update() override;
  void Play() override;
  void Pause() override;
  void Finish(bool immediate, float fadeSeconds) override;
  float GetDuration() override;
  uint32_t GetTypeHash() const override;
  bool IsPlayable() const override;
  uint32_t GetState() const override;
  void Duck(uint16_t attenuation) override;
  void Unduck() override;

  // ---- Form slots ----
  void FreeFormData() override;
  // False when the current record is not a MUST or its CNAM names no kind.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTMusicTrackFormWrapper, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  VLTMusicTrack* GetTrack() const { return m_track; }
  // Replaces the track by a new one of the kind (its defaults); false when no kind has the id.
  bool SetTrackKind(uint32_t typeID);
  // The track's kind record (for kind columns); null without a track.
  const VLTMusicTrack::KindInfo* GetKindInfo() const;
  // The type id an unknown CNAM named (0 otherwise).
  uint32_t GetUnknownKind() const { return m_unknownKind; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  // The track's form uses dropped, then the track destroyed.
  void ReleaseTrack();
  VLTMusicTrack* TrackOrReport() const;

  VLTMusicTrack* m_track = nullptr;
  // An unknown kind's CNAM value and the sub-records after it, as read.
  uint32_t m_unknownKind = 0;
  std::vector<std::pair<uint32_t, std::string>> m_keptChunks;
};

#pragma once
// VLTMusicPaletteTrack: plays other track forms in up to three layers at
// once, each layer a random one of its tracks at a time, for a set duration
// with a fade-out at its end. UI thread.
//
// Sub-records after CNAM: FLTV (duration), DNAM (fade-out), the conditions,
// then SNAM (the track forms' IDs of the non-empty layers in order, a zero
// word between two layers; only when a layer holds a track). Reading SNAM, a
// zero word moves to the next layer; after the third layer the words stay in
// it, so nothing read is lost.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/Gameplay/VLTMusicTrack.h"

class QXString;

class VLTMusicPaletteTrack : public VLTMusicTrack {
 public:
  static constexpr KindInfo kKind = {"Palette Track", kPaletteTypeID, 5533};
  static constexpr uint32_t kLayerCount = 3;
  static constexpr float kMaxDuration = 3600.0f;
  static constexpr float kMaxFadeOut = 20.0f;

  // One layer entry: the track form once resolved, its raw file ID until then.
  struct Entry {
    QRNForm* m_form = nullptr;
    QXIMusicTrack* m_track = nullptr;
    uint32_t m_id = 0;
  };

  const KindInfo& GetKindInfo() const override { return kKind; }

  void Update() override;
  void Play() override;
  void Pause() override;
  void Finish(bool immediate, float fadeSeconds) override;
  float GetDuration() override { return m_duration; }
  // False while the palette is inside one of its own calls: a palette
  // listing itself, directly or through another, is never entered again.
  bool IsPlayable() const override { return !m_busy; }

  // Resolves the layers' IDs (dropping those that name no track form, with a
  // MASTERFILE warning), then the conditions; a fade-out longer than the
  // duration is clamped to it (an AUDIO warning).
  void InitItem(QRNForm* form) override;
  void Load(QRNFile* file, QRNForm* form) override;
  void SaveData() const override;
  void CopyFrom(const VLTMusicTrack* other, QRNForm* form) override;
  bool IsDifferent(const VLTMusicTrack* other) const override;
  // Entries of a deleted track form leave their layers.
  void RemoveFormReferences(QRNForm* deletedForm, QRNForm* form) override;
  // True when every sub-track form may stay referenced at check-in; the failing ones described.
  bool CheckSubTracksValid(const QRNFormList* list, QRNForm* form) const;
  void DescribeInvalidSubTracks(const QRNFormList* list, QRNForm* form, QXString& text) const;

  float GetFadeOut() const { return m_fadeOut; }
  void SetDuration(float seconds) { m_duration = seconds; }
  void SetFadeOut(float seconds) { m_fadeOut = seconds; }
  const std::vector<Entry>& GetLayer(uint32_t layer) const { return m_layers[layer < kLayerCount ? layer : 0]; }
  // Appends a track form to a layer; form (the palette's) becomes its user.
  void AppendTrack(uint32_t layer, QRNForm* trackForm, QRNForm* form);
  bool RemoveTrack(uint32_t layer, size_t index, QRNForm* form);
  // Swaps an entry with its neighbour (down: the next one); false at an end.
  bool MoveTrack(uint32_t layer, size_t index, bool down);
  uint32_t GetEditedLayer() const { return m_editedLayer; }
  void SetEditedLayer(uint32_t layer) { m_editedLayer = layer < kLayerCount ? layer : 0; }
  int32_t GetCurrent(uint32_t layer) const { return layer < kLayerCount ? m_current[layer] : -1; }

 private:
  // A random playable track of the layer becomes current; -1 when there is none.
  bool ChooseTrack(uint32_t layer);
  void ReleaseLayers(QRNForm* form);

  std::array<std::vector<Entry>, kLayerCount> m_layers;
  std::array<int32_t, kLayerCount> m_current = {-1, -1, -1};
  float m_duration = 0.0f;
  float m_fadeOut = 0.0f;
  uint32_t m_startTick = 0;
  uint32_t m_pauseTick = 0;
  uint32_t m_editedLayer = 0;
  bool m_busy = false;
};

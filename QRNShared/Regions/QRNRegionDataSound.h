#pragma once
// QRNRegionDataSound: a region's sound data (kind 7): a music type and the
// ambient sounds with the weathers they play in and their chance per
// second. Saved as RDAT, RDMO (the music type, when set) and RDSA (12 bytes
// per sound {descriptor form ID, conditions, chance f32}, when any). The
// forms resolve in InitData; unresolved ones are reported and dropped.
// UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/Regions/QRNRegionData.h"

class QRNFile;

class QRNRegionDataSound : public QRNRegionData {
 public:
  static constexpr uint32_t kEntrySize = 12;
  // Conditions: the weathers a sound plays in.
  static constexpr uint32_t kPleasant = 0x1;
  static constexpr uint32_t kCloudy = 0x2;
  static constexpr uint32_t kRainy = 0x4;
  static constexpr uint32_t kSnowy = 0x8;

  struct Sound {
    QRNForm* m_descriptor = nullptr;
    uint32_t m_descriptorID = 0;  // the form ID read, until InitData resolves it
    uint32_t m_conditions = 0;
    float m_chance = 0.0f;  // percent per second
    uint32_t GetDescriptorFormID() const;
  };

  uint32_t GetDataType() const override { return kSound; }
  void SaveData() const override;
  // Header and music type; the clone has no sounds.
  std::unique_ptr<QRNRegionData> Clone() const override;
  // True when no music type is set.
  bool IsValid() const override { return m_musicType == nullptr && m_musicTypeID == 0; }
  void InitData(QRNRegion* region) override;
  void RemoveForm(QRNForm* form) override;
  bool CheckReferences(const QRNFormList* list, QRNForm* user) override;
  void ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) override;

  // RDSA appends whole entries (a remainder is ignored); RDMO sets the music
  // type; any other sub-record is reported. Succeeds always.
  bool LoadData(QRNFile* file);

  QRNForm* GetMusicType() const { return m_musicType; }
  uint32_t GetMusicTypeFormID() const;
  void SetMusicType(QRNForm* musicType) {
    m_musicType = musicType;
    m_musicTypeID = 0;
  }
  uint32_t GetSoundCount() const { return uint32_t(m_sounds.size()); }
  Sound* GetSound(uint32_t index) const { return index < m_sounds.size() ? m_sounds[index].get() : nullptr; }
  // The sound operations of the region editor's sound page.
  // Removes and frees the entry at index; false when index is not below the count.
  bool RemoveSoundAt(uint32_t index);
  // Appends and takes the entry; false (nothing taken) for null or for an
  // entry the list holds already.
  bool AddSound(std::unique_ptr<Sound> sound);
  // The entry of the same descriptor takes the given weathers and chance (the
  // given entry is freed); without one the given entry is appended as by
  // AddSound. False when nothing changed.
  bool SetSound(std::unique_ptr<Sound> sound);

 protected:
  void TakeContent(const QRNRegionData& other) override;
  void CombineContent(const QRNRegionData& other, uint8_t priorityBefore) override;

 private:
  QRNForm* m_musicType = nullptr;
  uint32_t m_musicTypeID = 0;  // the form ID read, until InitData resolves it
  std::vector<std::unique_ptr<Sound>> m_sounds;
};

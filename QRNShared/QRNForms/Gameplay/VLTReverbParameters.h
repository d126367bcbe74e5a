#pragma once
// VLTReverbParameters: a named reverb setting (form type 134, record REVB):
// decay, filters, reflection and reverb levels and delays, diffusion and
// density, stored as the 14 bytes of DATA and read by the audio engine in its
// own units through QXIReverbType. UI thread; the engine reads on the audio thread.

#include <array>
#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXAudio/QXIReverbType.h"

class VLTReverbParameters : public QRNForm, public QXIReverbType {
 public:
  // The DATA sub-record, field by field.
  struct Data {
    uint16_t m_decayTime = 1250;     // ms, 100..20000
    uint16_t m_hfReference = 800;    // Hz, 20..20000
    int8_t m_roomFilter = 100;       // dB, -100..0 in the editor
    int8_t m_roomHFFilter = 100;     // dB
    int8_t m_reflections = 0;        // dB, -100..10
    int8_t m_reverbAmp = 0;          // dB, -100..20
    uint8_t m_decayHFRatio = 100;    // hundredths, 10..200
    uint8_t m_reflectDelay = 0;      // steps of 1.2 ms, 0..250
    uint8_t m_reverbDelay = 0;       // ms, 0..100
    uint8_t m_diffusion = 100;       // percent
    uint8_t m_density = 100;         // percent
    uint8_t m_unused = 0;

    bool operator==(const Data&) const = default;
  };
  static constexpr uint32_t kDataSize = 14;
  static constexpr uint32_t kPresetCount = 24;
  struct Preset {
    const char* m_name;
    Data m_data;
  };
  // The dialog's 24 templates, in their menu order.
  static const std::array<Preset, kPresetCount> kPresets;

  VLTReverbParameters();

  // ---- Form slots ----
  // Every field back to its default (density 100, the last byte 0).
  void InitFormData() override;
  // False for another record type or a record without DATA.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  bool BuildsRecordOnAnyThread() const override { return true; }
  void InitItem() override {}
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTReverbParameters, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // ---- QXIReverbType (engine units) ----
  int32_t GetRoomFilter() const override { return m_data.m_roomFilter * 100; }
  int32_t GetRoomHFFilter() const override { return m_data.m_roomHFFilter * 100; }
  float GetDecayTime() const override { return float(m_data.m_decayTime) / 1000.0f; }
  float GetDecayHFRatio() const override { return float(m_data.m_decayHFRatio) / 100.0f; }
  int32_t GetReflections() const override { return m_data.m_reflections * 100; }
  float GetReflectDelay() const override { return float(m_data.m_reflectDelay) * 1.2f / 1000.0f; }
  int32_t GetReverbAmp() const override { return m_data.m_reverbAmp * 100; }
  float GetReverbDelay() const override { return float(m_data.m_reverbDelay) / 1000.0f; }
  float GetDiffusion() const override { return float(m_data.m_diffusion); }
  float GetDensity() const override { return float(m_data.m_density); }
  float GetHFReference() const override { return float(m_data.m_hfReference); }

  const Data& GetData() const { return m_data; }
  Data& GetData() { return m_data; }

 private:
  static inline DialogFunctions s_dialogFunctions;
  Data m_data;
};

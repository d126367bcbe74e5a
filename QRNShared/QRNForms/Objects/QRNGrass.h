#pragma once
// QRNGrass: a grass type (form type 37, record GRAS) that the grass system
// scatters over landscape and regions: a model with placement rules
// (density, slope limits, distance to water), random variation and the
// wave period of its wind animation. The grass manager, the landscape and
// the region grass editor read the values through the getters and change
// them through the setters, which enforce the limits.
//
// Record, after EDID, VMAD and OBND: MODL, MODT; DATA 32 (density, minimum
// and maximum slope bytes, a zero byte, u16 units from water, two zero
// bytes, u32 water mode, f32 position, height and colour ranges, f32 wave
// period, flags byte, three zero bytes), always. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QXString;

class QRNGrass : public QRNBoundObject, public QRNModel {
 public:
  static constexpr uint32_t kDataSize = 32;
  static constexpr uint32_t kWaterModeCount = 8;
  // Flags byte (DATA offset 28).
  static constexpr uint8_t kFlagVertexLighting = 0x1;
  static constexpr uint8_t kFlagUniformScaling = 0x2;
  static constexpr uint8_t kFlagFitToSlope = 0x4;

  QRNGrass();

  // The defaults: density 30, slopes 0-90, position range 32, height range
  // 0.2, colour range 0.5, wave period 10, everything else 0.
  void InitFormData() override;
  // Fails for a record of another type. A record without DATA loads all
  // zeros; a short DATA keeps zeros in the bytes it does not reach.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  // The editor's dialog code, installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNGrass, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using QRNModel::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModel::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModel::SetModelPath(path); }

  // The values with their limits. A setter returning bool refuses a value
  // outside its limits (the old value stays); the byte setters test the low
  // byte of their argument; a slope is tested against the other slope.
  virtual uint8_t GetDensity() const { return m_density; }
  virtual bool SetDensity(uint32_t density);  // 0-100
  virtual uint8_t GetMinSlope() const { return m_minSlope; }
  virtual bool SetMinSlope(uint32_t degrees);  // 0-90, not above the maximum
  virtual uint8_t GetMaxSlope() const { return m_maxSlope; }
  virtual bool SetMaxSlope(uint32_t degrees);  // 0-90, not below the minimum
  virtual float GetMinSlopeRadians() const;
  virtual float GetMaxSlopeRadians() const;
  virtual uint16_t GetUnitsFromWater() const { return m_unitsFromWater; }
  virtual void SetUnitsFromWater(uint16_t units) { m_unitsFromWater = units; }
  virtual uint32_t GetWaterMode() const { return m_waterMode; }
  virtual void SetWaterMode(uint32_t mode) { m_waterMode = mode; }
  virtual float GetPositionRange() const { return m_positionRange; }
  virtual bool SetPositionRange(float range);  // 0-512
  virtual float GetHeightRange() const { return m_heightRange; }
  virtual bool SetHeightRange(float range);  // 0-1
  virtual float GetColorRange() const { return m_colorRange; }
  virtual bool SetColorRange(float range);  // 0-1
  virtual float GetWavePeriod() const { return m_wavePeriod; }
  virtual bool SetWavePeriod(float period);  // above 0
  virtual bool HasVertexLighting() const { return (m_flags & kFlagVertexLighting) != 0; }
  virtual void SetVertexLighting(bool on) { SetFlag(kFlagVertexLighting, on); }
  virtual bool HasUniformScaling() const { return (m_flags & kFlagUniformScaling) != 0; }
  virtual void SetUniformScaling(bool on) { SetFlag(kFlagUniformScaling, on); }
  virtual bool FitsToSlope() const { return (m_flags & kFlagFitToSlope) != 0; }
  virtual void SetFitToSlope(bool on) { SetFlag(kFlagFitToSlope, on); }

  // The name of a units-from-water mode into out ("" for another value).
  static void GetWaterModeName(uint32_t mode, QXString& out);
  // The name of a mode, or null for another value.
  static const char* GetWaterModeText(uint32_t mode);

 private:
  static inline DialogFunctions s_dialogFunctions;

  void SetFlag(uint8_t flag, bool on) { m_flags = on ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag); }
  // The block in file order (swapped for the other byte order) and back.
  void WriteBlock(uint8_t* out, bool swapped) const;
  void ReadBlock(const uint8_t* data, bool swapped);

  uint8_t m_density = 30;
  uint8_t m_minSlope = 0;
  uint8_t m_maxSlope = 90;
  uint8_t m_unused3 = 0;
  uint16_t m_unitsFromWater = 0;
  uint16_t m_unused6 = 0;
  uint32_t m_waterMode = 0;
  float m_positionRange = 32.0f;
  float m_heightRange = 0.2f;
  float m_colorRange = 0.5f;
  float m_wavePeriod = 10.0f;
  uint8_t m_flags = 0;
  uint8_t m_unused29[3] = {};
};

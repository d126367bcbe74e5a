#pragma once
// QRNRegionObject: an object the region generator scatters over a region's
// areas: its base form (a bound object or a land texture) with density,
// clustering, slope and height limits, radii, sink, size and rotation
// variance, colour and flags. Children are placed around references of
// their parent; a child's slope range stays inside its parent's. The
// setters refuse values out of range or unchanged. The RDOT entry is 52
// bytes. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/Regions/QRNRegionObjectBase.h"
#include "QRNShared/Regions/QRNRegionObjectList.h"

class QRNRegionObject : public QRNRegionObjectBase {
 public:
  static constexpr uint32_t kEntrySize = 52;
  // The older entry without flags, sink, variances and colour.
  static constexpr uint32_t kOldEntrySize = 24;
  static constexpr uint8_t kFlagConformToSlope = 0x1;

  // A radius with bit 15 set means half the object's bound diagonal.
  QRNRegionObject(QRNRegionObject* parent, QRNForm* object, uint16_t radius);
  ~QRNRegionObject() override;

  uint32_t GetKind() const override { return kObjectKind; }
  QRNForm* GetObject() const override { return m_object; }
  // Children whose object is the form are destroyed, the others asked in turn.
  void RemoveForm(QRNForm* form) override;
  bool CheckReferences(const QRNFormList* list, QRNForm* user) const override;
  void ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) const override;

  // A copy (with deep, its subtree too) whose parent is parent.
  std::unique_ptr<QRNRegionObject> Clone(QRNRegionObject* parent, bool deep) const;
  // Appends this object's entry and its children's (pre-order) to out.
  void WriteEntries(std::vector<uint8_t>& out, int16_t parentIndex, bool swapped) const;
  // Fills the fields from an entry as stored (the form and parent come separately).
  void ReadEntry(const uint8_t* entry, bool swapped);
  // The same from an older entry: a whole-percent density and one height
  // with a kind that says which limits it sets.
  void ReadOldEntry(const uint8_t* entry, bool swapped);
  // Pulls the slope range inside the parent's, then the children's.
  void Propagate();

  bool SetDensity(float value);
  bool SetClustering(uint8_t value);
  bool SetMinSlope(uint8_t value);
  bool SetMaxSlope(uint8_t value);
  bool SetParentRadius(uint16_t value);
  bool SetRadius(uint16_t value);
  bool SetMinHeight(float value);
  bool SetMaxHeight(float value);
  void SetSink(float value) { m_sink = value; }
  void SetSinkVariance(float value);
  void SetSizeVariance(float value);
  void SetAngleVariance(int16_t x, int16_t y, int16_t z);
  void SetColour(uint32_t colour) { m_colour = (m_colour & 0xFF000000u) | (colour & 0x00FFFFFFu); }
  void SetColourExtra(uint8_t value) { m_colour = (m_colour & 0x00FFFFFFu) | (uint32_t(value) << 24); }
  void SetFlags(uint8_t flags) { m_flags = flags; }

  float GetDensity() const { return m_density; }
  uint8_t GetClustering() const { return m_clustering; }
  uint8_t GetMinSlope() const { return m_minSlope; }
  uint8_t GetMaxSlope() const { return m_maxSlope; }
  uint8_t GetFlags() const { return m_flags; }
  uint16_t GetParentRadius() const { return m_parentRadius; }
  uint16_t GetRadius() const { return m_radius; }
  float GetMinHeight() const { return m_minHeight; }
  float GetMaxHeight() const { return m_maxHeight; }
  float GetSink() const { return m_sink; }
  float GetSinkVariance() const { return m_sinkVariance; }
  float GetSizeVariance() const { return m_sizeVariance; }
  void GetAngleVariance(int16_t& x, int16_t& y, int16_t& z) const {
    x = m_angleVariance[0];
    y = m_angleVariance[1];
    z = m_angleVariance[2];
  }
  uint32_t GetColour() const { return m_colour; }
  bool IsLandTexture() const;
  // The slope of a surface normal in radians (acos of its normalised z).
  static float SlopeFromNormal(float x, float y, float z);
  // For the objects editor: 0 usable (land textures always), 1 no form, 2
  // deleted, 5 no bound object, 6 no model and no sound, 7 an empty model path.
  static uint32_t CheckRegionObjectForm(const QRNForm* form);
  bool IsBoundObject() const;
  // The base form's footprint from its bounds: the x-y diagonal with both
  // flags, the x or y width with one, 0 with none or for a form that is no
  // bound object. Bounds never set are first computed from the model (not
  // for trees and sounds). The last diagonal is cached for all objects, as
  // the generator asks for one object many times in a row. UI thread.
  float GetObjectExtent(bool wantX, bool wantY) const;

  QRNRegionObjectList& GetChildren() { return m_children; }
  const QRNRegionObjectList& GetChildren() const { return m_children; }
  QRNRegionObject* GetParent() const { return m_parent; }
  void SetParent(QRNRegionObject* parent) {
    m_parent = parent;
    Propagate();
  }

 private:
  QRNForm* m_object = nullptr;
  float m_density = 30.0f;
  uint8_t m_clustering = 0;
  uint8_t m_minSlope = 0;
  uint8_t m_maxSlope = 90;
  uint8_t m_flags = 0;
  uint16_t m_parentRadius = 512;
  uint16_t m_radius = 0;
  float m_minHeight = 0.0f;
  float m_maxHeight = 200000.0f;
  float m_sink = 0.0f;
  float m_sinkVariance = 0.0f;
  float m_sizeVariance = 0.0f;
  int16_t m_angleVariance[3] = {0, 0, 0};
  uint32_t m_colour = 0x00FFFFFF;
  QRNRegionObjectList m_children;
  QRNRegionObject* m_parent = nullptr;
};

#pragma once
// QRNRegionData: the data blocks a region carries, one per kind, as far as
// cells weigh regions at a point: the common header (override flag, ignored
// flag, priority 0..100) and, for the objects and grass kinds, the entries a
// block holds. The other kinds (weather, map, landscape, sound) are headers
// only until their content is built. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

class QRNForm;

class QRNRegionData {
 public:
  // Data kinds (GetDataType).
  static constexpr uint32_t kObjects = 2;
  static constexpr uint32_t kWeather = 3;
  static constexpr uint32_t kMap = 4;
  static constexpr uint32_t kLandscape = 5;
  static constexpr uint32_t kGrass = 6;
  static constexpr uint32_t kSound = 7;
  static constexpr uint8_t kDefaultPriority = 50;
  static constexpr uint8_t kMaxPriority = 100;

  virtual ~QRNRegionData() = default;
  virtual uint32_t GetDataType() const = 0;

  // Set: this block replaces lower-priority blocks of other regions instead of combining with them.
  bool IsOverride() const { return m_override; }
  void SetOverride(bool value) { m_override = value; }
  // Set: the block is left out of merging and of the weights at a point.
  bool IsIgnored() const { return m_ignored; }
  void SetIgnored(bool value) { m_ignored = value; }
  uint8_t GetPriority() const { return m_priority; }
  // Stores value when it is at most 100; false (priority kept) otherwise.
  bool SetPriority(uint32_t value);

 protected:
  QRNRegionData() = default;

 private:
  bool m_override = false;
  bool m_ignored = false;
  uint8_t m_priority = kDefaultPriority;
};

// An entry of an objects or grass block.
class QRNRegionObjectBase {
 public:
  static constexpr uint32_t kObjectKind = 0;
  static constexpr uint32_t kGrassKind = 1;

  virtual ~QRNRegionObjectBase() = default;
  virtual uint32_t GetKind() const = 0;
  // The base form placed (an object, a land texture, a grass form); not owned.
  virtual QRNForm* GetObject() const = 0;
};

// An object placed by the region generator; its children are placed around it.
class QRNRegionObject : public QRNRegionObjectBase {
 public:
  explicit QRNRegionObject(QRNForm* object) : m_object(object) {}
  QRNRegionObject(const QRNRegionObject&) = delete;
  QRNRegionObject& operator=(const QRNRegionObject&) = delete;

  uint32_t GetKind() const override { return kObjectKind; }
  QRNForm* GetObject() const override { return m_object; }
  // Takes ownership; returns the child.
  QRNRegionObject* AddChild(std::unique_ptr<QRNRegionObject> child);
  uint32_t GetChildCount() const { return uint32_t(m_children.size()); }
  // Whether entry is this object or lies anywhere below it.
  bool Holds(const QRNRegionObjectBase* entry) const;

 private:
  QRNForm* m_object;
  std::vector<std::unique_ptr<QRNRegionObject>> m_children;
};

class QRNRegionDataObjects : public QRNRegionData {
 public:
  uint32_t GetDataType() const override { return kObjects; }
  // Appends a top-level object (owned); returns it.
  QRNRegionObject* AddObject(std::unique_ptr<QRNRegionObject> object);
  uint32_t GetObjectCount() const { return uint32_t(m_objects.size()); }
  // Whether the tree holds entry at any level.
  bool Contains(const QRNRegionObjectBase* entry) const;

 private:
  std::vector<std::unique_ptr<QRNRegionObject>> m_objects;
};

// A grass form, optionally tied to the land texture it grows on.
class QRNRegionGrassObject : public QRNRegionObjectBase {
 public:
  QRNRegionGrassObject(QRNForm* grass, QRNForm* landTexture) : m_grass(grass), m_landTexture(landTexture) {}
  uint32_t GetKind() const override { return kGrassKind; }
  QRNForm* GetObject() const override { return m_grass; }
  QRNForm* GetLandTexture() const { return m_landTexture; }

 private:
  QRNForm* m_grass;
  QRNForm* m_landTexture;
};

class QRNRegionDataGrass : public QRNRegionData {
 public:
  uint32_t GetDataType() const override { return kGrass; }
  // Appends an entry (owned); returns it.
  QRNRegionGrassObject* AddGrass(std::unique_ptr<QRNRegionGrassObject> grass);
  uint32_t GetGrassCount() const { return uint32_t(m_grass.size()); }
  bool Contains(const QRNRegionObjectBase* entry) const;

 private:
  std::vector<std::unique_ptr<QRNRegionGrassObject>> m_grass;
};

// A header-only block of the kinds whose content is not held yet.
class QRNRegionDataHeader : public QRNRegionData {
 public:
  explicit QRNRegionDataHeader(uint32_t kind) : m_kind(kind) {}
  uint32_t GetDataType() const override { return m_kind; }

 private:
  uint32_t m_kind;
};

// A region's blocks, owned; new blocks go to the front.
class QRNRegionDataList {
 public:
  QRNRegionDataList() = default;
  QRNRegionDataList(const QRNRegionDataList&) = delete;
  QRNRegionDataList& operator=(const QRNRegionDataList&) = delete;

  // The first block of that kind, or null.
  QRNRegionData* FindByType(uint32_t kind) const;
  // Refuses null and a block whose kind is present already (it is then
  // destroyed); the block becomes the first entry. Returns the block kept or null.
  QRNRegionData* Add(std::unique_ptr<QRNRegionData> data);
  // Destroys the first block of that kind; false when there is none.
  bool RemoveByType(uint32_t kind);
  uint32_t GetCount() const { return uint32_t(m_data.size()); }

 private:
  std::vector<std::unique_ptr<QRNRegionData>> m_data;
};

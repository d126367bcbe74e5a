#pragma once
// VLTMaterialType: a collision material type (the physics material id a
// shape carries, its name, display colour, stairs flag and buoyancy), found
// by its id through the process-wide material-type table. The table holds
// the types registered with Register (and each stays the caller's); it is
// empty until material types are registered. UI thread.

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiColor.h"

class VLTMaterialType {
 public:
  VLTMaterialType(uint32_t materialID, std::string name) : m_materialID(materialID), m_name(std::move(name)) {}
  ~VLTMaterialType();
  VLTMaterialType(const VLTMaterialType&) = delete;
  VLTMaterialType& operator=(const VLTMaterialType&) = delete;

  uint32_t GetMaterialID() const { return m_materialID; }
  const std::string& GetName() const { return m_name; }
  const NiColor& GetColour() const { return m_colour; }
  void SetColour(const NiColor& colour) { m_colour = colour; }
  bool IsStairs() const { return m_stairs; }
  void SetStairs(bool stairs) { m_stairs = stairs; }
  // How strongly water lifts the material (0 sinks as usual).
  float GetBuoyancy() const { return m_buoyancy; }
  void SetBuoyancy(float buoyancy) { m_buoyancy = buoyancy; }

  // Enters the type in the table (a type of the same id is replaced);
  // Unregister takes it out. Destruction unregisters it too.
  static void Register(VLTMaterialType* type);
  static void Unregister(VLTMaterialType* type);
  // The type of the material id, or null.
  static VLTMaterialType* Find(uint32_t materialID);
  // The display colour of the material id's type (kDefaultColour when no type has the id).
  static const NiColor& LookupColour(uint32_t materialID);
  // True with the name of the material id's type; false with an empty name when none has the id.
  static bool LookupName(uint32_t materialID, std::string& name);
  static constexpr NiColor kDefaultColour = NiColor(1.0f, 1.0f, 1.0f);

 private:
  uint32_t m_materialID;
  std::string m_name;
  NiColor m_colour = kDefaultColour;
  bool m_stairs = false;
  float m_buoyancy = 0.0f;
};

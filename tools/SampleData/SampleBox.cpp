/*
 * Builds box geometry face by face and turns an object tree into model file bytes. The cube
 * builder only forwards to the block builder, which works on a unit cube and scales it last.
 */
#include "tools/SampleData/SampleBox.h"

#include <utility>
#include <vector>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "QXMain/QXStream.h"

namespace SampleData {

std::string StreamModelBytes(NiObject* root) {
  QXStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  std::string bytes;
  if (stream.SaveToBuffer(buffer, size)) bytes.assign(buffer, size);
  // The text already has its own copy, and this runs after a failed save too, where the result
  // stays empty.
  NiFree(buffer);
  return bytes;
}

NiPointer<NiTriShapeData> BuildBoxData(float halfSize) {
  return BuildBlockData(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(halfSize, halfSize, halfSize));
}

NiPointer<NiTriShapeData> BuildBlockData(const NiPoint3& centre, const NiPoint3& halfExtents) {
  std::vector<NiPoint3> positions, normals;
  std::vector<NiPoint2> uvs;
  std::vector<uint16_t> triangles;
  const NiPoint3 axes[3] = {NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      const NiPoint3 n = axes[axis] * sign;
      // The y faces need another up, since one parallel to n would make across zero.
      const NiPoint3 up = axis == 1 ? axes[2] : axes[1];
      const NiPoint3 across(up.y * n.z - up.z * n.y, up.z * n.x - up.x * n.z, up.x * n.y - up.y * n.x);
      // Taken before the corners are added, so the faces start at 0, 4, 8 up to 20.
      const uint16_t first = static_cast<uint16_t>(positions.size());
      const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};  // (across, up)
      for (const auto& c : corners) {
        // Each component is -1 or 1 here; only the position is scaled, so normals stay unit length
        // for uneven extents.
        const NiPoint3 corner = n + across * c[0] + up * c[1];
        positions.push_back(
            NiPoint3(centre.x + corner.x * halfExtents.x, centre.y + corner.y * halfExtents.y, centre.z + corner.z * halfExtents.z));
        normals.push_back(n);
        uvs.push_back(NiPoint2((c[0] + 1.0f) * 0.5f, (1.0f - c[1]) * 0.5f));
      }
      for (const uint16_t second : {uint16_t(1), uint16_t(2)}) {
        uint16_t a = first, b = static_cast<uint16_t>(first + second), c = static_cast<uint16_t>(first + second + 1);
        const NiPoint3 e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
        const NiPoint3 cross(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        // Counter-clockwise seen from outside: the cross product points out of the box.
        if (cross.x * n.x + cross.y * n.y + cross.z * n.z < 0.0f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
      }
    }
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(static_cast<uint16_t>(positions.size()), positions.data(), normals.data(), nullptr, uvs.data(), 1);
  data->SetTriangles(static_cast<uint16_t>(triangles.size() / 3), triangles.data());
  return data;
}

}  // namespace SampleData

/*
 * Converts a kit transform to and from the flat floats of a shape record, and turns its rotation
 * into a scene-graph matrix. Column c fills floats c * 4 to c * 4 + 3, so column 2 starts at float
 * 8, and the w components survive a round trip.
 */
#include "QXHavok/phxTransformRecord.h"

#include <algorithm>

void phxTransformToRecord(const hkTransform& transform, float* rotation, float* translation) {
  const hkVector4* columns[3] = {&transform.m_rotation.m_col0, &transform.m_rotation.m_col1, &transform.m_rotation.m_col2};
  for (int c = 0; c < 3; ++c) {
    const float values[4] = {columns[c]->x, columns[c]->y, columns[c]->z, columns[c]->w};
    std::copy(values, values + 4, rotation + c * 4);
  }
  const hkVector4& t = transform.m_translation;
  const float values[4] = {t.x, t.y, t.z, t.w};
  std::copy(values, values + 4, translation);
}

hkTransform phxTransformFromRecord(const float* rotation, const float* translation) {
  hkTransform transform;
  hkVector4* columns[3] = {&transform.m_rotation.m_col0, &transform.m_rotation.m_col1, &transform.m_rotation.m_col2};
  for (int c = 0; c < 3; ++c) {
    const float* v = rotation + c * 4;
    *columns[c] = {v[0], v[1], v[2], v[3]};
  }
  const float* t = translation;
  transform.m_translation = {t[0], t[1], t[2], t[3]};
  return transform;
}

NiMatrix3 phxRotationToMatrix(const hkRotation& r) {
  // Each point gathers one component across the three columns; the w components have no place in
  // the matrix and are dropped.
  return NiMatrix3(NiPoint3(r.m_col0.x, r.m_col1.x, r.m_col2.x), NiPoint3(r.m_col0.y, r.m_col1.y, r.m_col2.y),
                   NiPoint3(r.m_col0.z, r.m_col1.z, r.m_col2.z));
}

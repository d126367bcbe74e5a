/*
 * Adds a 16-bit triangle count to the base class's stream data. The count comes right after the
 * base part, so derived loaders can check their index lists against it.
 */
#include "Platform/Gamebryo/NiTriBasedGeomData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiTriBasedGeomData::ms_RTTI("NiTriBasedGeomData", &NiGeometryData::ms_RTTI);

void NiTriBasedGeomData::LoadBinary(NiStream& stream) {
  NiGeometryData::LoadBinary(stream);
  stream.Read(m_usTriangles);
}

void NiTriBasedGeomData::SaveBinary(NiStream& stream) {
  NiGeometryData::SaveBinary(stream);
  stream.Write(m_usTriangles);
}

bool NiTriBasedGeomData::IsEqual(NiObject* other) {
  return NiGeometryData::IsEqual(other) && m_usTriangles == static_cast<NiTriBasedGeomData*>(other)->m_usTriangles;
}

// The unsupported slots of both pathing streams and the type-key helper.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXCRC32.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

namespace {

// The false is returned here so that each unsupported slot can warn and fail in a single
// expression.
bool ReportUnsupported() {
  ReportWarning(WarningCategory::Pathfinding, "Unsupported data type on this stream");
  return false;
}

}  // namespace

bool QXPathingStreamWrite::WriteTypedValue1(const void*) { return ReportUnsupported(); }
bool QXPathingStreamWrite::WriteTypedValue2(const void*) { return ReportUnsupported(); }
bool QXPathingStreamWrite::WriteTypedValue3(const void*) { return ReportUnsupported(); }
bool QXPathingStreamRead::ReadTypedValue1(void*) { return ReportUnsupported(); }
bool QXPathingStreamRead::ReadTypedValue2(void*) { return ReportUnsupported(); }
bool QXPathingStreamRead::ReadTypedValue3(void*) { return ReportUnsupported(); }

uint32_t CalculatePathingTypeKey(const char* className) {
  uint32_t key = 0;
  CalculateCRC32ForString(key, className, CRC32StringMode::AsIs);
  return key;
}

bool CheckStoredCount(QXPathingStreamRead& stream, const char* owner, uint32_t ownerID, const char* field,
                      uint32_t count, uint32_t elementBytes) {
  // The product is taken in 64 bits, as 32 could wrap: a count of 0x40000000 with 4-byte elements
  // would come out as 0 and pass. An exact fit is accepted.
  if (uint64_t(count) * elementBytes <= stream.GetBytesLeft()) return true;
  if (ownerID != 0) {
    ReportWarning(WarningCategory::Pathfinding, "%s %08X: %s count %u is more than the data holds", owner, ownerID,
                  field, count);
  } else {
    ReportWarning(WarningCategory::Pathfinding, "%s: %s count %u is more than the data holds", owner, field, count);
  }
  return false;
}

bool WritePathingPoint(QXPathingStreamWrite& stream, const NiPoint3& point) {
  // The chain stops at the first failed write, so a failure can leave one or two floats in the
  // stream. The order x, y, z has to match ReadPathingPoint.
  return stream.WriteFloat(point.x) && stream.WriteFloat(point.y) && stream.WriteFloat(point.z);
}

bool ReadPathingPoint(QXPathingStreamRead& stream, NiPoint3& point) {
  // After a failed read the later components keep what they held: if y fails, z is untouched.
  return stream.ReadFloat(&point.x) && stream.ReadFloat(&point.y) && stream.ReadFloat(&point.z);
}

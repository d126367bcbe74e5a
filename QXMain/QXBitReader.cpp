/*
 * Holds the reader's out-of-line parts: the report for a bad count, and Peek, which reads through
 * a copy so its own position stays put.
 */
#include "QXMain/QXBitReader.h"

#include "QXCore/IAssertionHandler.h"

uint32_t QXBitReader::ReportInvalidCount() {
  ReportAssertionFailure("QXMain\\QXBitReader", __LINE__, "Invalid bit count in QXBitReader::Read");
  return 0;
}

uint32_t QXBitReader::Peek(uint32_t count) const {
  if (count == 0 || count > 31) {
    ReportAssertionFailure("QXMain\\QXBitReader", __LINE__, "Invalid bit count in QXBitReader::Peek");
    return 0;
  }
  QXBitReader copy(*this);
  return copy.Read(count);
}

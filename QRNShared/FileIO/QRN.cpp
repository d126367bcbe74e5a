#include "QRNShared/FileIO/QRN.h"

void QRN::UnloadCells(bool keepCurrent, bool) {
  if (!keepCurrent) {
    m_currentInteriorCell = nullptr;
  }
}

/*
 * Shows a marker's three half-extents in edit fields and stores each one when its field loses the
 * focus. Install registers a load and a message function; edits reach the data through
 * HandleMessage, field by field, without a save step here.
 */
#include "Mondrel/QRNForms/ExtraData/MultiBoundMarkerDataDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"

namespace {
// Field id to half-extent index, or -1.
int HalfExtentFieldIndex(int id) {
  // The indices follow the order x, y, z of the pointer array in HandleMessage; change both
  // together.
  switch (id) {
    case MultiBoundMarkerData::kHalfExtentXField: return 0;
    case MultiBoundMarkerData::kHalfExtentYField: return 1;
    case MultiBoundMarkerData::kHalfExtentZField: return 2;
    default: return -1;
  }
}
}  // namespace

void MultiBoundMarkerDataDialog::Install() {
  MultiBoundMarkerData::DialogFunctions functions;
  functions.m_load = &Load;
  functions.m_handleMessage = &HandleMessage;
  MultiBoundMarkerData::SetDialogFunctions(functions);
}

void MultiBoundMarkerDataDialog::Load(const MultiBoundMarkerData* data, HWND window) {
  const NiPoint3& halfExtents = data->GetHalfExtents();
  SetDlgItemFloat(window, MultiBoundMarkerData::kHalfExtentXField, halfExtents.x, 2);
  SetDlgItemFloat(window, MultiBoundMarkerData::kHalfExtentYField, halfExtents.y, 2);
  SetDlgItemFloat(window, MultiBoundMarkerData::kHalfExtentZField, halfExtents.z, 2);
}

bool MultiBoundMarkerDataDialog::HandleMessage(MultiBoundMarkerData* data, HWND window, uint32_t message,
                                               WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || HIWORD(wParam) != EN_KILLFOCUS) {
    return false;
  }
  const int id = LOWORD(wParam);
  const int index = HalfExtentFieldIndex(id);
  if (index < 0) {
    return false;
  }
  const float value = GetDlgItemFloat(window, id);
  // Works on a copy so that the two axes not edited keep their exact values instead of being read
  // back from text rounded to 2 decimals.
  NiPoint3 halfExtents = data->GetHalfExtents();
  float* values[3] = {&halfExtents.x, &halfExtents.y, &halfExtents.z};
  *values[index] = value;
  data->SetHalfExtents(halfExtents);
  // Sent after the data is updated, so whoever handles it finds the new size.
  SendMessageA(window, MultiBoundMarkerData::kChangedMessage, 0, 0);
  return false;
}

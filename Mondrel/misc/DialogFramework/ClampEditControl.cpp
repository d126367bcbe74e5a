// Edit fields that clamp their number (see ClampEditControl in ControlWrappers.h).

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QXMain/MessageHandler.h"

namespace {

// Allocated by ClampEditControl, kept in the edit's GWLP_USERDATA and deleted on WM_DESTROY.
struct ClampRecord {
  float m_minimum = 0.0f;
  float m_maximum = 0.0f;
  WNDPROC m_previous = nullptr;
  uint8_t m_busy = 0;
  uint8_t m_integer = 0;
  int32_t m_decimals = 0;
};

LRESULT CALLBACK ClampEditWindowProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedure is compared first, so user data that belongs to other code is not taken for
// a record.
ClampRecord* GetClampRecord(HWND edit) {
  if (GetWindowLongPtrA(edit, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&ClampEditWindowProc)) return nullptr;
  return reinterpret_cast<ClampRecord*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
}

// Empty text stays empty. With a range of 1 to 10 and two decimals, "12.5" becomes "10.00", and
// "abc" parses as 0 and becomes "1.00". The minimum is applied last, so it wins if the limits
// cross.
void ClampText(const ClampRecord& record, char* buffer, uint32_t size) {
  if (size == 0 || buffer[0] == '\0') return;
  double value = std::strtod(buffer, nullptr);
  if (value > record.m_maximum) value = record.m_maximum;
  if (value < record.m_minimum) value = record.m_minimum;
  char text[50];
  if (record.m_integer != 0) {
    std::snprintf(text, sizeof(text), "%.0f", value);
  } else {
    char format[16];
    std::snprintf(format, sizeof(format), "%%.%df", int(record.m_decimals));
    std::snprintf(text, sizeof(text), format, value);
  }
  std::strncpy(buffer, text, size - 1);
  buffer[size - 1] = '\0';
}

// Clamps the field's own text and writes it back.
void ClampFieldText(HWND edit, ClampRecord& record) {
  char text[49] = "";
  // While busy is set, text reads that reach ClampEditWindowProc again get the raw text instead of
  // being clamped a second time.
  record.m_busy = 1;
  CallWindowProcA(record.m_previous, edit, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
  record.m_busy = 0;
  ClampText(record, text, sizeof(text));
  CallWindowProcA(record.m_previous, edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

LRESULT CALLBACK ClampEditWindowProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<ClampRecord*>(GetWindowLongPtrA(edit, GWLP_USERDATA));
  if (record == nullptr) return DefWindowProcA(edit, message, wParam, lParam);
  switch (message) {
    case WM_KILLFOCUS:
      ClampFieldText(edit, *record);
      break;
    case WM_GETTEXT:
      // A reader gets the clamped number even while the field still shows what was typed. The
      // length is counted again because clamping can change it.
      if (record->m_busy == 0 && lParam != 0 && wParam != 0) {
        CallWindowProcA(record->m_previous, edit, message, wParam, lParam);
        auto* buffer = reinterpret_cast<char*>(lParam);
        ClampText(*record, buffer, uint32_t(wParam));
        return LRESULT(std::strlen(buffer));
      }
      break;
    case WM_GETTEXTLENGTH:
      // The length of the text a reader will get, so that sized reads fit it.
      if (record->m_busy == 0) {
        char text[50] = "";
        record->m_busy = 1;
        CallWindowProcA(record->m_previous, edit, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
        record->m_busy = 0;
        ClampText(*record, text, sizeof(text));
        return LRESULT(std::strlen(text));
      }
      break;
    case WM_DESTROY: {
      // The record is detached and the old procedure restored before the delete, since the window
      // still receives messages after WM_DESTROY.
      SetWindowLongPtrA(edit, GWLP_USERDATA, 0);
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record->m_previous));
      delete record;
      return DefWindowProcA(edit, message, wParam, lParam);
    }
    default:
      break;
  }
  return CallWindowProcA(record->m_previous, edit, message, wParam, lParam);
}

}  // namespace

void ClampEditText(HWND edit, char* buffer, uint32_t size) {
  const ClampRecord* record = edit != nullptr ? GetClampRecord(edit) : nullptr;
  if (record != nullptr && buffer != nullptr) ClampText(*record, buffer, size);
}

void ClampEditControl(HWND edit, float minimum, float maximum, bool integer, int decimals) {
  if (edit == nullptr) return;
  // A field that is already clamped only gets new limits, applied to its text at once. On a first
  // call the text stays as it is until focus leaves.
  if (ClampRecord* record = GetClampRecord(edit)) {
    record->m_minimum = minimum;
    record->m_maximum = maximum;
    record->m_integer = integer ? 1 : 0;
    record->m_decimals = decimals;
    ClampFieldText(edit, *record);
    return;
  }
  // The user data slot must be free, as the record is going to live there.
  if (GetWindowLongPtrA(edit, GWLP_WNDPROC) == 0 || GetWindowLongPtrA(edit, GWLP_USERDATA) != 0) {
    ReportWarning(WarningCategory::Default, "Could not clamp values in dialog edit field.");
    return;
  }
  auto* record = new ClampRecord{minimum, maximum, nullptr, 0, uint8_t(integer ? 1 : 0), decimals};
  // The record goes in before the procedure, which looks it up on every message; the swap then
  // returns the previous procedure to chain to.
  SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  record->m_previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClampEditWindowProc)));
}

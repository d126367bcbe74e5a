/*
 * Keeps a package's time settings in step with its 12-byte record and with the controls of a
 * dialog page. Load and Save go through ReadRecord and WriteRecord, which share the byte layout.
 * On the page, FillPage pushes the fields into the controls and HandlePageMessage writes a change
 * straight back into the fields, so there is no separate apply step. List entries carry their
 * value as item data, which is what the handler reads back instead of the shown text.
 */
#include "QRNShared/AI/PackageSchedule.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "Platform/Win32/Win32.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr uint32_t kSchedulePSDT = 0x54445350u;  // "PSDT"

constexpr int kDayOfWeekList = 1974;
constexpr int kMonthList = 1973;
constexpr int kDateList = 1998;
constexpr int kHourList = 1035;
constexpr int kMinuteList = 5386;
constexpr int kDurationEdit = 1524;

const char* const kScheduleMonthNames[16] = {"January", "February", "March", "April", "May", "June", "July",
                                             "August", "September", "October", "November", "December",
                                             "Spring (MAM)", "Summer (JJA)", "Autumn (SON)", "Winter (DJF)"};
const char* const kScheduleDayNames[11] = {"Sunday",   "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                           "Saturday", "Weekdays (MTWTF)", "Weekends (SS)",
                                           "Monday, Wednesday, Friday", "Tuesday, Thursday"};
constexpr int kScheduleMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void AddScheduleEntry(HWND list, const char* text, int value) {
  // CB_ADDSTRING returns the new entry's index, or a negative code on failure, so the value is
  // attached only to an entry that exists. Using the returned index keeps text and value together
  // even in a list that sorts.
  const LRESULT index = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (index >= 0) SendMessageA(list, CB_SETITEMDATA, WPARAM(index), LPARAM(value));
}

// Fills a list with "-Any-" (anyValue) then the given entries, and selects
// value (the first entry when it is not listed).
template <class Text>
void FillScheduleList(HWND list, int anyValue, int first, int last, int step, int value, Text text) {
  if (list == nullptr) return;
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  AddScheduleEntry(list, "-Any-", anyValue);
  for (int v = first; v <= last; v += step) AddScheduleEntry(list, text(v).c_str(), v);
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  LRESULT selected = 0;
  // Matches on item data, not position, because the two differ: minute 30 sits at index 7, after
  // "-Any-" and 0, 5 ... 25.
  for (LRESULT i = 0; i < count; ++i) {
    if (int(SendMessageA(list, CB_GETITEMDATA, WPARAM(i), 0)) == value) selected = i;
  }
  SendMessageA(list, CB_SETCURSEL, WPARAM(selected), 0);
}

// The selected entry's value, or fallback without a selection.
int SelectedScheduleValue(HWND page, int id, int fallback) {
  HWND list = GetDlgItem(page, id);
  // A missing control counts as no selection: CB_ERR is negative, so both give the fallback.
  const LRESULT index = list != nullptr ? SendMessageA(list, CB_GETCURSEL, 0, 0) : CB_ERR;
  return index < 0 ? fallback : int(SendMessageA(list, CB_GETITEMDATA, WPARAM(index), 0));
}

std::string NumberText(int value) { return std::to_string(value); }

}  // namespace

void PackageSchedule::WriteRecord(uint8_t (&record)[kRecordSize], bool swapped) const {
  // Clearing first keeps the padding bytes 5 to 7 at zero, so equal schedules give equal bytes.
  std::memset(record, 0, sizeof record);
  record[0] = uint8_t(m_month);
  record[1] = uint8_t(m_dayOfWeek);
  record[2] = uint8_t(m_date);
  record[3] = uint8_t(m_hour);
  record[4] = uint8_t(m_minute);
  QRNRecordBuffer::PutUInt32(record + 8, uint32_t(m_duration), swapped);
}

void PackageSchedule::ReadRecord(const uint8_t (&record)[kRecordSize], bool swapped) {
  // The casts restore the sign: a stored 0xFF becomes -1, which is "any" for the month.
  m_month = int8_t(record[0]);
  m_dayOfWeek = int8_t(record[1]);
  m_date = int8_t(record[2]);
  m_hour = int8_t(record[3]);
  m_minute = int8_t(record[4]);
  m_duration = int32_t(QRNRecordBuffer::GetUInt32(record + 8, swapped));
}

void PackageSchedule::Load(QRNFile* file) {
  if (file == nullptr) return;
  const bool swapped = file->NeedsByteSwap();
  uint8_t record[kRecordSize];
  // Seeds the buffer with the current values in the file's own byte order, so a short sub-record
  // overwrites only its front. With 5 bytes, month to minute change and the duration reads back as
  // it was.
  WriteRecord(record, swapped);
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  std::memcpy(record, data, size < kRecordSize ? size : kRecordSize);
  ReadRecord(record, swapped);
}

void PackageSchedule::Save() const {
  uint8_t record[kRecordSize];
  WriteRecord(record, IsByteSwappedSave());
  QRNForm::AddChunk(kSchedulePSDT, record, kRecordSize);
}

bool PackageSchedule::IsDifferent(const PackageSchedule& other) const {
  return m_month != other.m_month || m_dayOfWeek != other.m_dayOfWeek || m_date != other.m_date ||
         m_hour != other.m_hour || m_minute != other.m_minute || m_duration != other.m_duration;
}

int PackageSchedule::DaysInMonth(int32_t month) { return month >= 0 && month < 12 ? kScheduleMonthDays[month] : 31; }

// 0.1 hours is raised to 0.25 and gives 15; 1.51 hours is 90.6 minutes and gives 90. Larger
// results are capped because converting a double beyond the int32_t range is undefined.
int32_t PackageSchedule::DurationFromHours(double hours) {
  // The negated test also catches NaN, which then gives 0 like zero and negative input.
  if (!(hours > 0.0)) return 0;
  if (hours < 0.25) hours = 0.25;
  const double minutes = hours * 60.0;
  return minutes >= 2147483647.0 ? INT32_MAX : int32_t(minutes);
}

void PackageSchedule::FillPage(HWND page) {
  if (page == nullptr) return;
  const int days = DaysInMonth(m_month);
  // Has to run before the date list is built, which ends at the month's last day. Going from
  // January to April with date 31 gives 31 > 30, so the date falls back to 0, "any".
  if (m_date > days || m_date < 0) m_date = 0;
  if (m_hour < 0) m_minute = -1;
  FillScheduleList(GetDlgItem(page, kDayOfWeekList), -1, 0, 10, 1, m_dayOfWeek,
                   [](int v) { return std::string(kScheduleDayNames[v]); });
  FillScheduleList(GetDlgItem(page, kMonthList), -1, 0, 15, 1, m_month,
                   [](int v) { return std::string(kScheduleMonthNames[v]); });
  FillScheduleList(GetDlgItem(page, kDateList), 0, 1, days, 1, m_date, NumberText);
  FillScheduleList(GetDlgItem(page, kHourList), -1, 0, 23, 1, m_hour, NumberText);
  FillScheduleList(GetDlgItem(page, kMinuteList), -1, 0, 55, 5, m_minute, NumberText);
  EnableWindow(GetDlgItem(page, kMinuteList), m_hour >= 0);
  char text[64];
  // Minutes are shown as hours: 90 appears as 1.5000.
  std::snprintf(text, sizeof text, "%.4f", double(m_duration) / 60.0);
  SetDlgItemTextA(page, kDurationEdit, text);
}

bool PackageSchedule::HandlePageMessage(HWND page, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE) {
    switch (id) {
      // The number of dates depends on the month, so the page is refilled. CB_SETCURSEL sends no
      // CBN_SELCHANGE, so the refill does not re-enter this handler.
      case kMonthList:
        m_month = int8_t(SelectedScheduleValue(page, kMonthList, -1));
        FillPage(page);
        return true;
      case kDayOfWeekList: m_dayOfWeek = int8_t(SelectedScheduleValue(page, id, -1)); return true;
      case kDateList: m_date = int8_t(SelectedScheduleValue(page, id, 0)); return true;
      case kMinuteList: m_minute = int8_t(SelectedScheduleValue(page, id, 0)); return true;
      case kHourList:
        m_hour = int8_t(SelectedScheduleValue(page, id, 0));
        // Without an hour the minute goes back to "any" too; entry 0 of its list is "-Any-", and
        // the control has to be moved by hand to match the field.
        if (m_hour < 0) {
          m_minute = -1;
          SendMessageA(GetDlgItem(page, kMinuteList), CB_SETCURSEL, 0, 0);
        }
        EnableWindow(GetDlgItem(page, kMinuteList), m_hour >= 0);
        return true;
      default: return false;
    }
  }
  // Stored when the edit loses focus, not at each keystroke, so a half-typed number is not taken.
  if (code == EN_KILLFOCUS && id == kDurationEdit) {
    char text[64] = {};
    GetDlgItemTextA(page, kDurationEdit, text, int(sizeof text));
    double hours = std::strtod(text, nullptr);
    // strtod gives 0 for text that is no number, but it can also return a negative value, infinity
    // or NaN; these become 0 here.
    if (!(hours >= 0.0) || hours > DBL_MAX) hours = 0.0;
    m_duration = DurationFromHours(hours);
    // The stored duration was raised to 15 minutes, so the edit is made to show the same. A typed
    // 0 stays 0 and its text is left alone.
    if (m_duration != 0 && hours < 0.25) SetDlgItemTextA(page, kDurationEdit, "0.2500");
    return true;
  }
  return false;
}

/*
 * Records a temporary voice take from a DirectSound capture device into a WAV file, and lets the
 * user choose the device and the wave format. Record opens the file, starts the capture through
 * the recording window and then runs its own message loop until a quit message ends the take.
 * Meanwhile the window's timer moves finished chunks from the circular capture buffer to the
 * writer. The window's button, a failure or a lost device ends the loop, and the file is closed on
 * the way out. The chosen device and the device list are shared by all recorders, and the format
 * is kept as an index in an INI setting.
 */
#include "Mondrel/misc/LipSync/TempDialogueRecorder.h"

#include <array>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/LipSync/WaveFile.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Platform/DirectSound/DirectSoundCapture.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Window.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceSystem.h"

namespace {

SettingT<INISettingCollection> iWaveFormatVoice(int32_t(5), "iWaveFormat:Voice");

// Each rate covers four consecutive format indices, so index / 4 must stay below 5.
constexpr uint32_t kRates[5] = {48000, 44100, 22050, 11025, 8000};

// The chosen device (all zero: the default device) and the device dialog's list.
DirectSoundDeviceID g_chosenDevice{};
// Filled each time the device dialog opens; its combo box entries refer to these places by number,
// counted from 1.
std::array<DirectSoundDeviceID, TempDialogueRecorder::kMaxDevices> g_deviceList{};
uint32_t g_deviceCount = 0;

// Within each group of four, 0 and 1 are mono and 2 and 3 are stereo; even is 8-bit and odd is
// 16-bit.
bool IsMono(int32_t index) { return index % 4 < 2; }

void ErrorBox(HWND owner, const char* text, const char* caption) { MessageBoxA(owner, text, caption, MB_OK | MB_ICONERROR); }

}  // namespace

// The capture object is opened from the device chosen at this moment. Without one the constructor
// stops early, and Record then does nothing because there is no buffer. If only the buffer fails,
// the window is still made, since the format dialog can create a working buffer later.
TempDialogueRecorder::TempDialogueRecorder(HWND responseWindow) {
  m_capture = DirectSoundCapture::Create(&g_chosenDevice);
  if (m_capture == nullptr) {
    ReportWarning(WarningCategory::Dialogue,
                  "No device capable of recording audio was found. Temp-dialog recording unavailable.");
    return;
  }
  // A device that is listed but does not open records nothing; the user is told why the record button does nothing.
  if (!CreateCaptureBuffer(BuildFormat(GetFormatIndex()))) {
    ReportWarning(WarningCategory::Dialogue,
                  "The capture device could not be opened for recording. Temp-dialog recording unavailable.");
  }
  m_recordingWindow = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kRecordingWindow),
                                         responseWindow, &RecordingWindowProc, reinterpret_cast<LPARAM>(this));
}

TempDialogueRecorder::~TempDialogueRecorder() {
  // Stopping comes first because it moves the last chunks into the writer that FinishTake closes.
  // The window goes before the buffer because its procedure holds a pointer to this object, and
  // the buffer goes before the capture object that made it.
  if (m_recording) StopCapture();
  FinishTake();
  if (m_recordingWindow != nullptr && IsWindow(m_recordingWindow)) DestroyWindow(m_recordingWindow);
  m_buffer.reset();
  m_capture.reset();
}

// Turns a format index into a PCM header; an index out of range becomes 5. Index 5 gives rate
// entry 1 (44100 Hz), 16 bits because it is odd, and mono because 5 % 4 is 1, so a block is 2
// bytes and a second is 88200 bytes.
WAVEFORMATEX TempDialogueRecorder::BuildFormat(int32_t index) {
  if (index < 0 || index >= int32_t(kFormatCount)) index = 5;
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM_TAG;
  format.nSamplesPerSec = kRates[index / 4];
  format.wBitsPerSample = index % 2 == 0 ? 8 : 16;
  format.nChannels = index % 4 < 2 ? 1 : 2;
  format.nBlockAlign = uint16_t(format.wBitsPerSample / 8 * format.nChannels);
  format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
  format.cbSize = 0;
  return format;
}

// The chunk size is an eighth of a second when that is at least 8192 bytes, else 1024, rounded
// down to whole blocks. For 44100 Hz 16-bit mono, 88200 / 8 is 11025, which becomes 11024; for
// 22050 Hz, 5512 is too small and 1024 is used.
uint32_t TempDialogueRecorder::GetNotifySize(const WAVEFORMATEX& format) {
  uint32_t size = format.nAvgBytesPerSec / 8 >= 8192 ? format.nAvgBytesPerSec / 8 : 1024;
  if (format.nBlockAlign != 0) size -= size % format.nBlockAlign;
  return size;
}

// The stored value is not checked here. BuildFormat replaces a bad one, while the format dialog
// simply finds no row to preselect.
int32_t TempDialogueRecorder::GetFormatIndex() { return iWaveFormatVoice.GetInt(); }

void TempDialogueRecorder::SetFormatIndex(int32_t index) { iWaveFormatVoice.SetInt(index); }

void TempDialogueRecorder::ResetChosenDevice() { g_chosenDevice = DirectSoundDeviceID{}; }

// Replaces the buffer together with the chunk size, total size and read offset, which must always
// describe the same buffer. The old buffer is released first, so after a failure m_buffer is null
// and Record does nothing.
bool TempDialogueRecorder::CreateCaptureBuffer(const WAVEFORMATEX& format) {
  m_buffer.reset();
  if (m_capture == nullptr || format.nBlockAlign == 0) return false;
  m_notifySize = GetNotifySize(format);
  m_bufferSize = kNotifyCount * m_notifySize;
  m_nextCaptureOffset = 0;
  m_buffer = m_capture->CreateCaptureBuffer(format, m_bufferSize);
  return m_buffer != nullptr;
}

// Writes the whole chunks captured since the last call. Returns 1 when it got as far as moving
// data, 0 when there is no buffer, no writer or less than one chunk, and -1 when a write fails.
int TempDialogueRecorder::MoveCapturedData() {
  if (m_buffer == nullptr || m_writer == nullptr) return 0;
  const uint32_t readPosition = m_buffer->GetReadPosition();
  int64_t lockSize = int64_t(readPosition) - int64_t(m_nextCaptureOffset);
  // The read position has wrapped round. In a buffer of 8000 bytes with chunks of 1000, position
  // 500 and offset 7000 give -6500, then 1500, of which 1000 are taken. Equal positions count as
  // no data, so calls must come more often than the capture goes once round the buffer.
  if (lockSize < 0) lockSize += m_bufferSize;
  lockSize -= lockSize % m_notifySize;
  if (lockSize < int64_t(m_notifySize)) return 0;
  const uint8_t* parts[2] = {};
  uint32_t sizes[2] = {};
  m_buffer->Lock(m_nextCaptureOffset, uint32_t(lockSize), &parts[0], &sizes[0], &parts[1], &sizes[1]);
  // A range that runs past the buffer's end comes back in two parts, the second from the buffer's
  // start. The offset moves on only after a part is written.
  for (int i = 0; i < 2; ++i) {
    if (sizes[i] == 0) continue;
    uint32_t written = 0;
    if (m_writer->Write(sizes[i], parts[i], &written) != S_OK) return -1;
    m_nextCaptureOffset = (m_nextCaptureOffset + sizes[i]) % m_bufferSize;
  }
  return 1;
}

bool TempDialogueRecorder::StartCapture() {
  if (m_buffer == nullptr) return false;
  // Copied by value, because CreateCaptureBuffer releases the buffer it came from. The new buffer
  // lets each take start at offset 0 with nothing left from the one before.
  const WAVEFORMATEX format = m_buffer->GetFormat();
  if (!CreateCaptureBuffer(format)) return false;
  return m_buffer->Start();
}

bool TempDialogueRecorder::StopCapture() {
  if (m_buffer == nullptr) return false;
  // Capture stops before the last move, so that the chunks still waiting reach the file before
  // FinishTake closes it. A second call finds no writer, moves nothing and does not open the file
  // again.
  m_buffer->Stop();
  const bool moved = MoveCapturedData() >= 0;
  const bool hadTake = m_writer != nullptr;
  FinishTake();
  // The finished take is opened once through the resource system (by its
  // path, else under "sound\"), so that the system sees the new file.
  if (hadTake) {
    QXResource::StreamPtr stream;
    if (QXResource::OpenStream(kTempPath, stream, 0) != QXResource::kResultSuccess) {
      char buffer[260];
      QXResource::OpenStream(QXResource::FindOrAddPathPrefix(buffer, sizeof buffer, kTempPath, "sound\\"), stream, 0);
    }
  }
  return moved;
}

// May be called at any time; without an open take it does nothing.
void TempDialogueRecorder::FinishTake() {
  if (m_writer == nullptr) return;
  m_writer->Close();
  m_writer.reset();
}

// Runs one take from start to end and returns only when it is over, while its inner loop keeps the
// windows responsive.
void TempDialogueRecorder::Record(HWND responseWindow) {
  if (m_buffer == nullptr) return;
  // The recording window goes with the response window that owned it; a later window gets a new one.
  if (m_recordingWindow == nullptr || !IsWindow(m_recordingWindow)) {
    m_recordingWindow = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kRecordingWindow),
                                           responseWindow, &RecordingWindowProc, reinterpret_cast<LPARAM>(this));
    if (m_recordingWindow == nullptr) return;
  }
  // Takes share m_writer and kTempPath, so a running one is stopped and closed before the file is
  // created again.
  if (m_recording) {
    m_recording = false;
    StopCapture();
  }
  FinishTake();
  m_writer = std::make_unique<WaveFile>();
  const WAVEFORMATEX format = m_buffer->GetFormat();
  if (m_writer->Open(kTempPath, &format, WaveFile::kModeWrite) != S_OK) {
    m_writer.reset();
    SetDlgItemTextA(responseWindow, kResponseStatusText, "Can not create wave file.");
    return;
  }
  // The writer must be open by now, since timer ticks write to it. SendMessageA returns after the
  // handler has run, so capture has either started or failed and posted the quit message that ends
  // the loop below at once.
  SendMessageA(m_recordingWindow, kStartMessage, 0, 0);
  // The take's loop: the poll timer moves the captured chunks; the
  // recording window's button (or a failure) posts the quit that ends it.
  m_inTake = true;
  MSG message;
  // GetMessageA gives 0 for the quit message and -1 for an error, and both end the loop. The quit
  // message is used up here, so it does not reach the loop of the caller.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(responseWindow, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  m_inTake = false;
  // Still set when the take ended without the button, as with a lost device; the button's handler
  // has already stopped the capture and cleared the flag.
  if (m_recording) {
    m_recording = false;
    StopCapture();
  }
  FinishTake();
  KillTimer(m_recordingWindow, kPollTimer);
  ShowWindow(m_recordingWindow, SW_HIDE);
}

INT_PTR CALLBACK TempDialogueRecorder::RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer, so messages that arrive earlier must not use it.
  auto* recorder = reinterpret_cast<TempDialogueRecorder*>(GetWindowLongPtrA(window, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(window, DWLP_USER, lParam);
      // The bar moves one step for each tick that moved data. At one chunk of an eighth of a
      // second per tick, 500 steps are about 62 seconds.
      SendDlgItemMessageA(window, kProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 500));
      SendDlgItemMessageA(window, kProgressBar, PBM_SETSTEP, 1, 0);
      return TRUE;
    case kStartMessage:
      if (recorder == nullptr) return TRUE;
      SendDlgItemMessageA(window, kProgressBar, PBM_SETPOS, 0, 0);
      ShowWindow(window, SW_SHOW);
      recorder->m_recording = true;
      if (!recorder->StartCapture()) {
        recorder->m_recording = false;
        ErrorBox(window, "Error with DirectSoundCapture buffer.", "DirectSound Error");
        PostQuitMessage(0);
        ShowWindow(window, SW_HIDE);
        return TRUE;
      }
      SetTimer(window, kPollTimer, kPollPeriod, nullptr);
      return TRUE;
    case WM_TIMER:
      // KillTimer does not remove a tick that is already queued, so the flag turns late ones away.
      if (recorder == nullptr || wParam != kPollTimer || !recorder->m_recording) return TRUE;
      switch (recorder->MoveCapturedData()) {
        case 1: SendDlgItemMessageA(window, kProgressBar, PBM_STEPIT, 0, 0); break;
        case -1:
          // The timer is stopped before the box appears, because the box runs its own message loop
          // in which further ticks would be handled.
          KillTimer(window, kPollTimer);
          recorder->m_recording = false;
          ErrorBox(window, "Error handling DirectSound notifications. Recording terminated.", "DirectSound error");
          PostQuitMessage(0);
          return TRUE;
        default: break;
      }
      // A lost device delivers nothing more: the take ends here and the
      // loop's stop keeps what came before.
      if (recorder->m_buffer != nullptr && recorder->m_buffer->IsDeviceLost()) {
        // m_recording stays true here, which is what makes Record call StopCapture after its loop.
        KillTimer(window, kPollTimer);
        ErrorBox(window, "Error handling DirectSound notifications. Recording terminated.", "DirectSound error");
        PostQuitMessage(0);
        ShowWindow(window, SW_HIDE);
      }
      return TRUE;
    case WM_COMMAND:
      // Only a running take is ended: its loop takes the quit message.
      if (LOWORD(wParam) == IDOK && recorder != nullptr && recorder->m_inTake) {
        KillTimer(window, kPollTimer);
        recorder->m_recording = false;
        if (!recorder->StopCapture()) ErrorBox(window, "Error with DirectSoundCapture buffer.", "DirectSound Error");
        PostQuitMessage(0);
        ShowWindow(window, SW_HIDE);
      }
      return TRUE;
    case WM_CLOSE:
      // Closing works like the button. The window is hidden, not destroyed, so the next take can
      // use it again.
      SendMessageA(window, WM_COMMAND, IDOK, 0);
      return TRUE;
    default: return FALSE;
  }
}

// Asks for the device and, only when that is confirmed, for the format. The device dialog needs no
// recorder because it works on the shared list alone.
void TempDialogueRecorder::Configure(HWND responseWindow) {
  const INT_PTR device = DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kDeviceDialog),
                                         responseWindow, &DeviceDialogProc, 0);
  if (device != IDOK) return;
  DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kFormatDialog), responseWindow,
                  &FormatDialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK TempDialogueRecorder::DeviceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      g_deviceCount = 0;
      for (const DirectSoundCaptureDevice& device : GetDirectSoundCaptureDeviceList().m_devices) {
        const LRESULT item = SendDlgItemMessageA(dialog, kDeviceCombo, CB_ADDSTRING, 0,
                                                 reinterpret_cast<LPARAM>(device.m_description.c_str()));
        if (item < 0) continue;
        // Devices past the list's room are shown without an identifier to choose.
        LPARAM data = 0;
        // The item data is the place in g_deviceList plus one, and 0 means no identifier. If the
        // first entry has none and the second has one, the second gets 1 and refers to
        // g_deviceList[0], so the row number cannot serve as the index.
        if (device.m_hasID && g_deviceCount < kMaxDevices) {
          g_deviceList[g_deviceCount] = device.m_id;
          data = LPARAM(++g_deviceCount);
        }
        SendDlgItemMessageA(dialog, kDeviceCombo, CB_SETITEMDATA, WPARAM(item), data);
      }
      SendDlgItemMessageA(dialog, kDeviceCombo, CB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        const LRESULT item = SendDlgItemMessageA(dialog, kDeviceCombo, CB_GETCURSEL, 0, 0);
        const LRESULT data = item >= 0 ? SendDlgItemMessageA(dialog, kDeviceCombo, CB_GETITEMDATA, WPARAM(item), 0) : 0;
        // The range test keeps 0 and the combo box error value -1 away from the array.
        if (data > 0 && uint32_t(data) <= g_deviceCount) g_chosenDevice = g_deviceList[size_t(data - 1)];
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default: return FALSE;
  }
}

INT_PTR CALLBACK TempDialogueRecorder::FormatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* recorder = reinterpret_cast<TempDialogueRecorder*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      // The pointer read at the top predates the line above, so it is taken from lParam for this
      // first message.
      recorder = reinterpret_cast<TempDialogueRecorder*>(lParam);
      if (recorder == nullptr || recorder->m_capture == nullptr) {
        ErrorBox(dialog, "Error scanning DirectSound formats. Sample will now exit.", "DirectSound Sample");
        EndDialog(dialog, 3);
        return TRUE;
      }
      // A format is offered when the device opens a one-second buffer of it; stereo never is.
      const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
      std::vector<int32_t> supported;
      for (int32_t index = 0; index < int32_t(kFormatCount); ++index) {
        if (!IsMono(index)) continue;
        const WAVEFORMATEX format = BuildFormat(index);
        // The trial buffer is a temporary that is released once compared, before the next format
        // is tried.
        if (recorder->m_capture->CreateCaptureBuffer(format, format.nAvgBytesPerSec) != nullptr) {
          supported.push_back(index);
        }
      }
      SetCursor(previous);
      const int32_t current = GetFormatIndex();
      for (int32_t index : supported) {
        const WAVEFORMATEX format = BuildFormat(index);
        char text[64];
        std::snprintf(text, sizeof text, "%u Hz, %u-bit %s", unsigned(format.nSamplesPerSec),
                      unsigned(format.wBitsPerSample), format.nChannels == 1 ? "Mono" : "Stereo");
        const LRESULT item = SendDlgItemMessageA(dialog, kFormatList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (item < 0) continue;
        // Rows hold only the supported formats, so each carries its format index: the row number
        // would not match it.
        SendDlgItemMessageA(dialog, kFormatList, LB_SETITEMDATA, WPARAM(item), index);
        if (index == current) SendDlgItemMessageA(dialog, kFormatList, LB_SETCURSEL, WPARAM(item), 0);
      }
      // OK needs a selected row; without one LB_GETCURSEL gives -1. This happens when the stored
      // format is not among those offered.
      EnableWindow(GetDlgItem(dialog, IDOK), SendDlgItemMessageA(dialog, kFormatList, LB_GETCURSEL, 0, 0) >= 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kFormatList && HIWORD(wParam) == LBN_SELCHANGE) {
        EnableWindow(GetDlgItem(dialog, IDOK), SendDlgItemMessageA(dialog, kFormatList, LB_GETCURSEL, 0, 0) >= 0);
      } else if (LOWORD(wParam) == IDOK && recorder != nullptr) {
        const LRESULT item = SendDlgItemMessageA(dialog, kFormatList, LB_GETCURSEL, 0, 0);
        if (item < 0) return TRUE;
        const int32_t index = int32_t(SendDlgItemMessageA(dialog, kFormatList, LB_GETITEMDATA, WPARAM(item), 0));
        // The buffer is created before the setting is saved, so a format that does not open is
        // never stored from here.
        if (!recorder->CreateCaptureBuffer(BuildFormat(index))) {
          ErrorBox(dialog, "Error accepting DirectSound formats. Sample will now exit.", "DirectSound Sample");
          EndDialog(dialog, 3);
          return TRUE;
        }
        SetFormatIndex(index);
        EndDialog(dialog, IDOK);
      } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default: return FALSE;
  }
}

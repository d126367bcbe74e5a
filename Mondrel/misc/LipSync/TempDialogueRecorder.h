#pragma once
// TempDialogueRecorder: records one temporary voice take from a capture
// device into "Data\Sound\Voice\Temp.wav" for the response window, while
// its recording window (dialog 3241) shows progress. The capture buffer
// holds 16 notify-size chunks; the recording loop polls it and moves the
// whole chunks captured so far into the file. The chosen device and the
// format index ("iWaveFormat:Voice") outlive the recorders; the device
// dialog (134) and the format dialog (107) choose them. Without a capture
// device the recorder warns once and records nothing. UI thread only.

#include <cstdint>
#include <memory>

#include "Platform/Win32/Win32.h"
#include "Platform/XAudio2/XAudio2.h"

class DirectSoundCapture;
class DirectSoundCaptureBuffer;
class WaveFile;

class TempDialogueRecorder {
 public:
  static constexpr int kDeviceDialog = 134;
  static constexpr int kFormatDialog = 107;
  static constexpr int kRecordingWindow = 3241;
  static constexpr int kDeviceCombo = 1011;
  static constexpr int kFormatList = 1011;
  static constexpr int kProgressBar = 31007;
  static constexpr int kResponseStatusText = 1231;
  static constexpr UINT kStartMessage = WM_USER + 22;
  static constexpr uint32_t kNotifyCount = 16;
  static constexpr uint32_t kFormatCount = 20;
  static constexpr uint32_t kMaxDevices = 20;
  static constexpr UINT_PTR kPollTimer = 1;
  static constexpr UINT kPollPeriod = 10;  // ms; a chunk lasts at least 1/8 s
  static constexpr const char* kTempPath = "Data\\Sound\\Voice\\Temp.wav";

  // Creates the capture object of the chosen device, the capture buffer of
  // the current format and the (hidden) recording window owned by the
  // response window; without a device, the DIALOGUE warning and nothing else
  // (a DIALOGUE warning too when the device does not open for the format).
  explicit TempDialogueRecorder(HWND responseWindow);
  ~TempDialogueRecorder();
  TempDialogueRecorder(const TempDialogueRecorder&) = delete;
  TempDialogueRecorder& operator=(const TempDialogueRecorder&) = delete;

  bool HasCaptureDevice() const { return m_capture != nullptr; }
  // Whether the device opened for the current format (a take can be recorded).
  bool CanRecord() const { return m_buffer != nullptr; }
  HWND GetRecordingWindow() const { return m_recordingWindow; }
  // Records one take; returns when the recording window's button ends it.
  void Record(HWND responseWindow);
  // The device dialog, then, when confirmed, the format dialog.
  void Configure(HWND responseWindow);

  // The PCM format of a format index (0-19; any other is taken as 5).
  static WAVEFORMATEX BuildFormat(int32_t index);
  // Average bytes per second / 8 when at least 8,192, else 1,024, rounded
  // down to the block alignment.
  static uint32_t GetNotifySize(const WAVEFORMATEX& format);
  // "iWaveFormat:Voice".
  static int32_t GetFormatIndex();
  static void SetFormatIndex(int32_t index);
  // Forgets the chosen device (the default device is used again).
  static void ResetChosenDevice();

 private:
  bool CreateCaptureBuffer(const WAVEFORMATEX& format);
  // -1 on failure, 0 when less than a chunk waits, 1 when chunks were moved.
  int MoveCapturedData();
  bool StartCapture();
  bool StopCapture();
  void FinishTake();

  static INT_PTR CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK DeviceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK FormatDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<DirectSoundCapture> m_capture;
  std::unique_ptr<DirectSoundCaptureBuffer> m_buffer;
  std::unique_ptr<WaveFile> m_writer;
  HWND m_recordingWindow = nullptr;
  uint32_t m_notifySize = 0;
  uint32_t m_bufferSize = 0;
  uint32_t m_nextCaptureOffset = 0;
  bool m_recording = false;
  bool m_inTake = false;  // Record's loop runs
};

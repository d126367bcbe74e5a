/*
 * Keeps one process-wide pair of device list and opener, built on first use with a single default
 * device. Setting, resetting and reading it take the same lock, and readers get their own copy, so
 * a later replacement does not change a list already handed out.
 */
#include "Platform/XAudio2/XAudio2Output.h"

#include "Platform/XAudio2/XAudio2OpenALOutput.h"

#include <cstdio>
#include <mutex>

namespace {

// The default OpenAL device; the null device where OpenAL opens none.
std::unique_ptr<XAudio2Output> OpenSystemOutput(const XAUDIO2_DEVICE_DETAILS&, uint32_t sampleRate, uint32_t channels) {
  // The listed details are ignored: only the master's rate and channel count decide what is
  // opened.
  if (std::unique_ptr<XAudio2Output> output = XAudio2OpenALOutput::Open(sampleRate, channels)) return output;
  return std::make_unique<XAudio2NullOutput>();
}

XAudio2DeviceList SystemDeviceList() {
  XAudio2DeviceList list;
  list.m_devices.push_back(MakeXAudio2Device("Default Audio Device", GlobalDefaultDevice, 48000, 6));
  list.m_open = &OpenSystemOutput;
  return list;
}

std::mutex g_listLock;
// The caller holds g_listLock, for as long as it reads or assigns through the reference.
XAudio2DeviceList& CurrentList() {
  static XAudio2DeviceList list = SystemDeviceList();
  return list;
}

}  // namespace

XAUDIO2_DEVICE_DETAILS MakeXAudio2Device(const char* name, uint32_t role, uint32_t sampleRate, uint16_t channels) {
  XAUDIO2_DEVICE_DETAILS device;
  std::snprintf(device.DeviceID, sizeof(device.DeviceID), "%s", name);
  std::snprintf(device.DisplayName, sizeof(device.DisplayName), "%s", name);
  device.Role = role;
  WAVEFORMATEX& format = device.OutputFormat.Format;
  format.wFormatTag = WAVE_FORMAT_EXTENSIBLE_TAG;
  format.nChannels = channels;
  format.nSamplesPerSec = sampleRate;
  format.wBitsPerSample = 32;
  // Samples are 4 bytes wide: 6 channels make a frame of 24 bytes, and at 48000 Hz that is 1152000
  // bytes a second.
  format.nBlockAlign = uint16_t(channels * 4);
  format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
  // The bytes that the extensible format adds after WAVEFORMATEX.
  format.cbSize = 22;
  device.OutputFormat.wValidBitsPerSample = 32;
  device.OutputFormat.dwChannelMask = channels >= 6 ? SPEAKER_5POINT1 : SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
  return device;
}

void SetXAudio2DeviceList(const XAudio2DeviceList& list) {
  std::lock_guard<std::mutex> lock(g_listLock);
  CurrentList() = list;
}

void ResetXAudio2DeviceList() {
  std::lock_guard<std::mutex> lock(g_listLock);
  CurrentList() = SystemDeviceList();
}

XAudio2DeviceList GetXAudio2DeviceList() {
  std::lock_guard<std::mutex> lock(g_listLock);
  return CurrentList();
}

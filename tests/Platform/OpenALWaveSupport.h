#pragma once
// OpenAL Soft's wave driver as the sound device of a test: a configuration
// file in the test's folder makes the default device write 5.1 float frames
// at 48000 Hz into a wave file there, whose header is finished when the
// device closes. The environment is set only in a process that opens OpenAL
// afterwards (a child), since OpenAL reads its configuration once.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" char** environ;

namespace OpenALWave {

inline constexpr const char* kConfigName = "alsoft.conf";
inline constexpr const char* kOutputName = "sound-output.wav";
inline constexpr uint32_t kRate = 48000;
inline constexpr uint16_t kChannels = 6;
inline constexpr uint32_t kChannelMask = 0x3F;  // FL, FR, C, LFE, BL, BR

// Writes the configuration into folder: a device of that layout (OpenAL's
// "channels" names), 5.1 with back speakers unless another is named; an
// empty name leaves the layout to the driver.
inline void WriteConfig(const std::filesystem::path& folder, const char* layout = "surround51rear") {
  const std::string channels = *layout != '\0' ? std::string("channels = ") + layout + "\n" : std::string();
  std::ofstream(folder / kConfigName) << "[general]\ndrivers = wave\n" << channels << "frequency = "
                                      << kRate << "\nsample-type = float32\noutput-limiter = false\n"
                                      << "[wave]\nfile = " << (folder / kOutputName).string() << "\n";
}

// The environment for OpenAL: the wave driver when folder has the
// configuration, else the silent driver.
inline void UseDriverOf(const std::filesystem::path& folder) {
  if (std::filesystem::exists(folder / kConfigName)) {
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", (folder / kConfigName).c_str(), 1);
  } else {
    setenv("ALSOFT_DRIVERS", "null", 1);
    unsetenv("ALSOFT_CONF");
  }
}

struct WaveFile {
  uint16_t m_formatTag = 0;
  uint16_t m_channels = 0;
  uint32_t m_sampleRate = 0;
  uint16_t m_bitsPerSample = 0;
  uint32_t m_channelMask = 0;
  bool m_finished = false;    // RIFF and data sizes filled in to the file's length
  std::vector<float> m_data;  // interleaved, when the data are 32-bit floats
};

// The driver's output file as it stands, read in one piece: the file grows
// while the device is open, so a byte-by-byte read could fall behind it.
inline std::string ReadOutputBytes(const std::filesystem::path& folder) {
  std::ifstream file(folder / kOutputName, std::ios::binary | std::ios::ate);
  if (!file) return std::string();
  const std::streamoff size = file.tellg();
  if (size <= 0) return std::string();
  std::string bytes(size_t(size), '\0');
  file.seekg(0);
  file.read(bytes.data(), size);
  bytes.resize(size_t(file.gcount()));
  return bytes;
}

// The wave file the driver wrote into folder; false when there is none or its header is not one.
inline bool ReadOutput(const std::filesystem::path& folder, WaveFile& wave) {
  const std::string bytes = ReadOutputBytes(folder);
  auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return uint32_t(u16(at) | uint32_t(u16(at + 2)) << 16); };
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
  bool finished = u32(4) == bytes.size() - 8;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = u32(at + 4);
    const size_t body = at + 8;
    if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16 && body + size <= bytes.size()) {
      wave.m_formatTag = u16(body);
      wave.m_channels = u16(body + 2);
      wave.m_sampleRate = u32(body + 4);
      wave.m_bitsPerSample = u16(body + 14);
      if (size >= 24) wave.m_channelMask = u32(body + 20);
    } else if (bytes.compare(at, 4, "data") == 0) {
      finished = finished && size == bytes.size() - body;
      if (!finished || wave.m_bitsPerSample != 32) break;
      wave.m_data.resize(size / 4);
      std::memcpy(wave.m_data.data(), bytes.data() + body, wave.m_data.size() * 4);
      wave.m_finished = true;
      return true;
    }
    if (size > bytes.size() - body) break;
    at = body + size + (size & 1);
  }
  wave.m_finished = false;
  return wave.m_channels != 0;
}

// Counts the frames above silence in the driver's file as it grows, reading
// only what was added since the last count: the device writes frames for as
// long as it is open, so a count from the start each time would slow down
// without end.
class HeardFrameCounter {
 public:
  // anyChannel: a frame counts when any channel is above silence; else only
  // the first channel's samples are looked at.
  explicit HeardFrameCounter(const std::filesystem::path& folder, bool anyChannel)
      : m_path(folder / kOutputName), m_anyChannel(anyChannel) {}

  // The frames heard so far.
  uint32_t Count() {
    std::ifstream file(m_path, std::ios::binary | std::ios::ate);
    if (!file) return m_heard;
    const std::streamoff size = file.tellg();
    if (m_samplesAt == 0) {
      // The header: the channel count and where the samples begin.
      std::string head(size_t(std::min<std::streamoff>(size, 4096)), '\0');
      file.seekg(0);
      file.read(head.data(), std::streamsize(head.size()));
      const size_t format = head.find("fmt ", 12);
      const size_t data = head.find("data", 12);
      if (format == std::string::npos || data == std::string::npos || format + 12 > head.size()) return 0;
      m_channels = uint8_t(head[format + 10]) | uint8_t(head[format + 11]) << 8;
      if (m_channels == 0) return 0;
      if (!m_anyChannel) m_channels = kChannels;
      m_samplesAt = data + 8;
      m_read = m_samplesAt;
    }
    const size_t frameBytes = size_t(m_channels) * 4;
    if (size <= std::streamoff(m_read)) return m_heard;
    const size_t whole = (size_t(size) - m_read) / frameBytes * frameBytes;
    if (whole == 0) return m_heard;
    std::string bytes(whole, '\0');
    file.seekg(std::streamoff(m_read));
    file.read(bytes.data(), std::streamsize(whole));
    const size_t got = size_t(file.gcount()) / frameBytes * frameBytes;
    for (size_t frame = 0; frame < got; frame += frameBytes) {
      const uint32_t looked = m_anyChannel ? m_channels : 1;
      for (uint32_t channel = 0; channel < looked; ++channel) {
        float level = 0.0f;
        std::memcpy(&level, bytes.data() + frame + size_t(channel) * 4, 4);
        if (std::fabs(level) > 1e-3f) {
          ++m_heard;
          break;
        }
      }
    }
    m_read += got;
    return m_heard;
  }

 private:
  std::filesystem::path m_path;
  bool m_anyChannel;
  uint32_t m_channels = 0;
  size_t m_samplesAt = 0;  // 0 until the header was read
  size_t m_read = 0;
  uint32_t m_heard = 0;
};

// The frames of the first channel above silence that the driver has written
// so far (the file may still be open: its data run to its end).
inline uint32_t HeardFramesSoFar(const std::filesystem::path& folder) { return HeardFrameCounter(folder, false).Count(); }

// Waits until the driver's file holds frames heard frames, then a little for
// the device to go on. The driver writes at its own pace, which on a loaded
// machine is far behind the clock: at most 30 seconds by the clock.
// With anyChannel, frames heard on any channel count, not the first one's only.
inline void WaitUntilHeard(const std::filesystem::path& folder, uint32_t frames, bool anyChannel = false) {
  HeardFrameCounter counter(folder, anyChannel);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (counter.Count() < frames && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Runs one test of this program in a fresh process (spawned, not forked:
// nothing of this one's threads goes with it) with variable=value added to its
// environment. The child runs that test whatever shard or filter this process
// runs under. Answers the child's exit code, or -1 when it did not run or end.
inline int RunChildTest(const char* testName, const char* variable, const std::string& value) {
  std::string filter = std::string("--gtest_filter=") + testName;
  std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  char* arguments[] = {program.data(), filter.data(), nullptr};
  std::vector<std::string> settings;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string(*entry).rfind("GTEST_", 0) != 0) settings.emplace_back(*entry);
  }
  settings.push_back(std::string(variable) + "=" + value);
  std::vector<char*> environment;
  for (std::string& setting : settings) environment.push_back(setting.data());
  environment.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0) return -1;
  // A child that never ends fails its test instead of holding the whole program.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(300);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > until) {
      std::fprintf(stderr, "%s did not end within 300 seconds and was stopped\n", testName);
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The loud stretch of one channel of what the device played: the first and
// last frame above threshold, the peak level, and the rising zero crossings
// between them (a tone's frequency is crossings / seconds).
struct ToneStretch {
  size_t m_first = 0;
  size_t m_last = 0;
  float m_peak = 0.0f;
  uint32_t m_crossings = 0;
  double Seconds() const { return double(m_last - m_first) / kRate; }
};

inline ToneStretch MeasureTone(const WaveFile& wave, uint32_t channel = 0, float threshold = 0.05f) {
  const size_t frames = wave.m_data.size() / kChannels;
  ToneStretch tone;
  tone.m_first = frames;
  for (size_t frame = 0; frame < frames; ++frame) {
    const float value = std::fabs(wave.m_data[frame * kChannels + channel]);
    tone.m_peak = std::max(tone.m_peak, value);
    if (value > threshold) {
      tone.m_first = std::min(tone.m_first, frame);
      tone.m_last = frame;
    }
  }
  for (size_t frame = tone.m_first + 1; frame <= tone.m_last; ++frame) {
    tone.m_crossings += wave.m_data[(frame - 1) * kChannels + channel] < 0.0f &&
                        wave.m_data[frame * kChannels + channel] >= 0.0f;
  }
  return tone;
}

}  // namespace OpenALWave

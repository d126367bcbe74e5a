#pragma once
// The record the caller fills from the Audio settings and hands to
// QXAudioManager::Initialize; the manager keeps a copy and gives the back
// end its part from the window on.

#include "QXSystem/QXFixedString.h"

#include "Platform/Win32/Win32.h"

#include <cstdint>

class QXISoundDescriptor;

namespace QXExternalAudioIO {
class ExternalIOInterface;
}

struct QXAudioInitSettings {
  using DescriptorByFormID = bool (*)(uint32_t formID, QXISoundDescriptor** descriptor);
  using DescriptorByEditorID = bool (*)(const char* editorID, QXISoundDescriptor** descriptor);
  using DescriptorOfMarker = bool (*)(void* soundMarker, QXISoundDescriptor** descriptor);

  QXFixedString m_apiName{""};  // "XAudio2", or "NULL" for the null back end
  HWND m_window = nullptr;
  uint8_t m_disableAudio = 0;
  uint8_t m_enableCache = 0;
  uint32_t m_initialCacheSize = 0;       // bytes
  uint32_t m_maximumCacheSize = 0;       // bytes
  uint32_t m_maximumCachedSoundSize = 0;  // bytes
  uint32_t m_hardwareThread = 0;          // no effect on this platform
  uint32_t m_streamingThreshold = 0;      // bytes; the editor sets none
  float m_masterVolume = 1.0f;
  QXExternalAudioIO::ExternalIOInterface* m_externalAudioSource = nullptr;  // the editor passes none
  QXFixedString m_missingAssetFile{""};
  DescriptorByFormID m_descriptorByFormID = nullptr;
  DescriptorByEditorID m_descriptorByEditorID = nullptr;
  DescriptorOfMarker m_descriptorOfMarker = nullptr;
};

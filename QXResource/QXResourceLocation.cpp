/*
 * Supplies the defaults for concrete locations: mounting succeeds with nothing to do, and the
 * optional operations answer kResultNotSupported until a derived class overrides them.
 */
#include "QXResource/QXResourceLocation.h"

namespace QXResource {

Location::~Location() {
  // Only the base's DoUnmount can run here; derived classes unmount in
  // their own destructors.
  m_mounted = false;
}

// Clearing the flag makes a second call do nothing, so a location unmounted earlier is not
// unmounted again on destruction.
void Location::UnmountIfMounted() {
  if (m_mounted) {
    DoUnmount();
    m_mounted = false;
  }
}

uint32_t Location::DoMount() { return kResultSuccess; }

void Location::DoUnmount() {}

uint32_t Location::CreateAsyncStream(const char*, AsyncStreamPtr&, Location**, uint8_t) {
  return kResultNotSupported;
}

uint32_t Location::GetInfoWithLocation(const char*, Info&, Location**) { return kResultNotSupported; }

uint32_t Location::GetInfo(const char*, Info&) { return kResultNotSupported; }

uint32_t Location::Delete(const char*) { return kResultNotSupported; }

const QXFixedString* Location::GetFolderName() const { return nullptr; }

uint32_t Location::GetBufferSize() const { return kDefaultBufferSize; }

uint32_t Location::GetPacketSize() const { return kDefaultBufferSize; }

// Rejects null before the virtual call, so overrides reached from here get a real string.
uint32_t Location::OpenStream(const char* name, StreamPtr& out, uint8_t flags) {
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  return CreateStream(name, out, nullptr, flags);
}

}  // namespace QXResource

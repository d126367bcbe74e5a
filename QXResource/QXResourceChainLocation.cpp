/*
 * Passes each request to the first of two locations and falls back to the second unless the first
 * reports success; one shared template fixes that order. A separate null location succeeds in
 * opening any name, handing out one of two streams it made at construction.
 */
#include "QXResource/QXResourceChainLocation.h"

namespace QXResource {

// A failure code from the first location is dropped: the caller sees the second's result, or
// kResultNotFound when there is no second.
template <class Ask>
uint32_t ChainLocation::AskBoth(const char* name, Ask ask) {
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  if (m_first != nullptr && ask(m_first) == kResultSuccess) {
    return kResultSuccess;
  }
  return m_second != nullptr ? ask(m_second) : kResultNotFound;
}

uint32_t ChainLocation::CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) {
  return AskBoth(name, [&](Location* at) { return at->CreateStream(name, out, outLocation, flags); });
}

uint32_t ChainLocation::CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation,
                                          uint8_t flags) {
  return AskBoth(name, [&](Location* at) { return at->CreateAsyncStream(name, out, outLocation, flags); });
}

// The walk ends with the first location that reports success, so the second's names are then not
// visited.
uint32_t ChainLocation::TraversePrefix(const char* prefix, LocationTraverser& traverser) {
  return AskBoth(prefix, [&](Location* at) { return at->TraversePrefix(prefix, traverser); });
}

uint32_t ChainLocation::GetInfoWithLocation(const char* name, Info& info, Location** outLocation) {
  return AskBoth(name, [&](Location* at) { return at->GetInfoWithLocation(name, info, outLocation); });
}

uint32_t ChainLocation::GetInfo(const char* name, Info& info) {
  return AskBoth(name, [&](Location* at) { return at->GetInfo(name, info); });
}

uint32_t ChainLocation::Delete(const char* name) {
  return AskBoth(name, [&](Location* at) { return at->Delete(name); });
}

NullLocation::NullLocation() : m_readStream(new NullStream(false)), m_writeStream(new NullStream(true)) {}

NullLocation::~NullLocation() = default;

uint32_t NullLocation::CreateStream(const char*, StreamPtr& out, Location** outLocation, uint8_t flags) {
  // Callers share these two streams. The name is not looked at, so even null succeeds.
  out = flags != 0 ? m_writeStream : m_readStream;
  if (outLocation != nullptr) {
    *outLocation = this;
  }
  return kResultSuccess;
}

uint32_t NullLocation::TraversePrefix(const char*, LocationTraverser&) { return kResultNotFound; }

}  // namespace QXResource

#pragma once
// Two locations asked in turn: the first (may be null) and, when it does not
// answer 0, the second. A short-lived wrapper built on the stack; owns neither.

#include "QXResource/QXResourceLocation.h"

namespace QXResource {

class ChainLocation : public Location {
 public:
  ChainLocation(Location* first, Location* second) : m_first(first), m_second(second) {}

  uint32_t CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t CreateAsyncStream(const char* name, AsyncStreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t TraversePrefix(const char* prefix, LocationTraverser& traverser) override;
  uint32_t GetInfoWithLocation(const char* name, Info& info, Location** outLocation) override;
  uint32_t GetInfo(const char* name, Info& info) override;
  uint32_t Delete(const char* name) override;

 private:
  template <class Ask>
  uint32_t AskBoth(const char* name, Ask ask);

  Location* m_first;
  Location* m_second;
};

// Opens every name as an empty null stream; finds and deletes nothing.
class NullLocation : public Location {
 public:
  NullLocation();
  ~NullLocation() override;

  uint32_t CreateStream(const char* name, StreamPtr& out, Location** outLocation, uint8_t flags) override;
  uint32_t TraversePrefix(const char* prefix, LocationTraverser& traverser) override;

 private:
  StreamPtr m_readStream;
  StreamPtr m_writeStream;
};

}  // namespace QXResource

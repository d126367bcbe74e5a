#pragma once
// The resource system's events and the hub that holds their sources.

#include "QXCore/QXTEventSource.h"
#include "QXCore/QXTSingleton.h"
#include "QXResource/QXResourceID.h"

namespace QXResource {

class Archive;
class Location;
class Stream;

// Sent for every file that prefix registration visits.
struct NameFoundEvent {
  const char* m_name;  // relative to the location's root
  ID m_id;             // of the name with the registration prefix stripped
  Location* m_location;
};

// Sent after each archive is registered (nothing in the program listens).
struct ArchiveRegisteredEvent {
  const char* m_name;
  Archive* m_archive;
};

// Sent every time an archive file stream opens, on the opening thread.
struct ArchiveStreamOpenedEvent {
  Stream* m_stream;
  const char* m_streamName;  // the file's name ("" when it has none)
  const char* m_sourceName;  // the archive's name
  uint32_t m_position;       // the file's offset in the archive, 31 bits
  uint32_t m_size;           // the file's stored size in bytes
  uint32_t m_threadId;       // the opening thread
};

class EventHub : public QXTSingletonSDM<EventHub> {
 public:
  QXTEventSource<NameFoundEvent> m_nameFound;
  QXTEventSource<ArchiveRegisteredEvent> m_archiveRegistered;
  QXTEventSource<ArchiveStreamOpenedEvent> m_archiveStreamOpened;
};

// Sink registration (no-ops while the resource system is not running).
void AddNameFoundSink(QXTEventSink<NameFoundEvent>* sink);
void RemoveNameFoundSink(QXTEventSink<NameFoundEvent>* sink);
void AddArchiveStreamOpenedSink(QXTEventSink<ArchiveStreamOpenedEvent>* sink);
void RemoveArchiveStreamOpenedSink(QXTEventSink<ArchiveStreamOpenedEvent>* sink);

}  // namespace QXResource

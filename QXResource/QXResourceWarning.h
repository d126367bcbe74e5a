#pragma once
// Warnings of the resource system (damaged archives and the like) go to the
// installed assertion handler's Warning, which the message handler logs
// under the calling thread's warning category.

namespace QXResource {

void ReportResourceWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace QXResource

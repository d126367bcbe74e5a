/*
 * Gives Recast a context whose log lines are prefixed by category and passed to one sink shared by
 * every context.
 */
#include "Platform/Recast/RecastContext.h"

#include <string>

#include <recastnavigation/Recast.h>

namespace {
RecastContext::LogSink g_sink = nullptr;
}  // namespace

class RecastContext::Forwarder : public rcContext {
 public:
  // True turns the library's logging on.
  Forwarder() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (g_sink == nullptr || message == nullptr || length <= 0) return;
    const char* prefix = category == RC_LOG_ERROR ? "Recast error: " : category == RC_LOG_WARNING ? "Recast warning: " : "Recast: ";
    std::string line(prefix);
    // The text is taken by its given length, and the sink's pointer lasts only for the call, as
    // line is local.
    line.append(message, size_t(length));
    g_sink(line.c_str());
  }
};

RecastContext::RecastContext() : m_forwarder(std::make_unique<Forwarder>()) {}

RecastContext::~RecastContext() = default;

void RecastContext::SetLogSink(LogSink sink) { g_sink = sink; }

RecastContext::LogSink RecastContext::GetLogSink() { return g_sink; }

rcContext* RecastContext::GetNative() { return m_forwarder.get(); }

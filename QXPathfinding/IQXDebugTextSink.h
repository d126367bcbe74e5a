#pragma once
// IQXDebugTextSink: where objects write their debug descriptions, a
// formatted line at a time. The two leading values are the sink's own
// (indent and line kind as the sink reads them); the rest is printf-style.

class IQXDebugTextSink {
 public:
  virtual ~IQXDebugTextSink() = default;
  virtual void AddFormattedLine(int first, int second, const char* format, ...) = 0;
};

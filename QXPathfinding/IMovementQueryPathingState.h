#pragma once
// IMovementQueryPathingState: where the path manager stage is with its
// request ("IMovementQueryPathingState"). Request arguments are compared by
// identity with the current request. Any thread.

#include <cstdint>

#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingRequest;
class QXPathingSolution;

class IMovementQueryPathingState : public IMovementInterface {
 public:
  enum PathManagerState : uint32_t { kIdle = 0, kBuildingPath = 1, kProcessingPath = 2, kComplete = 3 };
  // The answers of DidRequestComplete and DidRequestFail for another request.
  static constexpr uint8_t kNotCurrent = 2;

  virtual bool GetRequest(QXTSmartPointer<QXPathingRequest>& out) const = 0;
  virtual bool GetPath(QXTSmartPointer<QXPathingSolution>& out) const = 0;
  virtual uint8_t DidRequestComplete(const QXTSmartPointer<QXPathingRequest>* request) const = 0;
  virtual uint8_t DidRequestFail(const QXTSmartPointer<QXPathingRequest>* request) const = 0;
  virtual bool IsRequestProcessing(const QXTSmartPointer<QXPathingRequest>* request) const = 0;
  virtual bool IsRequestBuilding(const QXTSmartPointer<QXPathingRequest>* request) const = 0;
  virtual uint32_t GetState() const = 0;
  // The state for the current request, else -1.
  virtual int32_t GetRequestState(const QXTSmartPointer<QXPathingRequest>* request) const = 0;
  virtual bool HasFailed() const = 0;
  virtual bool IsComplete() const = 0;
  virtual bool IsProcessing() const = 0;
  virtual bool IsFollowingPath() const = 0;
  virtual bool IsBuilding() const = 0;
};

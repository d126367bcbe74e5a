#pragma once
// IMovementPathManagerStage: an agent's part in the path manager stage
// ("Path Manager Stage"): it is given new requests and paths and says what
// it wants done each update.

#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingRequest;
class QXPathingSolution;
struct MovementUpdateData;
struct PathManagerActionRecord;

class IMovementPathManagerStage : public IMovementInterface {
 public:
  static const QXFixedString& GetStageName();

  // The agent's name.
  virtual QXFixedString GetName() const = 0;
  virtual void SetNewPath(const QXTSmartPointer<QXPathingRequest>& request,
                          const QXTSmartPointer<QXPathingSolution>& path) = 0;
  virtual void ComputeAction(MovementUpdateData& data, PathManagerActionRecord& action) = 0;
  virtual void SetNewRequest(const QXTSmartPointer<QXPathingRequest>& request) = 0;
  virtual void PathComplete(const QXTSmartPointer<QXPathingRequest>& request) = 0;
  virtual void ClearPath() = 0;
};

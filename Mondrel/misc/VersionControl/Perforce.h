#pragma once
// MRPerforce::Perforce: the editor's Perforce interface. GetClient hands out
// the client over the process's Perforce connection as a counted reference,
// or null when there is none. The connection is the local depot folder named
// by "sDepotFolder:Perforce" with its workspace "sWorkspaceFolder:Perforce",
// made on first use when both are set (either empty: no client); a
// connection made elsewhere (a test's) is used as it stands. UI thread only.

#include <memory>
#include <string>

class QXPerforce;

namespace MRPerforce {

class Perforce {
 public:
  static std::shared_ptr<QXPerforce> GetClient();
  // The user files are opened as ("" without a client).
  static std::string GetUserName();
};

}  // namespace MRPerforce

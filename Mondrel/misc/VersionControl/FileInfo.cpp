#include "Mondrel/misc/VersionControl/FileInfo.h"

#include <cstdlib>
#include <sstream>

bool QXPerforce::FileInfo::Parse(const std::string& status) {
  *this = FileInfo();
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ');
    const std::string field = line.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (field == "depotFile") {
      depotFile = value;
    } else if (field == "clientFile") {
      clientFile = value;
    } else if (field == "mapped") {
      mapped = value != "0";
    } else if (field == "headRev") {
      headRevision = std::atoi(value.c_str());
    } else if (field == "headAction") {
      headAction = ActionFromName(value);
    } else if (field == "haveRev") {
      haveRevision = std::atoi(value.c_str());
    } else if (field == "action") {
      ownAction = ActionFromName(value);
      openHere = ownAction != kNone;
    } else if (field == "actionOwner") {
      actionOwner = value;
    } else if (field == "change") {
      change = value;
    } else if (field == "unresolved") {
      unresolved = 1;
    } else if (field == "otherOpen") {
      // "user@client action change"
      std::istringstream parts(value);
      std::string who;
      std::string action;
      OtherCheckout checkout;
      parts >> who >> action >> checkout.change;
      const size_t at = who.find('@');
      checkout.user = who.substr(0, at);
      checkout.client = at == std::string::npos ? std::string() : who.substr(at + 1);
      checkout.action = ActionFromName(action);
      otherCheckouts.push_back(checkout);
    }
  }
  return !depotFile.empty();
}

void QXPerforce::FileInfo::ForEachOtherCheckout(IForEachOtherCheckoutFunctor& functor) const {
  for (const OtherCheckout& checkout : otherCheckouts) {
    if (functor(checkout) != 1) return;
  }
}

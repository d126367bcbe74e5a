#pragma once
// A walk over the global form-ID map in the map's own order, for the lists
// that show every form of a kind (the lock list, the form list views). The
// forms are gathered under the map's read lock and visited after it is
// released, so the visitor may look forms up. UI thread.

#include <functional>

class QRNForm;

// Calls visit with every form of the form-ID map, in map order; nothing
// when the map does not exist.
void ForEachFormInFormIDMap(const std::function<void(QRNForm*)>& visit);

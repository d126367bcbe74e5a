// The list itself lives in QRNShared/ExtraData (see BaseExtraList.h).

#include "Mondrel/misc/DialogFramework/BaseExtraList.h"

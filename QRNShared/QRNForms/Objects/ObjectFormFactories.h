#pragma once
// The form factories of the object classes that are built: statics (type 34),
// movable statics (36), trees (38) and doors (29). Registered once from
// start-up (the editor's, the sample-data tool's and the test programs'),
// beside RegisterWorldFormFactories; a second call does nothing.

void RegisterObjectFormFactories();

#pragma once
// The form factories of the object classes that are built: doors (type 29),
// lights (31), statics (34), movable statics (36), trees (38), and the
// globals (9), which the Object Window lists among the objects. Registered
// once from start-up (the editor's, the sample-data tool's and the test
// programs'), beside RegisterWorldFormFactories; a second call does nothing.

void RegisterObjectFormFactories();

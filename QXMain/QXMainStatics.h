#pragma once
// The engine services' start-up registrations: the names the studio's
// extra-data objects are attached under and the model-stream block types of
// the scene-graph kit and the studio's classes. Called once, from
// RegisterStaticData (start-up and the test programs' main); later calls do
// nothing. UI thread, before anything loads a model.

void RegisterQXMainStatics();

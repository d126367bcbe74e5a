#pragma once
// The path search's start-up registrations: the pathing factory families,
// the engine's path builder and the movement messages. Called once, from
// RegisterStaticData (start-up and the test programs' main), before any
// thread reads the factories; later calls do nothing. UI thread.

void RegisterQXPathfindingStatics();

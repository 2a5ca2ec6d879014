#pragma once
// Points where a test holds a session's thread, to make a wait happen
// where nothing else can make it at will (the moment before a COMMIT). A
// point does nothing unless a test armed it: one look at an atomic.
#include <QString>

namespace teststall {

// On a session's thread, outside the engine: waits here while the point
// is armed, until the test lets it go.
void at(const char* point);
// For tests: the next session to reach point waits there.
void arm(const char* point);
// For tests: true once a session waits at point (within ms).
bool waitReached(const char* point, int ms);
// For tests: the waiting session goes on, and the point is disarmed.
void release(const char* point);

}  // namespace teststall

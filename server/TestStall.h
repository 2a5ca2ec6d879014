#pragma once
// Points where a test holds a session's thread, to make a wait happen
// where nothing else can make it at will (the moment before a COMMIT). A
// point does nothing unless a test armed it: one look at an atomic.
#include <QString>

namespace teststall {

// On a session's thread, outside the engine (but "row": a read between its
// rows, holding its snapshot): waits here while the point is armed, until
// the test lets it go.
void at(const char* point);
// For tests: the next sessions to reach point (as many as count) wait there.
void arm(const char* point, int count = 1);
// For tests: true once they all wait at point (within ms).
bool waitReached(const char* point, int ms);
// For tests: the waiting sessions go on, and the point is disarmed.
void release(const char* point);

}  // namespace teststall

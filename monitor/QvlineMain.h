#pragma once

class SingleInstanceLock;

// The monitor program: one per machine (a second start says so and ends),
// its window, the settings dialog and about box made at start; runs the
// event loop.
int runMonitor();

// The start-up check alone: true when this copy may run; otherwise it has
// told the person "来电监视已运行". The lock is held while `lock` lives.
bool claimMonitor(SingleInstanceLock& lock);

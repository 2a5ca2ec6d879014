/*
 * Holds threads at named points until a test lets them go. arm sets how many arrivals a point
 * keeps, at counts each arrival and sleeps, waitReached sleeps until the count is full, and
 * release wakes the sleepers. One mutex and one condition variable serve all points, so each wait
 * tests its own point on waking.
 */
#include "server/TestStall.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace teststall {
namespace {
struct Point {
    bool armed = false;
    int want = 0;
    int reached = 0;
};
std::atomic<int> g_armed{0};
std::mutex g_mutex;
std::condition_variable g_cv;
std::map<std::string, Point> g_points;
}  // namespace

void at(const char* point) {
    if (g_armed.load(std::memory_order_relaxed) == 0) return;
    std::unique_lock<std::mutex> l(g_mutex);
    auto it = g_points.find(point);
    if (it == g_points.end() || !it->second.armed || it->second.reached >= it->second.want) return;
    ++it->second.reached;
    g_cv.notify_all();
    g_cv.wait(l, [&] { return !g_points[point].armed; });
}

void arm(const char* point, int count) {
    std::lock_guard<std::mutex> l(g_mutex);
    Point& p = g_points[point];
    // g_armed counts armed points, not calls: arming a point twice adds one, and a single release
    // takes it back.
    if (!p.armed) ++g_armed;
    p = Point{true, count, 0};
}

bool waitReached(const char* point, int ms) {
    std::unique_lock<std::mutex> l(g_mutex);
    return g_cv.wait_for(l, std::chrono::milliseconds(ms), [&] {
        const Point& p = g_points[point];
        return p.armed && p.reached >= p.want;
    });
}

void release(const char* point) {
    std::lock_guard<std::mutex> l(g_mutex);
    auto it = g_points.find(point);
    if (it != g_points.end() && it->second.armed) {
        it->second.armed = false;
        --g_armed;
    }
    g_cv.notify_all();
}

}  // namespace teststall

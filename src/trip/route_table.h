#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace tarm {

// One stop of a route: `stopMile`, `stopPlace`, `stopRoad` and `stopCode` of the route arrays.
struct RouteStop {
    float mile = 0;
    std::string place, road;
    float code = 0;
};

// The three routes (0 middle, 1 northern, 2 southern), stops 1..25 (stop 0 holds nothing).
//
// Every read and write goes through stop() and miles(). The indexes come from the trip
// state, which keeps them as reals; one outside the table is held at its nearest edge
// (route 0..2, stop 0..25, the whole part of a fraction), so a stray value shows an edge
// stop rather than reading past the arrays or stopping a trip under way.
class RouteTable {
public:
    static constexpr int routeCount = 3, maxStops = 25;

    static int routeSlot(double route) { return slot(route, routeCount - 1); }
    static int stopSlot(double stop) { return slot(stop, maxStops); }

    RouteStop& stop(double route, double k) { return stops_[at(routeSlot(route))][at(stopSlot(k))]; }
    const RouteStop& stop(double route, double k) const { return stops_[at(routeSlot(route))][at(stopSlot(k))]; }
    // `routeMiles`
    float& miles(double route) { return miles_[at(routeSlot(route))]; }
    float miles(double route) const { return miles_[at(routeSlot(route))]; }
    // The number of stops the route has, its last one New York.
    int& stopCount(double route) { return stopCount_[at(routeSlot(route))]; }
    int stopCount(double route) const { return stopCount_[at(routeSlot(route))]; }

private:
    // NaN and values below the table go to 0; the comparisons come before any conversion.
    static int slot(double v, int last) {
        if (!(v >= 1)) return 0;
        if (v >= last) return last;
        return static_cast<int>(v);
    }
    static std::size_t at(int slotIndex) { return static_cast<std::size_t>(slotIndex); }

    std::array<float, routeCount> miles_{};
    std::array<int, routeCount> stopCount_{};
    std::array<std::array<RouteStop, maxStops + 1>, routeCount> stops_{};
};

}  // namespace tarm

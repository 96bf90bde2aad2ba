#pragma once
#include <array>
#include <string>

namespace tarm {

// The three routes (0 middle, 1 northern, 2 southern), stops 1..25 (stop 0 unused).
struct RouteTable {
    static constexpr int routeCount = 3, maxStops = 25;
    std::array<float, routeCount> routeMiles{};
    std::array<int, routeCount> stopCount{};
    std::array<std::array<float, maxStops + 1>, routeCount> stopMile{};
    std::array<std::array<std::string, maxStops + 1>, routeCount> stopPlace{};
    std::array<std::array<std::string, maxStops + 1>, routeCount> stopRoad{};
    std::array<std::array<float, maxStops + 1>, routeCount> stopCode{};
};

}  // namespace tarm

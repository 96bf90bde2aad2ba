#pragma once
// The answers of a scripted driver who plays the real program's trip to a profit: the
// keys for the question left of the cursor. Shared by the tests and benchmarks that
// drive the real door, over whatever line they reach it by.
#include <algorithm>
#include <string>

#include "vt_screen.h"

namespace tarm::test {

struct TripAnswer {
    const char* prompt;
    const char* keys;
};
inline constexpr TripAnswer tripAnswers[] = {
    {"Enter Name for game:", "BENCH\r"},
    {"Enter name for game:", "BENCH\r"},
    {"(P)lay, (I)nstructions, (S)etups or (Q)uit? [P,I,S,Q]:", "P"},
    {"(1, 2, or 3)", "2"},
    {"[Legal Limit = 40000 lbs.]", "40000\r"},
    {"You want replacements? (Y/n)", "n"},
    {"Which route do you choose? [N/M/S]", "M"},
    {"Press key to continue...", " "},
    {"Do you want to quit game? (y/n)", "n\r"},
    {"Want to stop? (Y/n)", "n"},
    {"Truck Stop Choice:", "Q"},
    {"Want to buy a tire? (Y/n):", "n"},
    {"Do you wish to stop and help the Blonde out? (Y/n)", "n"},
    {"Want to try and bribe the Judge? (Y/N):", "N"},
};

inline bool endsWithText(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The question being asked: the cursor's row up to the cursor, trailing blanks off.
inline std::string leftOfCursor(const VtScreen& v) {
    std::string s = v.rowText(v.cursorRow(), true).substr(0, static_cast<std::size_t>(std::max(0, v.cursorCol() - 1)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The driver keeps to the limit: 64 and 65 on the open road, and in road work (35, then
// 45 until the next stop) 40 and 41, under the radar's margin. A trip driven faster
// there ends in jail before it reaches New York.
struct SpeedDriver {
    int speeds = 0;
    bool slow = false;
    void watch(const VtScreen& v) {
        if (v.contains("MPH Speed Limit!")) slow = true;
        else if (v.contains("You have just passed")) slow = false;
    }
    // By turns with two speeds, so the same-speed rule never strikes.
    const char* speed() {
        const bool odd = speeds++ % 2 != 0;
        if (slow) return odd ? "40\r" : "41\r";
        return odd ? "64\r" : "65\r";
    }
};

inline bool isSpeedQuestion(const std::string& left) {
    return endsWithText(left, "How fast do you wish to drive? [20-110 mph]") || endsWithText(left, "How fast to drive now?");
}

// The keys for the question left of the cursor, if it is one of the table's or the
// speed question.
inline const char* tripKeysFor(const std::string& left, SpeedDriver& driver) {
    for (const TripAnswer& a : tripAnswers)
        if (endsWithText(left, a.prompt)) return a.keys;
    if (isSpeedQuestion(left)) return driver.speed();
    return nullptr;
}

// A driver who stops at every truck stop for fuel and rests 5 hours at every other one
// neither runs dry, falls asleep nor comes in days late and bankrupt: such a trip ends
// at the record step with a profit. Its answers come before the table's.
struct ProfitableStops {
    int stops = 0;
    bool fueled = false, rested = false;
    const char* keysFor(const std::string& left) {
        if (endsWithText(left, "Want to stop? (Y/n)")) {
            fueled = false;
            rested = ++stops % 2 == 0;
            return "y";
        }
        if (endsWithText(left, "Truck Stop Choice:")) {
            const bool fuel = !fueled, rest = fueled && !rested;
            fueled = true;
            if (rest) rested = true;
            return fuel ? "F" : rest ? "S" : "Q";
        }
        // With what the tank starts with, enough to New York; more costs the profit.
        if (endsWithText(left, "How many gallons:")) return "30\r";
        if (endsWithText(left, "Do you want to get some sleep? (Y/n)")) return "y";
        if (endsWithText(left, "How many hours of rest do you want? (1-12):")) return "5\r";
        return nullptr;
    }
};

}  // namespace tarm::test

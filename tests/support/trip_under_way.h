#pragma once
#include "support/harness.h"

namespace tarm::test {

// A trip under way on the middle route in monochrome play: 40000 pounds of freight, 10 hours
// out, 150 gallons in the tank, one spare tire, heading for the first stop. A caller is
// on the line, so everything shown is in callerText(), and the exit screen is there to
// leave through. Tests change what their case needs.
struct TripUnderWay : Harness {
    TripUnderWay();
};

}  // namespace tarm::test

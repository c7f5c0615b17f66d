#pragma once

// A generated household for the benchmark: family, facilities, keyword
// lists, appointments and payments, written through the program's own
// record writers into a data folder.

#include <QString>

namespace harumoa {
struct SharedState;
}

namespace harumoa::bench {

struct HouseholdSize {
    int people = 10;
    int facilities = 200;
    int appointments = 500;
    int payments = 10000;
    int firstYear = 2011;
    int lastYear = 2026;
    // Share of the payments dated in the last year (the current year).
    double currentYearShare = 0.2;
};

// Writes the eight record files into state.DataFolder (which must exist).
// The same size and seed always give the same files.
void WriteHousehold(SharedState& state, const HouseholdSize& size, quint32 seed = 16);

}  // namespace harumoa::bench

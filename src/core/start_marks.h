#pragma once
// Points of the start-up that bench_start times from outside the process.
// Off unless ILO_START_MARKS is set in the environment; then each mark
// prints one line on stderr, once per name:
//
//     ilo-mark <name> <CLOCK_MONOTONIC in microseconds>
//
// The clock is the system's monotonic one, so the reader compares the marks
// with its own clock (the moment it started the process, a click it sent).

class StartMarks {
public:
    static bool enabled();
    // Prints the mark the first time `name` is given (a literal).
    static void mark(const char* name);
};

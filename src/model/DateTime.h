#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// A point in time as the level service writes it (ISO 8601, UTC).
class DateTime {
public:
    using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

    DateTime() = default;
    explicit DateTime(TimePoint time) : Time(time) {}

    // Reads "YYYY-MM-DD", optionally followed by 'T' or ' ' and "HH:MM", ":SS", ".fraction", and a
    // zone
    // ("Z", "+HH:MM", "+HHMM", "-HH"); a text without a zone is taken as UTC. None when it does not
    // read.
    static std::optional<DateTime> Parse(std::string_view text);
    static DateTime Now();

    // "YYYY-MM-DDTHH:MM:SSZ", with ".mmm" when the time has milliseconds.
    std::string ToIso8601() const;

    TimePoint Time{};

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

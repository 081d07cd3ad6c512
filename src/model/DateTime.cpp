/*
 * Converts between ISO 8601 text and a UTC count of milliseconds. Parse moves one cursor through
 * the text from left to right with ReadDigits and ReadChar, which advance it only when they match,
 * so an optional part can be tried and skipped. The fields are checked, then added up with the
 * zone offset taken off. ToIso8601 splits the count back into date and clock fields.
 */
#include "model/DateTime.h"

#include <cstdio>

namespace {

// Reads exactly `count` digits at `pos`.
bool ReadDigits(std::string_view text, std::size_t& pos, int count, int& value) {
    // The subtraction cannot wrap, because pos only moves past characters that were read and so
    // stays within the text. On failure pos is unchanged, though value may hold the digits read so
    // far.
    if (text.size() - pos < static_cast<std::size_t>(count)) {
        return false;
    }
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool ReadChar(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    using namespace std::chrono;
    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') ||
        !ReadDigits(text, pos, 2, month) || !ReadChar(text, pos, '-') ||
        !ReadDigits(text, pos, 2, day)) {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year(year),
                              std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // Well-formed digits can still name no real day: 2023-02-29 and month 13 are refused here.
    if (!date.ok()) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millis = 0;
    int offsetMinutes = 0;
    if (ReadChar(text, pos, 'T') || ReadChar(text, pos, 't') || ReadChar(text, pos, ' ')) {
        if (!ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') ||
            !ReadDigits(text, pos, 2, minute)) {
            return std::nullopt;
        }
        if (ReadChar(text, pos, ':')) {
            if (!ReadDigits(text, pos, 2, second)) {
                return std::nullopt;
            }
            if (ReadChar(text, pos, '.') || ReadChar(text, pos, ',')) {
                // Each digit weighs a tenth of the one before: ".5" gives 500 and ".1234" gives
                // 100 + 20 + 3 = 123. From the fourth digit on scale is 0, so finer digits are
                // dropped without rounding.
                int scale = 100;
                std::size_t digits = 0;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    millis += (text[pos] - '0') * scale;
                    scale /= 10;
                    ++pos;
                    ++digits;
                }
                if (digits == 0) {
                    return std::nullopt;
                }
            }
        }
        // Second 60 is let through for leap seconds; the sum below carries it, so 23:59:60 becomes
        // 00:00:00 of the next day.
        if (hour > 23 || minute > 59 || second > 60) {
            return std::nullopt;
        }
        if (ReadChar(text, pos, 'Z') || ReadChar(text, pos, 'z')) {
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int offsetHours = 0;
            int offsetMins = 0;
            if (!ReadDigits(text, pos, 2, offsetHours)) {
                return std::nullopt;
            }
            ReadChar(text, pos, ':');
            if (pos < text.size() && !ReadDigits(text, pos, 2, offsetMins)) {
                return std::nullopt;
            }
            if (offsetHours > 23 || offsetMins > 59) {
                return std::nullopt;
            }
            // A positive zone is ahead of UTC, hence the subtraction below: 12:00+02:30 gives 150
            // here and becomes 09:30 UTC.
            offsetMinutes = sign * (offsetHours * 60 + offsetMins);
        }
    }
    // Catches whatever the optional parts left unread, as in "2024-01-05x".
    if (pos != text.size()) {
        return std::nullopt;
    }
    const auto time = sys_days(date) + hours(hour) + minutes(minute - offsetMinutes) +
                      seconds(second) + milliseconds(millis);
    return DateTime(time_point_cast<milliseconds>(time));
}

DateTime DateTime::Now() {
    // The system clock may tick finer than a millisecond; the cast drops the rest so that the time
    // fits TimePoint.
    return DateTime(
        std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

std::string DateTime::ToIso8601() const {
    using namespace std::chrono;
    // Floor, not a cast, which rounds towards zero: one millisecond before 1970 must fall on
    // 1969-12-31 with a clock of 23:59:59.999, not on 1970-01-01 with a negative remainder.
    const auto days = floor<std::chrono::days>(Time);
    const year_month_day date{days};
    const hh_mm_ss clock{Time - days};
    char buffer[40];
    const auto ms = static_cast<int>(clock.subseconds().count());
    if (ms != 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                      static_cast<int>(clock.minutes().count()),
                      static_cast<int>(clock.seconds().count()), ms);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                      static_cast<int>(clock.minutes().count()),
                      static_cast<int>(clock.seconds().count()));
    }
    return buffer;
}

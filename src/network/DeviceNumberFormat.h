#pragma once

#include <string>

// Numbers written as the device writes them: its decimal separator comes from the user's locale.
class DeviceNumberFormat {
public:
    // '.' when the locale is unset or unknown.
    static char DecimalSeparator();
    // The value rounded to the given number of decimals, with that separator ("3,50").
    static std::string FormatFixed(double value, int decimals, char separator);
    // The shortest text that reads back as the value ("12.5", "0.016666668"), with that separator.
    static std::string FormatShortest(float value, char separator);
};

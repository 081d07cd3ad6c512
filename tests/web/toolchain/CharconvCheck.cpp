// The floating-point <charconv> the game's numbers go through, held to what the desktop's
// standard library gives: round trips of every kind of value, the texts of plain ones, and the
// refusals. The browser edition's toolchain lacks these functions and fills them itself
// (src/engine/web/compat/charconv); this program is built for both and must pass on both.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace {

// Runs a series of checks that convert float and double values to text and back, and reports the
// outcome on standard output and in the exit status. Results funnel through one function that adds
// to a shared failure counter, so a failed check never stops those after it. A template body holds
// the round trips and parsing cases common to both types, while exact output texts and buffer
// limits are checked separately. The final line and exit status read the counter, so they must
// come after the checks.
int failures = 0;

void Check(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

template <typename T>
std::string Text(T value) {
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
    // 64 leaves ample room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the length comes from result.ptr. "(error)" is no
    // number, so RoundTrip fails to read it back and a writing failure is still counted.
    return result.ec == std::errc{} ? std::string(buffer, result.ptr) : "(error)";
}

// Plain == would reject NaN against itself and accept 0 for -0, so both get their own test. The
// sign of a NaN is ignored.
template <typename T>
bool SameValue(T a, T b) {
    return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
}

template <typename T>
void RoundTrip(T value, const char* type) {
    const std::string text = Text(value);
    T back = 7;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    Check(result.ec == std::errc{} && result.ptr == text.data() + text.size() &&
              SameValue(back, value),
          std::string(type) + " " + text + " does not read back");
    // Shortest: one digit fewer never reads back as the same value.
    const auto exponent = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, exponent);
    const auto significant = mantissa.find_first_of("123456789");
    // Leading zeros don't count: "0.1" has 1 digit, "123.456" has 6 and "0" has none. The exponent
    // was cut off above so that its digits stay out.
    const std::size_t digits =
        significant == std::string::npos
            ? 0
            : std::count_if(mantissa.begin() + significant, mantissa.end(), ::isdigit);
    // Without a point, trailing zeros may only be place holders: "100" counts 3 digits, yet two
    // digits give 1e+02, the same value. With a point, 123.456 is retried with 5 digits as 123.46,
    // which must differ.
    if (std::isfinite(value) && digits > 1 && mantissa.find('.') != std::string::npos) {
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*g", static_cast<int>(digits - 1),
                      static_cast<double>(value));
        Check(static_cast<T>(std::strtod(shorter, nullptr)) != value,
              std::string(type) + " " + text + " is not the shortest (" + shorter + ")");
    }
}

template <typename T>
void ReadsAs(const char* text, std::errc ec, std::size_t used, T expected, const char* type) {
    // from_chars leaves its output untouched on an error, so 7 must survive a refusal; expected is
    // then ignored.
    T value = 7;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    const bool ok = result.ec == ec && static_cast<std::size_t>(result.ptr - text) == used &&
                    SameValue(value, ec == std::errc{} ? expected : T(7));
    Check(ok, std::string(type) + " from_chars(\"" + text + "\") gave " +
                  std::to_string(static_cast<int>(result.ec)) + ", " +
                  std::to_string(result.ptr - text) + " chars, " + Text(value));
}

template <typename T>
void Values(const char* type) {
    using L = std::numeric_limits<T>;
    for (T value : {T(0), -T(0), T(1), T(-1), T(0.1), T(1) / T(3), T(100), T(1e7), T(1e-7),
                    T(123.456), L::min(), L::denorm_min(), L::max(), L::lowest(), L::epsilon(),
                    L::infinity(), -L::infinity(), L::quiet_NaN()})
        RoundTrip(value, type);
    // The seed is fixed, but the distributions' algorithms are left to each standard library, so
    // two builds may draw different values.
    std::mt19937 random(20270103);
    std::uniform_int_distribution<int> exponents(L::min_exponent10, L::max_exponent10);
    std::uniform_real_distribution<double> mantissas(1, 10);
    for (int i = 0; i < 20000; ++i) {
        const T value = static_cast<T>(mantissas(random) * std::pow(10.0, exponents(random)));
        // A mantissa near 10 with the top exponent can overflow, as 5 times 1e308 does in double,
        // and is skipped.
        if (std::isfinite(value))
            RoundTrip(i % 2 ? value : -value, type);
    }
    const std::errc none{};
    ReadsAs<T>("2.5", none, 3, T(2.5), type);
    ReadsAs<T>("-0", none, 2, -T(0), type);
    // Reading stops at the first character that can't continue the number, and an exponent mark
    // without digits is not consumed, so "1e" uses 1 character.
    ReadsAs<T>(".5x", none, 2, T(0.5), type);
    ReadsAs<T>("1e", none, 1, T(1), type);
    ReadsAs<T>("1e+2,", none, 4, T(100), type);
    ReadsAs<T>("inf", none, 3, L::infinity(), type);
    ReadsAs<T>("-Infinity", none, 9, -L::infinity(), type);
    ReadsAs<T>("0x10", none, 1, T(0), type);  // no hexadecimal prefix: the "0"
    ReadsAs<T>("-0x1", none, 2, -T(0), type);
    for (const char* refused : {"", "+1", " 1", "x", "-", ".", "e5"})
        ReadsAs<T>(refused, std::errc::invalid_argument, 0, T(0), type);
    // Out of range still consumes the whole number, unlike invalid_argument, which leaves the
    // pointer at the start.
    ReadsAs<T>("1e400", std::errc::result_out_of_range, 5, T(0), type);
    ReadsAs<T>("-1e400", std::errc::result_out_of_range, 6, T(0), type);
    ReadsAs<T>("1e-400", std::errc::result_out_of_range, 6, T(0), type);
}

void Texts() {
    // Without a format, the shorter of fixed and scientific wins: "100" beats "1e+02", but "1e-07"
    // beats "0.0000001". Exponents have at least two digits.
    for (const auto& [value, text] : {std::pair{0.1, "0.1"},
                                      {1e21, "1e+21"},
                                      {1e-7, "1e-07"},
                                      {-2.5, "-2.5"},
                                      {100.0, "100"},
                                      {5e-324, "5e-324"},
                                      {-0.0, "-0"}})
        Check(Text(value) == text, Text(value) + " in place of " + text);
    // These must go through the float overload: 0.1f widened to double would print as
    // 0.10000000149011612.
    for (const auto& [value, text] :
         {std::pair{0.1f, "0.1"}, {1e10f, "1e+10"}, {3.4028235e38f, "3.4028235e+38"}})
        Check(Text(value) == text, Text(value) + " in place of " + text);
    char buffer[16];
    auto fixed =
        std::to_chars(buffer, buffer + sizeof buffer, 2.0 / 3, std::chars_format::fixed, 3);
    Check(std::string(buffer, fixed.ptr) == "0.667",
          "fixed 3 of 2/3: " + std::string(buffer, fixed.ptr));
    // 1234.5 is an exact tie and goes to the even neighbour, 1234; rounding half up would give
    // 1235.
    fixed = std::to_chars(buffer, buffer + sizeof buffer, 1234.5f, std::chars_format::fixed, 0);
    Check(std::string(buffer, fixed.ptr) == "1234",
          "fixed 0 of 1234.5f: " + std::string(buffer, fixed.ptr));
    // Precision 2 means digits after the point for scientific and fixed, but significant digits
    // for general, hence "1.2e+03".
    for (const auto& [format, text] : {std::pair{std::chars_format::scientific, "1.23e+03"},
                                       {std::chars_format::general, "1.2e+03"},
                                       {std::chars_format::fixed, "1234.50"}}) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, 1234.5, format, 2);
        Check(std::string(buffer, result.ptr) == text,
              std::string(buffer, result.ptr) + " in place of " + text);
    }
    // Too little room: value_too_large, the end given back, nothing promised of the buffer.
    char small[4];
    Check(std::to_chars(small, small + sizeof small, 0.125).ec == std::errc::value_too_large,
          "0.125 fits in 4 chars");
    const auto tooLarge =
        std::to_chars(small, small + sizeof small, 12345.0, std::chars_format::fixed, 2);
    Check(tooLarge.ec == std::errc::value_too_large && tooLarge.ptr == small + sizeof small,
          "12345.00 fits in 4 chars");
}

}  // namespace

int main() {
    Values<double>("double");
    Values<float>("float");
    // Kept out of Values because a double holds 1e-46. It is under half the smallest float, about
    // 1.4e-45, so reading it as a double and narrowing would give 0 in place of an error.
    Check(
        [] {
            float f = 7;
            const char* text = "1e-46";
            return std::from_chars(text, text + 5, f).ec == std::errc::result_out_of_range &&
                   f == 7;
        }(),
        "float 1e-46 is not out of range");
    Texts();
    std::printf("%s: %d failures\n", failures == 0 ? "PASS" : "FAIL", failures);
    return failures == 0 ? 0 : 1;
}

#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// One position of the aliens in the solver's compact form: the cell index of every alien, grouped
// by colour and sorted inside each group, so that aliens of one colour are interchangeable and
// equal positions have equal bytes. Unused slots hold EMPTY_SLOT.
struct SolverState {
    static constexpr int MAX_NB_ALIENS = 16;
    static constexpr std::uint8_t EMPTY_SLOT = 0xFF;

    std::array<std::uint8_t, MAX_NB_ALIENS> Cells{};

    friend bool operator==(const SolverState& a, const SolverState& b) {
        return a.Low() == b.Low() && a.High() == b.High();
    }

    std::uint64_t Hash() const {
        std::uint64_t h = Low() * 0x9E3779B97F4A7C15ULL ^ (High() + 0x632BE59BD9B4E019ULL);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
        return h;
    }

private:
    std::uint64_t Low() const {
        std::uint64_t word;
        std::memcpy(&word, Cells.data(), 8);
        return word;
    }
    std::uint64_t High() const {
        std::uint64_t word;
        std::memcpy(&word, Cells.data() + 8, 8);
        return word;
    }
};

#pragma once

#include <array>
#include <cstdint>

// One position of the aliens in the solver's compact form: the cell index of every alien, grouped
// by colour and sorted inside each group, so that aliens of one colour are interchangeable and
// equal positions have equal bytes. Unused slots hold EMPTY_SLOT.
struct SolverState {
    static constexpr int MAX_NB_ALIENS = 16;
    static constexpr std::uint8_t EMPTY_SLOT = 0xFF;

    std::array<std::uint8_t, MAX_NB_ALIENS> Cells{};

    friend bool operator==(const SolverState&, const SolverState&) = default;
};

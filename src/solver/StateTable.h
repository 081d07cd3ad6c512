#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/SolverState.h"

// The states one side of the search has reached, each with the code of the move that reached it
// (from which its parent is recomputed, so no parent pointer is stored). Open addressing with
// linear probing; a slot whose first cell is EMPTY_SLOT is free.
class StateTable {
public:
    StateTable();

    // Adds the state with its move code; false when it was already there (nothing changes then).
    bool Insert(const SolverState& state, std::uint8_t moveCode);
    std::optional<std::uint8_t> Find(const SolverState& state) const;
    // Starts loading the state's home slot into the cache, ahead of an Insert or Find.
    void Prefetch(const SolverState& state) const {
        __builtin_prefetch(&_states[state.Hash() & _mask]);
    }

    std::size_t Size() const { return _size; }
    std::size_t MemoryBytes() const;
    // The most bytes held at once, counting the old and new arrays while growing.
    std::size_t PeakMemoryBytes() const { return _peakBytes; }

private:
    std::size_t SlotOf(const SolverState& state) const;
    void Grow();

    std::vector<SolverState> _states;
    std::vector<std::uint8_t> _moveCodes;
    std::size_t _size = 0;
    std::size_t _mask = 0;
    std::size_t _peakBytes = 0;
};

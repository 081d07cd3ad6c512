/*
 * Keeps states in one flat array and their move codes in a second array at the same index. Insert
 * and Find both go through SlotOf, which starts at the hash's home slot and steps forward to the
 * state or a free slot. Nothing is ever removed, so no hole can cut a probe run short.
 */
#include "solver/StateTable.h"

#include <algorithm>

namespace {

// Must be a power of two so that hash & (capacity - 1) covers every slot; Grow doubles it and
// keeps this true.
constexpr std::size_t INITIAL_CAPACITY = 1 << 12;

// A default SolverState has zeroed cells and would read as occupied, so free slots are filled
// explicitly.
SolverState FreeSlot() {
    SolverState free;
    free.Cells.fill(SolverState::EMPTY_SLOT);
    return free;
}

}  // namespace

StateTable::StateTable()
    : _states(INITIAL_CAPACITY, FreeSlot()),
      _moveCodes(INITIAL_CAPACITY),
      _mask(INITIAL_CAPACITY - 1),
      _peakBytes(MemoryBytes()) {}

std::size_t StateTable::MemoryBytes() const {
    return _states.capacity() * sizeof(SolverState) + _moveCodes.capacity();
}

// The loop ends because the load limit in Insert leaves free slots. The state's first cell must
// not be EMPTY_SLOT, or its own slot would look free.
std::size_t StateTable::SlotOf(const SolverState& state) const {
    std::size_t slot = state.Hash() & _mask;
    while (_states[slot].Cells[0] != SolverState::EMPTY_SLOT && !(_states[slot] == state)) {
        slot = (slot + 1) & _mask;
    }
    return slot;
}

bool StateTable::Insert(const SolverState& state, std::uint8_t moveCode) {
    // Kept at most 70% full so that probe runs stay short.
    if ((_size + 1) * 10 > _states.size() * 7) {
        // With 4096 slots this happens once 2867 states are stored, even if the incoming state is
        // a duplicate.
        Grow();
    }
    std::size_t slot = SlotOf(state);
    if (_states[slot].Cells[0] != SolverState::EMPTY_SLOT) {
        return false;
    }
    _states[slot] = state;
    _moveCodes[slot] = moveCode;
    ++_size;
    return true;
}

std::optional<std::uint8_t> StateTable::Find(const SolverState& state) const {
    std::size_t slot = SlotOf(state);
    if (_states[slot].Cells[0] == SolverState::EMPTY_SLOT) {
        return std::nullopt;
    }
    return _moveCodes[slot];
}

void StateTable::Grow() {
    std::vector<SolverState> oldStates(_states.size() * 2, FreeSlot());
    std::vector<std::uint8_t> oldMoveCodes(oldStates.size());
    oldStates.swap(_states);
    oldMoveCodes.swap(_moveCodes);
    // After the swaps the old* vectors hold the previous contents, and SlotOf needs the new mask
    // before anything is reinserted.
    _mask = _states.size() - 1;
    _peakBytes = std::max(_peakBytes, MemoryBytes() + oldStates.capacity() * sizeof(SolverState) +
                                          oldMoveCodes.capacity());
    for (std::size_t i = 0; i < oldStates.size(); ++i) {
        if (oldStates[i].Cells[0] != SolverState::EMPTY_SLOT) {
            std::size_t slot = SlotOf(oldStates[i]);
            _states[slot] = oldStates[i];
            _moveCodes[slot] = oldMoveCodes[i];
        }
    }
}

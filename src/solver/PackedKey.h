#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "solver/SolverState.h"

// The search tables' keys: 8 bytes for most boards, 16 for many aliens on a large board.
using NarrowKey = std::uint64_t;
__extension__ typedef unsigned __int128 WideKey;

// A position packed into one unsigned integer: the cell of each alien slot in as few bits as the
// board's cells need, slot 0 lowest. The bits above the last slot stay zero, so the all-ones value
// is never a position (it would put two aliens on one cell) and marks a free table slot.
template <typename Key>
class PackedKey {
public:
    static constexpr Key FREE = ~Key{0};

    PackedKey(int nbAliens, int nbCells)
        : _nbAliens(nbAliens), _cellBits(CellBits(nbCells)), _cellMask((1u << _cellBits) - 1) {}

    static bool Fits(int nbAliens, int nbCells) {
        return nbAliens * CellBits(nbCells) <= static_cast<int>(sizeof(Key) * 8);
    }

    Key Pack(const SolverState& state) const {
        Key key = 0;
        for (int i = _nbAliens - 1; i >= 0; --i) {
            key = (key << _cellBits) | state.Cells[i];
        }
        return key;
    }

    SolverState Unpack(Key key) const {
        SolverState state;
        state.Cells.fill(SolverState::EMPTY_SLOT);
        for (int i = 0; i < _nbAliens; ++i) {
            state.Cells[i] = static_cast<std::uint8_t>(static_cast<unsigned>(key) & _cellMask);
            key >>= _cellBits;
        }
        return state;
    }

private:
    static int CellBits(int nbCells) {
        return std::max(1, static_cast<int>(std::bit_width(static_cast<unsigned>(nbCells - 1))));
    }

    int _nbAliens;
    int _cellBits;
    unsigned _cellMask;
};

// Spreads a key over 64 bits: the table takes its shard from the top bits and its slot from the low
// ones.
inline std::uint64_t HashKey(NarrowKey key) {
    key ^= key >> 30;
    key *= 0xBF58476D1CE4E5B9ULL;
    key ^= key >> 27;
    key *= 0x94D049BB133111EBULL;
    return key ^ (key >> 31);
}

inline std::uint64_t HashKey(WideKey key) {
    const NarrowKey low = static_cast<NarrowKey>(key);
    const NarrowKey high = static_cast<NarrowKey>(key >> 64);
    return HashKey(NarrowKey{low * 0x9E3779B97F4A7C15ULL ^ (high + 0x632BE59BD9B4E019ULL)});
}

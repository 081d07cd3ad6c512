#pragma once

#include <cstddef>
#include <span>
#include <vector>

// Keys in blocks of BLOCK_SIZE: appended at the back, read a block at a time and released once
// read, so that a frontier gives its memory back while its successors are made.
template <typename Key>
class KeyBlocks {
public:
    static constexpr std::size_t BLOCK_SIZE = 16384;

    // Keys appended, released ones included.
    std::size_t Size() const { return _size; }
    std::size_t NbBlocks() const { return _blocks.size(); }
    std::span<const Key> Block(std::size_t i) const { return _blocks[i]; }

    void Append(std::span<const Key> keys) {
        for (std::size_t taken = 0; taken < keys.size();) {
            if (_blocks.empty() || _blocks.back().size() == BLOCK_SIZE) {
                _blocks.emplace_back().reserve(BLOCK_SIZE);
            }
            std::vector<Key>& block = _blocks.back();
            const std::size_t n = std::min(keys.size() - taken, BLOCK_SIZE - block.size());
            block.insert(block.end(), keys.begin() + taken, keys.begin() + taken + n);
            taken += n;
        }
        _size += keys.size();
    }

    void Release(std::size_t i) { std::vector<Key>().swap(_blocks[i]); }

    std::size_t MemoryBytes() const {
        std::size_t bytes = _blocks.capacity() * sizeof(std::vector<Key>);
        for (const std::vector<Key>& block : _blocks) {
            bytes += block.capacity() * sizeof(Key);
        }
        return bytes;
    }

private:
    std::vector<std::vector<Key>> _blocks;
    std::size_t _size = 0;
};

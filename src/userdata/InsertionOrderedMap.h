#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// A map that lists its entries in the order they were first inserted; setting an existing key keeps
// its place. The stored progress records list entries in that order.
template <typename Key, typename Value>
class InsertionOrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    const Value* Find(const Key& key) const {
        auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_entries[found->second].second;
    }
    Value* Find(const Key& key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
    bool Contains(const Key& key) const { return Find(key) != nullptr; }

    void Set(const Key& key, Value value) {
        if (Value* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            _index.emplace(key, _entries.size());
            _entries.emplace_back(key, std::move(value));
        }
    }

    // The value under key, inserting value first when the key is absent.
    Value& GetOrInsert(const Key& key, Value value) {
        if (!Contains(key)) {
            Set(key, std::move(value));
        }
        return *Find(key);
    }

    void Clear() {
        _entries.clear();
        _index.clear();
    }
    std::size_t Size() const { return _entries.size(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
    std::unordered_map<Key, std::size_t> _index;
};

#pragma once

#include <memory>
#include <string>

#include "model/Config.h"

// The one character that says what an item is: '.' empty, '0'-'9' a colour, 't' a teleport,
// ' ' a black hole. Immutable, so items may share one trait.
class Trait {
public:
    Trait() = default;
    explicit Trait(char data) : _data(data), _index(data >= '0' && data <= '9' ? data - '0' : -1) {}

    char Data() const { return _data; }
    // The colour number of a digit trait, else -1.
    int Index() const { return _index; }

    std::string Serialize() const { return std::string(1, _data); }
    std::string ToString() const { return Serialize(); }

private:
    char _data = Config::EMPTY_ITEM_TRAIT;
    int _index = -1;
};

using TraitPtr = std::shared_ptr<const Trait>;

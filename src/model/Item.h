#pragma once

#include <string>

#include "model/Trait.h"

// Base of everything a board cell holds. An absent trait and a '.' trait both mean "nothing here".
class Item {
public:
    virtual ~Item() = default;

    const TraitPtr& GetTrait() const { return _trait; }
    void SetTrait(TraitPtr trait) { _trait = std::move(trait); }

    bool HasData() const { return _trait && _trait->Data() != Config::EMPTY_ITEM_TRAIT; }
    // The trait's character, '.' when the trait is absent.
    char Data() const { return _trait ? _trait->Data() : Config::EMPTY_ITEM_TRAIT; }

    std::string Serialize() const { return std::string(1, Data()); }
    std::string ToString() const { return HasData() ? _trait->ToString() : std::string(1, '.'); }

protected:
    Item() : _trait(std::make_shared<const Trait>()) {}
    explicit Item(TraitPtr trait) : _trait(std::move(trait)) {}
    Item(const Item&) = default;
    Item& operator=(const Item&) = default;

private:
    TraitPtr _trait;
};

// An alien, which the player moves.
class Passenger : public Item {
public:
    Passenger() = default;
    explicit Passenger(TraitPtr trait) : Item(std::move(trait)) {}

    // A new passenger sharing this one's trait.
    std::shared_ptr<Passenger> Duplicate() const { return std::make_shared<Passenger>(GetTrait()); }
};

// A goal cell: a coloured ship, a teleport, a black hole or empty ground. Never moves.
class Vehicle : public Item {
public:
    Vehicle() = default;
    explicit Vehicle(TraitPtr trait) : Item(std::move(trait)) {}

    // A coloured ship.
    bool IsVehicle() const { return HasData() && Data() >= '0' && Data() <= '9'; }
    bool IsATeleport() const { return GetTrait() && Data() == Config::TELEPORT_TRAIT; }
    bool IsABlackhole() const { return GetTrait() && Data() == Config::BLACKHOLE_TRAIT; }
};

#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "model/ItemMatrix.h"
#include "model/Solution.h"

// A goal matrix of vehicles, a start matrix of aliens of the same size, and the shortest known
// solution. Campaign and challenge levels share one compact JSON object with short upper-case keys.
class Level {
public:
    Level() = default;
    virtual ~Level() = default;
    Level(const Level&) = default;
    Level& operator=(const Level&) = default;

    int Number = 0;
    int WorldID = 0;
    bool IsLocked = true;
    ItemMatrix<Vehicle> GoalMatrix;
    ItemMatrix<Passenger> StartMatrix;
    ::Solution Solution;

    // Parses the text (lenient JSON) as an object and reads it with Deserialize(dictionary).
    virtual void Deserialize(const std::string& json);
    void Deserialize(const char* json) { Deserialize(std::string(json)); }
    // Reads the keys common to every level. A null value throws "dict null"; a missing required key
    // or a value of the wrong kind throws a ModelError naming the key.
    virtual void Deserialize(const nlohmann::json& dict);
};

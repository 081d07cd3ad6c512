#pragma once

#include <optional>
#include <string>

namespace server {

// A challenge level as the store keeps it, with everything the list and download answers show.
struct StoredLevel {
    int number = 0;
    int worldId = 0;
    int nbRows = 0;
    int nbCols = 0;
    std::string goalMatrix;
    std::string startMatrix;
    std::string solution;
    std::string creatorId;
    std::string creatorName;
    std::string creationDate;
    // Set once a player other than the creator holds the best solution.
    std::optional<std::string> solutionUserId;
    std::optional<std::string> solutionUserName;
    std::optional<std::string> solutionDate;
    bool improved = false;
    double ratingAverage = 0;
    int ratingCount = 0;
    // Saturated: the stored count may pass what the protocol's integer holds.
    int downloads = 0;
};

// A validated level about to be stored; the store assigns its number.
struct NewLevel {
    int worldId = 0;
    int nbRows = 0;
    int nbCols = 0;
    std::string goalMatrix;
    std::string startMatrix;
    std::string solution;
    int solutionLength = 0;
    std::string creatorId;
    std::string creatorName;
    std::string creationDate;
};

// A verified solution offered as the level's new best.
struct PublishedSolution {
    int number = 0;
    std::string userId;
    std::string userName;
    std::string solution;
    int solutionLength = 0;
    std::string date;
};

}  // namespace server

/*
 * Reads the player and the current world from static managers at each call, and covers the case
 * where none is set yet.
 */
#include "shell/ShellPlayerContext.h"

#include "content/AssetsManager.h"
#include "userdata/UserDataManager.h"

std::string ShellPlayerContext::PlayerId() const {
    return UserDataManager::Player ? UserDataManager::Player->ID : "";
}

std::string ShellPlayerContext::PlayerDisplayName() const {
    return UserDataManager::Player ? UserDataManager::Player->DisplayName : "";
}

// World 1 stands in while no world is current.
int ShellPlayerContext::CurrentWorldId() const {
    return AssetsManager::CurrentWorld ? AssetsManager::CurrentWorld->ID : 1;
}

std::vector<int> ShellPlayerContext::ChallengeLevelsBought() const {
    return UserDataManager::ChallengeLevelsBought;
}

// Keeps saving progress into the preference store file given as its argument, writing the number of
// each fully saved step to standard output, until it is killed.
#include <unistd.h>

#include <string>

#include "userdata/TestServices.h"
#include "userdata/UserDataManager.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    auto store = engine::PreferenceStore::OpenFile(argv[1]);
    quoxle_test::TestWorlds worlds;
    quoxle_test::TestEnvironment environment;
    UserDataServices services;
    services.Store = store.get();
    services.Worlds = &worlds;
    services.Environment = &environment;
    UserDataManager::Init(services);
    for (int step = 1;; ++step) {
        UserDataManager::AddHintPoints(1);
        UserDataManager::IncrementNbOfGamesPlayed();
        std::string line = std::to_string(UserDataManager::HintPoints) + "\n";
        if (write(STDOUT_FILENO, line.data(), line.size()) < 0) {
            return 1;
        }
    }
}

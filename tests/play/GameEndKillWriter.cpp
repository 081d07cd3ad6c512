// Plays one medal win on level 1-2 of a store file, under a file system layer that kills the
// process with SIGKILL at its Nth change of a file during the game's end, the reward taken after
// it, a challenge win and its reward, and a spin of the daily wheel after that (writes, syncs,
// truncations and deletions count).
// Prints the number of changes they made.
//   game_end_kill_writer STORE_FILE N   (N = 0: never killed)
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "model/DebugHelper.h"
#include "model/GameReward.h"
#include "play/GameManager.h"
#include "play/PlayTestLevels.h"
#include "userdata/EncryptedPreferences.h"
#include "userdata/TestServices.h"
#include "userdata/UserDataManager.h"

namespace {

// The file system that does the real work. It is looked up before gVfs is registered, because
// afterwards the default lookup would return gVfs itself.
sqlite3_vfs* gBase = nullptr;
// SQLite keeps pointers to this structure and to gIo, so both are globals that last as long as the
// process.
sqlite3_vfs gVfs;
sqlite3_io_methods gIo;
// Limits counting and killing to the game's end and the reward; changes made while the store is
// set up or closed pass through uncounted.
bool gArmed = false;
// 0 never matches, because gChanges is incremented before the comparison and so is at least 1.
int gKillAt = 0;
int gChanges = 0;

// Called before the change is forwarded, so the fatal one is not made: with gKillAt 3, two changes
// reach the file and the third does not. SIGKILL cannot be caught, so no destructor or rollback
// runs, while data already written stays with the operating system.
void Change() {
    if (!gArmed) {
        return;
    }
    if (++gChanges == gKillAt) {
        kill(getpid(), SIGKILL);
    }
}

// SQLite allocates szOsFile bytes and sees only the base, which must stay the first member for the
// cast in Of to hold. The real file's own structure lies directly behind this one, where Real()
// points.
struct KillFile {
    sqlite3_file base;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

KillFile* Of(sqlite3_file* file) {
    return reinterpret_cast<KillFile*>(file);
}

int Close(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xClose(Of(f)->Real());
}
// Reads, size queries and locks alter no file content, so they are forwarded without counting.
int Read(sqlite3_file* f, void* data, int n, sqlite3_int64 offset) {
    return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), data, n, offset);
}
int Write(sqlite3_file* f, const void* data, int n, sqlite3_int64 offset) {
    Change();
    return Of(f)->Real()->pMethods->xWrite(Of(f)->Real(), data, n, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Change();
    return Of(f)->Real()->pMethods->xTruncate(Of(f)->Real(), size);
}
int Sync(sqlite3_file* f, int flags) {
    Change();
    return Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size);
}
int Lock(sqlite3_file* f, int level) {
    return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real());
}
// SQLite chooses some of its writes and syncs by these flags; passing on the real ones keeps the
// sequence as it is without the layer.
int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
}

// The base gets its own gBase pointer, not this layer's, since it may read its private data from
// it.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    KillFile* killFile = Of(file);
    int result = gBase->xOpen(gBase, name, killFile->Real(), flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set. Copying the null case keeps
    // Close from calling through a real file that has no methods.
    killFile->base.pMethods = killFile->Real()->pMethods != nullptr ? &gIo : nullptr;
    return result;
}
// In SQLite's default journal mode, deleting the journal is what commits a transaction, so a kill
// just before it is an important case.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    Change();
    return gBase->xDelete(gBase, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return gBase->xAccess(gBase, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return gBase->xFullPathname(gBase, name, n, out);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return gBase->xRandomness(gBase, n, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return gBase->xSleep(gBase, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* now) {
    return gBase->xCurrentTime(gBase, now);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return gBase->xGetLastError(gBase, n, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return gBase->xCurrentTimeInt64(gBase, now);
}

// The layer becomes the default file system of SQLite, so the store opens through it.
void InstallKillingFileSystem() {
    gBase = sqlite3_vfs_find(nullptr);
    std::memset(&gVfs, 0, sizeof gVfs);
    // Version 2 is what makes SQLite use xCurrentTimeInt64.
    gVfs.iVersion = 2;
    // Room for both structures in one block: a wrapper of 8 bytes and a base of 120 would ask for
    // 128.
    gVfs.szOsFile = static_cast<int>(sizeof(KillFile)) + gBase->szOsFile;
    gVfs.mxPathname = gBase->mxPathname;
    gVfs.zName = "killing";
    gVfs.xOpen = Open;
    gVfs.xDelete = Delete;
    gVfs.xAccess = Access;
    gVfs.xFullPathname = FullPathname;
    gVfs.xRandomness = Randomness;
    gVfs.xSleep = Sleep;
    gVfs.xCurrentTime = CurrentTime;
    gVfs.xGetLastError = GetLastError;
    gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
    std::memset(&gIo, 0, sizeof gIo);
    // Version 1 offers no shared memory or memory-mapped access, so file content cannot change
    // through those routes past the counter. A higher version would need those methods wrapped as
    // well.
    gIo.iVersion = 1;
    gIo.xClose = Close;
    gIo.xRead = Read;
    gIo.xWrite = Write;
    gIo.xTruncate = Truncate;
    gIo.xSync = Sync;
    gIo.xFileSize = FileSize;
    gIo.xLock = Lock;
    gIo.xUnlock = Unlock;
    gIo.xCheckReservedLock = CheckReservedLock;
    gIo.xFileControl = FileControl;
    gIo.xSectorSize = SectorSize;
    gIo.xDeviceCharacteristics = DeviceCharacteristics;
    sqlite3_vfs_register(&gVfs, 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    gKillAt = std::atoi(argv[2]);
    DebugHelper::SetEchoToStderr(false);
    InstallKillingFileSystem();
    {
        auto store = engine::PreferenceStore::OpenFile(argv[1]);
        quoxle_test::TestWorlds worlds;
        quoxle_test::TestEnvironment environment;
        UserDataServices services;
        services.Store = store.get();
        services.Worlds = &worlds;
        services.Environment = &environment;
        UserDataManager::Init(services);
        UserDataManager::UpdateCampaignLevelsLocking(*worlds.CurrentWorld());

        // Level 1-2 with a 2-move solution, won in 2 moves: a medal and a first best score.
        std::shared_ptr<CampaignLevel> level = worlds.CurrentWorld()->GetLevel(2);
        level->Solution = Solution("L0R0");
        quoxle_test::RecordingGameHost host(level, LevelTypeEnum::Campaign, worlds.CurrentWorld());
        GameManager::InitGame(host);
        GameManager::AddMove(Move(DirectionEnum::Left, 0), false);
        GameManager::AddMove(Move(DirectionEnum::Right, 0), false);
        gArmed = true;
        GameManager::HandleGameEnd(true);
        // Then the reward the player picks on the summary: kills there fall after the game's end.
        UserDataManager::ManageReward(GameReward(RewardTypeEnum::Hint, 1), *level);
        // Then challenge level 42 won in one move against its solution of three, and its reward, a
        // play ticket, picked once the service took the solution.
        auto challenge = quoxle_test::MakeLevelOfSolutionLength<ChallengeLevel>(3, 42);
        quoxle_test::RecordingGameHost challengeHost(challenge, LevelTypeEnum::Challenge,
                                                     worlds.CurrentWorld());
        GameManager::InitGame(challengeHost);
        GameManager::AddMove(Move(DirectionEnum::Left, 0), false);
        GameManager::HandleGameEnd(true);
        UserDataManager::ManageReward(GameReward(RewardTypeEnum::DeparturePermitPoint, 1),
                                      *challenge);
        // Then a spin of the daily wheel that wins a hint.
        UserDataManager::StartWheelSpin(RewardTypeEnum::Hint);
        gArmed = false;
        EncryptedPreferences::Exit();
    }
    std::printf("%d\n", gChanges);
    return 0;
}

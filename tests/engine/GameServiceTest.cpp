/*
 * Exercises sign-in and achievement progress against a preference store held in memory, so nothing
 * touches the disk. Two helpers turn the callback style of the service into plain return values
 * that a test can check. Progress goes through the service into the store, which is why the tests
 * also look at the store itself or read it through a second service.
 */
#include "engine/GameService.h"

#include <gtest/gtest.h>

namespace {

using engine::GameService;
using engine::GameServiceSettings;
using engine::PreferenceStore;

// The called flag tells a callback that reported failure from one that never ran; both would leave
// success false.
struct Answer {
    bool called = false;
    bool success = false;
    std::string text;
};

Answer SignIn(GameService& service) {
    Answer answer;
    // The callback writes to a local by reference, so these helpers work only while the service
    // answers before the call returns.
    service.Authenticate([&](bool success, const std::string& text) {
        answer = {true, success, text};
    });
    return answer;
}

Answer Report(GameService& service, const std::string& id, double percent) {
    Answer answer;
    service.ReportProgress(id, percent, [&](bool success, const std::string& error) {
        answer = {true, success, error};
    });
    return answer;
}

TEST(GameServiceTest, RefusedSignInLeavesEveryReportRefusedAndUnrecorded) {
    auto store = PreferenceStore::OpenInMemory();
    // With the first setting true, sign-in is refused. The configured name must then stay hidden,
    // so UserName is expected to be empty.
    GameService service(*store, GameServiceSettings{true, "Zoe"});

    Answer signIn = SignIn(service);
    EXPECT_TRUE(signIn.called);
    EXPECT_FALSE(signIn.success);
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_EQ(service.UserName(), "");

    Answer report = Report(service, "Critic", 100);
    EXPECT_TRUE(report.called);
    EXPECT_FALSE(report.success);
    EXPECT_FALSE(store->HasKey(std::string(GameService::PROGRESS_KEY_PREFIX) + "Critic"));
}

TEST(GameServiceTest, ProgressOnlyRisesAndRepeatedReportsAreHarmless) {
    auto store = PreferenceStore::OpenInMemory();
    GameService service(*store, GameServiceSettings{false, "Zoe"});
    Answer signIn = SignIn(service);
    EXPECT_TRUE(signIn.success);
    EXPECT_EQ(signIn.text, "Zoe");
    EXPECT_EQ(service.UserName(), "Zoe");

    // The repeated 100 and the lower 30 are still answered with success, but the recorded value
    // stays at the highest one, 100.
    for (double percent : {50.0, 100.0, 100.0, 30.0}) {
        EXPECT_TRUE(Report(service, "Critic", percent).success) << percent;
    }
    EXPECT_EQ(service.Progress("Critic"), 100.0);
    EXPECT_EQ(service.Progress("Dead"), 0.0);
    // Recorded in the store: a later run reads it back.
    EXPECT_EQ(GameService(*store, {}).Progress("Critic"), 100.0);
}

TEST(GameServiceTest, RefusesReportsWithoutIdentifierOrWithPercentOutOfRange) {
    auto store = PreferenceStore::OpenInMemory();
    GameService service(*store, {});
    SignIn(service);
    // Each pair breaks one rule: no identifier, below 0, above 100. The 100.5 would slip through
    // if the percentage were cut to a whole number first.
    for (auto [id, percent] :
         std::vector<std::pair<std::string, double>>{{"", 100}, {"Dead", -1}, {"Dead", 100.5}}) {
        Answer answer = Report(service, id, percent);
        EXPECT_FALSE(answer.success) << id << " " << percent;
        EXPECT_FALSE(answer.text.empty());
    }
    EXPECT_EQ(service.Progress("Dead"), 0.0);
}

}  // namespace

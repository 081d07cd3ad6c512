#pragma once

#include <deque>
#include <optional>
#include <string>

// One analytics event as the game raised it.
struct AnalyticsEvent {
    std::string Description;
    std::optional<std::string> Key;
    std::optional<std::string> Value;
};

// The analytics hook. It forwards nothing anywhere; it keeps the most recent events so that tests
// and the log can see what the game raised.
class AnalyticsManager {
public:
    static void Init();
    static void Exit();
    static void Reset();

    static void NewEvent(const std::string& description);
    static void NewEvent(const std::string& description, const std::string& key,
                         const std::string& value);

    static const std::deque<AnalyticsEvent>& RecentEvents();
    static constexpr std::size_t MAX_RECENT_EVENTS = 64;

private:
    static void Record(AnalyticsEvent event);
};

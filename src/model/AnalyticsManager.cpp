/*
 * Logs each analytics event and keeps it in one shared queue, oldest first. Both NewEvent
 * overloads end in Record, and Init, Exit and Reset each empty the queue.
 */
#include "model/AnalyticsManager.h"

#include "model/DebugHelper.h"

namespace {
std::deque<AnalyticsEvent> g_recent;
}

void AnalyticsManager::Init() {
    g_recent.clear();
}

void AnalyticsManager::Exit() {
    g_recent.clear();
}

void AnalyticsManager::Reset() {
    g_recent.clear();
}

void AnalyticsManager::NewEvent(const std::string& description) {
    Record({description, std::nullopt, std::nullopt});
}

void AnalyticsManager::NewEvent(const std::string& description, const std::string& key,
                                const std::string& value) {
    Record({description, key, value});
}

const std::deque<AnalyticsEvent>& AnalyticsManager::RecentEvents() {
    return g_recent;
}

void AnalyticsManager::Record(AnalyticsEvent event) {
    DebugHelper::Log("analytics: " + event.Description +
                     (event.Key ? " " + *event.Key + "=" + event.Value.value_or("") : ""));
    g_recent.push_back(std::move(event));
    // A call adds one event, so removing one is enough: the 65th pushes out the oldest.
    if (g_recent.size() > MAX_RECENT_EVENTS) {
        g_recent.pop_front();
    }
}

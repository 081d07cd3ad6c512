#include "engine/AtlasManager.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/WorkerThreads.h"

namespace engine {

std::vector<AtlasManager::Entry>& AtlasManager::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// One picture to decode: by a worker, or by the main thread when it needs the picture before a
// worker began.
class AtlasManager::DecodeJob {
public:
    explicit DecodeJob(AtlasSource source) : _source(std::move(source)) {}

    // A worker's turn: nothing when the job was taken or dropped meanwhile.
    void RunIfQueued() {
        {
            std::lock_guard lock(_mutex);
            if (_state != State::Queued)
                return;
            _state = State::Running;
        }
        Atlas::DecodePixels(_source);
        {
            std::lock_guard lock(_mutex);
            _state = State::Done;
        }
        _done.notify_all();
    }
    // The decoded source, decoded here when no worker has begun.
    AtlasSource Take() {
        std::unique_lock lock(_mutex);
        if (_state == State::Queued || _state == State::Dropped) {
            _state = State::Running;
            lock.unlock();
            Atlas::DecodePixels(_source);
            lock.lock();
            _state = State::Done;
        }
        _done.wait(lock, [this] { return _state == State::Done; });
        return std::move(_source);
    }
    void Drop() {
        std::lock_guard lock(_mutex);
        if (_state == State::Queued)
            _state = State::Dropped;
    }

private:
    enum class State { Queued, Running, Done, Dropped };
    std::mutex _mutex;
    std::condition_variable _done;
    State _state = State::Queued;
    AtlasSource _source;
};

namespace {

// The worker threads: started when there is work, gone when the queue is empty.
class DecodeWorkers {
public:
    ~DecodeWorkers() { Stop(); }

    template <typename Job>
    void Add(std::shared_ptr<Job> job) {
        // Without threads a queued job waits for the main thread to take it.
        if constexpr (!HAS_WORKER_THREADS)
            return;
        std::lock_guard lock(_mutex);
        _queue.push_back([job = std::move(job)] { job->RunIfQueued(); });
        std::erase_if(_threads, [](Worker& w) {
            if (!*w.finished)
                return false;
            w.thread.join();
            return true;
        });
        const unsigned wanted = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 2u);
        if (_working < wanted) {
            ++_working;
            auto finished = std::make_shared<std::atomic<bool>>(false);
            _threads.push_back({std::thread([this, finished] { Work(*finished); }), finished});
        }
    }
    // Lets go of the queue and waits for the decodes under way.
    void Stop() {
        std::vector<Worker> threads;
        {
            std::lock_guard lock(_mutex);
            _queue.clear();
            threads.swap(_threads);
        }
        for (Worker& w : threads)
            w.thread.join();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void Work(std::atomic<bool>& finished) {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(_mutex);
                if (_queue.empty()) {
                    --_working;
                    break;
                }
                job = std::move(_queue.front());
                _queue.pop_front();
            }
            job();
        }
        // SDL keeps its error text in memory of the thread, which only SDL's own threads free
        // by themselves.
        SDL_TLSCleanup();
        finished = true;
    }

    std::mutex _mutex;
    std::deque<std::function<void()>> _queue;
    std::vector<Worker> _threads;
    unsigned _working = 0;
};

DecodeWorkers& Workers() {
    static DecodeWorkers workers;
    return workers;
}

}  // namespace

std::vector<AtlasManager::Preloaded>& AtlasManager::Preloads() {
    static std::vector<Preloaded> preloads;
    return preloads;
}

std::string AtlasManager::ResourcePathOf(const std::string& name, const std::string& suffix) {
    std::string path = "Atlases/" + name;
    if (!suffix.empty() && Resources::Exists(path + suffix + ".json"))
        return path + suffix;
    return path;
}

void AtlasManager::Preload(const std::vector<std::string>& names, const std::string& suffix) {
    for (const std::string& name : names) {
        const std::string path = ResourcePathOf(name, suffix);
        const bool pending =
            std::any_of(Preloads().begin(), Preloads().end(),
                        [&](const Preloaded& p) { return p.resourcePath == path; });
        if (pending || IsLoaded(name))
            continue;
        // The descriptor is small and read through Resources, which belongs to this thread; the
        // workers only decode the picture.
        AtlasSource source = Atlas::ReadSource(path);
        Preloaded preloaded{name, path, source.error, {}, nullptr};
        if (source.error.empty()) {
            for (const auto& [element, frame] : source.elements)
                preloaded.elementNames.insert(element);
            preloaded.job = std::make_shared<DecodeJob>(std::move(source));
            Workers().Add(preloaded.job);
        }
        Preloads().push_back(std::move(preloaded));
    }
}

void AtlasManager::DropPreload(const std::string& name) {
    std::erase_if(Preloads(), [&](Preloaded& p) {
        if (p.name != name)
            return false;
        if (p.job)
            p.job->Drop();
        return true;
    });
}

bool AtlasManager::IsPreloaded(const std::string& name) {
    return std::any_of(Preloads().begin(), Preloads().end(),
                       [&](const Preloaded& p) { return p.name == name; });
}

void AtlasManager::DropPreloads() {
    for (Preloaded& preloaded : Preloads()) {
        if (preloaded.job)
            preloaded.job->Drop();
    }
    Preloads().clear();
    Workers().Stop();
}

bool AtlasManager::Load(const std::string& name) {
    if (IsLoaded(name))
        return true;
    const std::string path = ResourcePathOf(name, Resources::GetScaleSuffix());
    auto& preloads = Preloads();
    auto preloaded = std::find_if(preloads.begin(), preloads.end(),
                                  [&](const Preloaded& p) { return p.resourcePath == path; });
    std::optional<Preloaded> pending;
    if (preloaded != preloads.end()) {
        pending = std::move(*preloaded);
        preloads.erase(preloaded);
    }
    // Anything left of this name was decoded at another resolution.
    DropPreload(name);
    if (pending) {
        if (!pending->error.empty()) {
            Log::Error(pending->error);
            return false;
        }
        Entries().push_back({name, nullptr, std::move(pending)});
        return true;
    }
    std::shared_ptr<Atlas> atlas = Atlas::Make(Atlas::ReadSource(path));
    if (!atlas)
        return false;
    Entries().push_back({name, std::move(atlas), std::nullopt});
    return true;
}

void AtlasManager::Unload(const std::string& name) {
    DropPreload(name);
    std::erase_if(Entries(), [&](Entry& e) {
        if (e.name != name)
            return false;
        if (e.pending && e.pending->job)
            e.pending->job->Drop();
        return true;
    });
}

bool AtlasManager::IsLoaded(const std::string& name) {
    return std::any_of(Entries().begin(), Entries().end(),
                       [&](const Entry& e) { return e.name == name; });
}

void AtlasManager::Add(const std::string& name, std::shared_ptr<Atlas> atlas) {
    Unload(name);
    if (atlas)
        Entries().push_back({name, std::move(atlas), std::nullopt});
}

ElementRef AtlasManager::PlainWhite() {
    static std::shared_ptr<Atlas> white = [] {
        std::map<std::string, AtlasElement> elements;
        // Sampled away from the edges so that scaling never blends in transparent pixels.
        elements[PLAIN_WHITE] = AtlasElement{{1, 1, 2, 2}, {0, 0}, {2, 2}};
        return std::make_shared<Atlas>(PLAIN_WHITE, Texture::PlainWhite(), 2.0f, elements);
    }();
    return {white, white->FindElement(PLAIN_WHITE)};
}

bool AtlasManager::HasElement(const std::string& elementName) {
    return static_cast<bool>(FindElement(elementName));
}

ElementRef AtlasManager::FindElement(const std::string& elementName) {
    if (elementName == PLAIN_WHITE)
        return PlainWhite();
    auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (entry.pending) {
            // Oldest first, as if every atlas were made: one that does not hold the element is
            // passed over undecoded.
            if (!entry.pending->elementNames.contains(elementName))
                continue;
            AtlasSource source = entry.pending->job->Take();
            entry.pending.reset();
            entry.atlas = Atlas::Make(std::move(source));
            if (!entry.atlas) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i--));
                continue;
            }
        }
        if (const AtlasElement* element = entry.atlas->FindElement(elementName)) {
            return {entry.atlas, element};
        }
    }
    return {};
}

void AtlasManager::Reset() {
    DropPreloads();
    Entries().clear();
}

}  // namespace engine

#include "engine/AtlasManager.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "engine/WorkerThreads.h"

namespace engine {

// An entry holds either a made atlas or a pending preload, and its position is its place in the
// lookup order.
std::vector<AtlasManager::Entry>& AtlasManager::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

namespace {

// What the worker threads share with the jobs they decode: the queue, and the memory of the
// pictures they decoded ahead that the main thread has not taken yet.
struct DecodeQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<AtlasManager::DecodeJob>> jobs;
    size_t aheadBytes = 0;
    size_t aheadLimit = AtlasManager::DECODE_AHEAD_LIMIT;
    bool stopping = false;

    void Release(size_t bytes) {
        {
            std::lock_guard lock(mutex);
            aheadBytes -= bytes;
        }
        wake.notify_all();
    }
};

// The memory a worker counts for a picture it decodes, until the picture is let go.
class AheadPixels {
public:
    AheadPixels(std::shared_ptr<DecodeQueue> queue, size_t bytes)
        : _queue(std::move(queue)), _bytes(bytes) {}
    ~AheadPixels() { _queue->Release(_bytes); }
    AheadPixels(const AheadPixels&) = delete;
    AheadPixels& operator=(const AheadPixels&) = delete;

private:
    const std::shared_ptr<DecodeQueue> _queue;
    const size_t _bytes;
};

}  // namespace

// One picture to decode: by a worker, or by the main thread when it needs the picture before a
// worker began.
class AtlasManager::DecodeJob {
public:
    explicit DecodeJob(AtlasSource source)
        : _source(std::move(source)), _bytes(Texture::DecodedBytes(_source.imageFile)) {}

    size_t Bytes() const { return _bytes; }
    bool IsQueued() {
        std::lock_guard lock(_mutex);
        return _state == State::Queued;
    }
    // A worker's turn, with what counts the memory of the pixels: nothing is done when the job
    // was taken or dropped meanwhile.
    void RunIfQueued(std::shared_ptr<const void> pixelsHold) {
        {
            std::lock_guard lock(_mutex);
            if (_state != State::Queued)
                return;
            _state = State::Running;
            _source.pixelsHold = std::move(pixelsHold);
        }
        Atlas::DecodePixels(_source, &_stop);
        std::shared_ptr<const void> stopped;
        {
            std::lock_guard lock(_mutex);
            _state = State::Done;
            if (_stop && !_source.pixels) {
                // Stopped half way: the main thread decodes it should it be looked up after all.
                _source.error.clear();
                _state = State::Dropped;
                stopped = std::move(_source.pixelsHold);
            }
            _stop = false;
        }
        _done.notify_all();
    }
    // The decoded source, decoded here when no worker has begun.
    AtlasSource Take() {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [this] { return _state != State::Running; });
        if (_state != State::Done) {
            _state = State::Running;
            lock.unlock();
            Atlas::DecodePixels(_source);
            lock.lock();
            _state = State::Done;
        }
        return std::move(_source);
    }
    void Drop() {
        std::lock_guard lock(_mutex);
        if (_state == State::Queued)
            _state = State::Dropped;
    }
    // Ends a worker's decode under way early (main thread: the main thread's own never is).
    void Stop() {
        std::lock_guard lock(_mutex);
        if (_state == State::Running)
            _stop = true;
    }

private:
    enum class State { Queued, Running, Done, Dropped };
    std::mutex _mutex;
    std::condition_variable _done;
    State _state = State::Queued;
    AtlasSource _source;
    const size_t _bytes;
    std::atomic<bool> _stop = false;
};

namespace {

// The worker threads: started when there is work, gone when the queue is empty. A worker begins
// a picture only while the pictures the workers decoded that are still in memory (until the
// renderer has them), with this one, fit in the queue's limit, or when there are none: pictures
// decoded ahead are memory no page uses yet.
class DecodeWorkers {
public:
    ~DecodeWorkers() { Stop(); }

    DecodeQueue& Queue() { return *_queue; }

    // Puts the jobs, in their order, ahead of those queued before: what is asked for last is
    // needed soonest (start-up queues what the first pages might draw).
    void Add(const std::vector<std::shared_ptr<AtlasManager::DecodeJob>>& jobs) {
        // Without threads a queued job waits for the main thread to take it.
        if constexpr (!HAS_WORKER_THREADS)
            return;
        std::lock_guard lock(_queue->mutex);
        _queue->jobs.insert(_queue->jobs.begin(), jobs.begin(), jobs.end());
        _queue->stopping = false;
        std::erase_if(_threads, [](Worker& w) {
            if (!*w.finished)
                return false;
            w.thread.join();
            return true;
        });
        const unsigned wanted = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 2u);
        while (_working < wanted && _working < _queue->jobs.size()) {
            ++_working;
            auto finished = std::make_shared<std::atomic<bool>>(false);
            _threads.push_back({std::thread([this, finished] { Work(*finished); }), finished});
        }
        _queue->wake.notify_all();
    }
    // Lets go of the queue and stops the decodes under way, without waiting for them.
    void AskToStop() {
        std::deque<std::shared_ptr<AtlasManager::DecodeJob>> dropped;
        {
            std::lock_guard lock(_queue->mutex);
            dropped.swap(_queue->jobs);
            _queue->stopping = true;
            for (const auto& job : _running)
                job->Stop();
        }
        _queue->wake.notify_all();
    }
    // The same, then waits for the workers.
    void Stop() {
        AskToStop();
        std::vector<Worker> threads;
        {
            std::lock_guard lock(_queue->mutex);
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
    // The next job worth a turn, its memory counted; none when there is no more work.
    std::shared_ptr<AtlasManager::DecodeJob> Next(std::unique_lock<std::mutex>& lock) {
        auto& jobs = _queue->jobs;
        for (;;) {
            // Jobs the main thread took or dropped meanwhile are no one's work.
            while (!jobs.empty() && !jobs.front()->IsQueued())
                jobs.pop_front();
            if (jobs.empty() || _queue->stopping)
                return nullptr;
            const size_t bytes = jobs.front()->Bytes();
            if (_queue->aheadBytes == 0 || _queue->aheadBytes + bytes <= _queue->aheadLimit) {
                _queue->aheadBytes += bytes;
                auto job = std::move(jobs.front());
                jobs.pop_front();
                return job;
            }
            _queue->wake.wait(lock);
        }
    }
    void Work(std::atomic<bool>& finished) {
        for (;;) {
            std::shared_ptr<AtlasManager::DecodeJob> job;
            {
                std::unique_lock lock(_queue->mutex);
                job = Next(lock);
                if (!job) {
                    --_working;
                    break;
                }
                _running.push_back(job);
            }
            job->RunIfQueued(std::make_shared<AheadPixels>(_queue, job->Bytes()));
            std::lock_guard lock(_queue->mutex);
            std::erase(_running, job);
        }
        // SDL keeps its error text in memory of the thread, which only SDL's own threads free
        // by themselves.
        SDL_TLSCleanup();
        finished = true;
    }

    const std::shared_ptr<DecodeQueue> _queue = std::make_shared<DecodeQueue>();
    std::vector<Worker> _threads;
    std::vector<std::shared_ptr<AtlasManager::DecodeJob>> _running;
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

// ResourcePathOf("UI", "_Scale2") gives "Atlases/UI_Scale2" when that descriptor exists, else
// "Atlases/UI". Preload and Load both use it, so their paths match when they settle on the same
// files.
std::string AtlasManager::ResourcePathOf(const std::string& name, const std::string& suffix) {
    std::string path = "Atlases/" + name;
    if (!suffix.empty() && Resources::Exists(path + suffix + ".json"))
        return path + suffix;
    return path;
}

void AtlasManager::Preload(const std::vector<std::string>& names, const std::string& suffix) {
    std::vector<std::shared_ptr<DecodeJob>> jobs;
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
            jobs.push_back(preloaded.job);
        }
        Preloads().push_back(std::move(preloaded));
    }
    Workers().Add(jobs);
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

void AtlasManager::SetDecodeAheadLimit(size_t bytes) {
    {
        std::lock_guard lock(Workers().Queue().mutex);
        Workers().Queue().aheadLimit = bytes;
    }
    Workers().Queue().wake.notify_all();
}

size_t AtlasManager::DecodedAheadBytes() {
    std::lock_guard lock(Workers().Queue().mutex);
    return Workers().Queue().aheadBytes;
}

bool AtlasManager::IsPreloaded(const std::string& name) {
    return std::any_of(Preloads().begin(), Preloads().end(),
                       [&](const Preloaded& p) { return p.name == name; });
}

void AtlasManager::StopDecoding() {
    Workers().AskToStop();
}

void AtlasManager::DropPreloads() {
    for (Preloaded& preloaded : Preloads()) {
        // Entries already loaded are not dropped: their jobs stay Queued when Stop empties the
        // queue, and Take decodes them later.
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
        // Taken out before DropPreload below, which goes by name and would otherwise drop this
        // very job.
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
        // A preload without an error has a job, so a pending entry has one too; FindElement relies
        // on that.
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

// An atlas of the same name is replaced, and the new one goes to the end of the lookup order. A
// null atlas only unloads the old one.
void AtlasManager::Add(const std::string& name, std::shared_ptr<Atlas> atlas) {
    Unload(name);
    if (atlas)
        Entries().push_back({name, std::move(atlas), std::nullopt});
}

// Kept outside the entries, so neither Unload nor Reset removes it. Its size of 2 pixels at scale
// 2 draws as 1 design unit.
ElementRef AtlasManager::PlainWhite() {
    static std::shared_ptr<Atlas> white = [] {
        std::map<std::string, AtlasElement> elements;
        // Sampled away from the edges so that scaling never blends in transparent pixels.
        elements[PLAIN_WHITE] = AtlasElement{{1, 1, 2, 2}, {0, 0}, {2, 2}};
        return std::make_shared<Atlas>(PLAIN_WHITE, Texture::PlainWhite(), 2.0f, elements);
    }();
    return {white, white->FindElement(PLAIN_WHITE)};
}

// Costs as much as FindElement: it may wait for a decode and make the atlas.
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
            // Blocks while a worker is decoding this picture, or decodes it here if none has
            // begun.
            AtlasSource source = entry.pending->job->Take();
            entry.pending.reset();
            entry.atlas = Atlas::Make(std::move(source));
            if (!entry.atlas) {
                // Steps back so that the entry sliding into this place is not skipped. At i = 0
                // the unsigned index wraps round, and the loop's ++i brings it back to 0.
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
    // Stops the workers first; jobs of pending entries then have no thread on them when the
    // entries go.
    DropPreloads();
    Entries().clear();
}

}  // namespace engine

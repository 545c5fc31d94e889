/*
 * Keeps one process-wide registry, guarded by a single mutex, of instance providers, per-event
 * players, current plays and refused ids. play resolves text against the newest provider's
 * instances and checks the manifest's file. It then records the play under a fresh generation
 * number and, unless the play loops, queues a timer that ends it only if that generation is still
 * current. stop and the stop-all paths remove the play record and queue sfxFinished on the event's
 * player. Each play and stop writes a journal line.
 */
#include "fonexa/sfx_player.h"

#include "fonexa/sfx_manifest.h"
#include "library_journal.h"
#include "provided_instances.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace vemo::audio {
namespace {

// Shared by every controller and handle. Every field is read and written only under `mutex`.
struct Registry {
    std::mutex mutex;
    std::map<int, SfxInstanceProvider> providers;
    int nextToken = 1;
    std::set<std::string> refused;
    std::map<std::string, SfxPlayerImpl*> players;
    std::map<std::string, std::uint64_t> playing;  // event id -> generation of its current play
    // Raised on each play. Replaying an event gives it a new number, so the timer of an earlier
    // play finds a mismatch and does nothing.
    std::uint64_t generation = 0;
};

// Never destroyed: the players it holds live for the whole process, also while it ends.
Registry& registry()
{
    static Registry* const instance = new Registry();
    return *instance;
}

}  // namespace

// The newest registration wins because tokens only grow and the map is ordered. Clearing token 2
// while token 1 remains makes 1 current again. The provider is copied and called after the lock is
// released, so a provider that touches the registry does not block on the non-recursive mutex.
std::vector<SfxInstanceInfo> detail::ProvidedInstances()
{
    SfxInstanceProvider provider;
    {
        auto& reg = registry();
        std::lock_guard lock(reg.mutex);
        if (!reg.providers.empty())
            provider = reg.providers.rbegin()->second;
    }
    return provider ? provider() : std::vector<SfxInstanceInfo>{};
}

void detail::AdoptApplicationThread(QObject* object)
{
    // Moves the object only when an application exists and the object lives on another thread.
    if (const auto* application = QCoreApplication::instance(); application && object->thread() != application->thread())
        object->moveToThread(application->thread());
}

namespace {

std::string lower(std::string text)
{
    // Each char goes through unsigned char, because passing a negative char to std::tolower is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Event id first, then effect id (the first instance using it), then the name ignoring case.
std::optional<SfxInstanceInfo> resolve(const std::string& id)
{
    // The provider is asked again on every resolve, so a lookup always uses its current instances.
    const auto all = detail::ProvidedInstances();
    for (const auto& i : all) {
        if (i.eventId == id)
            return i;
    }
    // The first instance in provider order with this effect id is the one used.
    for (const auto& i : all) {
        if (i.effectId == id)
            return i;
    }
    for (const auto& i : all) {
        if (lower(i.name) == lower(id))
            return i;
    }
    return std::nullopt;
}

// Ends the current play of `eventId`, if any: its player reports the end on its own thread.
void finish(const std::string& eventId)
{
    auto& reg = registry();
    SfxPlayerImpl* target = nullptr;
    {
        std::lock_guard lock(reg.mutex);
        // The stop is journaled even when nothing is playing under this id.
        detail::WriteJournal("stop " + eventId);
        // No current play means no sfxFinished is emitted.
        if (reg.playing.erase(eventId) == 0)
            return;
        // play creates the player before it records a play, so an id found in `playing` has a
        // player.
        target = reg.players[eventId];
    }
    const auto id = QString::fromStdString(eventId);
    // Queued, so the signal is emitted on the player's thread.
    QMetaObject::invokeMethod(target, [target, id] { emit target->sfxFinished(id); }, Qt::QueuedConnection);
}

}  // namespace

SfxRepository::~SfxRepository() = default;

ChangeLogSfxRepository::ChangeLogSfxRepository() = default;

int SetInstanceProvider(SfxInstanceProvider provider)
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    const int token = reg.nextToken++;
    reg.providers[token] = std::move(provider);
    return token;
}

void ClearInstanceProvider(int token)
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.providers.erase(token);
}

SfxPlayerImpl::SfxPlayerImpl(QString eventId) : eventId_(std::move(eventId)) {}

struct SfxPlayerControllerImpl::State {
    std::unique_ptr<SfxRepository> repository;
};

SfxPlayerControllerImpl::SfxPlayerControllerImpl() : state_(std::make_shared<State>()) {}

SfxPlayerControllerImpl* SfxPlayerControllerImpl::instance(std::unique_ptr<SfxRepository> repo)
{
    // Built once, thread-safely, as a function-local static and never deleted.
    static SfxPlayerControllerImpl* const impl = [] {
        auto* made = new SfxPlayerControllerImpl();
        detail::AdoptApplicationThread(made);
        return made;
    }();
    // Only the first repository passed in is kept. A later one is destroyed when `repo` goes out
    // of scope.
    if (repo) {
        std::lock_guard lock(registry().mutex);
        if (!impl->state_->repository)
            impl->state_->repository = std::move(repo);
    }
    return impl;
}

SfxPlayerImpl* SfxPlayerControllerImpl::player(const std::string& eventId)
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    const auto it = reg.players.find(eventId);
    return it == reg.players.end() ? nullptr : it->second;
}

int SfxPlayerControllerImpl::play(const std::string& eventId)
{
    const auto instance = resolve(eventId);
    if (!instance)
        return 0;
    const vemo::sfx::SfxManifest manifest;
    const auto path = manifest.path(instance->effectId);
    auto& reg = registry();
    SfxPlayerImpl* target = nullptr;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(reg.mutex);
        // A refused id, a missing manifest path or a missing file returns 0 before any player is
        // created or any play is recorded.
        if (reg.refused.count(instance->eventId) || !path || !QFileInfo::exists(QString::fromStdString(*path)))
            return 0;
        auto& slot = reg.players[instance->eventId];
        if (!slot) {
            slot = new SfxPlayerImpl(QString::fromStdString(instance->eventId));
            // Moved to the controller's thread, so its timer and queued signals run there.
            slot->moveToThread(thread());
        }
        target = slot;
        generation = ++reg.generation;
        reg.playing[instance->eventId] = generation;
    }
    const long long pass = manifest.durationMs(instance->effectId);
    // Repeats below zero mean looping (-1). Otherwise the play lasts one pass per repeat plus one,
    // computed in long long and capped at INT_MAX. For example, 1500 ms with 2 repeats gives 4500.
    const int total = instance->repeats < 0 ? -1 : static_cast<int>(std::min<long long>(pass * (instance->repeats + 1LL), INT_MAX));
    detail::WriteJournal("play " + instance->eventId + " " + instance->effectId + " " + std::to_string(total));
    // A looping play gets no timer and ends only through a stop.
    if (total >= 0) {
        const auto id = instance->eventId;
        // The timer is started from a call queued to the controller's thread. Its context is
        // `target`, so the timer runs on the player's thread.
        QMetaObject::invokeMethod(
            this,
            [target, id, generation, total] {
                QTimer::singleShot(total, target, [target, id, generation] {
                    auto& r = registry();
                    {
                        std::lock_guard lock(r.mutex);
                        const auto it = r.playing.find(id);
                        // A play that was stopped or replayed leaves its old timer without effect.
                        // A generation-5 timer that finds 6 returns at once.
                        if (it == r.playing.end() || it->second != generation)
                            return;
                        r.playing.erase(it);
                    }
                    emit target->sfxFinished(QString::fromStdString(id));
                });
            },
            Qt::QueuedConnection);
    }
    return 1;
}

void SfxPlayerControllerImpl::stop(const std::string& text)
{
    const auto instance = resolve(text);
    // Text that resolves to nothing is taken as an exact event id.
    finish(instance ? instance->eventId : text);
}

namespace {

// Takes a snapshot under the lock. Callers then call finish per id outside it, because finish
// takes the same mutex.
std::vector<std::string> playingIds()
{
    std::vector<std::string> ids;
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    for (const auto& [id, generation] : reg.playing)
        ids.push_back(id);
    return ids;
}

}  // namespace

void SfxPlayerControllerImpl::stopAll()
{
    const auto ids = playingIds();
    // The "stop" line comes before the per-effect "stop <id>" lines that finish writes.
    detail::WriteJournal("stop");
    for (const auto& id : ids)
        finish(id);
}

void SfxPlayerControllerImpl::stopAmbient()
{
    const auto ids = playingIds();
    detail::WriteJournal("stop ambient");
    const vemo::sfx::SfxManifest manifest;
    for (const auto& id : ids) {
        const auto instance = resolve(id);
        // Each playing id is resolved again. An id the provider no longer lists has no instance
        // here and is not stopped.
        if (instance && manifest.type(instance->effectId) == SfxType::Ambient)
            finish(id);
    }
}

SfxPlayerController::SfxPlayerController() = default;

// Moves the caller's repository out, leaving the caller's pointer empty.
SfxPlayerController::SfxPlayerController(std::unique_ptr<SfxRepository>& repo) : ownsEffects_(true)
{
    SfxPlayerControllerImpl::instance(std::move(repo));
}

SfxPlayerController::~SfxPlayerController()
{
    // Only the handle made with a repository stops every effect on destruction.
    if (ownsEffects_)
        stop();
}

int SfxPlayerController::play(const std::string& eventId)
{
    return SfxPlayerControllerImpl::instance()->play(eventId);
}

int SfxPlayerController::play(const QString& eventId)
{
    return play(eventId.toStdString());
}

void SfxPlayerController::stop(const std::string& text)
{
    SfxPlayerControllerImpl::instance()->stop(text);
}

void SfxPlayerController::stop(const QString& text)
{
    stop(text.toStdString());
}

void SfxPlayerController::stop()
{
    SfxPlayerControllerImpl::instance()->stopAll();
}

void SfxPlayerController::stopAmbient()
{
    SfxPlayerControllerImpl::instance()->stopAmbient();
}

SfxPlayerImpl* SfxPlayerController::GetPlayer(const std::string& eventId)
{
    return SfxPlayerControllerImpl::instance()->player(eventId);
}

SfxPlayerImpl* SfxPlayerController::GetPlayer(const QString& eventId)
{
    return GetPlayer(eventId.toStdString());
}

namespace testing {

void RefusePlay(std::string eventId)
{
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    // Refused ids stay refused for the rest of the process.
    reg.refused.insert(std::move(eventId));
}

}  // namespace testing
}  // namespace vemo::audio

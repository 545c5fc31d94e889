/*
 * Runs a simulated playback engine. The constructor loads the show on a helper thread and, only if
 * that succeeds, starts the engine thread in Run. Player callbacks (the PlayerSink methods) run
 * under mutex_ and only queue journaled Outgoing calls with Send. The engine thread delivers them
 * outside the lock, runs posted tasks and steps the clock. Test hooks such as Advance and Drain
 * wait on the delivered_ condition by comparing queued and done counters. Shutdown and the
 * destructor stop the thread, including when the last reference goes inside one of its own
 * callbacks.
 */
#include "engine_core.h"

#include <vemo_core/show_record.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <iostream>

namespace vemo::engine {
namespace {

// Points at the probe of the newest engine; a destructor clears it only while it still points at
// its own probe, so a later engine's registration survives.
std::atomic<testing::EngineProbe*> currentEngine{nullptr};

std::string withoutTrailingSlash(std::string folder)
{
    // Keeps a lone root: "show//" becomes "show", while "/" stays "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// What names an OSC cue for the sender's withdrawal: its id and tick.
std::string CueKey(const PlayPoint& cue)
{
    // Cue "A" at tick 480 gives "A@480", so two hand-overs of one id at different ticks stay
    // apart.
    return cue.id + '@' + std::to_string(cue.tick);
}

// Lets a throwing callback be reported while the engine thread keeps running.
void reportCallbackFailure(const char* what)
{
    std::cerr << "Platform callback threw: " << what << std::endl;
}

}  // namespace

EngineCore::EngineCore(std::string productName, std::string showFolder, std::string dataDirectory,
                       bool soundEffects, std::shared_ptr<PlayerOscCallback> oscCallback,
                       AudioInterface::Options options)
    : options_(std::move(options))
    , journal_(options_.journalPath)
    , probe_(*this)
    , showFolder_(withoutTrailingSlash(showFolder))
    , dataDirectory_(std::move(dataDirectory))
    , soundEffects_(soundEffects)
    , oscCallback_(std::move(oscCallback))
{
    journal_.Add("# " + productName + " engine: " + showFolder_.string());
    Directories::SetShowDirectory(showFolder_.string());
    currentEngine = &probe_;
    // Load runs on its own thread and is joined at once; its exception is kept in loadError_ for
    // ThrowIfThreadExceptions instead of leaving the constructor.
    std::thread loader([this] {
        try {
            Load();
        } catch (...) {
            loadError_ = std::current_exception();
        }
    });
    loader.join();
    // A failed load leaves no player and no engine thread, so thread_ is not joinable:
    // RunOnEngineThread then runs work inline and Drain returns at once.
    if (loadError_) {
        Lock lock(mutex_);
        player_.reset();
        show_ = ShowDescription{};
        outbox_.clear();
        return;
    }
    if (soundEffects_) {
        providerLink_->engine = this;
        // The provider holds only the link, never the engine; Shutdown nulls link->engine under
        // link->mutex, so a later provider call returns an empty list.
        instanceToken_ = audio::SetInstanceProvider([link = providerLink_] {
            std::lock_guard lock(link->mutex);
            return link->engine ? link->engine->Instances() : std::vector<audio::SfxInstanceInfo>{};
        });
    }
    thread_ = std::thread([this] { Run(); });
}

EngineCore::~EngineCore()
{
    try {
        Shutdown();
    } catch (const std::exception& e) {
        std::cerr << "Engine shutdown failed: " << e.what() << std::endl;
    }
    if (thread_.joinable()) {
        // A thread cannot join itself, so it is detached and told through the shared flag not to
        // touch this object again.
        if (OnEngineThread()) {
            // Released from one of its own callbacks: the thread leaves without touching this object again.
            releasedOnOwnThread_->store(true);
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    testing::EngineProbe* self = &probe_;
    // Only clears the global when it still names this engine's probe.
    currentEngine.compare_exchange_strong(self, nullptr);
}

void EngineCore::Load()
{
    show_ = LoadShowDescription(showFolder_);
    recordFile_ = showFolder_ / "show.record";
    {
        Lock lock(mutex_);
        // The player must exist before LoadFirstSong; both touch player_ under the lock because
        // playback calls the sink methods, which expect it held.
        player_ = std::make_unique<Player>(show_, *this);
    }
    SetupEditor();
    LoadInitialChangeLog();
    LoadMidiSettings();
    Lock lock(mutex_);
    player_->LoadFirstSong();
}

void EngineCore::ThrowIfThreadExceptions()
{
    // Exchanging clears the stored error, so it is rethrown once only.
    auto error = std::exchange(loadError_, nullptr);
    if (error)
        std::rethrow_exception(error);
}

JournalLine EngineCore::Enter(const std::string& name, const std::string& line)
{
    std::exception_ptr failure;
    {
        Lock lock(mutex_);
        // A scheduled failure is one-shot: it is removed as it is taken, so the next call of the
        // same name runs normally.
        const auto it = failures_.find(name);
        if (it != failures_.end()) {
            failure = it->second;
            failures_.erase(it);
        }
    }
    if (failure) {
        // A failure that is not a std::exception is journaled as "unknown exception" and still
        // rethrown as is.
        std::string text = "unknown exception";
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            text = e.what();
        } catch (...) {
        }
        journal_.Add(line + "->throw " + JournalArg(text));
        std::rethrow_exception(failure);
    }
    return JournalLine(journal_, journal_.Add(line, true));
}

void EngineCore::Shutdown()
{
    {
        Lock lock(mutex_);
        // A second call does nothing.
        if (shutDown_)
            return;
        if (player_)
            player_->Halt();
        shutDown_ = true;
        // Run leaves only after the outbox and tasks are empty, and PostTask refuses new tasks
        // from here on.
        stopping_ = true;
        Wake();
    }
    if (thread_.joinable() && !OnEngineThread())
        thread_.join();
    std::unique_ptr<midi::MidiInput> input;
    {
        Lock lock(mutex_);
        input = std::move(midiInput_);
        // After the join, Run has already delivered everything; this drops only what is left when
        // the thread was never started or this runs on the engine thread.
        outbox_.clear();
    }
    input.reset();
    if (instanceToken_)
        audio::ClearInstanceProvider(instanceToken_);
    // Zero marks no provider registered, so the next Shutdown skips the clear.
    instanceToken_ = 0;
    std::lock_guard link(providerLink_->mutex);
    providerLink_->engine = nullptr;
}

void EngineCore::Send(std::string journal, std::function<void()> call, std::string cueKey)
{
    // Nothing would deliver it once the thread is gone, and counting it would leave Drain's target
    // unreachable.
    if (threadExited_)
        return;
    journal_.Add("> " + journal);
    outbox_.push_back(Outgoing{std::move(journal), std::move(call), std::move(cueKey)});
    // Drain compares this with deliveredCount_.
    ++queuedCount_;
}

bool EngineCore::TakeBackFromOutbox(const PlayPoint& cue)
{
    // The latest hand-over of the cue is the one withdrawn: an earlier one was reached and goes.
    const auto key = CueKey(cue);
    // Searches from the back: of two hand-overs with the same key, the later one is taken.
    const auto handed = std::find_if(outbox_.rbegin(), outbox_.rend(),
                                     [&key](const Outgoing& item) { return item.cueKey == key; });
    if (handed == outbox_.rend())
        return false;
    // The reverse iterator's next().base() addresses the same element as the reverse iterator
    // itself.
    outbox_.erase(std::next(handed).base());
    // Nobody waits for what never leaves the outbox.
    ++deliveredCount_;
    journal_.Add("> osc.Unsent " + cue.id + " " + JournalArg(cue.text));
    return true;
}

bool EngineCore::DeliverPending(Lock& lock)
{
    // A local copy of the flag outlives the engine when a callback destroys it; members must not
    // be read after that.
    const auto released = releasedOnOwnThread_;
    auto items = std::move(outbox_);
    // A moved-from deque has unspecified contents; clearing makes it empty for what callbacks send
    // during delivery, which the next pass delivers.
    outbox_.clear();
    // Callbacks run unlocked so they may call back into the engine.
    lock.unlock();
    for (auto& item : items) {
        try {
            item.call();
        } catch (const std::exception& e) {
            reportCallbackFailure(e.what());
        } catch (...) {
            reportCallbackFailure("unknown exception");
        }
        if (released->load())
            return false;
    }
    lock.lock();
    // Counted after the whole batch, so Drain wakes only when every item of it has run.
    deliveredCount_ += items.size();
    delivered_.notify_all();
    return true;
}

void EngineCore::PostTask(std::function<void()> task)
{
    Lock lock(mutex_);
    // After Shutdown begins, tasks are dropped unrun.
    if (stopping_)
        return;
    tasks_.push_back(std::move(task));
    ++tasksQueued_;
    Wake();
}

void EngineCore::Run()
{
    pthread_setname_np(pthread_self(), "vemo-engine");
    const auto released = releasedOnOwnThread_;
    Lock lock(mutex_);
    auto last = std::chrono::steady_clock::now();
    double carryMs = 0.0;
    // A speed of zero or less runs at normal speed.
    const double speed = options_.speed > 0.0 ? options_.speed : 1.0;
    // The idle wait is 20 ms of show time in real time, at least 1 ms: speed 1 gives 20 ms; speed
    // 40 gives 0.5 ms, raised to 1 ms.
    const auto period = std::chrono::microseconds(std::max<long>(1000, static_cast<long>(20000.0 / speed)));
    while (true) {
        // Outgoing calls go first, then tasks; stopping_ is checked only after both, so all queued
        // work is done before the thread ends.
        if (!outbox_.empty()) {
            if (!DeliverPending(lock))
                return;
            continue;
        }
        if (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            try {
                task();
            } catch (const std::exception& e) {
                reportCallbackFailure(e.what());
            }
            if (released->load())
                return;
            lock.lock();
            ++tasksDone_;
            delivered_.notify_all();
            continue;
        }
        if (stopping_)
            break;
        // On the manual clock, time moves only through Advance and AdvanceLate; the thread just
        // waits for work.
        if (options_.clock == AudioInterface::Options::Clock::Manual) {
            wake_.wait(lock);
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        // Real elapsed time times speed gives show time: at speed 2, 25 ms real adds 50 ms.
        carryMs += std::chrono::duration<double, std::milli>(now - last).count() * speed;
        last = now;
        // Each step is 20 ms of show time, at most 50 per pass. With 50 ms carried at speed 2, the
        // first step ends at now minus 15 ms (30 left / 2), the second at now minus 5 ms, and 10
        // ms carries on.
        for (int steps = 0; carryMs >= 20.0 && steps < 50; ++steps) {
            carryMs -= 20.0;
            RunSteps(20.0, now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double, std::milli>(carryMs / speed)));
        }
        // After a long stall the backlog is dropped rather than replayed.
        if (carryMs > 1000.0)
            carryMs = 0.0;
        CheckLearnTimeout();
        if (outbox_.empty() && tasks_.empty() && !stopping_)
            wake_.wait_until(lock, now + period);
    }
    // Wakes Drain, whose waits end once the thread has exited.
    threadExited_ = true;
    delivered_.notify_all();
}

void EngineCore::RunSteps(double ms, std::optional<std::chrono::steady_clock::time_point> moment)
{
    if (options_.clock == AudioInterface::Options::Clock::Manual)
        manualClockMs_ += ms;
    // Set only while Step runs, so sink calls made by the step read its moment through
    // PositionMoment.
    stepMoment_ = moment;
    if (player_ && !shutDown_)
        player_->Step(ms);
    stepMoment_.reset();
    CheckLearnTimeout();
}

std::chrono::steady_clock::time_point EngineCore::PositionMoment() const
{
    return stepMoment_.value_or(std::chrono::steady_clock::now());
}

double EngineCore::ClockNowMs() const
{
    if (options_.clock == AudioInterface::Options::Clock::Manual)
        return manualClockMs_;
    // Measured from the steady clock's epoch: only differences between two readings mean anything.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void EngineCore::Advance(std::chrono::milliseconds time)
{
    // Runs as a task on the engine thread. 50 ms becomes steps of 20, 20 and 10, with delivery
    // after each, so callbacks see a step's output before the next step runs.
    RunOnEngineThread([this, remaining = static_cast<double>(time.count())]() mutable {
        Lock lock(mutex_);
        while (remaining > 0.0 && !shutDown_) {
            const double chunk = std::min(20.0, remaining);
            RunSteps(chunk);
            remaining -= chunk;
            // False means a callback released the engine; the task returns without touching it.
            if (!DeliverPending(lock))
                return;
        }
    });
    Drain();
}

void EngineCore::AdvanceLate(std::chrono::milliseconds time)
{
    // Steps all the time first and delivers once, as a late batch does; a cue handed over and
    // withdrawn in the batch cancels out in the outbox.
    RunOnEngineThread([this, remaining = static_cast<double>(time.count())]() mutable {
        Lock lock(mutex_);
        for (; remaining > 0.0 && !shutDown_; remaining -= 20.0)
            RunSteps(std::min(20.0, remaining));
        if (!DeliverPending(lock))
            return;
    });
    Drain();
}

void EngineCore::Drain()
{
    // Waiting for its own thread here would never end.
    if (OnEngineThread())
        return;
    Lock lock(mutex_);
    auto stopped = [&] { return threadExited_ || !thread_.joinable(); };
    // Tasks first (they may send more), then everything sent until they finished.
    const auto taskTarget = tasksQueued_;
    delivered_.wait(lock, [&] { return stopped() || tasksDone_ >= taskTarget; });
    const auto outTarget = queuedCount_;
    delivered_.wait(lock, [&] { return stopped() || deliveredCount_ >= outTarget; });
}

void EngineCore::RunOnEngineThread(std::function<void()> work)
{
    bool inline_ = OnEngineThread();
    {
        Lock lock(mutex_);
        // Inline on the engine thread, where waiting for the posted task would block forever, and
        // once stopping or with no thread, where no task would run.
        inline_ = inline_ || stopping_ || !thread_.joinable();
    }
    if (inline_) {
        work();
        return;
    }
    auto promise = std::make_shared<std::promise<void>>();
    auto future = promise->get_future();
    PostTask([work = std::move(work), promise] {
        try {
            work();
            promise->set_value();
        } catch (...) {
            // Any exception from work, std or not, is carried back through the future and rethrown
            // by get.
            promise->set_exception(std::current_exception());
        }
    });
    future.get();
}

void EngineCore::PublishFromEngineThread(notify::EventKind kind, int value, std::string text)
{
    // Capturing by reference holds because RunOnEngineThread returns only after work has run.
    RunOnEngineThread([&] { notify::Publish(kind, value, text.c_str()); });
}

void EngineCore::ScriptTransport(bool playing, bool paused, bool faded)
{
    Lock lock(mutex_);
    if (player_)
        player_->Script(playing, paused, faded);
}

void EngineCore::ScriptPosition(std::string song, UInt32 tick)
{
    Lock lock(mutex_);
    // An unknown song is ignored.
    if (!player_ || !show_.FindSong(song))
        return;
    player_->ScriptPosition(song, tick);
    // songState_.mutex is taken inside mutex_, the same order EffectsSongLoaded keeps under the
    // lock.
    std::unique_lock songLock(songState_.mutex);
    songState_.currentSongNumber = song;
}

void EngineCore::FireOscCue(const CL::Osc& cue, unsigned delayMs, bool enqueue)
{
    auto callback = oscCallback_;
    RunOnEngineThread([&] {
        // Journaled even without a callback.
        journal_.Add(std::string("> osc.") + (enqueue ? "EnqueueEvent " : "ExecuteEvent ") + cue.EventId() + " "
                     + JournalArg(cue.osc_properties().Message()) + " " + std::to_string(delayMs));
        if (!callback)
            return;
        if (enqueue)
            callback->EnqueueEvent(cue, delayMs);
        else
            callback->ExecuteEvent(cue, delayMs);
    });
}

void EngineCore::FailNext(std::string callName, std::exception_ptr error)
{
    Lock lock(mutex_);
    // A second failure scheduled for the same name replaces the first.
    failures_[std::move(callName)] = std::move(error);
}

void EngineCore::ScriptLoadWarnings(std::string click, std::string tempo, int invertedCount, std::string invertedText)
{
    Lock lock(mutex_);
    scriptedWarnings_ = LoadWarnings{std::move(click), std::move(tempo), std::move(invertedText), invertedCount};
}

void EngineCore::ScriptReadOnly(bool readOnly)
{
    editor_.SetReadOnlyOverride(readOnly);
}

SongGrid EngineCore::GridOf(const std::string& song, bool withClickEdits) const
{
    const auto* description = show_.FindSong(song);
    // An unknown song or an unloaded show gives an empty grid.
    if (!description || !player_)
        return {};
    return SongGrid(*description, withClickEdits ? player_->Table(song).ClickRegions() : std::vector<ClickRegion>{});
}

void EngineCore::SetOutputDevice(std::string id)
{
    Lock lock(mutex_);
    outputDevice_ = std::move(id);
}

std::string EngineCore::OutputDevice() const
{
    Lock lock(mutex_);
    return outputDevice_;
}

void EngineCore::SetOscProcessing(bool enabled)
{
    Lock lock(mutex_);
    oscProcessing_ = enabled;
}

void EngineCore::SetOscDefaultPort(uint16_t port)
{
    Lock lock(mutex_);
    if (!oscCallback_ || shutDown_ || !player_)
        return;
    // Through the outbox, so it is ordered with other outgoing calls and runs on the engine
    // thread; Wake delivers it without waiting out a period.
    Send("osc.SetDefaultPort " + std::to_string(port), [callback = oscCallback_, port] { callback->SetDefaultPort(port); });
    Wake();
}

void EngineCore::SetSfxCallback(std::shared_ptr<SfxCallback> callback)
{
    Lock lock(mutex_);
    sfxCallback_ = std::move(callback);
}

// ---- what playback sends out (called under the lock) ----

void EngineCore::Notify(notify::EventKind kind, int value, std::optional<std::string> text)
{
    // A missing text is journaled as an empty argument but published as null.
    auto line = "notify " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(value) + " "
                + JournalArg(text ? *text : std::string());
    Send(std::move(line),
         [kind, value, text = std::move(text)] { notify::Publish(kind, value, text ? text->c_str() : nullptr); });
}

void EngineCore::OscCue(const PlayPoint& cue, double aheadMs)
{
    if (!oscProcessing_ || !oscCallback_)
        return;
    // Show time runs `speed` times as fast on the real clock. The manual clock's steps stand for no
    // moment: its cues are due from the hand-over, as far ahead as the show time says.
    const bool manual = options_.clock == AudioInterface::Options::Clock::Manual;
    // At speed 2, aheadMs 100 becomes due 50 ms after the position's moment.
    const double speed = !manual && options_.speed > 0.0 ? options_.speed : 1.0;
    const auto base = PositionMoment();
    // The maximum keeps due times non-decreasing in hand-over order.
    const auto due = std::max(lastOscDue_, base + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double, std::milli>(aheadMs / speed)));
    lastOscDue_ = due;
    CL::Osc osc(cue.tick, cue.id, CL::OscProperties(cue.text, cue.networkId));
    Send("osc.ExecuteEventAt " + cue.id + " " + JournalArg(cue.text) + " " + std::to_string(std::lround(aheadMs)),
         [callback = oscCallback_, osc, due] { callback->ExecuteEventAt(osc, due); }, CueKey(cue));
}

void EngineCore::OscWithdraw(const PlayPoint& cue, bool lastAhead)
{
    // Also after OSC processing was switched off: what was handed over still concerns the sender.
    if (!oscCallback_)
        return;
    if (lastAhead)
        lastOscDue_ = std::min(lastOscDue_, PositionMoment());
    // Handed over and withdrawn before the outbox was delivered (a late batch of steps): neither
    // goes, for the hand-over may be due already and leave before its withdrawal reached the sender.
    if (TakeBackFromOutbox(cue))
        return;
    CL::Osc osc(cue.tick, cue.id, CL::OscProperties(cue.text, cue.networkId));
    Send("osc.WithdrawEvent " + cue.id + " " + JournalArg(cue.text),
         [callback = oscCallback_, osc] { callback->WithdrawEvent(osc); });
}

void EngineCore::FadeDone(std::function<void()> done)
{
    // A null done is allowed; queuing runs it on the engine thread after the calls sent before it.
    Send("fade.done", [done = std::move(done)] {
        if (done)
            done();
    });
}

void EngineCore::EffectsSongLoaded(const std::string& song)
{
    {
        // Kept current even with sound effects off.
        std::unique_lock songLock(songState_.mutex);
        songState_.currentSongNumber = song;
    }
    if (!soundEffects_)
        return;
    if (auto callback = sfxCallback_) {
        Send("sfx.StopAllEffects", [callback] { callback->StopAllEffects(); });
        for (const auto& r : player_->Table(song).ambients) {
            // The event is shared so the copyable std::function can hold it; the lambda reads
            // songState_ through this, so it runs while the engine lives.
            auto event = std::make_shared<CL::SfxAmbient>(r.start, r.end, r.id, r.sfx);
            Send("sfx.RegisterAmbientPlayer " + r.id,
                 [this, callback, event] { callback->RegisterAmbientPlayer(*event, songState_); });
        }
        return;
    }
    // Without a callback, the effect library's controller stops everything.
    Send("fonexa.stop", [] { audio::SfxPlayerController().stop(); });
}

void EngineCore::EffectsCue(const std::string&, const PlayPoint& cue)
{
    if (!soundEffects_)
        return;
    if (auto callback = sfxCallback_) {
        auto event = std::make_shared<CL::Sfx>(cue.tick, cue.id, cue.sfx);
        Send("sfx.TriggerSfx " + cue.id, [callback, event] { callback->TriggerSfx(*event); });
        return;
    }
    Send("fonexa.play " + cue.id, [id = cue.id] { audio::SfxPlayerController().play(id); });
}

void EngineCore::EffectsAmbient(const std::string&, const PlayRegion& region, bool play)
{
    // Only the path without a callback plays beds here; with a callback, EffectsStepped drives
    // them through ProcessAmbientEvents.
    if (!soundEffects_ || sfxCallback_)
        return;
    if (play)
        Send("fonexa.play " + region.id, [id = region.id] { audio::SfxPlayerController().play(id); });
    else
        Send("fonexa.stop " + region.id, [id = region.id] { audio::SfxPlayerController().stop(id); });
}

void EngineCore::EffectsStepped(std::uint32_t from, std::uint32_t to, const std::string& song)
{
    // Only the callback path needs the stepped tick range.
    if (!soundEffects_ || !sfxCallback_)
        return;
    Send("sfx.ProcessAmbientEvents " + std::to_string(from) + " " + std::to_string(to) + " " + JournalArg(song),
         [callback = sfxCallback_, from, to, song] { callback->ProcessAmbientEvents(from, to, song); });
}

void EngineCore::EffectsStopped(bool ambientOnly)
{
    if (!soundEffects_)
        return;
    if (auto callback = sfxCallback_) {
        if (ambientOnly)
            Send("sfx.StopAmbientEffects", [callback] { callback->StopAmbientEffects(); });
        else
            Send("sfx.StopAllEffects", [callback] { callback->StopAllEffects(); });
        return;
    }
    // Without a callback a Pause stops the ambient effects however they started (the player's own
    // beds, an OSC command's, the sound-effect manager's), as the callback's path does, and leaves
    // the primary effects ringing; the player also stops each bed it started itself (EffectsAmbient).
    if (ambientOnly)
        Send("fonexa.stopAmbient", [] { audio::SfxPlayerController().stopAmbient(); });
    else
        Send("fonexa.stop", [] { audio::SfxPlayerController().stop(); });
}

std::vector<audio::SfxInstanceInfo> EngineCore::Instances() const
{
    // Called from the provider with link->mutex held, then takes mutex_; Shutdown takes the link
    // mutex only after releasing mutex_.
    Lock lock(mutex_);
    std::vector<audio::SfxInstanceInfo> result;
    auto add = [&](const std::string& id, const CL::SfxProperties& p) {
        result.push_back(audio::SfxInstanceInfo{id, p.name(), p.effectId(), p.outputPath(), p.volume(), p.pan(),
                                                p.reverb(), p.fadeIn(), p.fadeOut(), p.repeats()});
    };
    for (const auto& effect : published_.SoundEffects()) {
        // Null entries in the published effects are skipped.
        if (effect)
            add(effect->EventId(), effect->sfx_properties());
    }
    if (player_) {
        // Adds the current song's cues and beds after the published effects; an id present in both
        // appears twice.
        const auto& table = player_->Table(player_->Song());
        for (const auto& cue : table.sfx)
            add(cue.id, cue.sfx);
        for (const auto& bed : table.ambients)
            add(bed.id, bed.sfx);
    }
    return result;
}

}  // namespace vemo::engine

namespace vemo::testing {

EngineProbe* CurrentEngine()
{
    // Null before any engine is built and after the registered engine is destroyed.
    return vemo::engine::currentEngine.load();
}

}  // namespace vemo::testing

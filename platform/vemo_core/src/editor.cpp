/*
 * Edits a loaded change-log document one song at a time and records each change so it can be
 * undone. Each public edit runs through Call, which lets an optional hook see the call's name and
 * text arguments and learn whether it failed. The body checks the read-only state, finds the event
 * in the selected song, validates a changed clone and swaps it in. Each change is stored as a list
 * of HistoryItem in that song's History; undo applies the inverses of the last list in reverse
 * order, and redo applies the list again. Events and sound effects that leave the document are
 * held in retired lists, so they stay owned after removal.
 */
#include "vemo_core/editor.h"

#include "event_ids.h"
#include "vemo_core/codes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace CL {
namespace {

// Slack on both bounds of the tempo scale check, so a factor such as 0.49995 passes (it is at
// least 0.4999), while 0.4998 does not.
constexpr double kTempoTolerance = 1e-4;

// Wraps text in double quotes for the hook's argument text and puts a backslash before each quote
// or backslash, so a"b becomes "a\"b".
std::string Quote(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

// std::to_chars with no format writes the shortest text that reads back as the same double, e.g.
// 0.5 gives "0.5".
std::string Number(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, written.ptr);
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// Builds the change that undoes `item`: before and after trade places, an add becomes a delete and
// a delete becomes an add; an edit stays an edit but now goes back to its old state.
HistoryItem Inverse(const HistoryItem& item)
{
    HistoryItem inverse = item;
    std::swap(inverse.before, inverse.after);
    if (item.action == HistoryItem::Action::Add)
        inverse.action = HistoryItem::Action::Delete;
    else if (item.action == HistoryItem::Action::Delete)
        inverse.action = HistoryItem::Action::Add;
    return inverse;
}

} // namespace

// The undo and redo stacks of one song log and the codes of its last action.
class Editor::History {
public:
    // Each entry is one recorded action, and every item in it is applied in list order; the last
    // entry is the next one to undo or redo.
    std::vector<std::list<HistoryItem>> undo;
    std::vector<std::list<HistoryItem>> redo;
    // Empty until the song's first record, undo or redo; GetEditedCodes throws while it is empty.
    std::optional<std::vector<int>> lastCodes;
};

// Distinct codes in the order they first appear, e.g. items with codes 3, 5, 3 give [3, 5].
std::vector<int> GetAffectedCodes(const std::list<HistoryItem>& items)
{
    std::vector<int> result;
    for (const HistoryItem& item : items) {
        if (std::find(result.begin(), result.end(), item.code) == result.end())
            result.push_back(item.code);
    }
    return result;
}

Editor::Editor() = default;

Editor::Editor(EditorContext context)
    : context_(std::move(context))
{
}

Editor::~Editor() = default;

void Editor::SetContext(EditorContext context)
{
    context_ = std::move(context);
}

void Editor::SetCallHook(EditorCallHook hook)
{
    hook_ = std::move(hook);
}

template <class Body>
auto Editor::Call(const std::string& name, const std::string& args, Body&& body) -> decltype(body())
{
    using Result = decltype(body());
    // With no hook, or a hook that returns an empty end callback, the body runs with nothing
    // reported.
    const EditorCallEnd end = hook_ ? hook_(name, args) : EditorCallEnd();
    if (!end)
        return body();
    // On success end gets nullptr; an exception derived from std::exception passes its message to
    // end and is then rethrown unchanged.
    try {
        if constexpr (std::is_void_v<Result>) {
            body();
        } else {
            Result result = body();
            end(nullptr);
            return result;
        }
    } catch (const std::exception& failure) {
        end(failure.what());
        throw;
    }
    // A void body reports success here, after the try block, because it has no result to return
    // from inside it.
    if constexpr (std::is_void_v<Result>)
        end(nullptr);
}

void Editor::SetReadOnlyOverride(std::optional<bool> readOnly)
{
    readOnlyOverride_ = readOnly;
}

LoadReport Editor::LoadDocument(ChangeLogDocument document)
{
    // Before loading, each click event whose value is not among the values offered for its bars is
    // swapped for a clone holding the first offered value. An empty offer leaves the event as it
    // is.
    if (context_.clickValues) {
        for (auto& [number, song] : document.Songs()) {
            for (auto& event : song.events) {
                if (event->code() != codes::kClick)
                    continue;
                const std::vector<int> offered = context_.clickValues(number, event->start(), event->end());
                if (offered.empty() || std::find(offered.begin(), offered.end(), event->int_value()) != offered.end())
                    continue;
                std::unique_ptr<cmn::VemoEvent> fixed = event->Clone();
                fixed->int_value(offered.front());
                // The issue is pushed before the event is swapped, so event->int_value() here is
                // still the old value and the report holds both the old value and the new one.
                document.loadReport().issues.push_back({LoadIssue::Kind::ClickValueChanged, number, event->code(),
                    event->EventId(), {}, event->start(), event->end(), static_cast<double>(event->int_value()),
                    static_cast<double>(offered.front())});
                event = std::shared_ptr<const cmn::VemoEvent>(std::move(fixed));
            }
        }
    }
    // The outgoing document's events and sound effects move into the retired lists, so pointers
    // handed out earlier, such as the one AddEvent returns, still point to live objects.
    for (const auto& [number, song] : document_.Songs())
        retired_.insert(retired_.end(), song.events.begin(), song.events.end());
    retiredSoundEffects_.insert(
        retiredSoundEffects_.end(), document_.SoundEffects().begin(), document_.SoundEffects().end());
    // Undo history refers to the old document's events, so all of it is dropped.
    histories_.clear();
    document_ = std::move(document);
    return document_.loadReport();
}

ChangeLogDocument Editor::PublishDocument() const
{
    return document_.DeepCopy();
}

void Editor::SaveAs(const std::filesystem::path& file, cmn::VEMOVersion version)
{
    if (ChangelogIsReadOnly())
        throw std::runtime_error("The change log is read-only and cannot be saved");
    // The version is set on a copy for writing and on the live document only after Save returns,
    // so a failed save leaves the document's version unchanged.
    ChangeLogDocument written = document_;
    written.SetVersion(version);
    written.Save(file);
    document_.SetVersion(version);
}

void Editor::SetVersion(cmn::VEMOVersion version)
{
    document_.SetVersion(version);
}

void Editor::SelectSongLogForEditing(const std::string& song)
{
    Call("SelectSongLogForEditing", Quote(song), [&] {
        selectedSong_ = song;
    });
}

cmn::VEMOVersion Editor::GetVersion() const
{
    return document_.Version();
}

bool Editor::ChangelogIsReadOnly() const
{
    // An override, once set, decides alone; otherwise the document's own flag decides.
    return readOnlyOverride_.value_or(document_.IsReadOnly());
}

void Editor::UpdateNetworks(const NetworkPathVectorT& networks)
{
    std::string ids;
    for (const NetworkPath& network : networks) {
        if (!ids.empty())
            ids += ',';
        ids += Quote(network.NetworkId());
    }
    Call("UpdateNetworks", "[" + ids + "]", [&] {
        RefuseWhenReadOnly();
        document_.SetNetworks(networks);
    });
}

UInt8 Editor::GetAttacca(const std::string& song) const
{
    return document_.Attacca(song);
}

void Editor::SetAttacca(const std::string& song, UInt8 state)
{
    // UInt8 cannot be negative, so only the upper bound needs a check.
    if (state > 2)
        throw std::out_of_range("Attacca state must be 0, 1 or 2");
    document_.SongForWriting(song).attacca = state;
}

void Editor::PutOutputPath(const OutputPath& path)
{
    document_.PutOutputPath(path);
}

void Editor::RemoveOutputPath(const std::string& id)
{
    document_.RemoveOutputPath(id);
}

const cmn::VemoEvent* Editor::AddEvent(const cmn::VemoEvent& event)
{
    // Builds the argument text the call hook receives; the event's code goes in as a single
    // character.
    const std::string args = event.EventId() + "," + std::string(1, static_cast<char>(event.code())) + ","
        + std::to_string(event.start()) + "," + std::to_string(event.end());
    return Call("AddEvent", args, [&] {
        RefuseWhenReadOnly();
        std::unique_ptr<cmn::VemoEvent> added = event.Clone();
        // An event with no id gets the id suggested for its code in the selected song.
        if (added->EventId().empty())
            added->SetEventId(GetSuggestedEventIdAtTick(added->start(), added->code()));
        const SongDocument* song = document_.Song(selectedSong_);
        if (song != nullptr) {
            // Ids must be unique across every code in the selected song, not just among events of
            // the same code.
            for (const auto& existing : song->events) {
                if (existing->EventId() == added->EventId())
                    throw EditorError("The event id is already in use");
            }
        }
        // All checks run on the clone before anything is inserted, so a refused event leaves the
        // document and history unchanged.
        CheckRange(*added);
        CheckValue(*added);
        CheckClickValue(*added);
        std::shared_ptr<const cmn::VemoEvent> stored(std::move(added));
        document_.SongForWriting(selectedSong_).Insert(stored);
        Record({HistoryItem{HistoryItem::Action::Add, stored->code(), selectedSong_, nullptr, stored}});
        // The stored event is owned by the document and, after it leaves the document, by
        // retired_, so the returned pointer stays valid while this editor lives.
        return stored.get();
    });
}

void Editor::EditEventStartEndValues(
    const cmn::VemoEvent& event, const UInt32& start, const UInt32& end, bool adjustLeft, bool adjustRight)
{
    const std::string args = event.EventId() + "," + std::to_string(start) + "," + std::to_string(end) + ","
        + Bool(adjustLeft) + "," + Bool(adjustRight);
    Call("EditEventStartEndValues", args, [&] {
        Replace(event, [&](cmn::VemoEvent& changed) {
            changed.start(start);
            changed.end(end);
            // Only click events are snapped, and only when the context can list the allowed
            // values.
            if (changed.code() != codes::kClick || !context_.clickValues)
                return;
            const std::vector<int> offered = context_.clickValues(selectedSong_, changed.start(), changed.end());
            // Instead of refusing, a click value that the new bars do not offer becomes the first
            // offered one, e.g. offered {8, 16} and value 4 give 8; that is why Replace gets
            // checkClick false here.
            if (!offered.empty() && std::find(offered.begin(), offered.end(), changed.int_value()) == offered.end())
                changed.int_value(offered.front());
        }, false);
    });
}

void Editor::EditEventStringValue(const cmn::VemoEvent& event, std::string value)
{
    Call("EditEventStringValue", event.EventId() + "," + Quote(value), [&] {
        Replace(event, [&](cmn::VemoEvent& changed) { changed.value(value); }, false);
    });
}

void Editor::EditEventIntValue(const cmn::VemoEvent& event, int value)
{
    Call("EditEventIntValue", event.EventId() + "," + std::to_string(value), [&] {
        // Setting a click value directly must pick an offered one, so this is the one edit that
        // passes checkClick true.
        Replace(event, [&](cmn::VemoEvent& changed) { changed.int_value(value); }, true);
    });
}

void Editor::EditEventFloatValue(const cmn::VemoEvent& event, double value)
{
    Call("EditEventFloatValue", event.EventId() + "," + Number(value), [&] {
        Replace(event, [&](cmn::VemoEvent& changed) { changed.float_value(value); }, false);
    });
}

void Editor::EditEventSFXPropertyValues(const cmn::VemoEvent& event, SfxProperties properties)
{
    Call("EditEventSFXPropertyValues", event.EventId() + "," + Quote(properties.name()), [&] {
        Replace(event, [&](cmn::VemoEvent& changed) { changed.sfx_properties(properties); }, false);
    });
}

void Editor::EditEventOscPropertyValues(const cmn::VemoEvent& event, OscProperties properties)
{
    const std::string args = event.EventId() + "," + Quote(properties.Message()) + "," + Quote(properties.NetworkId());
    Call("EditEventOscPropertyValues", args, [&] {
        Replace(event, [&](cmn::VemoEvent& changed) { changed.osc_properties(properties); }, false);
    });
}

void Editor::DeleteEvent(const cmn::VemoEvent& event)
{
    Call("DeleteEvent", event.EventId(), [&] {
        RefuseWhenReadOnly();
        // FindSelected throws EditorError when the selected song has no event with this code and
        // id, so nothing is removed or recorded.
        const std::shared_ptr<const cmn::VemoEvent> existing = FindSelected(event);
        RemoveFromDocument(selectedSong_, *existing);
        Record({HistoryItem{HistoryItem::Action::Delete, existing->code(), selectedSong_, existing, nullptr}});
    });
}

bool Editor::CanUndo() const
{
    const History* history = SelectedHistory();
    return history != nullptr && !history->undo.empty();
}

bool Editor::CanRedo() const
{
    const History* history = SelectedHistory();
    return history != nullptr && !history->redo.empty();
}

std::list<HistoryItem> Editor::Undo()
{
    return Call("Undo", "", [&]() -> std::list<HistoryItem> {
        RefuseWhenReadOnly();
        // The non-const SelectedHistory makes an empty history for the song if it had none, so
        // calling Undo on a new song just returns an empty list.
        History& history = SelectedHistory();
        if (history.undo.empty())
            return {};
        std::list<HistoryItem> action = std::move(history.undo.back());
        history.undo.pop_back();
        std::list<HistoryItem> inverse;
        // The inverses are applied last item first, so an action that touched the same event twice
        // is undone step by step back to where it started.
        for (auto item = action.rbegin(); item != action.rend(); ++item)
            inverse.push_back(Inverse(*item));
        std::list<HistoryItem> applied = Apply(std::move(inverse));
        // The action goes onto redo as it was recorded, not as its inverse; Redo applies it again
        // as it stands.
        history.redo.push_back(std::move(action));
        history.lastCodes = GetAffectedCodes(applied);
        return applied;
    });
}

std::list<HistoryItem> Editor::Redo()
{
    return Call("Redo", "", [&]() -> std::list<HistoryItem> {
        RefuseWhenReadOnly();
        History& history = SelectedHistory();
        if (history.redo.empty())
            return {};
        std::list<HistoryItem> action = std::move(history.redo.back());
        history.redo.pop_back();
        std::list<HistoryItem> applied = Apply(action);
        history.undo.push_back(std::move(action));
        history.lastCodes = GetAffectedCodes(applied);
        return applied;
    });
}

std::vector<int> Editor::GetEditedCodes() const
{
    const History* history = SelectedHistory();
    if (history == nullptr || !history->lastCodes)
        throw EditorHistoryNoActionError();
    return *history->lastCodes;
}

// The tick is not used; only the code's prefix and the ids already seen affect the result.
std::string Editor::GetSuggestedEventIdAtTick(UInt32, UInt8 code) const
{
    EventIdNumbers numbers(codes::EventIdPrefix(code));
    if (const SongDocument* song = document_.Song(selectedSong_)) {
        for (const auto& event : song->events)
            numbers.Note(event->EventId());
    }
    // Ids still held in undo or redo are noted too, because undoing a delete or redoing an add
    // puts the event back under its old id.
    if (const History* history = SelectedHistory()) {
        for (const auto* stack : {&history->undo, &history->redo}) {
            for (const auto& action : *stack) {
                for (const HistoryItem& item : action) {
                    if (item.before)
                        numbers.Note(item.before->EventId());
                    if (item.after)
                        numbers.Note(item.after->EventId());
                }
            }
        }
    }
    return numbers.NextId();
}

std::map<std::string, std::shared_ptr<const cmn::VemoEvent>> Editor::GetEventsByEventId() const
{
    // The context's current song, when the context gives one, takes precedence over the song
    // selected for editing.
    const std::string song = context_.currentSong ? context_.currentSong() : selectedSong_;
    std::map<std::string, std::shared_ptr<const cmn::VemoEvent>> events;
    if (const SongDocument* log = document_.Song(song)) {
        for (const auto& event : log->events)
            events.emplace(event->EventId(), event);
    }
    return events;
}

std::string Editor::PreviewNextSfxEventId() const
{
    return "sfx." + GetNextSfxEventIdSuffix();
}

std::string Editor::GetNextSfxEventIdSuffix() const
{
    EventIdNumbers numbers("sfx.");
    for (const auto& effect : document_.SoundEffects())
        numbers.Note(effect->EventId());
    // Deleted sound effects still count, so their numbers are not handed out again.
    for (const auto& effect : retiredSoundEffects_)
        numbers.Note(effect->EventId());
    return std::to_string(numbers.NextNumber());
}

std::shared_ptr<Sfx> Editor::AddSoundEffect(const Sfx& effect)
{
    return Call("AddSoundEffect", effect.EventId(), [&] {
        auto added = std::make_shared<Sfx>(effect);
        // Every sound effect is stored starting at 0, whatever start it came with.
        added->start(0);
        if (added->EventId().empty())
            added->SetEventId(PreviewNextSfxEventId());
        document_.SoundEffects().push_back(added);
        return added;
    });
}

void Editor::DeleteSoundEffect(const Sfx& effect)
{
    Call("DeleteSoundEffect", effect.EventId(), [&] {
        // Every effect with this id is removed and moved to retiredSoundEffects_ rather than
        // dropped.
        std::erase_if(document_.SoundEffects(), [&](const std::shared_ptr<Sfx>& existing) {
            if (existing->EventId() != effect.EventId())
                return false;
            retiredSoundEffects_.push_back(existing);
            return true;
        });
    });
}

std::vector<std::shared_ptr<Sfx>> Editor::SoundEffects() const
{
    return document_.SoundEffects();
}



void Editor::RefuseWhenReadOnly() const
{
    if (ChangelogIsReadOnly())
        throw EditorError("The change log is read-only");
}

std::shared_ptr<const cmn::VemoEvent> Editor::FindSelected(const cmn::VemoEvent& event) const
{
    const SongDocument* song = document_.Song(selectedSong_);
    std::shared_ptr<const cmn::VemoEvent> found = song == nullptr ? nullptr : song->Find(event.code(), event.EventId());
    if (!found)
        throw EditorError("Event not found");
    return found;
}

void Editor::CheckRange(const cmn::VemoEvent& event) const
{
    // Only paired events must end at or after their start; zero length is then refused only for
    // the three looping or skipping codes below.
    if (event.IsPairedEvent() && event.end() < event.start())
        throw EditorError("The end of the event is before its start");
    if (event.end() == event.start()) {
        // Playback has nothing to loop or leave in a region of no length.
        switch (event.code()) {
        case codes::kVamp:
            throw EditorError("A vamp must end after its start");
        case codes::kRepeat:
            throw EditorError("A repeat must end after its start");
        case codes::kSkip:
            throw EditorError("A skip must end after its start");
        default:
            break;
        }
    }
    if (context_.songLength) {
        const UInt32 length = context_.songLength(selectedSong_);
        // The bound is inclusive: an event may end exactly at the song's length.
        if (event.start() > length || event.end() > length)
            throw EditorError("The event lies beyond the end of the song");
    }
}

void Editor::CheckValue(const cmn::VemoEvent& event) const
{
    switch (event.code()) {
    case codes::kVamp:
        if (event.int_value() < 0)
            throw EditorError("A vamp count cannot be negative");
        break;
    case codes::kRepeat:
        if (event.int_value() < 1)
            throw EditorError("A repeat count must be at least 1");
        break;
    case codes::kTranspose:
        if (event.int_value() < -6 || event.int_value() > 6)
            throw EditorError("A transposition must be between -6 and 6 half steps");
        break;
    case codes::kTempoScale: {
        const double factor = event.float_value();
        // The test is negated so that a NaN factor, which fails every comparison, is refused too.
        if (!(factor >= 0.5 - kTempoTolerance && factor <= 2.0 + kTempoTolerance))
            throw EditorError("A tempo scale must be between 50% and 200%");
        break;
    }
    default:
        break;
    }
}

void Editor::CheckClickValue(const cmn::VemoEvent& event) const
{
    if (event.code() != codes::kClick || !context_.clickValues)
        return;
    const std::vector<int> offered = context_.clickValues(selectedSong_, event.start(), event.end());
    // Unlike LoadDocument, an empty offer refuses every value here.
    if (std::find(offered.begin(), offered.end(), event.int_value()) == offered.end())
        throw EditorError("This click resolution is not available for the chosen bars");
}

void Editor::Replace(const cmn::VemoEvent& event, const std::function<void(cmn::VemoEvent&)>& change, bool checkClick)
{
    RefuseWhenReadOnly();
    const std::shared_ptr<const cmn::VemoEvent> before = FindSelected(event);
    std::unique_ptr<cmn::VemoEvent> changed = before->Clone();
    // The change is made on a clone, so the stored event is never changed in place, and a check
    // that throws leaves the document untouched.
    change(*changed);
    CheckRange(*changed);
    CheckValue(*changed);
    if (checkClick)
        CheckClickValue(*changed);
    std::shared_ptr<const cmn::VemoEvent> after(std::move(changed));
    // The old state is removed before the new one goes in, so the song never holds both under the
    // same code and id.
    RemoveFromDocument(selectedSong_, *before);
    document_.SongForWriting(selectedSong_).Insert(after);
    Record({HistoryItem{HistoryItem::Action::Edit, after->code(), selectedSong_, before, after}});
}

void Editor::Record(std::list<HistoryItem> items)
{
    History& history = SelectedHistory();
    history.lastCodes = GetAffectedCodes(items);
    history.undo.push_back(std::move(items));
    // A new action makes the redo stack stale, so it is cleared.
    history.redo.clear();
}

// Shared by Undo (with inverted items) and Redo: each item removes its before state and inserts
// its after state in the item's own song, not the selected one.
std::list<HistoryItem> Editor::Apply(std::list<HistoryItem> items)
{
    for (const HistoryItem& item : items) {
        if (item.before)
            RemoveFromDocument(item.song, *item.before);
        if (item.after)
            document_.SongForWriting(item.song).Insert(item.after);
    }
    return items;
}

void Editor::RemoveFromDocument(const std::string& song, const cmn::VemoEvent& event)
{
    if (const SongDocument* log = document_.Song(song)) {
        // The event being removed is kept in retired_ first, so pointers to it that were handed
        // out stay valid.
        if (auto existing = log->Find(event.code(), event.EventId()))
            retired_.push_back(std::move(existing));
    }
    document_.SongForWriting(song).Remove(event.code(), event.EventId());
}

Editor::History& Editor::SelectedHistory()
{
    // operator[] adds an empty slot for a new song, and the History is made the first time it is
    // needed.
    auto& history = histories_[selectedSong_];
    if (!history)
        history = std::make_unique<History>();
    return *history;
}

const Editor::History* Editor::SelectedHistory() const
{
    // The const form never creates a history; it returns null for a song that has none yet.
    const auto found = histories_.find(selectedSong_);
    return found == histories_.end() ? nullptr : found->second.get();
}

} // namespace CL

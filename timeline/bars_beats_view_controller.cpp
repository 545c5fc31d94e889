#include "timeline/bars_beats_view_controller.h"

#include "main_window/edit_model.h"
#include "timeline/document_access.h"
#include "timeline/item_documents.h"
#include "timeline/polish_job.h"
#include "timeline/timeline_units.h"

#include <QQuickItem>
#include <QVariant>

#include <algorithm>
#include <cstdint>

namespace vemo::qt {

namespace {

const char* const kTimeBarUrl = "qrc:/qt/qml/com/quorvane/musical_ui/qml/TimeBar.qml";

// The record of the beats before the first bar start: they have no bar of their own.
bool IsPickup(const BarRecord& record, std::size_t position)
{
    return position == 0 && record.BarText() == BarRecord().BarText();
}

} // namespace

BarsBeatsViewController::BarsBeatsViewController(QObject* parent, double unit, QQmlEngine* qmlEngine,
                                                 EditModel* model, bool fadeRegion)
    : engine(qmlEngine)
    , parentItem(parent)
    , editModel(model)
    , ticksPerUnit(unit)
    , showAudioFadeRegion(fadeRegion)
    , labelWidths(qmlEngine, kTimeBarUrl, "barLabel", this)
{
    if (parentItem != nullptr)
        fadeBox = ItemProperty(parentItem, "audioFadeBoxControl");
    if (auto* rulerItem = qobject_cast<QQuickItem*>(parentItem)) {
        catchUpItem = std::make_unique<PolishJob>([this] { CatchUp(); });
        catchUpItem->setParentItem(rulerItem);
    }
}

BarsBeatsViewController::~BarsBeatsViewController() = default;

BarsBeatsViewController::Inputs BarsBeatsViewController::ReadInputs() const
{
    Inputs inputs;
    inputs.grid = editModel->barsBeats;
    inputs.songLength = editModel->showManager->GetSongLength(editModel->currentSong);
    inputs.audioEnd = editModel->GetSongAudioEndTick();
    inputs.startTick = editModel->showManager->GetPlayer()->GetCurrentStartTickIndex();
    return inputs;
}

bool BarsBeatsViewController::GridChanged() const
{
    return !everBuilt || !(ReadInputs() == built);
}

void BarsBeatsViewController::AddLine(const std::string& label, std::uint32_t tick, bool bar)
{
    RulerLine line;
    line.label = label;
    line.position = static_cast<int>(tick / ticksPerUnit);
    line.bar = bar;
    line.z = -static_cast<int>(lines.size());
    line.width = labelWidths.Of(label);
    lines.push_back(std::move(line));
}

void BarsBeatsViewController::MakeLines(const BarsBeatsEventSequence& grid, std::uint32_t songLength)
{
    for (std::size_t position = 0; position < grid.BarCount(); ++position) {
        const BarRecord bar = grid.BarAt(position);
        // A pickup's beats are beats, labelled from position 0; a bar's own beat is its bar line.
        const bool pickup = IsPickup(bar, position);
        if (!pickup && static_cast<std::uint32_t>(bar.tick) < songLength)
            AddLine(bar.BarText(), static_cast<std::uint32_t>(bar.tick), true);
        for (std::size_t i = pickup ? 0 : 1; i < bar.BeatCount(); ++i) {
            const std::string label = bar.BeatLabel(i);
            const auto tick = static_cast<std::uint32_t>(bar.BeatTick(label));
            if (tick < songLength)
                AddLine(label, tick, false);
        }
    }
    // The end line takes the z after the last line's, as the next line would.
    AddLine({}, songLength, true);
    lines.back().endBar = true;
}

void BarsBeatsViewController::Rebuild()
{
    built = ReadInputs();
    everBuilt = true;
    for (const std::size_t index : drawnLines)
        spare.push_back(drawnBy[index]);
    drawnLines.clear();
    // Lines are drawn first to last, in falling z, each with the spare from the back: the items keep
    // their stacking order among themselves, so the next frame moves no item's node in the scene.
    std::sort(spare.begin(), spare.end(),
              [](const BarController* a, const BarController* b) { return a->Z() < b->Z(); });
    lines.clear();
    MakeLines(*built.grid, built.songLength);
    drawnBy.assign(lines.size(), nullptr);
    lastDrawnBy.assign(lines.size(), nullptr);
    appeared.assign(lines.size(), 0);
    zoomed = false;
    rebuilt = true;
    mostDrawn = 0;
    WriteAudioRegions(built.songLength, lines.back().z);
    Thin();
    Draw();
}

void BarsBeatsViewController::WriteAudioRegions(std::uint32_t songLength, int endLineZ)
{
    if (parentItem == nullptr)
        return;
    const std::uint32_t audioEnd = built.audioEnd;
    const std::uint32_t startTick = built.startTick;
    double fadeWidth = 0.0;
    double fadePos = 0.0;
    double outWidth = 0.0;
    double outPos = 0.0;
    if (audioEnd >= songLength && showAudioFadeRegion) {
        fadeWidth = (audioEnd - songLength) / ticksPerUnit;
        fadePos = songLength / ticksPerUnit;
    } else {
        outWidth = static_cast<std::int32_t>(songLength - audioEnd) / ticksPerUnit;
        outPos = audioEnd / ticksPerUnit;
    }
    parentItem->setProperty("audioFadeRegionWidth", fadeWidth);
    parentItem->setProperty("audioFadeRegionPos", fadePos);
    if (fadeBox != nullptr)
        fadeBox->setZ(endLineZ - 1);
    parentItem->setProperty("audioOutRegionWidth", outWidth);
    parentItem->setProperty("audioOutRegionPos", outPos);
    parentItem->setProperty("audioInRegionWidth", startTick / ticksPerUnit);
    parentItem->setProperty("audioInRegionPos", 0.0);
}

void BarsBeatsViewController::SetViewScale(double scale, bool immediate)
{
    if (scale == viewScale)
        return;
    viewScale = scale;
    UpdateLabels(immediate);
}

void BarsBeatsViewController::UpdateLabels(bool immediate)
{
    // A line that shows after this zoom and did not before it (or after an earlier zoom not yet drawn)
    // fades in, unless this zoom applies at once.
    for (std::size_t i = 0; i < lines.size(); ++i)
        appeared[i] = static_cast<char>(appeared[i] != 0 || !lines[i].visible);
    Thin();
    for (std::size_t i = 0; i < lines.size(); ++i)
        appeared[i] = static_cast<char>(appeared[i] != 0 && lines[i].visible && !immediate);
    zoomedAtOnce = (zoomed && zoomedAtOnce) || immediate;
    zoomed = true;
    if (catchUpItem)
        catchUpItem->polish();
}

void BarsBeatsViewController::SetView(int firstUnit, int lastUnit)
{
    if (firstUnit == viewFirst && lastUnit == viewLast)
        return;
    viewFirst = firstUnit;
    viewLast = std::max(firstUnit, lastUnit);
    viewMoved = true;
    if (catchUpItem)
        catchUpItem->polish();
}

void BarsBeatsViewController::CatchUp()
{
    if (viewMoved || zoomed)
        Draw();
}

BarController* BarsBeatsViewController::Drawn(std::size_t index)
{
    CatchUp();
    return index < drawnBy.size() ? drawnBy[index] : nullptr;
}

bool BarsBeatsViewController::InView(const RulerLine& line) const
{
    return line.position >= viewFirst && line.position <= viewLast;
}

void BarsBeatsViewController::Release(std::size_t index)
{
    spare.push_back(drawnBy[index]);
    lastDrawnBy[index] = drawnBy[index];
    drawnBy[index] = nullptr;
}

BarController* BarsBeatsViewController::ItemFor(std::size_t index, const RulerLine& line)
{
    if (!spare.empty()) {
        // The item that drew this line last draws it again with the fewest writes.
        auto taken = std::find(spare.begin(), spare.end(), lastDrawnBy[index]);
        if (taken == spare.end())
            taken = spare.end() - 1;
        BarController* item = *taken;
        *taken = spare.back();
        spare.pop_back();
        item->Show(line, viewScale);
        return item;
    }
    QObject* document = engine == nullptr ? nullptr
                                          : ItemDocuments::Of(*engine).Create(
                                                kTimeBarUrl, parentItem,
                                                {{"basePos", line.position},
                                                 {"barLabel", QString::fromStdString(line.label)},
                                                 {"isBar", line.bar},
                                                 {"isEndBar", line.endBar},
                                                 {"showLabel", line.showLabel},
                                                 {"viewScale", viewScale},
                                                 {"visible", line.visible},
                                                 {"z", line.z}});
    if (document == nullptr)
        return nullptr;
    items.push_back(std::make_unique<BarController>(document, engine, line, viewScale));
    return items.back().get();
}

void BarsBeatsViewController::DeleteSpares(std::size_t keep)
{
    if (spare.size() <= keep)
        return;
    std::vector<BarController*> gone(spare.begin() + static_cast<std::ptrdiff_t>(keep), spare.end());
    spare.resize(keep);
    std::sort(gone.begin(), gone.end());
    const auto isGone = [&gone](const BarController* item) {
        return std::binary_search(gone.begin(), gone.end(), item);
    };
    std::erase_if(items, [&isGone](const std::unique_ptr<BarController>& item) { return isGone(item.get()); });
    // The lines they drew last no longer find them.
    for (BarController*& last : lastDrawnBy) {
        if (last != nullptr && isGone(last))
            last = nullptr;
    }
}

void BarsBeatsViewController::Draw()
{
    const bool afterZoom = zoomed;
    const bool afterBuild = rebuilt;
    viewMoved = false;
    zoomed = false;
    rebuilt = false;
    const int margin = (viewLast - viewFirst) / kReachMarginDivisor;
    const int reachFirst = viewFirst - margin;
    const int reachLast = viewLast + margin;
    const auto byPosition = [](const RulerLine& line, int unit) { return line.position < unit; };
    const auto first = static_cast<std::size_t>(
        std::lower_bound(lines.begin(), lines.end(), reachFirst, byPosition) - lines.begin());
    const auto last = static_cast<std::size_t>(
        std::lower_bound(lines.begin(), lines.end(), reachLast + 1, byPosition) - lines.begin());
    // Lines out of reach give their items back. A line within reach keeps its item while a zoom hides
    // it, so that the zoom that shows it again fades it in without making an item.
    std::erase_if(drawnLines, [&](std::size_t index) {
        if (index >= first && index < last)
            return false;
        Release(index);
        return true;
    });
    // The lines still within reach follow a zoom; only those in view fade, the others are out of sight
    // and take their state at once. Lines the zoom left out of reach keep the scale they had, which a
    // zoom back finds unchanged.
    if (afterZoom) {
        for (const std::size_t index : drawnLines)
            drawnBy[index]->Follow(lines[index], viewScale, zoomedAtOnce || !InView(lines[index]));
    }
    for (std::size_t index = first; index < last; ++index) {
        const RulerLine& line = lines[index];
        if (!line.visible || drawnBy[index] != nullptr)
            continue;
        // A line the zoom brought back fades in from nothing, as one whose item it kept.
        const bool fadeIn = afterZoom && appeared[index] != 0 && InView(line);
        RulerLine start = line;
        start.visible = !fadeIn;
        drawnBy[index] = ItemFor(index, start);
        if (drawnBy[index] == nullptr)
            continue;
        if (fadeIn)
            drawnBy[index]->Follow(line, viewScale, false);
        drawnLines.push_back(index);
    }
    if (afterZoom)
        std::fill(appeared.begin(), appeared.end(), 0);
    for (BarController* item : spare) {
        if (!item->Hidden())
            item->Hide();
    }
    mostDrawn = std::max(mostDrawn, drawnLines.size());
    if (afterBuild)
        DeleteSpares(0);
    else if (afterZoom)
        DeleteSpares(mostDrawn - drawnLines.size());
}

int BarsBeatsViewController::X(const RulerLine& line) const
{
    return WholePixels(line.position * viewScale);
}

int BarsBeatsViewController::Right(const RulerLine& line) const
{
    return X(line) + WholePixels(line.width);
}

void BarsBeatsViewController::Thin()
{
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t anchor = none;
    pendingBeats.clear();
    bool groupHidden = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].bar) {
            for (const std::size_t beat : pendingBeats)
                lines[beat].showLabel = !groupHidden;
            pendingBeats.clear();
            groupHidden = false;
        } else {
            pendingBeats.push_back(i);
        }
        const bool hid = PlaceLabel(anchor, i, i + 1 == lines.size());
        groupHidden = groupHidden || hid;
    }
}

bool BarsBeatsViewController::PlaceLabel(std::size_t& anchor, std::size_t index, bool last)
{
    bool hidBeatLabel = false;
    RulerLine& line = lines[index];
    if (anchor == static_cast<std::size_t>(-1)) {
        Apply(line, true, hidBeatLabel);
        anchor = index;
        return hidBeatLabel;
    }
    RulerLine& kept = lines[anchor];
    const int gap = labelSpacing / (kept.bar && line.bar ? 1 : 5);
    if (Right(kept) + gap < X(line)) {
        Apply(line, true, hidBeatLabel);
        anchor = index;
    } else if (last || (!kept.bar && line.bar)) {
        Apply(line, true, hidBeatLabel);
        Apply(kept, false, hidBeatLabel);
        anchor = index;
    } else {
        Apply(line, false, hidBeatLabel);
    }
    return hidBeatLabel;
}

void BarsBeatsViewController::Apply(RulerLine& line, bool show, bool& hidBeatLabel) const
{
    if (!line.bar && !show) {
        line.showLabel = false;
        hidBeatLabel = true;
        // At full scale a beat keeps its line without its label.
        show = viewScale >= 1.0;
    } else if (show) {
        line.showLabel = true;
    }
    line.visible = show && (line.bar || viewScale >= 1.0);
}

} // namespace vemo::qt

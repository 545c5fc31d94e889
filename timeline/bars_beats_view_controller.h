#pragma once

#include "timeline/bar_controller.h"
#include "timeline/label_widths.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace vemo::qt {

class BarsBeatsEventSequence;
class EditModel;

// The ruler behind the timeline's rows: a line with its label for every bar and beat of the current
// song (the beats of a pickup too), a double line at the song's end and the in, out and fade regions
// of the audio. As the view zooms out, labels that would touch are thinned and beat lines disappear.
// The thinning runs over every line of the song; items draw only the lines within an eighth of the
// view's width of the view (kReachMarginDivisor), and pass from line to line as the view moves. A zoom thins at
// once and leaves the items to the catch-up before the next frame, when the view has its new range.
class BarsBeatsViewController : public QObject {
    Q_OBJECT

public:
    BarsBeatsViewController(QObject* parentItem, double ticksPerUnit, QQmlEngine* engine, EditModel* editModel,
                            bool showAudioFadeRegion);
    ~BarsBeatsViewController() override;

    // Builds every line again from the edit model's bars and beats.
    void Rebuild();
    // Whether the bars and beats, the song's length or its audio regions differ from the last Rebuild's.
    bool GridChanged() const;
    void SetViewScale(double scale, bool immediate);
    // Thins the labels for the current scale; the items follow just before the window's next frame,
    // or at the next CatchUp: lines in view then fade to their new state unless `immediate`.
    void UpdateLabels(bool immediate);
    // The units from `firstUnit` to `lastUnit` are in view. The items follow just before the window's
    // next frame, or at the next CatchUp.
    void SetView(int firstUnit, int lastUnit);
    // Draws at once what a zoom or a move of the view left to the next frame.
    void CatchUp();

    // Every line of the song, in song order, with the state its item shows.
    const std::vector<RulerLine>& Lines() const { return lines; }
    // The controller of the item that draws line `index` (after CatchUp); null while the line is out of
    // the view's reach, or hidden without an item kept from before it was hidden.
    BarController* Drawn(std::size_t index);

private:
    // The lines of the grid, before thinning.
    void MakeLines(const BarsBeatsEventSequence& grid, std::uint32_t songLength);
    void AddLine(const std::string& label, std::uint32_t tick, bool bar);
    void Thin();
    bool PlaceLabel(std::size_t& anchor, std::size_t line, bool last);
    void Apply(RulerLine& line, bool show, bool& hidBeatLabel) const;
    int X(const RulerLine& line) const;
    int Right(const RulerLine& line) const;
    // Gives an item to every visible line within reach of the view and takes it from lines out of reach
    // (a line within reach keeps its item, hidden, while a zoom hides it); after a zoom, the drawn lines
    // take the new scale first, and of the items no line holds, those beyond the most lines drawn at once
    // since the build go (a zoom back makes none); after a build, they all go.
    void Draw();
    bool InView(const RulerLine& line) const;
    // An item that draws `line`: the spare that drew line `index` last, another spare, or a new one.
    BarController* ItemFor(std::size_t index, const RulerLine& line);
    void Release(std::size_t index);
    // Deletes the spare items beyond the first `keep`.
    void DeleteSpares(std::size_t keep);
    void WriteAudioRegions(std::uint32_t songLength, int endLineZ);

    // What a rebuild reads.
    struct Inputs {
        std::shared_ptr<BarsBeatsEventSequence> grid;
        std::uint32_t songLength = 0;
        std::uint32_t audioEnd = 0;
        std::uint32_t startTick = 0;
        bool operator==(const Inputs&) const = default;
    };
    Inputs ReadInputs() const;

    double viewScale = 1.0;
    QQmlEngine* engine = nullptr;
    QObject* parentItem = nullptr;
    QQuickItem* fadeBox = nullptr;
    EditModel* editModel = nullptr;
    double ticksPerUnit = 25.0;
    int labelSpacing = 20;
    bool showAudioFadeRegion = false;
    Inputs built;
    bool everBuilt = false;
    std::vector<RulerLine> lines;
    int viewFirst = 0;
    int viewLast = 0;
    // The view moved since the items last followed it.
    bool viewMoved = false;
    // The scale changed since the items last followed it (at once when `zoomedAtOnce`), or the lines
    // were built again: the next draw keeps no spare item.
    bool zoomed = false;
    bool zoomedAtOnce = false;
    bool rebuilt = false;
    // The most lines drawn at once since the lines were built.
    std::size_t mostDrawn = 0;
    // Per line: a zoom since the last draw made it visible, so that in view it fades in.
    std::vector<char> appeared;
    // An item without contents of the ruler's parent item that runs CatchUp before the next frame.
    std::unique_ptr<QQuickItem> catchUpItem;
    // Per line, the item drawing it, and the item that drew it last.
    std::vector<BarController*> drawnBy;
    std::vector<BarController*> lastDrawnBy;
    // The lines that have an item.
    std::vector<std::size_t> drawnLines;
    std::vector<std::unique_ptr<BarController>> items;
    std::vector<BarController*> spare;
    // Label widths as a TimeBar draws them.
    LabelWidths labelWidths;
    // Beat lines since the last bar line during a thinning pass; kept to reuse its storage.
    std::vector<std::size_t> pendingBeats;
};

} // namespace vemo::qt

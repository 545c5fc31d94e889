/*
 * Opens, sets up and releases the twelve edit tools that the timeline's buttons and the edit list
 * start, with one member slot per tool kind. The ToolKind entries built below tie each tool type
 * to its member, its closing signal, its releasing slot and a failure prefix, so the templates
 * OpenTool, OpenToolForEdit and ReleaseTool serve every kind. A button handler converts ticks to
 * bars and beats and lets OpenTool construct and set up the tool. When the tool later signals it
 * is closing, ReleaseTool empties the member and schedules deletion. onEditButton routes an
 * existing event to the matching tool by its code, and ReleaseToolsAndWindows drops all tools and
 * manager windows at once.
 */
#include "main_window/musical_main_controller.h"

#include "app/app_settings.h"
#include "audio_output/audio_manager_controller.h"
#include "audio_output/output_paths_manager_controller.h"
#include "editing/ambient_sfx_tool_controller.h"
#include "editing/caesura_tool_controller.h"
#include "editing/click_tool_controller.h"
#include "editing/cut_skip_tools.h"
#include "editing/edit_controller.h"
#include "editing/int_value_tools.h"
#include "editing/marker_tool_controller.h"
#include "editing/osc_tool_controller.h"
#include "editing/primary_sfx_tool_controller.h"
#include "editing/tempo_tool_controller.h"
#include "main_window/edit_model.h"
#include "vemo_ui/controllers/dialog_controller.h"
#include "windows/midi_manager_controller.h"
#include "windows/osc_manager_controller.h"

#include <vemo_core/codes.h>

#include <QQmlApplicationEngine>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace vemo::qt {
namespace {

// Body of the notice that ShowClickNotice puts up after the click tool opens. It is used both for
// the queued dialog entry and for the DialogController it builds.
const char* const kClickNotice =
    "While there is no audible click track present in Tol|brin, this feature changes the resolution of where you "
    "can place events in the timeline to allow for more precise editing. Be aware any edits made to the click in "
    "Tol|brin will affect the click track in Vask|ora.";

} // namespace

// The twelve tool kinds: the member holding the open tool, the tool's closing signal, the slot of
// this controller that releases it, and the text that leads a failure to open it.
#define VEMO_TOOL_KIND(Tool, member, closingSignal, closingSlot, failurePrefix)                                  \
    template <>                                                                                                \
    struct MusicalMainController::ToolKind<Tool> {                                                             \
        static constexpr auto held = &MusicalMainController::member;                                          \
        static constexpr auto closing = &Tool::closingSignal;                                                  \
        static constexpr auto release = &MusicalMainController::closingSlot;                                  \
        static constexpr const char* failure = failurePrefix;                                                  \
    };

// The PrimarySFX and AmbientSFX tools prefix their failure text. The rest use an empty prefix, so
// their dialog shows the exception text alone. The OSC tool closes through its generic toolClosing
// signal. A new tool kind needs an entry here, its member and its closing slot before OpenTool can
// be used for it.
VEMO_TOOL_KIND(VampToolController, vampTool, vampToolClosing, onVampToolClosing, "")
VEMO_TOOL_KIND(RepeatToolController, repeatTool, repeatToolClosing, onRepeatToolClosing, "")
VEMO_TOOL_KIND(CutToolController, cutTool, cutToolClosing, onCutToolClosing, "")
VEMO_TOOL_KIND(TransposeToolController, transposeTool, transposeToolClosing, onTransposeToolClosing, "")
VEMO_TOOL_KIND(TempoToolController, tempoTool, tempoToolClosing, onTempoToolClosing, "")
VEMO_TOOL_KIND(MarkerToolController, markerTool, markerToolClosing, onMarkerToolClosing, "")
VEMO_TOOL_KIND(ClickToolController, clickTool, clickToolClosing, onClickToolClosing, "")
VEMO_TOOL_KIND(SkipToolController, skipTool, skipToolClosing, onSkipToolClosing, "")
VEMO_TOOL_KIND(CaesuraToolController, caesuraTool, caesuraToolClosing, onCaesuraToolClosing, "")
VEMO_TOOL_KIND(PrimarySFXToolController, primarySfxTool, primarySFXToolClosing, onPrimarySFXToolClosing,
               "Error Creating SFX: ")
VEMO_TOOL_KIND(AmbientSFXToolController, ambientSfxTool, ambientSFXToolClosing, onAmbientSFXToolClosing,
               "Error Creating SFX: ")
VEMO_TOOL_KIND(OscToolController, oscTool, toolClosing, onOscToolClosing, "")

#undef VEMO_TOOL_KIND

template <class Tool>
bool MusicalMainController::OpenTool(const std::function<void(Tool&)>& open, bool followChanges)
{
    using Kind = ToolKind<Tool>;
    // Without a player or an edit controller nothing opens, no dialog is shown and the caller gets
    // false.
    if (!player || !editController)
        return false;
    // A reference to the kind's member. Assigning to it destroys any tool of the same kind already
    // open, so at most one per kind exists.
    std::unique_ptr<Tool>& held = this->*Kind::held;
    try {
        // Tools whose constructor also takes the output paths model need the output paths
        // controller. Without it, the throw below ends in the error dialog.
        if constexpr (std::is_constructible_v<Tool, QQmlEngine*, std::shared_ptr<Interface>, EditController*,
                                              std::shared_ptr<OutputPathsModel>, QObject*>) {
            if (!outputPathsController)
                throw std::runtime_error("The show's output paths are not loaded.");
            held = std::make_unique<Tool>(engine, player, editController.get(), outputPathsController->Model(),
                                          QmlObject());
        } else {
            held = std::make_unique<Tool>(engine, player, editController.get(), QmlObject());
        }
        // The caller's setup runs before the tool is connected to the document or to this
        // controller. If it throws, the catch resets the member and no connection is left behind.
        open(*held);
        held->ConnectDocument();
        connect(held.get(), Kind::closing, this, Kind::release);
        // Tools opened for editing, and the caesura tool, also refresh the edit view each time
        // their values change.
        if (followChanges)
            connect(held.get(), &EditToolController::valuesUpdated, this, &MusicalMainController::onEditValueUpdated);
        return true;
    } catch (const std::exception& e) {
        // A half-built tool is discarded and the failure is shown with the kind's prefix, for
        // example Error Creating SFX: followed by the exception text.
        held.reset();
        showDialog(std::string(Kind::failure) + e.what(), "Error", 0);
        return false;
    }
}

template <class Tool>
void MusicalMainController::OpenToolForEdit(cmn::VemoEvent* event,
                                            const std::function<void(Tool&, cmn::VemoEvent*)>& edit)
{
    // A null event opens nothing. Any other event opens with followChanges set.
    if (event != nullptr)
        OpenTool<Tool>([&](Tool& tool) { edit(tool, event); }, true);
}

template <class Tool>
void MusicalMainController::ReleaseTool()
{
    // Runs inside the tool's own closing signal: the tool goes once that signal has returned.
    if (Tool* tool = (this->*ToolKind<Tool>::held).release()) {
        disconnect(tool, nullptr, this, nullptr);
        tool->deleteLater();
    }
}

TL::BarsBeats MusicalMainController::BarBeatAt(int tick) const
{
    // Negative ticks are clamped to zero, so -15 gives the bar and beat of tick 0. This
    // dereferences player, and callers only reach it inside OpenTool after its null check.
    return player->GetBarBeatByTick(static_cast<UInt32>(std::max(tick, 0)));
}

void MusicalMainController::onVampButton(int startTick, int endTick)
{
    OpenTool<VampToolController>(
        [&](VampToolController& tool) { tool.onVampButtonClicked(BarBeatAt(startTick), BarBeatAt(endTick)); }, false);
}

void MusicalMainController::onRepeatButton(int startTick, int endTick)
{
    OpenTool<RepeatToolController>(
        [&](RepeatToolController& tool) { tool.onRepeatButtonClicked(BarBeatAt(startTick), BarBeatAt(endTick)); },
        false);
}

void MusicalMainController::onCutButton(int startTick, int endTick)
{
    OpenTool<CutToolController>(
        [&](CutToolController& tool) { tool.onCutButtonClicked(BarBeatAt(startTick), BarBeatAt(endTick)); }, false);
}

void MusicalMainController::onTransposeButton(int startTick, int endTick)
{
    OpenTool<TransposeToolController>(
        [&](TransposeToolController& tool) {
            tool.onTransposeButtonClicked(BarBeatAt(startTick), BarBeatAt(endTick));
        },
        false);
}

void MusicalMainController::onTempoButton(int startTick, int endTick)
{
    OpenTool<TempoToolController>(
        [&](TempoToolController& tool) { tool.onTempoButtonClicked(BarBeatAt(startTick), BarBeatAt(endTick)); },
        false);
}

void MusicalMainController::onMarkerButton(int startTick)
{
    OpenTool<MarkerToolController>(
        [&](MarkerToolController& tool) { tool.onMarkerButtonClicked(BarBeatAt(startTick)); }, false);
}

void MusicalMainController::onClickButton(int startTick, int endTick)
{
    // The click tool places events on the click grid.
    const auto clickBarBeat = [this](int tick) {
        return player->GetBarBeatByTick(static_cast<UInt32>(std::max(tick, 0)), false, true);
    };
    // The notice comes only after a successful open.
    const bool opened = OpenTool<ClickToolController>(
        [&](ClickToolController& tool) { tool.onClickButtonClicked(clickBarBeat(startTick), clickBarBeat(endTick)); },
        false);
    if (opened)
        ShowClickNotice();
}

void MusicalMainController::onSkipButton(int startTick, int endTick)
{
    OpenTool<SkipToolController>(
        [&](SkipToolController& tool) { tool.onSkipButtonClicked(BarBeatAt(startTick), BarBeatAt(endTick)); },
        false);
}

void MusicalMainController::onCaesuraButton(int startTick)
{
    OpenTool<CaesuraToolController>(
        [&](CaesuraToolController& tool) {
            // Besides the start position, the caesura tool gets the player's minimum start tick,
            // and it refreshes the edit view as its values change.
            tool.onCaesuraButtonClicked(BarBeatAt(startTick), player->GetMinStartTickIndex());
        },
        true);
}

void MusicalMainController::onPrimarySFXButton(int startTick)
{
    OpenTool<PrimarySFXToolController>(
        [&](PrimarySFXToolController& tool) { tool.onPrimarySFXButtonClicked(BarBeatAt(startTick)); }, false);
}

void MusicalMainController::onAmbientSFXButton(int startTick, int endTick)
{
    OpenTool<AmbientSFXToolController>(
        [&](AmbientSFXToolController& tool) {
            tool.onAmbientSFXButtonClicked(BarBeatAt(startTick), BarBeatAt(endTick));
        },
        false);
}

void MusicalMainController::onOscButton(int startTick)
{
    OpenTool<OscToolController>(
        [&](OscToolController& tool) {
            tool.onToolButtonClicked(BarBeatAt(startTick), player->GetMinStartTickIndex());
        },
        false);
}

void MusicalMainController::ShowClickNotice()
{
    WindowStep([this] {
        const std::string title = "About Click in " + factory->displayName.toStdString();
        // The dialog is described by its message, title and a builder. The builder captures title
        // by value, since it may run after this function has returned, and it routes the built
        // dialog's errors to onError. A display name of X gives the title About Click in X.
        dialogs.Show({kClickNotice, title, 2, [this, title] {
                          auto notice = std::make_unique<DialogController>(kClickNotice, title, 2, QmlObject(), engine,
                                                                           settings, true, "ClickToolNotification");
                          connect(notice.get(), &QmlController::error, this, &MusicalMainController::onError);
                          return notice;
                      }});
    });
}

void MusicalMainController::onVampEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<VampToolController>(event, &VampToolController::onVampEdit);
}

void MusicalMainController::onRepeatEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<RepeatToolController>(event, &RepeatToolController::onRepeatEdit);
}

void MusicalMainController::onCutEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<CutToolController>(event, &CutToolController::onCutEdit);
}

void MusicalMainController::onTransposeEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<TransposeToolController>(event, &TransposeToolController::onTransposeEdit);
}

void MusicalMainController::onTempoEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<TempoToolController>(event, &TempoToolController::onTempoEdit);
}

void MusicalMainController::onMarkerEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<MarkerToolController>(event, &MarkerToolController::onMarkerEdit);
}

void MusicalMainController::onClickEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<ClickToolController>(event, &ClickToolController::onClickEdit);
}

void MusicalMainController::onSkipEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<SkipToolController>(event, &SkipToolController::onSkipEdit);
}

void MusicalMainController::onCaesuraEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<CaesuraToolController>(event, &CaesuraToolController::onCaesuraEdit);
}

void MusicalMainController::onPrimarySfxEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<PrimarySFXToolController>(event, &PrimarySFXToolController::onPrimarySFXEdit);
}

void MusicalMainController::onAmbientSfxEdit(cmn::VemoEvent* event)
{
    OpenToolForEdit<AmbientSFXToolController>(event, &AmbientSFXToolController::onAmbientSFXEdit);
}

void MusicalMainController::onOscEdit(cmn::VemoEvent* event)
{
    // A lambda is used rather than a member pointer, because onToolEdit also takes the player's
    // minimum start tick.
    OpenToolForEdit<OscToolController>(event, [this](OscToolController& tool, cmn::VemoEvent* edited) {
        tool.onToolEdit(edited, player->GetMinStartTickIndex());
    });
}

void MusicalMainController::onVampToolClosing()
{
    // Each closing slot is named by its ToolKind entry, so renaming one means changing its macro
    // line too.
    ReleaseTool<VampToolController>();
}

void MusicalMainController::onRepeatToolClosing()
{
    ReleaseTool<RepeatToolController>();
}

void MusicalMainController::onCutToolClosing()
{
    ReleaseTool<CutToolController>();
}

void MusicalMainController::onTransposeToolClosing()
{
    ReleaseTool<TransposeToolController>();
}

void MusicalMainController::onTempoToolClosing()
{
    ReleaseTool<TempoToolController>();
}

void MusicalMainController::onMarkerToolClosing()
{
    ReleaseTool<MarkerToolController>();
}

void MusicalMainController::onClickToolClosing()
{
    ReleaseTool<ClickToolController>();
}

void MusicalMainController::onSkipToolClosing()
{
    ReleaseTool<SkipToolController>();
}

void MusicalMainController::onCaesuraToolClosing()
{
    ReleaseTool<CaesuraToolController>();
}

void MusicalMainController::onPrimarySFXToolClosing()
{
    ReleaseTool<PrimarySFXToolController>();
}

void MusicalMainController::onAmbientSFXToolClosing()
{
    ReleaseTool<AmbientSFXToolController>();
}

void MusicalMainController::onOscToolClosing()
{
    ReleaseTool<OscToolController>();
}

void MusicalMainController::onEditValueUpdated()
{
    // Each value change of a tool that follows changes refreshes the edit controller with an empty
    // argument.
    if (editController)
        WindowStep([this] { editController->RefreshAfterEdit({}); });
}

void MusicalMainController::onEditButton(cmn::VemoEvent* event)
{
    if (event == nullptr)
        return;
    // Codes not listed are ignored, and kTempoScale opens the tempo tool.
    switch (event->code()) {
    case codes::kVamp: onVampEdit(event); break;
    case codes::kRepeat: onRepeatEdit(event); break;
    case codes::kCut: onCutEdit(event); break;
    case codes::kTranspose: onTransposeEdit(event); break;
    case codes::kTempoScale: onTempoEdit(event); break;
    case codes::kMarker: onMarkerEdit(event); break;
    case codes::kClick: onClickEdit(event); break;
    case codes::kSkip: onSkipEdit(event); break;
    case codes::kCaesura: onCaesuraEdit(event); break;
    case codes::kSfx: onPrimarySfxEdit(event); break;
    case codes::kSfxAmbient: onAmbientSfxEdit(event); break;
    case codes::kOsc: onOscEdit(event); break;
    default: break;
    }
}

void MusicalMainController::onEditDoubleClicked()
{
    // Opens the tool for the selected event. With nothing selected, onEditButton returns on the
    // null pointer.
    if (editController)
        onEditButton(editController->GetEditModel()->selectedEvent);
}

void MusicalMainController::ReleaseToolsAndWindows() noexcept
{
    // Unlike ReleaseTool, each reset deletes its object at once instead of deferring it.
    vampTool.reset();
    repeatTool.reset();
    cutTool.reset();
    transposeTool.reset();
    tempoTool.reset();
    markerTool.reset();
    clickTool.reset();
    skipTool.reset();
    caesuraTool.reset();
    primarySfxTool.reset();
    ambientSfxTool.reset();
    oscTool.reset();
    audioManager.reset();
    midiManager.reset();
    oscManager.reset();
}

} // namespace vemo::qt

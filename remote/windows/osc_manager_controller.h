#pragma once

#include "app/qml_controller.h"
#include "models/network_list_model.h"
#include "osc/osc_settings.h"

#include <vemo_core/properties.h>
#include <vemo_player_core/interface.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vemo::qt {

// The "OSC Manager" window: the listen settings, the show's network destinations and the QLab patch
// export. Nothing leaves the window until OK, which emits oscSettingsUpdated and hides it. A listen
// port nothing could listen on is refused at OK, as are settings the receiver of oscSettingsUpdated
// cannot apply, and a destination the cue sender cannot send to in the destination editor; each
// window then stays open with the reason shown. An export that fails reaches the user through `error`.
class OscManagerController : public QmlController {
    Q_OBJECT

public:
    OscManagerController(QQmlEngine* engine, osc::OscSettings settings, std::shared_ptr<Interface> player,
                         QObject* parent);
    ~OscManagerController() override;

    NetworkListModel& Model() { return *model; }
    // Says in the window whether remote control listens now.
    void ShowListening(const QString& state);

signals:
    // The destinations live only during the emission: connect directly and copy what is needed. A
    // receiver that cannot apply the settings sets `refusal` to the reason and applies nothing; the
    // window then stays open and shows it.
    void oscSettingsUpdated(osc::OscSettings settings, CL::NetworkPathVectorT& newNetworks, QString& refusal);

public slots:
    void onOkayClicked_();
    void exportQLab_(QString folder);
    // The port comes as typed in the destination editor.
    void onCreateNetwork_(QString ip, QString port, QString mode, QString name);
    void onEditNetwork_(int index, QString ip, QString port, QString mode, QString name, QString networkId);

private:
    // The destination's port when the cue sender can send to the destination; otherwise nothing, and
    // the destination editor shows why. A destination it accepts clears the editor's message.
    std::optional<std::uint16_t> EditorAccepts(const QString& ip, const QString& port);
    // Shows `reason` in the window, or clears it when empty.
    void ShowRefusal(const QString& reason);

    std::shared_ptr<Interface> player;
    std::unique_ptr<NetworkListModel> model;
};

} // namespace vemo::qt

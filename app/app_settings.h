#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>

namespace vemo {

// The user's general settings, kept from run to run in the INI file "general_settings.vemo".
class AppSettings : public QObject {
    Q_OBJECT

public:
    explicit AppSettings(std::unique_ptr<QSettings> settings);

    // Reads the file, unless the last Save could not write it: what this run chose then stands
    // until a Save succeeds or the program ends.
    bool Load();
    // Writes the file at once; false when it could not be written (the old file then stays).
    bool Save();

    double DefaultVolume() const;
    void SetDefaultVolume(double volume);
    const QString& DefaultOutputDevice() const;
    void SetDefaultOutputDevice(const QString& device);

    // Writes the choice at once; returns why it could not be written, "" when it was (the old file
    // then stays).
    QString SetDialogShow(const QString& dialogId, bool show);
    bool DialogShow(const QString& dialogId) const;

private:
    double ReadVolume(const QString& key, double fallback) const;
    // Writes the file as it is with `change` applied, replacing it whole; false when it could not
    // be written (the old file then stays).
    bool Write(const std::function<void(QSettings&)>& change);

    double volumeDefault = 1.0;
    double clickVolumeDefault = 1.0;
    QString outputDeviceDefault;
    std::unique_ptr<QSettings> settings;
    double defaultVolume = 1.0;
    double clickVolumeLinear = 1.0;
    QString defaultOutputDeviceString;
    // The last Save failed: the values held here are newer than the file's.
    bool heldOverFile = false;

public:
    // Written directly by the MIDI manager window, which then calls Save().
    QString currentMidiSourceName;
};

} // namespace vemo

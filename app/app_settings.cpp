#include "app/app_settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace vemo {
namespace {

const QString kDefaultVolumeKey = QStringLiteral("defaultVolume");
const QString kClickVolumeKey = QStringLiteral("clickVolumeLinear");
const QString kOutputDeviceKey = QStringLiteral("defaultOutputDeviceString");
const QString kMidiSourceKey = QStringLiteral("currentMidiSourceName");
const QString kDialogsGroup = QStringLiteral("Dialogs");

// The staging files of Write: "<file>.staging-" and QTemporaryFile's six letters or digits, a name
// no user gives a file of their own.
const QString kStagingInfix = QStringLiteral(".staging-");

// Removes the staging files of earlier writes that never finished (the run ended during one), and
// QSettings' lock of such a file ("<name>.lock"). Only regular files: a link, folder or FIFO of that
// name is left alone, as is every other name, the settings file and its own lock among them.
void RemoveStaleStaging(const QString& target)
{
    if (target.isEmpty())
        return;
    const QFileInfo file(target);
    const QRegularExpression staging("^" + QRegularExpression::escape(file.fileName() + kStagingInfix) +
                                     R"([A-Za-z0-9]{6}(\.lock)?$)");
    std::error_code unreadable;
    for (const auto& entry : std::filesystem::directory_iterator(file.absolutePath().toStdString(), unreadable)) {
        std::error_code unknown;
        if (staging.match(QString::fromStdString(entry.path().filename().string())).hasMatch()
            && entry.symlink_status(unknown).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(entry.path(), unknown);
    }
}

// Whether the bytes on disk hold every key of a settings file as QSettings writes it: one line for
// each key, with its "=" (which section headers never hold: QSettings escapes it in names), and a
// line break at the end. A write cut short (a full disk, a file-size limit) misses a line or the
// end of one.
bool HoldsEveryKey(const QByteArray& written, qsizetype keys)
{
    if (written.isEmpty())
        return keys == 0;
    qsizetype keyLines = 0;
    for (const QByteArray& line : written.split('\n'))
        keyLines += line.contains('=') ? 1 : 0;
    return written.endsWith('\n') && keyLines == keys;
}

} // namespace

AppSettings::AppSettings(std::unique_ptr<QSettings> settings) : settings(std::move(settings))
{
    RemoveStaleStaging(this->settings->fileName());
}

bool AppSettings::Load()
{
    // Choices a failed Save could not write stand until the program ends: the file is older.
    if (heldOverFile)
        return true;
    defaultVolume = ReadVolume(kDefaultVolumeKey, volumeDefault);
    clickVolumeLinear = ReadVolume(kClickVolumeKey, clickVolumeDefault);
    defaultOutputDeviceString = settings->value(kOutputDeviceKey, outputDeviceDefault).toString();
    currentMidiSourceName = settings->value(kMidiSourceKey, QString()).toString();
    return true;
}

// A volume that does not read as a finite number keeps the default: a damaged file must not silence the show.
double AppSettings::ReadVolume(const QString& key, double fallback) const
{
    const QVariant stored = settings->value(key);
    if (!stored.isValid()) {
        return fallback;
    }
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

bool AppSettings::Save()
{
    const bool written = Write([this](QSettings& next) {
        next.setValue(kDefaultVolumeKey, defaultVolume);
        next.setValue(kOutputDeviceKey, defaultOutputDeviceString);
        next.setValue(kClickVolumeKey, clickVolumeLinear);
        next.setValue(kMidiSourceKey, currentMidiSourceName);
    });
    heldOverFile = !written;
    return written;
}

// QSettings guards a file it writes with "<file>.lock"; a run that ends between making that lock and
// filling it leaves an empty lock, and every later write of the file then waits 30 s for it to age.
// So the settings are written, at once, to a new file of their own in the same folder (whose lock no
// later run shares), which then replaces the real one; the real file is only ever read through
// `settings`.
bool AppSettings::Write(const std::function<void(QSettings&)>& change)
{
    const QString target = settings->fileName();
    if (target.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(target).absolutePath());
    RemoveStaleStaging(target);
    QTemporaryFile staging(target + kStagingInfix + "XXXXXX");
    if (!staging.open())
        return false;
    staging.close();
    {
        QSettings next(staging.fileName(), QSettings::IniFormat);
        for (const QString& key : settings->allKeys())
            next.setValue(key, settings->value(key));
        change(next);
        next.sync();
        if (next.status() != QSettings::NoError)
            return false;
        // QSettings misses a write error at its file's last flush (a full disk), and reading the file
        // through another QSettings answers from the process's copy of it: the bytes on disk are
        // checked before they replace the real file.
        QFile written(staging.fileName());
        if (!written.open(QIODevice::ReadOnly) || !HoldsEveryKey(written.readAll(), next.allKeys().size()))
            return false;
    }
    if (std::rename(QFile::encodeName(staging.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    settings->sync();
    return settings->status() == QSettings::NoError;
}

double AppSettings::DefaultVolume() const
{
    return defaultVolume;
}

void AppSettings::SetDefaultVolume(double volume)
{
    defaultVolume = volume;
}

const QString& AppSettings::DefaultOutputDevice() const
{
    return defaultOutputDeviceString;
}

void AppSettings::SetDefaultOutputDevice(const QString& device)
{
    defaultOutputDeviceString = device;
}

QString AppSettings::SetDialogShow(const QString& dialogId, bool show)
{
    const bool written = Write([&](QSettings& next) {
        next.beginGroup(kDialogsGroup);
        next.setValue(dialogId, QStringList{show ? QStringLiteral("true") : QStringLiteral("false")});
        next.endGroup();
    });
    if (written)
        return QString();
    const QString file = settings->fileName().isEmpty() ? QStringLiteral("the general settings") : settings->fileName();
    return QStringLiteral("The choice not to show the dialog \"%1\" again could not be saved in %2: it shows again "
                          "next time.").arg(dialogId, file);
}

bool AppSettings::DialogShow(const QString& dialogId) const
{
    settings->beginGroup(kDialogsGroup);
    const QStringList stored = settings->value(dialogId).toStringList();
    settings->endGroup();
    return stored.isEmpty() || QVariant(stored.first()).toBool();
}

} // namespace vemo

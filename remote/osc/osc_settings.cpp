/*
 * Reads and writes the OSC settings, a JSON object with a version, an on/off flag and a listen
 * port. Load checks the file in steps, and stops at a fault in reading, in the JSON or in the
 * version with both settings untouched. A flag that is not a boolean turns remote control off, and
 * a port that is not a whole number from 1 to 65535 leaves the port as it was. Load returns the
 * faults' text, joined, or an empty string when the file yields no bytes or has no fault. Save
 * writes through QSaveFile, so a failure throws std::runtime_error and keeps the old file.
 */
#include "osc/osc_settings.h"

#include <vemo_core/regular_file.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

#include <cmath>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace vemo::osc {

namespace {

constexpr auto kVersionKey = "version";
constexpr auto kEnabledKey = "oscEnabled";
constexpr auto kPortKey = "oscListenPort";
constexpr auto kVersion = "1.0";

// The port a JSON value names: nothing unless it is a whole number from 1 to 65535.
std::optional<std::int32_t> PortFromJson(const QJsonValue& value)
{
    // JSON keeps every number as a double, so a port given as text, such as "8000", is refused
    // here.
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // 8000.5 fails the trunc check; 8000 passes and converts exactly.
    if (number < 1.0 || number > 65535.0 || std::trunc(number) != number) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

// A value as the file writes it; a number in full.
QString ValueText(const QJsonValue& value)
{
    if (value.isDouble()) {
        // With 17 significant digits a double prints without rounding to a different value, e.g.
        // 8000.5 stays 8000.5.
        return QString::number(value.toDouble(), 'g', 17);
    }
    // QJsonDocument serializes only arrays and objects, so the value goes into a one-element array
    // and the brackets are cut off: a string keeps its quotes and true stays true.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

std::string OscSettings::Load(const std::string& path)
{
    // Said once, with the port the program listens on instead.
    const auto fault = [this](const std::string& what) {
        const std::string text = what + " Remote control uses port " + std::to_string(oscListenPort) + " instead.";
        qWarning().noquote() << QString::fromStdString(text);
        return text;
    };
    const std::string file = "The OSC settings file " + path;
    std::optional<std::string> bytes;
    try {
        bytes = vemo::core::ReadRegularFileIfPresent(path);
    } catch (const vemo::core::FileReadError& error) {
        return fault("The OSC settings file cannot be used: " + std::string(error.what()) + ".");
    }
    if (!bytes) {
        qWarning("Failed to open osc settings file.");
        return {};
    }
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes), &parse);
    if (parse.error != QJsonParseError::NoError) {
        return fault(file + " cannot be used: it is not valid JSON (" + parse.errorString().toStdString() + " at byte "
                     + std::to_string(parse.offset) + ").");
    }
    if (!document.isObject()) {
        return fault(file + " cannot be used: it holds no JSON object.");
    }
    const QJsonObject settings = document.object();
    const QJsonValue version = settings.value(kVersionKey);
    // toString gives an empty string for anything but a string, so a version written as the number
    // 1.0 is refused too.
    if (version.toString() != kVersion) {
        return fault(file + " cannot be used: "
                     + (version.isUndefined() ? std::string("it names no version")
                                              : "its version is " + ValueText(version).toStdString())
                     + ", and this program reads version \"1.0\".");
    }
    const QJsonValue enabled = settings.value(kEnabledKey);
    // Set before the port is checked, so a bad port does not undo it; anything but a boolean
    // counts as off.
    oscEnabled = enabled.toBool(false);
    std::string enabledFault;
    // Not passed through fault, because this message is about the flag, not the port, and Load
    // goes on to read the port.
    if (!enabled.isBool()) {
        enabledFault = file
            + (enabled.isUndefined() ? std::string(" does not say whether remote control is on (no \"oscEnabled\").")
                                     : " gives \"oscEnabled\" " + ValueText(enabled).toStdString()
                       + ", which is neither true nor false.")
            + " Remote control is off; it can be turned on in the OSC Manager.";
        qWarning().noquote() << QString::fromStdString(enabledFault);
    }
    const auto withEnabledFault = [&enabledFault](const std::string& portFault) {
        // Adds a space between the two parts only when both have text.
        return enabledFault.empty() || portFault.empty() ? enabledFault + portFault : enabledFault + " " + portFault;
    };
    const QJsonValue port = settings.value(kPortKey);
    if (const auto listenPort = PortFromJson(port)) {
        oscListenPort = *listenPort;
        return enabledFault;
    }
    if (port.isUndefined()) {
        return withEnabledFault(fault(file + " names no listen port."));
    }
    return withEnabledFault(fault(file + " gives the listen port " + ValueText(port).toStdString()
                                  + ", which is not a whole number from 1 to 65535."));
}

void OscSettings::Save(const std::string& path) const
{
    QJsonObject settings;
    settings.insert(kEnabledKey, oscEnabled);
    settings.insert(kPortKey, oscListenPort);
    settings.insert(kVersionKey, kVersion);
    const QByteArray content = QJsonDocument(settings).toJson(QJsonDocument::Indented);

    const QString filePath = QString::fromStdString(path);
    const auto failure = [&path](const QString& reason) {
        return std::runtime_error("Failed to save osc settings to " + path + ": " + reason.toStdString());
    };

    // Kept so that when open then fails, the message names the folder as the cause.
    std::optional<QString> folderError;
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::cerr << "Failed to create path for saving osc settings." << std::endl;
        folderError = "cannot create the folder " + folder;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw failure(folderError.value_or(file.errorString()));
    }
    // A short write throws before commit, and QSaveFile then discards its temporary file, leaving
    // the old settings in place.
    if (file.write(content) != content.size()) {
        throw failure(file.errorString());
    }
    // A write error at the final flush is not reported by commit(): flush first, so that a full disk
    // or a file size limit keeps the old file instead of replacing it with a cut one.
    if (!file.flush() || !file.commit()) {
        throw failure(file.errorString());
    }
}

} // namespace vemo::osc

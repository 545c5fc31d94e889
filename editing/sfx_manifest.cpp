/*
 * Locates the sound-effect manifest under the platform's second generic data folder, reads it as
 * JSON, and turns its arrays into lists of name and id pairs. ReadSfxManifestDocument checks that
 * the file can be read, parses, and has a "metadata" object, keeping its declared counts. The two
 * entry readers then require their array key and join the arrays in order. The declared counts
 * only size the reservation. Each failure ends in a std::runtime_error whose text a caller can
 * show.
 */
#include "editing/sfx_manifest.h"

#include <vemo_core/regular_file.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <algorithm>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace vemo::editing {
namespace {

const QString kRelativePath = QStringLiteral("vemo_data/sfx/manifest.json");

// All arrays are read before the reservation, so it can be capped by what was actually found. A
// key that is absent or not an array contributes nothing, since QJsonValue::toArray then gives an
// empty array.
std::vector<SfxEntry> ReadArrays(const QJsonObject& top, std::initializer_list<QString> keys, long long counted)
{
    std::vector<std::vector<SfxEntry>> arrays;
    std::size_t available = 0;
    for (const QString& key : keys) {
        arrays.push_back(SfxEntriesOf(top, key));
        available += arrays.back().size();
    }
    std::vector<SfxEntry> entries;
    entries.reserve(SfxReservation(counted, available));
    for (auto& array : arrays)
        entries.insert(entries.end(), array.begin(), array.end());
    return entries;
}

}  // namespace

QString SfxManifestPathIn(const QString& dataFolder)
{
    QString folder = dataFolder;
    // Both names are removed wherever they occur, ignoring case. The longer one goes first:
    // removing the shorter first would leave its trailing "2" in the path.
    folder.remove(QStringLiteral("tolbrin2"), Qt::CaseInsensitive);
    folder.remove(QStringLiteral("Tolbrin"), Qt::CaseInsensitive);
    // An empty remainder yields the bare relative path, which resolves against the working
    // directory.
    if (folder.isEmpty())
        return kRelativePath;
    // A folder that already ends in either separator gets no second one.
    if (folder.endsWith('/') || folder.endsWith('\\'))
        return folder + kRelativePath;
    return folder + '/' + kRelativePath;
}

QString SfxManifestPath()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The second location is the one used, so a list with fewer than two counts as no manifest.
    if (locations.size() < 2)
        throw std::runtime_error("Cannot open the manifest file");
    return SfxManifestPathIn(locations.at(1));
}

SfxManifestDocument ReadSfxManifestDocument(const QString& path)
{
    std::optional<std::string> bytes;
    // A refused read is reported on stderr and then ends in the same exception as a missing file.
    try {
        bytes = vemo::core::ReadRegularFileIfPresent(QFile::encodeName(path).toStdString());
    } catch (const vemo::core::FileReadError& error) {
        std::cerr << "Sound-effect manifest refused: " << error.what() << std::endl;
    }
    if (!bytes)
        throw std::runtime_error("Cannot open the manifest file");
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*bytes));
    // A top level that is an array parses but gives an empty object below, which then fails the
    // metadata check.
    if (document.isNull())
        throw std::runtime_error("Error parsing sound effects manifest");
    SfxManifestDocument manifest;
    manifest.top = document.object();
    if (!manifest.top.contains(QStringLiteral("metadata")))
        throw std::runtime_error("No metadata available for sound effects");
    const QJsonObject metadata = manifest.top.value(QStringLiteral("metadata")).toObject();
    // A count that is missing or not a number reads as 0, which only shrinks the reservation.
    manifest.count = metadata.value(QStringLiteral("count")).toInt(0);
    manifest.ambientCount = metadata.value(QStringLiteral("ambientCount")).toInt(0);
    return manifest;
}

SfxEntry SfxEntryOf(const QJsonValue& element)
{
    // A non-object element, or one lacking a field, gives empty strings rather than an error.
    const QJsonObject object = element.toObject();
    return {object.value(QStringLiteral("name")).toString(), object.value(QStringLiteral("id")).toString()};
}

std::vector<SfxEntry> SfxEntriesOf(const QJsonObject& top, const QString& key)
{
    std::vector<SfxEntry> entries;
    for (const QJsonValue& element : top.value(key).toArray())
        entries.push_back(SfxEntryOf(element));
    return entries;
}

std::size_t SfxReservation(long long counted, std::size_t available)
{
    // Zero or negative counts reserve nothing. Otherwise the smaller value wins: a declared 5 with
    // 3 read reserves 3.
    if (counted <= 0)
        return 0;
    return std::min(static_cast<std::size_t>(counted), available);
}

std::vector<SfxEntry> ReadPrimarySfxEntries(const SfxManifestDocument& manifest)
{
    if (!manifest.top.contains(QStringLiteral("sfx")))
        throw std::runtime_error("No sound effects available");
    // The primary list holds the "sfx" effects followed by the ambient ones. Only "sfx" is
    // required. The sum is taken in long long, so two large int counts cannot overflow.
    return ReadArrays(manifest.top, {QStringLiteral("sfx"), QStringLiteral("ambient")},
                      static_cast<long long>(manifest.count) + manifest.ambientCount);
}

std::vector<SfxEntry> ReadAmbientSfxEntries(const SfxManifestDocument& manifest)
{
    if (!manifest.top.contains(QStringLiteral("ambient")))
        throw std::runtime_error("No ambient effects available");
    return ReadArrays(manifest.top, {QStringLiteral("ambient")}, manifest.ambientCount);
}

std::vector<SfxEntry> ReadPrimarySfxEntries()
{
    return ReadPrimarySfxEntries(ReadSfxManifestDocument(SfxManifestPath()));
}

std::vector<SfxEntry> ReadAmbientSfxEntries()
{
    return ReadAmbientSfxEntries(ReadSfxManifestDocument(SfxManifestPath()));
}

}  // namespace vemo::editing

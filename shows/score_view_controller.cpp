/*
 * Loads the current show's score into the QML score pane and links the pane's page turns to
 * playback. loadScore finds the first score file in the show folder, deciphers it with keys read
 * from the record file, and passes the stream to ScorePageReader. It then publishes the page URLs
 * to the item's imageListModel, and any failure publishes an empty list. Page changes reported by
 * the item are mapped by the player to a song and a tick, which either seek within the current
 * song or load the other song.
 */
#include "shows/score_view_controller.h"

#include "shows/score_page_reader.h"

#include <vemo_security/access_data.h>
#include <vemo_security/twofish_cipher_stream.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace vemo::qt {
namespace {

// The first regular file named "*.score" (in any case) of the folder, in listing order.
std::optional<std::filesystem::path> FirstScoreFile(const std::filesystem::path& folder)
{
    const QDir dir(QString::fromStdString(folder.string()));
    // QDir name filters match without regard to case unless QDir::CaseSensitive is given. Unsorted
    // keeps the listing's own order, so "first" means first as listed.
    const QFileInfoList found = dir.entryInfoList({QStringLiteral("*.score")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : found) {
        if (file.isFile())
            return std::filesystem::path(file.absoluteFilePath().toStdString());
    }
    return std::nullopt;
}

} // namespace

ScoreViewController::ScoreViewController(QObject* scoreItem, QQmlEngine* engine, std::shared_ptr<Interface> player,
                                         std::shared_ptr<ShowRecordStore> store)
    : QmlController(scoreItem, engine)
    , player_(std::move(player))
    , store_(std::move(store))
{
    // With no item nothing is connected, so currentPageChanged_ is never called from the pane.
    if (scoreItem)
        connect(scoreItem, SIGNAL(pageChanged(int)), this, SLOT(currentPageChanged_(int)));
}

ScoreViewController::~ScoreViewController() = default;

void ScoreViewController::loadScore()
{
    // With no item nothing is read or published; Publish dereferences the item, so this check must
    // come first.
    if (!QmlObject())
        return;
    try {
        const std::optional<std::filesystem::path> file = FirstScoreFile(store_->CurrentShowFolder());
        if (!file) {
            qDebug().noquote() << "No .score file found.";
            pageUrls_.clear();
            Publish(pageUrls_);
            return;
        }
        // The record file supplies the two key blocks for the Twofish stream over the score file.
        const vemo_sec::AccessData keys = vemo_sec::ReadAccessData(store_->CurrentRecordFile());
        vemo_sec::TwoFishCipherStream package(*file, keys.block1, keys.block2);
        // The reader is a temporary, so its archive handles and buffered bytes go away as soon as
        // Read returns; only the URL list is kept.
        pageUrls_ = shows::ScorePageReader().Read(package.GetStream());
    } catch (const std::exception& error) {
        qWarning().noquote() << "Failed to read score package: " + QString::fromStdString(error.what());
        // Clearing drops the pages of an earlier load, and the Publish below then sends the empty
        // list.
        pageUrls_.clear();
    }
    Publish(pageUrls_);
}

void ScoreViewController::setCurrentPage(unsigned page)
{
    if (QObject* item = QmlObject())
        item->setProperty("currentIndex", static_cast<int>(page) - 1);
}

void ScoreViewController::currentPageChanged_(int page)
{
    try {
        // The player maps the 1-based page to a song number and a tick; a throw for a page it
        // cannot place is caught below.
        const auto [song, tick] = player_->LookupPage(static_cast<unsigned>(page));
        if (song == player_->GetCurrentSongNumber())
            player_->Seek(tick);
        else
            player_->LoadSongAtTime(song, tick);
    } catch (const std::exception&) {
        // A page the engine cannot place turns nothing.
    }
}

void ScoreViewController::Publish(const QStringList& pageUrls)
{
    QmlObject()->setProperty("imageListModel", QVariant::fromValue(pageUrls));
}

} // namespace vemo::qt

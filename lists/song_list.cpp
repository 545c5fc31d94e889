/*
 * Shows the engine's songs in a list model and ties the list view to the player. Choosing a row
 * loads its song, the view's attacca signal steps that song's state, and SelectSong moves the
 * highlight when a song is loaded elsewhere. The model keeps copies of each song's number, title
 * and attacca state, taken at construction. RefreshAttacca later overwrites the states by
 * position. The controller owns the model and uses `following` to tell its own writes to the view
 * from the user's choices.
 */
#include "lists/song_list.h"

#include <iostream>

namespace vemo::qt {

namespace {

enum SongRole { SongNumberRole = Qt::UserRole + 1, StatusRole, SongNameRole };

// States 0, 1 and 2 have texts. Any other value gives an empty QVariant, so the status role then
// shows nothing.
QVariant StatusText(UInt8 attacca)
{
    switch (attacca) {
    case 0:
        return QStringLiteral("plays");
    case 1:
        return QStringLiteral("continue");
    case 2:
        return QStringLiteral("x");
    default:
        return {};
    }
}

} // namespace

SongListModel::SongListModel(std::vector<SongListItem> rows)
    : rows(std::move(rows))
{
}

int SongListModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(rows.size());
}

QVariant SongListModel::data(const QModelIndex& index, int role) const
{
    // A row that RowAt does not find is treated like an invalid index and yields an empty value.
    const SongListItem* row = index.isValid() ? RowAt(rows, index.row()) : nullptr;
    if (row == nullptr)
        return {};
    switch (role) {
    case SongNumberRole:
        return QString::fromStdString(row->songNumber);
    case StatusRole:
        return StatusText(row->attacca);
    case SongNameRole:
        return QString::fromStdString(row->songName);
    default:
        return {};
    }
}

QHash<int, QByteArray> SongListModel::roleNames() const
{
    return {{SongNumberRole, "song_number"}, {StatusRole, "status"}, {SongNameRole, "song_name"}};
}

std::optional<UInt8> SongListModel::CycleAttacca(const std::string& songNumber)
{
    const int row = IndexOfSong(songNumber);
    // IndexOfSong reports an unknown number as the row count, which this test rejects.
    if (row >= rowCount()) {
        std::cerr << "Invalid index for attacca state change." << std::endl;
        return std::nullopt;
    }
    SongListItem& item = rows[static_cast<std::size_t>(row)];
    // The step wraps modulo 3, so 2 goes to 0; a stored 5 would also become 0.
    item.attacca = static_cast<UInt8>((item.attacca + 1) % 3);
    // An empty role list tells views that every role of the row may have changed.
    emit dataChanged(index(row), index(row), {});
    std::cout << "New state = " << StatusText(item.attacca).toString().toStdString() << std::endl;
    return item.attacca;
}

int SongListModel::IndexOfSong(const std::string& songNumber) const
{
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].songNumber == songNumber)
            return static_cast<int>(row);
    }
    // The row count serves as "not found", so callers never receive a negative row.
    return rowCount();
}

std::string SongListModel::SongNumberAt(int row) const
{
    return CopyOfRow(rows, row).songNumber;
}

void SongListModel::SetAttaccaStates(const std::vector<UInt8>& states)
{
    // States are matched by position. Extra states are ignored, and rows beyond a shorter list
    // keep their state.
    const std::size_t count = std::min(states.size(), rows.size());
    for (std::size_t row = 0; row < count; ++row) {
        if (rows[row].attacca == states[row])
            continue;
        rows[row].attacca = states[row];
        const QModelIndex changed = index(static_cast<int>(row));
        emit dataChanged(changed, changed, {});
    }
}

SongListController::SongListController(QObject* view, Interface* player)
    : ListController(view)
    , player(player)
{
    std::vector<SongListItem> rows;
    // Rows follow the order in which the engine lists its songs, each with its attacca state read
    // once here.
    for (const auto& [number, title] : player->GetSongNamesBySongNumber())
        rows.push_back({number, title, player->GetAttacca(number)});
    model = std::make_unique<SongListModel>(std::move(rows));
    AttachModel(model.get(), {{SIGNAL(currentItemChanged(int)), SLOT(CurrentItemChanged_(int))},
                              {SIGNAL(attaccaStateChanged(QString)), SLOT(AttaccaStateChanged_(QString))}});
}

SongListController::~SongListController() = default;

void SongListController::SelectSong(const std::string& songNumber)
{
    const int row = model->IndexOfSong(songNumber);
    // When the view already shows this row, nothing is written and no change signal comes back.
    if (row == CurrentIndex()) {
        std::cout << "Already at loaded song index" << std::endl;
        return;
    }
    // `following` is set around the write because the view may call CurrentItemChanged_ while
    // setProperty runs, and that call must not load a song.
    following = true;
    view->setProperty("currentIndex", row);
    following = false;
    std::cout << "Setting to New Index!" << std::endl;
}

void SongListController::RefreshAttacca()
{
    model->SetAttaccaStates(EngineAttaccaStates());
}

void SongListController::CurrentItemChanged_(int index)
{
    std::cout << "Index Changed: " << index << std::endl;
    // An index outside the rows, such as -1 from a cleared view, is ignored.
    if (following || index < 0 || index >= model->rowCount())
        return;
    const std::string number = model->SongNumberAt(index);
    Guard("Error Loading Song", "The song could not be loaded: ", [&] {
        // The song is loaded only when the engine has a different one current. Guard reports a
        // failed load under the given title and prefix.
        if (number != player->GetCurrentSongNumber())
            player->LoadSong(number);
    });
}

void SongListController::AttaccaStateChanged_(QString songNumber)
{
    const std::string number = songNumber.toStdString();
    // The signal is emitted only when the song had a row, and carries the new state.
    if (const std::optional<UInt8> state = model->CycleAttacca(number))
        emit AttaccaStateChanged(number, *state);
}

std::vector<UInt8> SongListController::EngineAttaccaStates() const
{
    std::vector<UInt8> states;
    // Uses the same listing as construction, so positions line up with the model's rows while the
    // engine's song list is unchanged.
    for (const auto& entry : player->GetSongNamesBySongNumber())
        states.push_back(player->GetAttacca(entry.first));
    return states;
}

} // namespace vemo::qt

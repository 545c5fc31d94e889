/*
 * Keeps the rows of one event-log list in a vector of change logs and answers the view's roles
 * from it. A second vector holds marks by file name, which decide the detail line and the service
 * flag. showRows() replaces the rows, sorted and without repeats, and resets the model only when
 * something listed differs; markStandings() replaces the marks and signals only the span that
 * changed. A row's mark is looked up by its file's name alone, so rows with an empty path, such as
 * the service versions filled by the manager, never carry one.
 */
#include "shows/changelog_list_model.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <unordered_map>

namespace vemo::qt {

int ChangelogListModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(rows_.size());
}

QVariant ChangelogListModel::data(const QModelIndex& index, int role) const
{
    // Rows outside 0..rowCount()-1 and unknown roles give an empty QVariant.
    if (index.row() < 0 || index.row() >= rowCount())
        return QVariant();
    switch (role) {
    case VersionRole:
        return versionText(index.row());
    case ModifiedRole:
        return modifiedText(index.row());
    case DetailRole:
        return detail(index.row());
    case DiffersFromServiceRole:
        return differsFromService(index.row());
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> ChangelogListModel::roleNames() const
{
    return {{VersionRole, "version"},
            {ModifiedRole, "modified"},
            {DetailRole, "detail"},
            {DiffersFromServiceRole, "differsFromService"}};
}

QString ChangelogListModel::versionText(int row) const
{
    // at() throws std::out_of_range for a bad row; data() checks the row before calling this.
    return QString::fromStdString(rows_.at(static_cast<std::size_t>(row)).version().GetAsString());
}

QString ChangelogListModel::detail(int row) const
{
    const CL::ChangeLog& log = rows_.at(static_cast<std::size_t>(row));
    const auto sameVersion = [&log](const CL::ChangeLog& other) { return other == log; };
    QStringList parts;
    // The file name is added only when more than one row compares equal to this one; a row without
    // a path never names a file.
    if (!log.filePath().empty() && std::count_if(rows_.begin(), rows_.end(), sameVersion) > 1)
        parts << QString::fromStdString(log.filePath().filename().string());
    const LineStanding mark = standing(row);
    if (mark == LineStanding::Lacking)
        parts << (parts.isEmpty() ? "Not" : "not") + QString(" on the service");
    if (mark == LineStanding::Clashing) {
        // Only the major version is used, so a 3.2 row reads "differs from the service's 3.0".
        // After a file name the word starts in lower case, giving "Show-3.2.logdata: differs from
        // the service's 3.0".
        parts << (parts.isEmpty() ? "Differs" : "differs") + QString(" from the service's %1.0")
                                                                  .arg(log.version().majorVersion);
    }
    return parts.join(": ");
}

LineStanding ChangelogListModel::standing(int row) const
{
    const std::filesystem::path& file = rows_.at(static_cast<std::size_t>(row)).filePath();
    if (file.empty())
        return LineStanding::Unknown;
    const std::string name = file.filename().string();
    // Takes the first mark with the row's file name, matching StandingsByName(), which also keeps
    // the first.
    const auto found = std::find_if(marked_.begin(), marked_.end(),
                                    [&](const LocalLogStanding& log) { return log.fileName == name; });
    return found == marked_.end() ? LineStanding::Unknown : found->standing;
}

bool ChangelogListModel::differsFromService(int row) const
{
    return NotTheCompanys(standing(row));
}

namespace {

// The mark of each file name that `marks` names: the first given for it.
std::unordered_map<std::string, LineStanding> StandingsByName(const std::vector<LocalLogStanding>& marks)
{
    std::unordered_map<std::string, LineStanding> byName;
    for (const LocalLogStanding& mark : marks)
        byName.emplace(mark.fileName, mark.standing);
    return byName;
}

// The mark a row of that file shows: Lacking, Clashing, or none (Unknown).
LineStanding ShownMark(const std::unordered_map<std::string, LineStanding>& byName, const std::string& fileName)
{
    const auto found = byName.find(fileName);
    // Marks that NotTheCompanys() rejects count as no mark, so a change between two such marks
    // signals nothing.
    if (found == byName.end() || !NotTheCompanys(found->second))
        return LineStanding::Unknown;
    return found->second;
}

} // namespace

void ChangelogListModel::markStandings(const std::vector<LocalLogStanding>& standings)
{
    const std::unordered_map<std::string, LineStanding> before = StandingsByName(marked_);
    const std::unordered_map<std::string, LineStanding> after = StandingsByName(standings);
    marked_ = standings;
    // Only the rows whose mark changed, and only the roles that show it.
    int first = -1;
    int last = -1;
    for (int row = 0; row < rowCount(); ++row) {
        const std::filesystem::path& file = rows_[static_cast<std::size_t>(row)].filePath();
        if (file.empty())
            continue;
        const std::string name = file.filename().string();
        // Only the mark a row shows is compared. A file going from Lacking to Clashing counts as a
        // change; one going from Unknown to unlisted doesn't.
        if (ShownMark(before, name) == ShownMark(after, name))
            continue;
        if (first < 0)
            first = row;
        last = row;
    }
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, 0), {DetailRole, DiffersFromServiceRole});
}

std::filesystem::path ChangelogListModel::filePath(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).filePath();
}

QString ChangelogListModel::modifiedText(int row) const
{
    const auto seconds = static_cast<qint64>(rows_.at(static_cast<std::size_t>(row)).modificationTime());
    // The stored time is seconds since the epoch and is shown in local time.
    return QDateTime::fromSecsSinceEpoch(seconds).toString("MMM dd yyyy hh:mm AP");
}

namespace {

// path == compares element by element, so "a//b" equals "a/b" even though their texts differ.
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // Paths of one listing are spelled alike: their texts settle most comparisons.
    return a.native() == b.native() || a == b;
}

bool ListedAs(const CL::ChangeLog& row, const CL::ChangeLog& log)
{
    // Two rows are one listing only when the logs compare equal and lie in the same file;
    // modification time plays no part here.
    return row == log && SamePath(row.filePath(), log.filePath());
}

bool ByVersionThenFile(const CL::ChangeLog& a, const CL::ChangeLog& b)
{
    // Equal versions fall back to the file name alone, so files with one name in different folders
    // tie here; ByVersionThenPath() breaks that tie.
    if (a.version() == b.version())
        return a.filePath().filename() < b.filePath().filename();
    return a.version() < b.version();
}

// The order of ByVersionThenFile, then of the whole path, so that the entries of one version and
// file stand together.
bool ByVersionThenPath(const CL::ChangeLog& a, const CL::ChangeLog& b)
{
    if (ByVersionThenFile(a, b))
        return true;
    if (ByVersionThenFile(b, a))
        return false;
    return a.filePath() < b.filePath();
}

} // namespace

void ChangelogListModel::notifyAllRowsChanged()
{
    if (rows_.empty())
        return;
    // An empty role list tells views that every role of these rows may have changed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {});
}

void ChangelogListModel::showRows(std::vector<CL::ChangeLog> rows)
{
    // The first entry of each version and file stays.
    std::vector<CL::ChangeLog> listed = std::move(rows);
    // stable_sort keeps equal entries in the order given, and the full-path tie-break puts every
    // copy of one version and file together. unique() then keeps the first given of each run.
    std::stable_sort(listed.begin(), listed.end(), ByVersionThenPath);
    listed.erase(std::unique(listed.begin(), listed.end(), ListedAs), listed.end());
    const auto same = [](const CL::ChangeLog& a, const CL::ChangeLog& b) {
        return ListedAs(a, b) && a.modificationTime() == b.modificationTime();
    };
    // The four-iterator equal() also compares lengths, and `same` also compares modification
    // times, so a newer time alone still resets the model.
    if (std::equal(rows_.begin(), rows_.end(), listed.begin(), listed.end(), same))
        return;
    beginResetModel();
    rows_ = std::move(listed);
    endResetModel();
}

} // namespace vemo::qt

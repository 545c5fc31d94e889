#include "shows/changelog_list_model.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace vemo::qt {

int ChangelogListModel::rowCount(const QModelIndex&) const
{
    return static_cast<int>(rows_.size());
}

QVariant ChangelogListModel::data(const QModelIndex& index, int role) const
{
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
    return QString::fromStdString(rows_.at(static_cast<std::size_t>(row)).version().GetAsString());
}

QString ChangelogListModel::detail(int row) const
{
    const CL::ChangeLog& log = rows_.at(static_cast<std::size_t>(row));
    const auto sameVersion = [&log](const CL::ChangeLog& other) { return other == log; };
    QStringList parts;
    if (!log.filePath().empty() && std::count_if(rows_.begin(), rows_.end(), sameVersion) > 1)
        parts << QString::fromStdString(log.filePath().filename().string());
    const LineStanding mark = standing(row);
    if (mark == LineStanding::Lacking)
        parts << (parts.isEmpty() ? "Not" : "not") + QString(" on the service");
    if (mark == LineStanding::Clashing) {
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
    const auto found = std::find_if(marked_.begin(), marked_.end(),
                                    [&](const LocalLogStanding& log) { return log.fileName == name; });
    return found == marked_.end() ? LineStanding::Unknown : found->standing;
}

bool ChangelogListModel::differsFromService(int row) const
{
    return NotTheCompanys(standing(row));
}

void ChangelogListModel::markStandings(const std::vector<LocalLogStanding>& standings)
{
    marked_ = standings;
    notifyAllRowsChanged();
}

std::filesystem::path ChangelogListModel::filePath(int row) const
{
    return rows_.at(static_cast<std::size_t>(row)).filePath();
}

QString ChangelogListModel::modifiedText(int row) const
{
    const auto seconds = static_cast<qint64>(rows_.at(static_cast<std::size_t>(row)).modificationTime());
    return QDateTime::fromSecsSinceEpoch(seconds).toString("MMM dd yyyy hh:mm AP");
}

namespace {

bool ListedAs(const CL::ChangeLog& row, const CL::ChangeLog& log)
{
    return row == log && row.filePath() == log.filePath();
}

bool ByVersionThenFile(const CL::ChangeLog& a, const CL::ChangeLog& b)
{
    if (a.version() == b.version())
        return a.filePath().filename() < b.filePath().filename();
    return a.version() < b.version();
}

} // namespace

void ChangelogListModel::addUnique(const CL::ChangeLog& log)
{
    if (std::any_of(rows_.begin(), rows_.end(), [&log](const CL::ChangeLog& row) { return ListedAs(row, log); }))
        return;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    rows_.push_back(log);
    endInsertRows();
}

void ChangelogListModel::clear()
{
    while (rowCount() > 0)
        removeRowAt(0);
}

void ChangelogListModel::removeRowAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void ChangelogListModel::notifyAllRowsChanged()
{
    if (rows_.empty())
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {});
}

void ChangelogListModel::sortByVersion()
{
    std::sort(rows_.begin(), rows_.end(), ByVersionThenFile);
}

void ChangelogListModel::showRows(std::vector<CL::ChangeLog> rows)
{
    std::vector<CL::ChangeLog> listed;
    listed.reserve(rows.size());
    for (CL::ChangeLog& log : rows) {
        if (std::none_of(listed.begin(), listed.end(), [&log](const CL::ChangeLog& row) { return ListedAs(row, log); }))
            listed.push_back(std::move(log));
    }
    std::sort(listed.begin(), listed.end(), ByVersionThenFile);
    const auto same = [](const CL::ChangeLog& a, const CL::ChangeLog& b) {
        return ListedAs(a, b) && a.modificationTime() == b.modificationTime();
    };
    if (std::equal(rows_.begin(), rows_.end(), listed.begin(), listed.end(), same))
        return;
    beginResetModel();
    rows_ = std::move(listed);
    endResetModel();
}

} // namespace vemo::qt

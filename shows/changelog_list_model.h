#pragma once

#include "shows/line_standing.h"

#include <vemo_core/change_log.h>

#include <QAbstractListModel>

#include <vector>

namespace vemo::qt {

// Event-log versions of one list of the "Event Log Manager": each row a version and its
// modification time, as the roles "version" and "modified", and a line under them, the role
// "detail" (empty for most rows). A version that several files of the show folder hold is listed
// once per file, the detail then naming the row's file in full; a local log the company lacks
// (LineStanding Lacking or Clashing) says so there too, and has the role "differsFromService".
class ChangelogListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { VersionRole = Qt::UserRole + 1, ModifiedRole, DetailRole, DiffersFromServiceRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row's version alone ("3.0").
    QString versionText(int row) const;
    // What the role "detail" shows: "Show-3.0.logdata" for one of several files of a version,
    // "Not on the service" or "Differs from the service's 3.0" (the X.0 of the row's version) for
    // a marked row, both with ": " between them.
    QString detail(int row) const;
    // Marks the rows of the files `standings` names (by file name) that the company lacks; rows of
    // other files lose their mark. Emits one change of the roles "detail" and "differsFromService"
    // over the rows whose mark changed; nothing when none did.
    void markStandings(const std::vector<LocalLogStanding>& standings);
    // The file the row lists; empty for a version of the web service.
    std::filesystem::path filePath(int row) const;
    // Local time as "MMM dd yyyy hh:mm AP" (English month, "AM"/"PM").
    QString modifiedText(int row) const;
    // Every row may have changed; nothing is emitted while there are no rows.
    void notifyAllRowsChanged();
    // Lists `rows` instead, each log of a version and file once (the first given), ascending by
    // version, then by file name: nothing is emitted when the same files, versions and times are
    // listed already, one reset otherwise, so that a listing costs the views the same with one
    // version or hundreds.
    void showRows(std::vector<CL::ChangeLog> rows);

private:
    bool differsFromService(int row) const;
    LineStanding standing(int row) const;

    std::vector<CL::ChangeLog> rows_;
    std::vector<LocalLogStanding> marked_;
};

} // namespace vemo::qt


#include "workbench/historylistmodel.h"

#include "app/datastore/db.h"
#include "app/ui/eradate.h"

#include <QSqlQuery>

HistoryListModel::HistoryListModel(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryListModel::refresh()
{
    beginResetModel();
    rows_.clear();
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select rowid, 伝票番号, 日付, 顧客名, 件名, チェック from w履歴リスト "
                                                    "order by rowid"));
    while (q.next()) {
        Row r;
        r.rowid = q.value(0).toLongLong();
        r.number = q.value(1);
        r.date = q.value(2);
        r.customer = q.value(3);
        r.subject = q.value(4);
        r.marked = BoolFromDb(q.value(5));
        rows_.push_back(std::move(r));
    }
    endResetModel();
}

void HistoryListModel::setDateFormat(const QString& format)
{
    dateFormat_ = format;
    if (!rows_.empty())
        emit dataChanged(index(0, 2), index(int(rows_.size()) - 1, 2));
}

void HistoryListModel::setCaptions(const QStringList& captions)
{
    captions_ = captions;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString HistoryListModel::numberText(int row) const
{
    if (row < 0 || row >= int(rows_.size()) || rows_[row].number.isNull())
        return QString();
    return rows_[row].number.toString();
}

bool HistoryListModel::isMarked(int row) const { return row >= 0 && row < int(rows_.size()) && rows_[row].marked; }

bool HistoryListModel::setMarked(int row, bool marked)
{
    if (row < 0 || row >= int(rows_.size()))
        return false;
    if (!SqlExec(WorkDb(), QStringLiteral("update w履歴リスト set チェック = ? where rowid = ?"),
                 {BoolToDb(marked), rows_[row].rowid}))
        return false;
    rows_[row].marked = marked;
    emit dataChanged(index(row, 0), index(row, 0));
    return true;
}

int HistoryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int HistoryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row& r = rows_[index.row()];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((index.column() <= 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(r.marked ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 1: return r.number.isNull() ? QVariant() : r.number;
    case 2: return r.date.isNull() ? QVariant() : QVariant(FormatDate(DateFromDb(r.date), dateFormat_));
    case 3: return r.customer.isNull() ? QVariant() : r.customer;
    case 4: return r.subject.isNull() ? QVariant() : r.subject;
    }
    return {};
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions_.size())
        return captions_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

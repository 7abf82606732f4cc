/*
 * Serves the work database's history list as a five-column table: check box, number, date,
 * customer and subject. refresh reads only the ordered rowids and sizes a block cache. row() fills
 * a whole block with one range query the first time any row in that block is asked for. data,
 * numberText and isMarked read through row(), and setMarked writes the flag to the database before
 * it updates the cache.
 */
#include "workbench/historylistmodel.h"

#include "app/datastore/db.h"
#include "app/ui/eradate.h"

#include <QSqlQuery>

HistoryListModel::HistoryListModel(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryListModel::refresh()
{
    beginResetModel();
    rowids_.clear();
    blocks_.clear();
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select rowid from w履歴リスト order by rowid"));
    while (q.next())
        rowids_.push_back(q.value(0).toLongLong());
    // Rounds up so a partial last block gets a slot: with a BlockSize of 100, 250 rows give 3
    // blocks, each empty until loaded.
    blocks_.resize((rowids_.size() + BlockSize - 1) / BlockSize);
    endResetModel();
}

const HistoryListModel::Row* HistoryListModel::row(int r) const
{
    if (r < 0 || r >= int(rowids_.size()))
        return nullptr;
    std::vector<Row>& block = blocks_[r / BlockSize];
    // The block is resized before the query, so it counts as loaded even if the query returns no
    // rows.
    if (block.empty()) {
        const int first = r / BlockSize * BlockSize;
        const int last = std::min(int(rowids_.size()), first + BlockSize) - 1;
        block.resize(last - first + 1);
        QSqlQuery q = SqlQuery(WorkDb(),
                               QStringLiteral("select rowid, 伝票番号, 日付, 顧客名, 件名, チェック from w履歴リスト "
                                              "where rowid between ? and ? order by rowid"),
                               {rowids_[first], rowids_[last]});
        // Walks the query results and rowids_ together, both ascending. A cached rowid that has no
        // row left keeps a default Row, and an id that is not in rowids_ is skipped.
        int i = first;
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            while (i <= last && rowids_[i] < id)
                ++i;
            if (i > last)
                break;
            if (rowids_[i] != id)
                continue;
            Row& row = block[i - first];
            row.number = q.value(1);
            row.date = q.value(2);
            row.customer = q.value(3);
            row.subject = q.value(4);
            row.marked = BoolFromDb(q.value(5));
        }
    }
    return &block[r % BlockSize];
}

void HistoryListModel::setDateFormat(const QString& format)
{
    dateFormat_ = format;
    // Only the date column depends on the format, so only column 2 repaints.
    if (!rowids_.empty())
        emit dataChanged(index(0, 2), index(int(rowids_.size()) - 1, 2));
}

void HistoryListModel::setCaptions(const QStringList& captions)
{
    captions_ = captions;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString HistoryListModel::numberText(int row) const
{
    const Row* r = this->row(row);
    return !r || r->number.isNull() ? QString() : r->number.toString();
}

bool HistoryListModel::isMarked(int row) const
{
    const Row* r = this->row(row);
    return r && r->marked;
}

bool HistoryListModel::setMarked(int row, bool marked)
{
    const Row* r = this->row(row);
    // The database is updated first; if that fails, the cache and the view stay unchanged.
    if (!r || !SqlExec(WorkDb(), QStringLiteral("update w履歴リスト set チェック = ? where rowid = ?"),
                       {BoolToDb(marked), rowids_[row]}))
        return false;
    // row() returns const pointers into this model's own cache, so the cast edits only the model's
    // cached copy.
    const_cast<Row*>(r)->marked = marked;
    emit dataChanged(index(row, 0), index(row, 0));
    return true;
}

int HistoryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rowids_.size()); }

int HistoryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant HistoryListModel::data(const QModelIndex& index, int role) const
{
    const Row* row = index.isValid() ? this->row(index.row()) : nullptr;
    if (!row)
        return {};
    const Row& r = *row;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((index.column() <= 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter));
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(r.marked ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 1: return r.number.isNull() ? QVariant() : r.number;
    // A null database value gives an empty cell instead of formatted text.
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
    // Sections beyond the captions fall back to the default header text.
    return QAbstractTableModel::headerData(section, orientation, role);
}

#pragma once
#include <QAbstractTableModel>
#include <QVariant>
#include <vector>

// Grid model over the work table w履歴リスト, keyed on its rowid. Columns:
// 0 チェック (a tick), 1 伝票番号, 2 日付, 3 顧客名, 4 件名. The mark is written
// through to the table at once.
class HistoryListModel : public QAbstractTableModel {
public:
    explicit HistoryListModel(QObject* parent = nullptr);

    // Reads the table again (the list's rows in their stored order).
    void refresh();
    // Display format of the date column ("yyyy/mm/dd" or "gee/mm/dd").
    void setDateFormat(const QString& format);
    // Column captions.
    void setCaptions(const QStringList& captions);

    // The 伝票番号 cell of a row as text ("" when empty or no such row).
    QString numberText(int row) const;
    bool isMarked(int row) const;
    // Writes the mark of a row into the table; false when that failed.
    bool setMarked(int row, bool marked);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        qint64 rowid = 0;
        QVariant number, date, customer, subject;
        bool marked = false;
    };
    std::vector<Row> rows_;
    QString dateFormat_ = QStringLiteral("yyyy/mm/dd");
    QStringList captions_;
};

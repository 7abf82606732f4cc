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
        QVariant number, date, customer, subject;
        bool marked = false;
    };
    // Rows are read in blocks as the grid shows them: a long list opens at once.
    static constexpr int BlockSize = 256;
    const Row* row(int r) const;
    std::vector<qint64> rowids_;
    mutable std::vector<std::vector<Row>> blocks_;
    QString dateFormat_ = QStringLiteral("yyyy/mm/dd");
    QStringList captions_;
};

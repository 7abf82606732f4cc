/*
 * Builds the modal postal search window and drives it. The search box or button runs the
 * dictionary search with a row limit, and the results table is refilled from found_. Choosing a
 * row, by button or double click, copies that entry into chosen_ and accepts the dialog. Table
 * rows index found_ directly, so choose must see the list that search last filled. Without an open
 * dictionary the search controls are disabled and the count label says so; the close button still
 * rejects.
 */
#include "postal/postaldialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Passed to the dictionary as the limit; the dictionary reports whether more rows matched, and the
// count label then shows the number as a lower bound.
constexpr int MaxRows = 1000;

QPushButton* Button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter belongs to the search box, never to a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
}  // namespace

PostalSearchDialog::PostalSearchDialog(const PostalDictionary* dictionary, QWidget* parent)
    : QDialog(parent), dictionary_(dictionary)
{
    setObjectName("FrmPostalSearch");
    setWindowTitle(QStringLiteral("郵便番号検索"));
    setModal(true);
    resize(560, 440);

    auto* prompt = new QLabel(QStringLiteral("郵便番号または住所"), this);
    txt検索 = new QLineEdit(this);
    txt検索->setObjectName("txt検索");
    txt検索->setPlaceholderText(QStringLiteral("例: 100-0001 / 千代田区 千代田"));
    cmd検索 = Button("cmd検索", QStringLiteral("検索"), this);
    Grid結果 = new QTableWidget(0, 2, this);
    Grid結果->setObjectName("Grid結果");
    Grid結果->setHorizontalHeaderLabels({QStringLiteral("郵便番号"), QStringLiteral("住所")});
    Grid結果->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid結果->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid結果->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid結果->verticalHeader()->hide();
    Grid結果->horizontalHeader()->setStretchLastSection(true);
    Grid結果->setColumnWidth(0, 90);
    lbl件数 = new QLabel(this);
    lbl件数->setObjectName("lbl件数");
    cmd選択 = Button("cmd選択", QStringLiteral("選択"), this);
    cmd閉じる = Button("cmd閉じる", QStringLiteral("閉じる"), this);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(prompt);
    searchRow->addWidget(txt検索, 1);
    searchRow->addWidget(cmd検索);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(lbl件数, 1);
    buttonRow->addWidget(cmd選択);
    buttonRow->addWidget(cmd閉じる);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(Grid結果, 1);
    layout->addLayout(buttonRow);

    // The buttons are never auto-default, so Enter in the box reaches only this slot and searches
    // what is typed.
    connect(txt検索, &QLineEdit::returnPressed, this, [this] { search(txt検索->text()); });
    connect(cmd検索, &QPushButton::clicked, this, [this] { search(txt検索->text()); });
    // currentRow is -1 when nothing is listed, and choose refuses that.
    connect(cmd選択, &QPushButton::clicked, this, [this] { choose(Grid結果->currentRow()); });
    connect(Grid結果, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { choose(row); });
    connect(cmd閉じる, &QPushButton::clicked, this, &QDialog::reject);

    // A null or closed dictionary leaves only the table and the close button usable; search also
    // checks dictionary_ for null and then lists nothing.
    if (!dictionary_ || !dictionary_->isOpen()) {
        lbl件数->setText(QStringLiteral("郵便番号辞書を開けません"));
        txt検索->setEnabled(false);
        cmd検索->setEnabled(false);
        cmd選択->setEnabled(false);
    }
    txt検索->setFocus();
}

void PostalSearchDialog::search(const QString& text)
{
    bool more = false;
    found_ = dictionary_ ? dictionary_->search(text, MaxRows, &more) : QList<PostalEntry>();
    // Setting the count to zero first drops the items of the previous search before the new rows
    // are made.
    Grid結果->setRowCount(0);
    Grid結果->setRowCount(found_.size());
    for (int row = 0; row < found_.size(); ++row) {
        Grid結果->setItem(row, 0, new QTableWidgetItem(ShownPostalCode(found_[row].code)));
        Grid結果->setItem(row, 1, new QTableWidgetItem(found_[row].address()));
    }
    if (found_.isEmpty())
        lbl件数->setText(QStringLiteral("該当なし"));
    else
        lbl件数->setText(more ? QStringLiteral("%1件以上（条件を絞ってください）").arg(found_.size())
                              : QStringLiteral("%1件").arg(found_.size()));
    // Making the first row current lets the choose button take a result without a click.
    if (!found_.isEmpty())
        Grid結果->setCurrentCell(0, 0);
}

bool PostalSearchDialog::choose(int row)
{
    // Covers -1 from an empty table; chosen_ keeps its earlier value and the dialog stays open.
    if (row < 0 || row >= found_.size())
        return false;
    chosen_ = found_[row];
    accept();
    return true;
}

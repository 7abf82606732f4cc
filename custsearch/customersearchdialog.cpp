/*
 * Builds the fixed-size customer lookup dialog, laid out in twips, around a CustomerSearchStore
 * that it owns for the data file. A pad button runs a prefix search on its kana, and 検索 runs the
 * free search on the four boxes. Both results pass through fillGrid into the two-column grid.
 * Double-clicking a row or pressing 選択 stores the current row's name in chosen_, sets hasChoice_
 * and accepts; 閉じる and Esc reject.
 */
#include "custsearch/customersearchdialog.h"

#include "app/ui/controls.h"
#include "app/ui/geometry.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTableWidget>

namespace {
// A raised panel frame that groups controls; each part of the dialog sits inside one.
QFrame* Group(QWidget* parent, const QRect& place)
{
    auto* f = new QFrame(parent);
    f->setGeometry(place);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* b = MakeControl<QPushButton>(parent, name, place);
    b->setText(text);
    // Enter presses no button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Each box gets its own group frame, which holds the caption label and the line edit. The label
// sits at labelAt inside the group, and the edit sits at boxLeft, 75 twips down, boxWidth wide.
// Only the line edit is returned.
QLineEdit* Box(QWidget* parent, const QRect& group, const QString& name, const QString& label, QPoint labelAt,
               int boxLeft, int boxWidth)
{
    QFrame* g = Group(parent, group);
    auto* l = new QLabel(label, g);
    l->setGeometry(TwipRect(labelAt.x(), labelAt.y(), 1005, 285));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, BgrColor(0x394927));
    l->setPalette(p);
    return MakeControl<QLineEdit>(g, name, TwipRect(boxLeft, 75, boxWidth, 345));
}
}  // namespace

// Fifty captions in ten rows of five, in reading order; the last is an ideographic space for the
// blank key. Caption i belongs to button cmd50(i). The list is built once, on first use.
const QStringList& CustomerSearchDialog::PadCaptions()
{
    static const QStringList captions = [] {
        const QString rows = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"
                                            "まみむめもやいゆえよらりるれろわゐゑを　");
        QStringList list;
        for (QChar c : rows)
            list << QString(c);
        return list;
    }();
    return captions;
}

CustomerSearchDialog::CustomerSearchDialog(const QString& dataFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      store_(std::make_unique<CustomerSearchStore>(dataFile))
{
    setObjectName("FrmKokyakuMarv");
    setWindowTitle(QStringLiteral("顧客参照"));
    setModal(true);
    setFixedSize(TwipRect(0, 0, 7125, 6690).size());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(12);
    setFont(f);

    QFrame* body = Group(this, TwipRect(0, 0, 7125, 6690));

    QFrame* pad = Group(body, TwipRect(120, 120, 2385, 4335));
    // Button i goes to row i / 5 and column i % 5, with steps of 450 twips across and 420 down.
    // For i = 7 that is row 1, column 2, placed at 960, 480.
    for (int i = 0; i < 50; ++i) {
        const int row = i / 5, column = i % 5;
        QPushButton* b = Button(pad, QStringLiteral("cmd50(%1)").arg(i), PadCaptions().at(i),
                                TwipRect(60 + 450 * column, 60 + 420 * row, 435, row == 8 ? 405 : 410));
        b->setProperty("index", i);
        // The kana comes from the button's text, so the caption is the search key. The store's
        // tables have no forms for ゐ or the blank.
        connect(b, &QPushButton::clicked, this, [this, b] { ReadSansyo(b->text()); });
        cmd50 << b;
    }

    QFrame* gridGroup = Group(body, TwipRect(2580, 120, 4395, 5355));
    // Rows are selected whole, one at a time, and cells are never edited, so the current row is
    // what Select顧客名 reads.
    Grid参照 = MakeControl<QTableWidget>(gridGroup, "Grid参照", TwipRect(60, 75, 4245, 5205));
    Grid参照->setColumnCount(2);
    Grid参照->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("住所1")});
    Grid参照->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid参照->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid参照->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid参照->setWordWrap(false);
    Grid参照->verticalHeader()->setDefaultSectionSize(22);
    Grid参照->horizontalHeader()->setStretchLastSection(true);
    Grid参照->setColumnWidth(0, 120);
    connect(Grid参照, &QTableWidget::cellDoubleClicked, this, [this] { Select顧客名(); });

    // A busy notice laid over the grid. It stays hidden until a kana search runs.
    Msg検索中 = Group(body, TwipRect(3720, 2010, 2160, 435));
    Msg検索中->setObjectName("Msg検索中");
    Msg検索中->setAutoFillBackground(true);
    Msg検索中->setPalette(white);
    {
        auto* l = new QLabel(QStringLiteral("検索中です･･･"), Msg検索中);
        l->setGeometry(TwipRect(420, 90, 1605, 285));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, BgrColor(0x404000));
        l->setPalette(p);
    }
    Msg検索中->hide();

    QFrame* commands = Group(body, TwipRect(120, 4500, 2385, 975));
    cmd閉じる = Button(commands, "cmd閉じる", QStringLiteral("閉じる"), TwipRect(60, 60, 735, 855));
    cmd選択 = Button(commands, "cmd選択", QStringLiteral("選択"), TwipRect(840, 60, 675, 855));
    cmd検索 = Button(commands, "cmd検索", QStringLiteral("検索"), TwipRect(1560, 60, 735, 855));

    txt電話番号 = Box(body, TwipRect(120, 5520, 2580, 495), "txt電話番号", QStringLiteral("電話番号"), {120, 120}, 1140, 1350);
    txtかな = Box(body, TwipRect(120, 6060, 2580, 495), "txtかな", QStringLiteral("ふりがな"), {90, 150}, 1140, 1350);
    txt顧客名 = Box(body, TwipRect(2760, 5520, 3420, 495), "txt顧客名", QStringLiteral("顧客名"), {120, 120}, 990, 2340);
    txt住所1 = Box(body, TwipRect(2760, 6060, 3420, 495), "txt住所1", QStringLiteral("住 　所"), {90, 150}, 990, 2340);
    cmdクリア = Button(body, "cmdクリア", QStringLiteral("クリア"), TwipRect(6240, 5520, 735, 1035));

    // Raised above the grid only while a kana search runs.
    Msg検索中->raise();

    // Tab goes through the four boxes, then the grid, then all fifty pad buttons in index order,
    // then the command buttons.
    QList<QWidget*> order{txt電話番号, txtかな, txt顧客名, txt住所1, Grid参照};
    for (QPushButton* b : cmd50)
        order << b;
    order << cmd閉じる << cmd選択 << cmd検索 << cmdクリア;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(cmd閉じる, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmd選択, &QPushButton::clicked, this, [this] { Select顧客名(); });
    connect(cmd検索, &QPushButton::clicked, this, [this] { Exec顧客検索(); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] { txt電話番号->setFocus(Qt::OtherFocusReason); });

    txt電話番号->setFocus(Qt::OtherFocusReason);
}

CustomerSearchDialog::~CustomerSearchDialog() = default;

void CustomerSearchDialog::keyPressEvent(QKeyEvent* event)
{
    // Esc closes wherever the focus is; Enter does nothing.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Accepting Enter keeps it away from QDialog's own key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The store's query runs on the GUI thread. The notice is therefore painted before the query and
// hidden after the grid is filled.
void CustomerSearchDialog::ReadSansyo(const QString& kana)
{
    Msg検索中->show();
    Msg検索中->repaint();  // paints the notice without taking user input
    fillGrid(store_->ReadSansyo(kana));
    Msg検索中->hide();
}

void CustomerSearchDialog::Exec顧客検索()
{
    // The values are given in the order of CustomerCriteria's members: phone, kana, name, address.
    // Reordering those members would send a box's text to another condition.
    fillGrid(store_->Exec顧客検索({txt電話番号->text(), txtかな->text(), txt顧客名->text(), txt住所1->text()}));
}

void CustomerSearchDialog::fillGrid(const QList<CustomerRow>& rows)
{
    // clearContents deletes the old items but keeps the header labels.
    Grid参照->clearContents();
    // The list always ends with one empty row.
    Grid参照->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        Grid参照->setItem(r, 0, new QTableWidgetItem(rows[r].name.toString()));
        // The customer block is several lines; the cell shows them on one.
        Grid参照->setItem(r, 1, new QTableWidgetItem(rows[r].info.toString().replace("\r\n", " ").replace('\n', ' ')));
        // A tip reads markup; the stored block is shown as it stands.
        Grid参照->item(r, 1)->setToolTip(
            Qt::convertFromPlainText(rows[r].info.toString().replace("\r\n", "\n"), Qt::WhiteSpacePre));
    }
    // Makes the first row current, so 選択 right after a search takes the first result, or the empty
    // row when nothing was found.
    Grid参照->setCurrentCell(0, 0);
}

void CustomerSearchDialog::Select顧客名()
{
    const int row = Grid参照->currentRow();
    // With no current row, or on the empty last row where no item exists, the choice becomes an
    // empty string.
    const QTableWidgetItem* cell = row >= 0 ? Grid参照->item(row, 0) : nullptr;
    chosen_ = cell ? cell->text() : QString("");
    // chosen_ ends up as an empty, non-null string whenever there is no name.
    if (chosen_.isNull())
        chosen_ = QString("");
    // hasChoice_ is set even when the chosen name is empty.
    hasChoice_ = true;
    accept();
}

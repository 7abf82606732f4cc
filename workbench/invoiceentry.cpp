// Behaviour of the invoice page: header and customer fields, the detail grid,
// totals and tax, subtotal lines and the line moves.
#include "workbench/invoicepage.h"

#include <functional>

#include "app/components.h"
#include "app/datastore/db.h"
#include "app/datastore/paths.h"
#include "app/helpers.h"
#include "app/messages/msg.h"
#include "app/services.h"
#include "app/ui/geometry.h"
#include "masters/masterstore.h"
#include "workbench/eventhook.h"
#include "workbench/historypage.h"
#include "workbench/invoicenumber.h"
#include "workbench/invoicestore.h"
#include "workbench/linedelegate.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/totals.h"
#include "workbench/unstoredwork.h"
#include "workbench/workbenchstate.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {
// What an invoice's figures stand on: the amounts, non-taxable marks and
// subtotal lines of its lines, its tax class, the tax rounding and the tax
// rate of its date. Nothing else changes a figure.
struct FiguresGround {
    FiguresBasis lines;
    QString taxClass;
    QString rounding;
    int rate = -1;
    bool operator==(const FiguresGround&) const = default;
};
// The figures an invoice was read with.
struct ReadFigures {
    std::optional<qint64> 税抜計;
    std::optional<qint64> 消費税;
    std::optional<qint64> 合計;
    std::vector<std::optional<qint64>> subtotals;  // of its subtotal lines, in line order
};
}  // namespace

struct InvoicePage::EntryState : QObject {
    explicit EntryState(QObject* parent) : QObject(parent) {}
    LinesModel* model = nullptr;
    LineDelegate* delegate = nullptr;
    CustomerLookupRecord customer;
    // What the figures shown stand on: the last totals run, or the invoice
    // as it was read or cleared. A refused choice goes back to it.
    FiguresGround last;
    QDate lastDate;
    // A stored invoice as it was read: what its figures stood on then, and
    // the figures. While the page stands on that ground they are the ones
    // shown, printed and stored; a change of it computes them.
    std::optional<FiguresGround> readGround;
    ReadFigures readFigures;
    // The line rounding the lines' amounts were computed with (the decimals
    // are the model's).
    QString lineRounding;
    // A typed number the grid refused: its cell is open again with the text,
    // and the page's commands wait until it is corrected or dropped.
    bool cellRefused = false;
    QPoint refusedCell;  // (row, column)
    // The refused cell opens again once its page is shown.
    bool reopenOnShow = false;
    // The page as it was cleared, read or stored: what typing changes.
    bool kept = false;
    QStringList keptHeader;
    EntryLines keptLines;
};

namespace {

// Whether the product master holds a product of the name (as its key
// compares): a hand-over whose cut name it holds is told as a clash.
bool StoredProductNamed(const QString& name) { return !ProductNamedAlready(name, QString(), false).isEmpty(); }

void Warn(const QString& text) { ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), text); }

// From inside a cell commit: a box shown there would take the focus from the
// editor while it is being committed and commit it a second time.
void WarnLater(const QString& text)
{
    QTimer::singleShot(0, qApp, [text] { Warn(text); });
}

bool IsKey(QEvent* e, std::initializer_list<int> keys)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    for (int key : keys)
        if (k == key)
            return true;
    return false;
}

bool IsEnter(QEvent* e) { return IsKey(e, {Qt::Key_Return, Qt::Key_Enter}); }

const QString TotalsLimitMessage =
    QStringLiteral("税抜計・消費税・合計が 9,999,999,999 円を超えるため、この変更はできません。");

// The tax rounding shown on the settings page counts, saved or not.
QString TaxRoundingShown(InvoicePage& page)
{
    MainWindow* main = page.mainWindow();
    return main && main->settings ? main->settings->cmb税端数->text() : QString();
}

QDate InvoiceDate(InvoicePage& page)
{
    if (!page.dt日付->isNull())
        return page.dt日付->date();
    return Services().today ? Services().today() : QDate::currentDate();
}

// What the figures of these lines stand on under the page's class, tax
// rounding and date.
FiguresGround GroundOf(InvoicePage& page, const EntryLines& lines)
{
    return {FiguresBasisOf(lines), page.cmb顧客税区分->text(), TaxRoundingShown(page),
            TaxRatePercent(InvoiceDate(page))};
}

// Notes what the figures shown stand on.
void NoteFiguresGround(InvoicePage& page, const EntryLines& lines)
{
    InvoicePage::EntryState& e = *page.entry_;
    e.last = GroundOf(page, lines);
    e.lastDate = page.dt日付->date();
}

// Whether these lines under the page's class, rounding and date stand on
// another ground than the figures shown: only then can a figure change.
bool GroundChanges(InvoicePage& page, const EntryLines& lines) { return GroundOf(page, lines) != page.entry_->last; }

std::optional<qint64> BoxYen(const NumberBox* box)
{
    if (box->isNull())
        return std::nullopt;
    return qint64(std::llround(box->value().toDouble()));
}

// The figures of these lines under the page's class, rounding and date: an
// invoice read back keeps those it was stored with while they stand on what
// they were read under; any other ground computes them.
InvoiceTotals FiguresFor(InvoicePage& page, const EntryLines& lines)
{
    InvoiceTotals t = ComputeTotals(lines, page.cmb顧客税区分->text(), TaxRoundingShown(page), InvoiceDate(page));
    const InvoicePage::EntryState& e = *page.entry_;
    if (!e.readGround || *e.readGround != GroundOf(page, lines))
        return t;
    const ReadFigures& read = e.readFigures;
    t.税抜計 = read.税抜計;
    t.消費税 = read.消費税;
    t.合計 = read.合計;
    // The same ground has the same subtotal lines.
    size_t k = 0;
    for (size_t i = 0; i < lines.size() && k < read.subtotals.size(); ++i)
        if (lines[i].小計)
            t.amounts[i] = read.subtotals[k++];
    t.overLimit = FiguresBeyondLimit(t);
    return t;
}

// Whether a change that leads to these lines under the page's class, rounding
// and date may be taken: its figures stay within the limit, or the figures
// shown were beyond it already (only a stored invoice read back can be), so
// the change does not take them there.
bool TotalsFit(InvoicePage& page, const EntryLines& lines)
{
    if (!FiguresFor(page, lines).overLimit)
        return true;
    const InvoicePage::EntryState& e = *page.entry_;
    return ComputeTotals(e.model->lines(), e.last.taxClass, e.last.rounding,
                         e.lastDate.isValid() ? e.lastDate : InvoiceDate(page))
        .overLimit;
}

// Whether the totals stay within the limit with row replaced by line.
bool LineFits(InvoicePage& page, int row, const EntryLine& line)
{
    EntryLines lines = page.linesModel()->lines();
    if (row < 0 || row >= int(lines.size()))
        return true;
    lines[row] = line;
    return TotalsFit(page, lines);
}

// Opens the refused cell again with what was typed. A grid whose page was
// switched away meanwhile waits until the page is back.
void ReopenRefusedCell(InvoicePage& page)
{
    InvoicePage::EntryState& e = *page.entry_;
    QTableView* grid = page.Grid明細;
    e.reopenOnShow = false;
    if (!e.cellRefused || !grid->model())
        return;
    if (!grid->isVisible()) {
        e.reopenOnShow = true;
        return;
    }
    const QModelIndex cell = grid->model()->index(e.refusedCell.x(), e.refusedCell.y());
    grid->setCurrentIndex(cell);
    grid->setFocus(Qt::OtherFocusReason);
    grid->edit(cell);
}

// Rewrites w明細 from lines; tells the user what failed.
bool StoreLines(const EntryLines& lines, const QString& what)
{
    QString error;
    if (WriteLines(lines, &error))
        return true;
    Warn(what + QStringLiteral("できませんでした。明細行は元のままです。"));
    return false;
}

// What the page holds of an invoice beside its number and lines, as the user
// sees it: a date or amount box that still shows a typed text counts with it.
// The figures count too: a rounding chosen while it is open changes them alone.
QStringList HeaderState(InvoicePage& page)
{
    const DateBox* date = page.dt日付;
    const QString dateText =
        date->showsValue() ? date->date().toString(Qt::ISODate) : QStringLiteral("typed ") + date->text();
    const NumberBox* billed = page.num請求金額;
    const QString billedText =
        billed->showsValue() ? billed->displayText(billed->value()) : QStringLiteral("typed ") + billed->text();
    QStringList state{page.cmb顧客名->currentText(), page.txt顧客情報->toPlainText(), page.cmb敬称->currentText(),
                      page.txt件名->text(),          page.txtメモ->text(),          page.cmb顧客税区分->text(),
                      dateText,                      billedText};
    for (const NumberBox* box : {page.num税抜計, page.num消費税, page.num合計})
        state << (box->isNull() ? QString() : box->displayText(box->value()));
    return state;
}

// The cell editor open in a grid, if any.
QWidget* OpenEditor(QTableView* grid)
{
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != grid->viewport())
        w = w->parentWidget();
    if (w)
        return w;
    // One left open while another window had the focus, or on a page
    // switched away (a closed one is hidden until it goes).
    for (QWidget* c : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(grid->viewport()) && c->property("editRow").isValid())
            return c;
    return nullptr;
}

}  // namespace

LinesModel* InvoicePage::linesModel()
{
    if (!entry_) {
        entry_ = new EntryState(this);
        entry_->model = new LinesModel(entry_);
        entry_->delegate = new LineDelegate(entry_);
        // The lines start under the settings in effect.
        entry_->model->setDecimals(QuantityDecimals(g小数), PriceDecimals(g小数));
        entry_->delegate->setPriceDecimals(PriceDecimals(g小数));
        entry_->lineRounding = g行端数;
        setupGridEntry();
        setupHeaderEntry();
        entry_->model->refresh();
    }
    return entry_->model;
}

// The grid over w明細: edits, drop-downs, Enter and Tab, the input method.
void InvoicePage::setupGridEntry()
{
    LinesModel* model = entry_->model;
    LineDelegate* delegate = entry_->delegate;
    model->setEditHandler([this](int row, int column, const QString& text) {
        LinesModel* m = entry_->model;
        EntryLine line = m->line(row);
        CellEditSettings s{g行端数, m->quantityDecimals(), m->priceDecimals()};
        const CellEditResult r = ApplyCellEdit(line, column, text, s, SeekProduct);
        // A refused or out-of-range entry keeps the cursor in its cell.
        auto stay = [this, row, column] {
            Grid明細->setProperty("stayInColumn", true);
            QPointer<QTableView> grid = Grid明細;
            QTimer::singleShot(0, this, [grid, row, column] {
                if (!grid || !grid->model())
                    return;
                grid->setCurrentIndex(grid->model()->index(row, column));
                grid->setProperty("stayInColumn", false);
            });
        };
        // A refused entry is told, and its cell opens again with what was
        // typed, to be corrected there; the page's commands wait for it.
        auto refuseTyped = [&](const QString& message) {
            if (!message.isEmpty())
                WarnLater(message);
            entry_->cellRefused = true;
            entry_->refusedCell = {row, column};
            entry_->delegate->keepTyped(row, column, text);
            stay();
            QTimer::singleShot(0, this, [this] { ReopenRefusedCell(*this); });
            return false;
        };
        if (!r.accepted && r.keepTyped)
            return refuseTyped(r.message);
        if (!r.message.isEmpty())
            WarnLater(r.message);
        if (!r.accepted) {
            stay();
            return false;
        }
        entry_->cellRefused = false;
        if (!LineFits(*this, row, line))
            return refuseTyped(TotalsLimitMessage);
        // A full disk, say: nothing of the typing is lost.
        if (QString error; !m->setLine(row, line, &error))
            return refuseTyped(QStringLiteral("明細行を書き込めませんでした。入力した値はセルに残っています。\n%1").arg(error));
        if (r.linesChanged)
            g明細変更 = true;
        if (!r.unitToRegister.isEmpty() && RegisterCodeName(QStringLiteral("単位"), r.unitToRegister))
            Read単位();
        if (r.stayInColumn)
            stay();
        Calc明細();
        return true;
    });
    delegate->onPick = [this](int row, const PickedProduct& pick) {
        LinesModel* m = entry_->model;
        EntryLine line = m->line(row);
        CellEditSettings s{g行端数, m->quantityDecimals(), m->priceDecimals()};
        const CellEditResult r = ApplyProductPick(line, pick, s, StoredProductNamed);
        if (!r.message.isEmpty())
            WarnLater(r.message);
        if (!r.accepted)
            return;
        if (!LineFits(*this, row, line)) {
            WarnLater(TotalsLimitMessage);
            return;
        }
        if (!m->setLine(row, line))
            return;
        if (r.linesChanged)
            g明細変更 = true;
        // A pick can change the non-taxable flag alone: the tax follows it.
        Calc明細();
        // The editor is closed: the next key goes to 数量, as after the product window's hand-over.
        Grid明細->setFocus();
        Grid明細->setCurrentIndex(m->index(row, Col数量));
    };
    delegate->onEnter = [this](int row, int column) {
        if (Grid明細->property("stayInColumn").toBool()) {
            Grid明細->setProperty("stayInColumn", false);
            return;
        }
        int nextRow = row;
        int nextColumn = column + 1;
        if (column >= Col金額) {
            nextRow = qMin(row + 1, LineCount - 1);
            nextColumn = Col品名;
        }
        Grid明細->setCurrentIndex(entry_->model->index(nextRow, nextColumn));
        Grid明細->setFocus();
    };

    // Tab in a cell editor commits it and leaves the grid, as outside an editor.
    delegate->onTab = [this](bool forward) { TabFrom(Grid明細, forward); };
    // The tax rate follows the date: a date of another rate recomputes the
    // totals, an edit of the lines, so the billed amount follows. A date of
    // the same rate changes no figure.
    connect(dt日付, &DateBox::dateEdited, this, [this] {
        const QDate d = dt日付->date();
        if (!d.isValid() || !GroundChanges(*this, entry_->model->lines()))
            return;
        if (!TotalsFit(*this, entry_->model->lines())) {
            // Also from the box's focus loss: the message must not take the focus there.
            WarnLater(TotalsLimitMessage);
            dt日付->setDate(entry_->lastDate);
            return;
        }
        if (HasAmounts(entry_->model->lines()))
            g明細変更 = true;
        Calc明細();
    });
    // The invoice's tax class and the tax rounding apply at once; a choice
    // beyond the limit goes back to what the totals were computed with.
    // Another class is an edit of the lines: the billed amount follows.
    auto applyChoice = [this](PickCombo* box, QString FiguresGround::*last) {
        connect(box, &QComboBox::activated, this, [this, box, last] {
            // The same choice again changes nothing: a stored invoice keeps
            // its figures.
            if (box->text() == entry_->last.*last)
                return;
            if (!TotalsFit(*this, entry_->model->lines())) {
                Warn(TotalsLimitMessage);
                box->setText(entry_->last.*last);
                return;
            }
            if (box == cmb顧客税区分 && HasAmounts(entry_->model->lines()))
                g明細変更 = true;
            // A rounding alone changes figures shown; a cleared page has none.
            if (box == cmb顧客税区分 || !num税抜計->isNull())
                Calc明細();
        });
    };
    applyChoice(cmb顧客税区分, &FiguresGround::taxClass);
    if (main_ && main_->settings) {
        applyChoice(main_->settings->cmb税端数, &FiguresGround::rounding);
        // The rounding and decimals the program puts in effect apply at once too.
        connect(main_->settings, &SettingsPage::inEffectChanged, this, [this] { FollowSettings(); });
    }

    // Escape drops the refused text with the editor.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
        if (hint == QAbstractItemDelegate::RevertModelCache)
            entry_->cellRefused = false;
    });
    // Back on the page, a cell refused while it was switched away opens again.
    new EventHook(Grid明細, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::Show && entry_->reopenOnShow)
            QTimer::singleShot(0, this, [this] { ReopenRefusedCell(*this); });
        return false;
    });
    Grid明細->setModel(model);
    Grid明細->setItemDelegate(delegate);
    Grid明細->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    Grid明細->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid明細->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid明細->setTabKeyNavigation(false);
    Grid明細->verticalHeader()->hide();
    // Twelve lines in view, as the page was drawn for.
    Grid明細->verticalHeader()->setMinimumSectionSize(Twip(270));
    Grid明細->verticalHeader()->setDefaultSectionSize(Twip(300));
    Grid明細->horizontalHeader()->setSectionsMovable(false);
    Grid明細->setWordWrap(false);

    // Enter outside an editor: next column, from 金額 to 品名 of the next line.
    new EventHook(Grid明細, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::FocusIn)
            SetImeOpen(Grid明細, Grid明細->currentIndex().column() == Col品名 ||
                                     Grid明細->currentIndex().column() == Col単位);
        if (!IsEnter(e) || OpenEditor(Grid明細))
            return false;
        const QModelIndex cur = Grid明細->currentIndex();
        if (!cur.isValid())
            return false;
        Grid明細->setProperty("stayInColumn", false);
        entry_->delegate->onEnter(cur.row(), cur.column());
        return true;
    });
    connect(Grid明細->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) {
                SetImeOpen(Grid明細, cur.column() == Col品名 || cur.column() == Col単位);
            });
}

// Header fields and the page's buttons.
void InvoicePage::setupHeaderEntry()
{
    // Header fields: Enter, Down and Up move the focus.
    auto move = [](QWidget* w, QWidget* onEnter, QWidget* onDown, QWidget* onUp) {
        new EventHook(w, [onEnter, onDown, onUp](QObject*, QEvent* e) {
            QWidget* target = IsEnter(e)                    ? onEnter
                              : IsKey(e, {Qt::Key_Down})    ? onDown
                              : IsKey(e, {Qt::Key_Up})      ? onUp
                                                            : nullptr;
            if (!target)
                return false;
            target->setFocus(Qt::TabFocusReason);
            return true;
        });
    };
    // The address block is a plain text box for Tab as well: Tab moves on.
    txt顧客情報->setTabChangesFocus(true);
    move(txtNo, dt日付, nullptr, nullptr);
    move(dt日付, txt顧客情報, txt顧客情報, txtNo);
    move(cmb顧客名, cmb敬称, cmb敬称, txt顧客情報);
    move(cmb敬称, txt件名, txt件名, cmb顧客名);
    new EventHook(txt件名, [this](QObject*, QEvent* e) {
        if (IsKey(e, {Qt::Key_Up})) {
            cmb敬称->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (!IsEnter(e) && !IsKey(e, {Qt::Key_Down}))
            return false;
        const int row = qMax(0, Grid明細->currentIndex().row());
        Grid明細->setCurrentIndex(entry_->model->index(row, Col品名));
        Grid明細->setFocus(Qt::TabFocusReason);
        return true;
    });
    // Only a name the user changed (typed, picked, handed over) is looked up:
    // a visit keeps the address block and honorific the page shows.
    new ChangeOnLeave(cmb顧客名, [this] { Seek顧客情報(); });

    connect(cmdクリア, &QPushButton::clicked, this, [this] {
        CommitGridEdit();
        if (!MayDropUnstoredWork(this, false, QStringLiteral("クリアします")))
            return;
        Clear請求書(true);
        txtNo->setFocus();
    });
    connect(cmd顧客参照, &QPushButton::clicked, this, [this] {
        CommitGridEdit();
        // No component installed: nothing happens but the focus.
        const std::optional<QString> name = RunCustomerSearch(DataFilePath);
        if (name && !name->isEmpty()) {
            cmb顧客名->setEditText(*name);
            if (ChangeOnLeave* typed = ChangeOnLeave::of(cmb顧客名))
                typed->markChanged();
        }
        cmb顧客名->setFocus(Qt::OtherFocusReason);
    });
    connect(cmd郵便, &QPushButton::clicked, this, [this] {
        CommitGridEdit();
        PostalResult found;
        if (!RunPostalSearch(window(), &found) || found.code.isEmpty())
            return;
        // A typed or looked-up address block is never overwritten.
        if (!txt顧客情報->toPlainText().isEmpty())
            return;
        txt顧客情報->setPlainText(PostalAddressBlock(found));
    });
    // A refused amount stays in its box, to be corrected.
    for (NumberBox* box : {num請求金額, num税抜計, num消費税, num合計}) {
        box->setRefusalText(QStringLiteral("金額は -9,999,999,999 から 9,999,999,999 までの数字で入力してください。"));
        box->setKeepsRefusedText(true);
    }
    connect(cmd小計, &QPushButton::clicked, this, [this] { Create小計(); });
    connect(cmd行削除, &QPushButton::clicked, this, [this] { LineDelete(); });
    connect(cmd行挿入, &QPushButton::clicked, this, [this] { InsertLine(); });
}

QList<QWidget*> InvoicePage::TabOrder() const
{
    // Header, grid, totals and memo; then the billed amount and the tax class;
    // then the page's buttons in reading order, the print panel's controls
    // after the button that opens it; and round to the number again.
    return {txtNo,      dt日付,     txt顧客情報, cmb顧客名,  cmb敬称,         txt件名,     Grid明細,
            num税抜計,  num消費税,  num合計,     txtメモ,    num請求金額,     cmb顧客税区分, cmd前伝票,
            cmd次伝票,  cmd顧客参照, cmd郵便,     cmd小計,    cmdHint,         cmd閉じる,   cmd登録,
            cmd削除,    cmdクリア,  cmd印刷,     cmd印刷実行, cmdプレビュー,   chk日付印刷, cmd印刷選択キャンセル,
            cmb用紙選択, cmd顧客マスタ, cmd商品,  cmd単位,    cmd行挿入,       cmd行削除};
}

bool InvoicePage::TabFrom(QWidget* from, bool next)
{
    const QList<QWidget*> order = TabOrder();
    const int n = int(order.size());
    int i = 0;
    while (i < n && from != order[i] && !order[i]->isAncestorOf(from))
        ++i;
    if (i == n)
        return false;
    for (int step = 1; step < n; ++step) {
        QWidget* w = order[((next ? i + step : i - step) % n + n) % n];
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool InvoicePage::focusNextPrevChild(bool next)
{
    QWidget* w = QApplication::focusWidget();
    if (w && isAncestorOf(w) && TabFrom(w, next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void InvoicePage::FormInit明細()
{
    linesModel();
    // Quantity and price show two decimals by the decimals setting.
    FollowSettings();
    for (int c = 0; c < LineColumnCount; ++c)
        Grid明細->setColumnHidden(c, c < Col品名 || c > Col金額);
    int widths[] = {0, Twip(5560), Twip(1100), Twip(820), Twip(1400), Twip(1350)};
    // The widest number of each column must show in full in this font: the
    // number columns take what they lack from 品名, which keeps room for a
    // name of 40 bytes. Wider subtotals are drawn smaller (LineDelegate).
    const QFontMetrics fm(Grid明細->font());
    const int pad = 2 * (Grid明細->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid明細) + 1) + 4;
    auto need = [&](const QString& widest) { return fm.horizontalAdvance(widest) + pad; };
    // Two decimals under any setting: a value stored under another one shows
    // every decimal it holds.
    const int wanted[] = {0,
                          0,
                          need(QStringLiteral("-999,999.99")),
                          0,
                          need(QStringLiteral("-99,999,999.99")),
                          need(QStringLiteral("-99,999,999,999"))};
    const int nameMin = need(QString(ProductNameBytes / 2, QChar(0x3042)));
    for (int c : {Col数量, Col単価, Col金額}) {
        const int extra = qMin(qMax(0, wanted[c] - widths[c]), qMax(0, widths[Col品名] - nameMin));
        widths[c] += extra;
        widths[Col品名] -= extra;
    }
    for (int c = Col品名; c <= Col金額; ++c)
        Grid明細->setColumnWidth(c, widths[c]);
    FitAmountBoxes();
}

void InvoicePage::FollowSettings()
{
    if (!entry_)
        return;  // the lines start under the settings in effect
    LinesModel* m = entry_->model;
    const CellEditSettings before{entry_->lineRounding, m->quantityDecimals(), m->priceDecimals()};
    const CellEditSettings now{g行端数, QuantityDecimals(g小数), PriceDecimals(g小数)};
    bool linesChanged = false;
    if (before.行端数 != now.行端数 || before.quantityDecimals != now.quantityDecimals ||
        before.priceDecimals != now.priceDecimals) {
        StoredLines stored = ReadLines();
        if (stored.ok && FollowAmountRule(stored.lines, before, now))
            linesChanged = StoreLines(stored.lines, QStringLiteral("明細の金額を計算し直すことが"));
        entry_->lineRounding = now.行端数;
        m->setDecimals(now.quantityDecimals, now.priceDecimals);
        entry_->delegate->setPriceDecimals(now.priceDecimals);
    }
    // Figures shown follow; a cleared page has none to show.
    const bool taxChanged =
        TaxRoundingShown(*this) != entry_->last.rounding || cmb顧客税区分->text() != entry_->last.taxClass;
    if (linesChanged || (taxChanged && !num税抜計->isNull()))
        Calc明細();
}

void InvoicePage::KeepAsStored()
{
    linesModel();
    const StoredLines now = ReadLines();
    entry_->kept = true;
    entry_->keptHeader = HeaderState(*this);
    // A name the program put there is no change of the user's.
    if (ChangeOnLeave* name = ChangeOnLeave::of(cmb顧客名))
        name->keep();
    entry_->keptLines = now.ok ? now.lines : EmptyLines();
    // The figures shown, as cleared or read, are the invoice's own; a stored
    // invoice's stay its own while they stand on what they were read under.
    NoteFiguresGround(*this, entry_->keptLines);
    entry_->readGround.reset();
    if (読込番号) {
        entry_->readGround = entry_->last;
        ReadFigures& read = entry_->readFigures;
        read = {BoxYen(num税抜計), BoxYen(num消費税), BoxYen(num合計), {}};
        for (const EntryLine& l : entry_->keptLines)
            if (l.小計)
                read.subtotals.push_back(l.金額);
    }
}

bool InvoicePage::HasUnstoredChanges()
{
    if (!entry_ || !entry_->kept)
        return false;
    if (entry_->cellRefused || OpenEditor(Grid明細))
        return true;
    if (HeaderState(*this) != entry_->keptHeader)
        return true;
    const StoredLines now = ReadLines();
    return now.ok && now.lines != entry_->keptLines;
}

void InvoicePage::FitAmountBoxes()
{
    // The boxes take amounts up to the line limit, and show them in full.
    for (NumberBox* box : {num請求金額, num税抜計, num消費税, num合計})
        box->setRange(-double(AmountLimit), double(AmountLimit));
    const QString widest = QStringLiteral("-9,999,999,999");
    auto need = [&](NumberBox* box) {
        QStyleOptionFrame opt;
        opt.initFrom(box);
        opt.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box);
        const QSize text(box->fontMetrics().horizontalAdvance(widest) + 2 * 2 + 4, box->height());
        return box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, box).width();
    };
    if (num請求金額->width() < need(num請求金額))
        num請求金額->resize(need(num請求金額), num請求金額->height());
    // The three totals stay right-aligned with the grid; the memo gives way.
    NumberBox* boxes[] = {num税抜計, num消費税, num合計};
    QLabel* labels[] = {Label9, Label10, Label12};
    const int gap = num消費税->x() - num税抜計->geometry().right() - 1;
    int right = num合計->geometry().right() + 1;
    for (int i = 2; i >= 0; --i) {
        const int w = qMax(boxes[i]->width(), need(boxes[i]));
        boxes[i]->setGeometry(right - w, boxes[i]->y(), w, boxes[i]->height());
        labels[i]->setGeometry(right - w, labels[i]->y(), w, labels[i]->height());
        right -= w + gap;
    }
    txtメモ->resize(qMax(0, num税抜計->x() - gap - txtメモ->x()), txtメモ->height());
}

void InvoicePage::Clear明細ワーク()
{
    LinesModel* model = linesModel();
    // A cell still open belongs to the lines that go: dropped, not taken.
    if (QWidget* open = OpenEditor(Grid明細))
        emit entry_->delegate->closeEditor(open, QAbstractItemDelegate::RevertModelCache);
    entry_->delegate->keepTyped(-1, -1, QString());
    entry_->cellRefused = false;
    entry_->reopenOnShow = false;
    if (QString error; !ClearLinesTable(&error))
        Warn(QStringLiteral("明細行を初期化できませんでした。\n") + error);
    model->refresh();
    // The view keeps its cell through a refresh: a new or read invoice starts
    // on line 1, never where the last one was left.
    const QModelIndex first = model->index(0, Col品名);
    Grid明細->setCurrentIndex(first);
    Grid明細->scrollTo(first, QAbstractItemView::PositionAtTop);
}

void InvoicePage::SetDD品名()
{
    linesModel();
    FillProductRefs(g商品表示順);
    entry_->delegate->setProducts(ReadProductRefs());
}

void InvoicePage::Read単位()
{
    linesModel();
    FillUnitRefs();
    entry_->delegate->setUnits(ReadUnitRefs());
}

void InvoicePage::AddCmb顧客名()
{
    const std::optional<QStringList> names = CustomerNames();
    if (!names)
        return;
    QComboBox* lists[] = {cmb顧客名, main_ && main_->history ? main_->history->cmb履歴顧客名 : nullptr};
    for (QComboBox* combo : lists) {
        if (!combo)
            continue;
        combo->clear();
        combo->addItems(*names);
        // A refill leaves the text empty.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
}

void InvoicePage::Seek顧客情報()
{
    linesModel();
    const QString name = cmb顧客名->currentText();
    if (name.isEmpty()) {
        txt顧客情報->setPlainText(QString());
        return;
    }
    CustomerLookupRecord& rec = entry_->customer;
    rec.顧客名 = name;
    SeekCustomer(rec);
    if (!rec.顧客情報.isValid())
        return;
    txt顧客情報->setPlainText(rec.顧客情報.toString());
    if (rec.敬称.isValid())
        cmb敬称->setEditText(rec.敬称.toString());
}

void InvoicePage::Clear請求書(bool full)
{
    読込番号.reset();
    linesModel();
    cmb敬称->clear();
    cmb敬称->addItems({QStringLiteral("様"), QStringLiteral("御中"), QStringLiteral("殿")});
    cmb敬称->setCurrentIndex(0);
    for (NumberBox* box : {num請求金額, num税抜計, num消費税, num合計})
        box->clearValue();
    cmb顧客名->setCurrentIndex(-1);
    cmb顧客名->setEditText(QString());
    txt件名->clear();
    txtメモ->clear();
    txt顧客情報->clear();
    dt日付->setDate(Services().today ? Services().today() : QDate::currentDate());
    lbl自社名->setText(g自社名);
    lbl自社情報->setText(g自社情報);
    cmb用紙選択->clearList();
    cmb用紙選択->addItems({QStringLiteral("A4白紙"), QStringLiteral("A4 Type B"), QStringLiteral("A4 Type C"),
                           QStringLiteral("A5白紙"), QStringLiteral("B5白紙")});
    cmb用紙選択->setText(g印刷用紙);
    cmb顧客税区分->clearList();
    cmb顧客税区分->addItems({Tax外税, Tax内税, QStringLiteral("非課税"), QString()});
    cmb顧客税区分->setText(g税区分);
    Clear明細ワーク();
    if (full) {
        SetDD品名();
        if (main_ && main_->history)
            main_->history->Clear履歴();
        Read単位();
        AddCmb顧客名();
        const qint64 next = Proc管理(QStringLiteral("最大請求書番号"), QStringLiteral("Get"), 0).toLongLong();
        if (next > MaxInvoiceNumber) {
            // Proposing a number that storing refuses would only fail later.
            txtNo->clear();
            Warn(QStringLiteral("伝票番号が上限の 2,147,483,647 に達したため、新しい伝票番号はありません。"));
        } else {
            txtNo->setText(QString::number(next));
        }
        shownNo_ = txtNo->text();
    }
    KeepAsStored();
}

void InvoicePage::Calc明細()
{
    LinesModel* model = linesModel();
    const StoredLines stored = ReadLines();
    if (!stored.ok)
        return;
    const InvoiceTotals t = FiguresFor(*this, stored.lines);
    // Edits never lead here; a stored invoice read back can.
    if (t.overLimit)
        WarnLater(QStringLiteral("税抜計・消費税・合計が 9,999,999,999 円を超えています。明細を確かめてください。"));
    auto show = [](NumberBox* box, const std::optional<qint64>& v) {
        box->setValue(v ? QVariant(double(*v)) : QVariant());
    };
    const std::optional<qint64> old合計 = BoxYen(num合計);
    const bool billedTotal = BoxYen(num請求金額) == old合計;
    show(num税抜計, t.税抜計);
    show(num消費税, t.消費税);
    show(num合計, t.合計);
    // After an edit of the lines the billed amount is the total; else it
    // follows a total it billed, and one typed otherwise stays.
    if (g明細変更 || (billedTotal && t.合計 != old合計))
        show(num請求金額, t.合計);

    SqlTransaction tx(WorkDb());
    for (int i = 0; i < LineCount; ++i) {
        const EntryLine& l = stored.lines[i];
        if (!l.小計 || l.金額 == t.amounts[i] || stored.rowids[i] == 0)
            continue;
        EntryLine changed = l;
        changed.金額 = t.amounts[i];
        WriteLine(stored.rowids[i], i + 1, changed);
    }
    tx.commit();
    model->refresh();
    NoteFiguresGround(*this, model->lines());
}

bool InvoicePage::CheckTotals()
{
    linesModel();
    const StoredLines stored = ReadLines();
    if (!stored.ok)
        return true;  // the store reads the lines again and reports it
    const InvoiceTotals t = FiguresFor(*this, stored.lines);
    if (t.overLimit) {
        Warn(QStringLiteral("税抜計・消費税・合計が 9,999,999,999 円を超えるため登録できません。明細を確かめてください。"));
        return false;
    }
    // Without any amount the boxes are the user's own (a billed amount alone).
    // An invoice read back keeps the figures it was stored with while they
    // stand on what they were read under.
    if (t.合計 && (BoxYen(num税抜計) != t.税抜計 || BoxYen(num消費税) != t.消費税 || BoxYen(num合計) != t.合計))
        Calc明細();
    return true;
}

void InvoicePage::Put商品(const QString& 品名, const QString& 単位, const QVariant& 単価, bool 非課税,
                          const QString& ふりがな, const QString& 商品区分)
{
    LinesModel* m = linesModel();
    CommitGridEdit();
    int row = Grid明細->currentIndex().row();
    if (row < 0)
        row = 0;
    PickedProduct product;
    product.品名 = 品名;
    product.単位 = 単位;
    if (単価.isValid() && !単価.isNull() && !単価.toString().isEmpty())
        product.単価 = 単価.toDouble();
    product.非課税 = 非課税;
    product.ふりがな = ふりがな;
    EntryLine line = m->line(row);
    const CellEditResult r =
        ApplyMasterProduct(line, product, 商品区分, CellEditSettings{g行端数, m->quantityDecimals(), m->priceDecimals()},
                           StoredProductNamed);
    if (!r.message.isEmpty())
        Warn(r.message);
    if (r.accepted && !LineFits(*this, row, line))
        Warn(TotalsLimitMessage);
    else if (r.accepted && m->setLine(row, line)) {
        if (r.linesChanged)
            g明細変更 = true;
        // The flag alone may have changed: the tax follows every choice.
        Calc明細();
    }
    Grid明細->setFocus();
    Grid明細->setCurrentIndex(m->index(row, Col数量));
}

bool InvoicePage::CommitGridEdit()
{
    QWidget* w = entry_ ? OpenEditor(Grid明細) : nullptr;
    if (w) {
        emit entry_->delegate->commitData(w);
        emit entry_->delegate->closeEditor(w, QAbstractItemDelegate::NoHint);
    }
    return !entry_ || !entry_->cellRefused;
}

bool InvoicePage::TakeEntries()
{
    // A refused cell tells its own message as it closes.
    if (!CommitGridEdit())
        return false;
    return CommitEntries(this);
}

namespace {
// The line moves share one course: commit the open edit, move the lines of the
// current line in memory, write them back in one piece, then show the result.
// move returns a refusal text, or an empty text when it moved the lines.
void MoveLines(InvoicePage& page, const std::function<QString(EntryLines&, int)>& move, const QString& what,
               bool totalsChange)
{
    LinesModel* model = page.linesModel();
    if (!page.CommitGridEdit())
        return;
    const QModelIndex cur = page.Grid明細->currentIndex();
    const int p = cur.isValid() ? model->lineNo(cur.row()) : 0;
    if (p == 0)
        return;
    EntryLines lines = ReadLines().lines;
    const bool hadAmounts = HasAmounts(lines);
    const QString refusal = move(lines, p);
    if (!refusal.isEmpty()) {
        Warn(refusal);
        return;
    }
    // Deleting a credit line can raise the totals past the limit.
    if (totalsChange && !TotalsFit(page, lines)) {
        Warn(TotalsLimitMessage);
        return;
    }
    // A move that changes what the figures stand on (an amount deleted, a
    // subtotal made) is an edit of the lines: the billed amount follows the
    // total, as after a cell edit. A blank line moved changes no figure, and
    // without amounts the billed amount stays the user's.
    const bool changes = GroundChanges(page, lines);
    if (StoreLines(lines, what) && (totalsChange || changes)) {
        if (changes && (hadAmounts || HasAmounts(lines)))
            g明細変更 = true;
        page.Calc明細();
    }
    model->refresh();
    page.Grid明細->setCurrentIndex(model->index(cur.row(), cur.column()));
    if (totalsChange)
        page.Grid明細->setFocus();
}
}  // namespace

void InvoicePage::Create小計()
{
    MoveLines(*this, [](EntryLines& lines, int p) { return CreateSubtotal(lines, p); }, QStringLiteral("小計行を作成"),
              true);
}

void InvoicePage::LineDelete()
{
    MoveLines(
        *this,
        [](EntryLines& lines, int p) {
            DeleteLine(lines, p);
            return QString();
        },
        QStringLiteral("行削除"), true);
}

void InvoicePage::InsertLine()
{
    MoveLines(*this, [](EntryLines& lines, int p) { return ::InsertLine(lines, p); }, QStringLiteral("行挿入"), false);
}

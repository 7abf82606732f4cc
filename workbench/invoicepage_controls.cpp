/*
 * Builds the invoice page's widgets and lays out the business's name and block. The constructor
 * makes every control before SetupStore connects them. Controls go into two containers, the button
 * column and the page, with the grid's subtotal buttons in a frame of their own and the busy
 * notice and print panel kept hidden inside the page. After building, the total boxes are set to
 * show computed figures and the text boxes are guarded, three of them to the length of their
 * stored field.
 */
#include "app/datastore/schema.h"
#include "app/ui/controls.h"
#include "app/ui/textguard.h"
#include "app/ui/geometry.h"
#include "workbench/eventhook.h"
#include "workbench/invoicepage.h"

#include <QFontMetrics>


InvoicePage::InvoicePage(MainWindow* main, QWidget* parent) : QWidget(parent), main_(main)
{
    // SetupStore connects the buttons and txtNo, so they must exist first.
    createControls();
    SetupStore();
}

void InvoicePage::PlaceCompanyLabels()
{
    const QRect area = TwipRect(6960, 660, 3840, 1920);
    const int gap = Twip(60);
    // A line of the name's font is its height plus 2 pixels.
    const int line = QFontMetrics(lbl自社名->font()).height() + 2;
    // The name gets a line's height, but never less than Twip(540) nor more than half the area: a
    // small font still gets Twip(540), a huge one stops at Twip(960).
    const int nameHeight = qBound(Twip(540), line, area.height() / 2);
    lbl自社名->setGeometry(area.x(), area.y(), area.width(), nameHeight);
    // The block starts one gap below the name, so a taller name leaves the block less room.
    const int blockTop = area.y() + nameHeight + gap;
    // QRect::bottom() is one row above the area's end, so the +1 makes the block end exactly where
    // the area does.
    lbl自社情報->setGeometry(area.x(), blockTop, area.width(), area.bottom() + 1 - blockTop);
}

void InvoicePage::createControls()
{
    imContainer3D2 = MakeControl<QFrame>(this, "imContainer3D2");
    imContainer3D3 = MakeControl<QFrame>(this, "imContainer3D3");
    QWidget* col = imContainer3D3;
    cmd閉じる = MakeControl<QPushButton>(col, "cmd閉じる");
    cmd登録 = MakeControl<QPushButton>(col, "cmd登録");
    cmd削除 = MakeControl<QPushButton>(col, "cmd削除");
    cmdクリア = MakeControl<QPushButton>(col, "cmdクリア");
    cmd印刷 = MakeControl<QPushButton>(col, "cmd印刷");
    cmd顧客マスタ = MakeControl<QPushButton>(col, "cmd顧客マスタ");
    cmd商品 = MakeControl<QPushButton>(col, "cmd商品");
    cmd単位 = MakeControl<QPushButton>(col, "cmd単位");
    cmd行挿入 = MakeControl<QPushButton>(col, "cmd行挿入");
    cmd行削除 = MakeControl<QPushButton>(col, "cmd行削除");

    QWidget* p = imContainer3D2;
    Label13 = MakeControl<QLabel>(p, "Label13");
    txtNo = MakeControl<QLineEdit>(p, "txtNo");
    cmd前伝票 = MakeControl<QPushButton>(p, "cmd前伝票");
    cmd次伝票 = MakeControl<QPushButton>(p, "cmd次伝票");
    dt日付 = MakeControl<DateBox>(p, "dt日付");
    txt顧客情報 = MakeControl<QPlainTextEdit>(p, "txt顧客情報");
    cmd顧客参照 = MakeControl<QPushButton>(p, "cmd顧客参照");
    cmd郵便 = MakeControl<QPushButton>(p, "cmd郵便");
    cmb顧客名 = MakeControl<QComboBox>(p, "cmb顧客名");
    // Both combos take free text, so KeepTypedText below applies to editable ones.
    cmb顧客名->setEditable(true);
    cmb敬称 = MakeControl<QComboBox>(p, "cmb敬称");
    cmb敬称->setEditable(true);
    // A typed name or honorific stays as typed: a list entry is only picked.
    KeepTypedText(cmb顧客名);
    KeepTypedText(cmb敬称);
    lbl合計 = MakeControl<QLabel>(p, "lbl合計");
    num請求金額 = MakeControl<NumberBox>(p, "num請求金額");
    Label16 = MakeControl<QLabel>(p, "Label16");
    txt件名 = MakeControl<QLineEdit>(p, "txt件名");
    Label23 = MakeControl<QLabel>(p, "Label23");
    cmb顧客税区分 = MakeControl<PickCombo>(p, "cmb顧客税区分");
    lbl自社名 = MakeControl<FitLabel>(p, "lbl自社名");
    lbl自社情報 = MakeControl<FitLabel>(p, "lbl自社情報");
    // A name font of another size gives the block more or less room.
    new EventHook(lbl自社名, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::FontChange)
            PlaceCompanyLabels();
        return false;
    });
    Grid明細 = MakeControl<QTableView>(p, "Grid明細");
    imContainer3D9 = MakeControl<QFrame>(p, "imContainer3D9");
    cmd小計 = MakeControl<QPushButton>(imContainer3D9, "cmd小計");
    cmdHint = MakeControl<QPushButton>(imContainer3D9, "cmdHint");
    Label11 = MakeControl<QLabel>(p, "Label11");
    txtメモ = MakeControl<QLineEdit>(p, "txtメモ");
    Label9 = MakeControl<QLabel>(p, "Label9");
    num税抜計 = MakeControl<NumberBox>(p, "num税抜計");
    Label10 = MakeControl<QLabel>(p, "Label10");
    num消費税 = MakeControl<NumberBox>(p, "num消費税");
    Label12 = MakeControl<QLabel>(p, "Label12");
    num合計 = MakeControl<NumberBox>(p, "num合計");
    CnEntryMsg = MakeControl<QFrame>(p, "CnEntryMsg");
    EntryMsg = MakeControl<QLabel>(CnEntryMsg, "EntryMsg");
    // The busy notice shows only while an invoice is stored or read.
    CnEntryMsg->hide();
    Cn印刷選択 = MakeControl<QFrame>(p, "Cn印刷選択");
    lbl印刷選択背景 = MakeControl<QLabel>(Cn印刷選択, "lbl印刷選択背景");
    cmd印刷実行 = MakeControl<QPushButton>(Cn印刷選択, "cmd印刷実行");
    cmdプレビュー = MakeControl<QPushButton>(Cn印刷選択, "cmdプレビュー");
    cmd印刷選択キャンセル = MakeControl<QPushButton>(Cn印刷選択, "cmd印刷選択キャンセル");
    chk日付印刷 = MakeControl<QCheckBox>(Cn印刷選択, "chk日付印刷");
    lbl日付印刷 = MakeControl<QLabel>(Cn印刷選択, "lbl日付印刷");
    cmb用紙選択 = MakeControl<PickCombo>(Cn印刷選択, "cmb用紙選択");
    lbl用紙選択 = MakeControl<QLabel>(Cn印刷選択, "lbl用紙選択");
    // The print panel stays hidden until the print button opens it.
    Cn印刷選択->hide();
    Line1 = MakeControl<QFrame>(p, "Line1");
    Line2 = MakeControl<QFrame>(p, "Line2");
    Line3 = MakeControl<QFrame>(p, "Line3");
    Line4 = MakeControl<QFrame>(p, "Line4");
    // The four lines draw as horizontal rules.
    for (QFrame* l : {Line1, Line2, Line3, Line4})
        l->setFrameShape(QFrame::HLine);

    // The totals show what the lines compute, so what prints and what is
    // stored is never a figure typed over them; they keep the focus for
    // copying. The billed amount stays the user's.
    for (NumberBox* box : {num税抜計, num消費税, num合計})
        ShowComputed(box);

    // Each box takes what its field of the stored invoice holds. The number
    // is checked as a number (with its range) when it is taken.
    const QString header = QStringLiteral("請求書ヘッダ");
    GuardText(txtNo);
    GuardText(txt顧客情報);
    // The limit comes from the 顧客名 field of 請求書ヘッダ, so the box cannot take more than the store
    // holds.
    GuardText(cmb顧客名, TextFieldLength(header, QStringLiteral("顧客名")));
    GuardText(cmb敬称, TextFieldLength(header, QStringLiteral("敬称")));
    GuardText(txt件名, TextFieldLength(header, QStringLiteral("件名")));
    GuardText(txtメモ);
}

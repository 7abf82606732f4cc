// Places, captions and tips of the invoice and history pages.
#include "app/ui/geometry.h"
#include "app/ui/pictures.h"
#include "workbench/historypage.h"
#include "workbench/invoicepage.h"
#include "workbench/mainwindow.h"

namespace {
// Every place is given in twips and converted by TwipRect, the same units the constructor and
// FormInit use.
void Place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(TwipRect(left, top, width, height)); }

// An empty tip also clears any tooltip set before.
void Button(QPushButton* b, int left, int top, int width, int height, const QString& caption, const QString& tip = {})
{
    Place(b, left, top, width, height);
    b->setText(caption);
    b->setToolTip(tip);
}

void PictureButton(QPushButton* b, int left, int top, int width, int height, const QIcon& icon, const QString& tip = {})
{
    Place(b, left, top, width, height);
    b->setIcon(icon);
    // Computed after Place, so it uses the converted size: the icon is a square 6 pixels smaller
    // than the shorter side, e.g. a button 30 px high and 35 px wide gets a 24 px icon.
    b->setIconSize(QSize(qMin(b->width(), b->height()) - 6, qMin(b->width(), b->height()) - 6));
    b->setToolTip(tip);
}

void Label(QLabel* l, int left, int top, int width, int height, const QString& text, int points = 11)
{
    Place(l, left, top, width, height);
    l->setText(text);
    // Every label placed here gets this family; points defaults to 11, while the print panel's
    // labels pass 12.
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(points);
    l->setFont(f);
}

// Setting the Window colour alone paints nothing; autofill makes the widget paint its own white
// background over what lies behind it.
void White(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void Panel(QFrame* f, int left, int top, int width, int height)
{
    Place(f, left, top, width, height);
    f->setFrameShape(QFrame::StyledPanel);
}

// A busy notice: a raised panel with its label centred.
void Notice(QFrame* f, QLabel* l)
{
    // The label sits with equal margins: 120 + 4920 + 120 = 5160 across and 240 + 720 + 240 = 1200
    // down. Both pages' busy notices use this same rectangle.
    Panel(f, 2880, 3360, 5160, 1200);
    f->setAutoFillBackground(true);
    Place(l, 120, 240, 4920, 720);
    l->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(14);
    l->setFont(font);
}
}  // namespace

void MainWindow::layoutInvoicePage()
{
    InvoicePage* p = invoice;
    Place(p->imContainer3D2, 0, 0, 10920, 8415);
    Panel(p->imContainer3D3, 10980, 0, 930, 8415);

    // The side column top to bottom, each entry as caption and tooltip.
    const std::pair<QPushButton*, std::pair<const char*, const char*>> column[] = {
        {p->cmd閉じる, {"閉じる", "Marv請求書を終了します。伝票の登録は忘れてませんか"}},
        {p->cmd登録, {"登録", "画面上の伝票を登録保存します"}},
        {p->cmd削除, {"削除", "画面上の伝票を削除します。一度削除するともとに戻せません。"}},
        {p->cmdクリア, {"クリア", "伝票情報を画面上から消去します。登録済みの伝票は無くなりません。"}},
        {p->cmd印刷, {"印刷", "印刷サブメニューを開きます"}},
        {p->cmd顧客マスタ, {"顧客", "顧客情報フォームを開きます"}},
        {p->cmd商品, {"商品", "商品情報フォームを開きます"}},
        {p->cmd単位, {"コード", "単位登録フォームを開きます"}},
        {p->cmd行挿入, {"行挿入", "明細行のフォーカスのある行の前に空白行を１行挿入します。"}},
        {p->cmd行削除, {"行削除", "明細行のフォーカスのある行を１行削除します。"}},
    };
    // Each button is 735 high and the next starts 825 lower, leaving 90 between them; the tenth
    // starts at 60 + 9 × 825 = 7485 and ends at 8220, inside the 8415-high side panel.
    int top = 60;
    for (const auto& [b, text] : column) {
        Button(b, 60, top, 810, 735, QString::fromUtf8(text.first), QString::fromUtf8(text.second));
        top += 825;
    }

    Label(p->Label13, 120, 180, 480, 300, QStringLiteral("No."));
    Place(p->txtNo, 600, 120, 1500, 360);
    PictureButton(p->cmd前伝票, 2160, 120, 420, 360, PreviousButtonIcon(), QStringLiteral("前伝票 : １つ前の伝票番号の伝票を表示します。"));
    PictureButton(p->cmd次伝票, 2640, 120, 420, 360, NextButtonIcon(), QStringLiteral("次伝票 : 次の伝票番号の伝票を表示します。"));
    Place(p->dt日付, 8660, 120, 1980, 360);
    Place(p->Line1, 120, 510, 2940, 30);
    // Plain rules: a sunken frame line paints in the palette's light and dark
    // shades and would never show Line1's colour.
    for (QFrame* line : {p->Line1, p->Line2, p->Line3, p->Line4})
        line->setFrameShadow(QFrame::Plain);
    // Only Line1 gets the colour; the other three rules keep their palette's WindowText.
    QPalette rule = p->Line1->palette();
    rule.setColor(QPalette::WindowText, BgrColor(0x4A5F32));
    p->Line1->setPalette(rule);

    Place(p->cmb顧客名, 120, 660, 4680, 360);
    Place(p->cmb敬称, 4860, 660, 900, 360);
    PictureButton(p->cmd顧客参照, 5820, 660, 420, 360, SearchButtonIcon(), QStringLiteral("顧客検索　:  検索フォームを開きます"));
    PictureButton(p->cmd郵便, 6300, 660, 420, 360, PostalButtonIcon(), QStringLiteral("郵便番号検索フォームを開きます"));
    Place(p->Line2, 120, 1050, 5640, 30);
    Place(p->txt顧客情報, 120, 1140, 5640, 1020);
    p->txt顧客情報->setToolTip(QStringLiteral("郵便番号、住所、電話番号などを記入"));

    p->lbl自社情報->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* l : {p->lbl自社名, p->lbl自社情報})
        l->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
    // Only the family is set here; FormInit later sets the family and sizes from the settings, and
    // the page places its own company labels.
    p->PlaceCompanyLabels();

    Label(p->Label16, 120, 2310, 600, 300, QStringLiteral("件名"));
    Place(p->txt件名, 780, 2250, 4980, 360);
    Place(p->Line3, 120, 2640, 5640, 30);
    Label(p->lbl合計, 120, 2790, 1320, 360, QStringLiteral("ご請求金額"));
    Place(p->num請求金額, 1440, 2730, 2160, 420);
    Place(p->Line4, 120, 3180, 3480, 30);
    Label(p->Label23, 3780, 2790, 720, 300, QStringLiteral("税区分"));
    Place(p->cmb顧客税区分, 4500, 2730, 1260, 360);
    Place(p->imContainer3D9, 6960, 2640, 2160, 540);
    // Like every setGeometry, these coordinates are relative to the buttons' parent widget.
    Button(p->cmd小計, 60, 60, 1000, 420, QStringLiteral("小計"),
           QStringLiteral("小計を計算し、明細行のフォーカスがある部分に小計行を挿入します。"));
    Button(p->cmdHint, 1100, 60, 1000, 420, QStringLiteral("ヒント"));

    Place(p->Grid明細, 120, 3300, 10680, 3960);

    Label(p->Label11, 120, 7380, 600, 300, QStringLiteral("メモ"));
    Place(p->txtメモ, 120, 7740, 5520, 360);
    Label(p->Label9, 5760, 7380, 1560, 300, QStringLiteral("税抜計"));
    Place(p->num税抜計, 5760, 7740, 1560, 360);
    Label(p->Label10, 7440, 7380, 1560, 300, QStringLiteral("消費税"));
    Place(p->num消費税, 7440, 7740, 1560, 360);
    Label(p->Label12, 9120, 7380, 1680, 300, QStringLiteral("税込合計"));
    Place(p->num合計, 9120, 7740, 1680, 360);

    Notice(p->CnEntryMsg, p->EntryMsg);

    // FormInit moves the panel back to 8520, 3420 while keeping the size given here.
    Panel(p->Cn印刷選択, 8520, 3420, 2235, 3315);
    p->Cn印刷選択->setAutoFillBackground(true);
    White(p->lbl印刷選択背景);
    Place(p->lbl印刷選択背景, 60, 60, 2115, 3195);
    // Lowered beneath its sibling widgets so the white background does not hide the panel's
    // buttons and boxes.
    p->lbl印刷選択背景->lower();
    Button(p->cmd印刷実行, 180, 180, 915, 915, QStringLiteral("印刷"), QStringLiteral("印刷を実行します。"));
    Button(p->cmdプレビュー, 1140, 180, 915, 915, QStringLiteral("ﾌﾟﾚﾋﾞｭｰ"),
           QStringLiteral("実際に印刷される印刷情報を一度画面に表示します。表示後にプリンタ出力も可能です"));
    // The check box and its caption are separate widgets; the caption is the label at 600.
    Place(p->chk日付印刷, 300, 1200, 195, 255);
    White(p->chk日付印刷);
    Label(p->lbl日付印刷, 600, 1200, 1215, 255, QStringLiteral("日付を印刷"), 12);
    White(p->lbl日付印刷);
    Button(p->cmd印刷選択キャンセル, 420, 1500, 1455, 915, QStringLiteral("キャンセル"), QStringLiteral("印刷サブフォームを閉じます"));
    Label(p->lbl用紙選択, 600, 2460, 1035, 255, QStringLiteral("用紙選択"), 12);
    White(p->lbl用紙選択);
    Place(p->cmb用紙選択, 360, 2760, 1515, 360);
    // The three print buttons get the family only and keep their default size.
    for (QPushButton* b : {p->cmd印刷実行, p->cmdプレビュー, p->cmd印刷選択キャンセル})
        b->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
}

void MainWindow::layoutHistoryPage()
{
    HistoryPage* p = history;
    Place(p->imContainer3D4, 0, 0, 11895, 8415);
    Label(p->Label27, 120, 180, 900, 300, QStringLiteral("顧客名"));
    Place(p->cmb履歴顧客名, 1065, 120, 4470, 360);
    Label(p->Label29, 120, 660, 900, 300, QStringLiteral("期　間"));
    Place(p->txt開始, 1065, 600, 2030, 360);
    Label(p->Lblから, 3200, 660, 300, 300, QStringLiteral("～"));
    Place(p->txt終了, 3540, 600, 2030, 360);
    Label(p->Label15, 6480, 660, 600, 300, QStringLiteral("件数"));
    Place(p->num登録件数, 7080, 600, 1200, 360);
    // The history hint button shows an icon and has no tooltip.
    PictureButton(p->cmdHint2, 9360, 120, 735, 735, HelpButtonIcon());
    Place(p->Grid履歴リスト, 120, 1080, 10440, 7200);
    Notice(p->CnRirekiMsg, p->lblRirekiMsg);
    Panel(p->imContainer3D6, 10680, 1080, 1095, 3960);
    const std::pair<QPushButton*, std::pair<const char*, const char*>> column[] = {
        {p->cmd読込, {"読込", "登録済み伝票を条件により表示します。"}},
        {p->cmd履歴削除, {"削除", "チェックマークのある伝票を削除します。マークは複数可能です。"}},
        {p->cmd履歴クリア, {"クリア", "読込条件と明細行儀面を消去します。登録済みの伝票は削除されません。"}},
        {p->cmd請求書, {"請求書", "明細行中の黒色反転している伝票を請求書画面に表示します。"}},
    };
    // Each button is 900 high and the next starts 960 lower; the fourth starts at 60 + 3 × 960 =
    // 2940 and ends at 3840, inside the 3960-high panel.
    int top = 60;
    for (const auto& [b, text] : column) {
        Button(b, 60, top, 975, 900, QString::fromUtf8(text.first), QString::fromUtf8(text.second));
        top += 960;
    }
}

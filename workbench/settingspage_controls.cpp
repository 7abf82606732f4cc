/*
 * Builds every child widget of the settings page, places it, styles it and sets the length guards
 * of its text boxes. Small helpers give labels, pick combos and buttons a shared font and colour
 * scheme, and place every control through Twip and TwipRect, so all coordinates here share one
 * unit system. The constructor runs this before connectCommands, which connects the buttons and
 * boxes made here, so every widget member is set before any signal is wired. Most controls hang
 * from the con1811 frame; the three framed groups hold their own children at coordinates relative
 * to the group.
 */
#include "app/datastore/schema.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/pictures.h"
#include "app/ui/textguard.h"
#include "workbench/settingspage.h"

namespace {
// Position and size are in the same units as every other coordinate in this file and go through
// TwipRect, so each control follows the same mapping as its parent.
void Place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(TwipRect(left, top, width, height)); }

// A font of the page's Gothic family at a fractional point size: 12 for labels and 11.25 for
// combos.
QFont Gothic(double points)
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(points);
    return f;
}

// The label is sized to its own text by adjustSize before it is moved, so only its top-left corner
// is given; the colour is a BGR value turned into a QColor by BgrColor and applied by style sheet,
// which a later setStyleSheet on the same label replaces whole.
QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, quint32 colour = 0x394927)
{
    auto* l = MakeControl<QLabel>(parent, QString::fromUtf8(name));
    l->setText(text);
    l->setFont(Gothic(12));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(BgrColor(colour).name()));
    l->adjustSize();
    l->move(Twip(left), Twip(top));
    return l;
}

// A pick combo at a fixed rectangle in the smaller Gothic size; the style sheet sets only the
// combo's own background.
PickCombo* Combo(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* c = MakeControl<PickCombo>(parent, QString::fromUtf8(name));
    Place(c, left, top, width, height);
    c->setFont(Gothic(11.25));
    c->setStyleSheet(QStringLiteral("QComboBox { background-color: %1; }").arg(BgrColor(0xB5E6FD).name()));
    return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height,
                    const QString& tip = {})
{
    auto* b = MakeControl<QPushButton>(parent, QString::fromUtf8(name));
    b->setText(caption);
    b->setToolTip(tip);
    Place(b, left, top, width, height);
    return b;
}

// A captionless button whose icon fills its shorter side less 8 pixels, read after Place so the
// converted geometry counts: a 50 by 37 pixel button gets a 29 by 29 icon.
QPushButton* PictureButton(QWidget* parent, const char* name, const QIcon& icon, int left, int top, int width, int height)
{
    auto* b = Button(parent, name, QString(), left, top, width, height);
    b->setIcon(icon);
    b->setIconSize(QSize(qMin(b->width(), b->height()) - 8, qMin(b->width(), b->height()) - 8));
    return b;
}
}  // namespace

// createControls must come first, as connectCommands connects the buttons and boxes it creates.
SettingsPage::SettingsPage(MainWindow* main, QWidget* parent) : QWidget(parent), main_(main)
{
    createControls();
    connectCommands();
}

void SettingsPage::createControls()
{
    con1811 = MakeControl<QFrame>(this, "con1811");
    Place(con1811, 0, 0, 11955, 8475);
    QWidget* p = con1811;

    imContainer3D7 = MakeControl<QFrame>(p, "imContainer3D7");
    Place(imContainer3D7, 360, 120, 5115, 2175);
    imContainer3D7->setFrameShape(QFrame::StyledPanel);
    Label2 = Label(imContainer3D7, "Label2", QStringLiteral("自社名"), 0, 120, 0x4A5F32);
    txt自社名 = MakeControl<QLineEdit>(imContainer3D7, "txt自社名");
    Place(txt自社名, 1080, 120, 3915, 315);
    Label3 = Label(imContainer3D7, "Label3", QStringLiteral("自社情報"), 0, 480, 0x4A5F32);
    txt自社情報 = MakeControl<QPlainTextEdit>(imContainer3D7, "txt自社情報");
    Place(txt自社情報, 1080, 540, 3915, 1575);
    // Tab moves the focus on instead of typing a tab character into the text.
    txt自社情報->setTabChangesFocus(true);

    Label21 = Label(p, "Label21", QStringLiteral("自社名サイズ"), 5580, 300);
    cmb自社名サイズ = Combo(p, "cmb自社名サイズ", 7320, 210, 675, 345);
    Label38 = Label(p, "Label38", QStringLiteral("自社情報サイズ"), 5580, 690);
    cmb自社情報サイズ = Combo(p, "cmb自社情報サイズ", 7320, 600, 675, 345);
    Label35 = Label(p, "Label35", QStringLiteral("自社名フォント"), 5580, 1020);
    cmb自社名フォント = Combo(p, "cmb自社名フォント", 5940, 1380, 3015, 345);
    Label4 = Label(p, "Label4", QStringLiteral("年号"), 420, 2580, 0x4A5F32);
    cmb年号 = Combo(p, "cmb年号", 1440, 2520, 915, 345);
    Label5 = Label(p, "Label5", QStringLiteral("税端数"), 2640, 2580);
    cmb税端数 = Combo(p, "cmb税端数", 3480, 2520, 1335, 345);
    Label6 = Label(p, "Label6", QStringLiteral("税区分"), 5160, 2580);
    cmb税区分 = Combo(p, "cmb税区分", 6000, 2520, 855, 345);
    Label7 = Label(p, "Label7", QStringLiteral("小数点以下"), 420, 3000);
    cmb小数 = Combo(p, "cmb小数", 1800, 2940, 1395, 345);
    Label8 = Label(p, "Label8", QStringLiteral("数量 x 単価の端数"), 3420, 3000);
    cmb行端数 = Combo(p, "cmb行端数", 5520, 2940, 1335, 345);

    imContainer3D5 = MakeControl<QFrame>(p, "imContainer3D5");
    Place(imContainer3D5, 420, 3780, 5415, 1575);
    imContainer3D5->setFrameShape(QFrame::StyledPanel);
    // Created before Label19, so as its sibling Label20 paints beneath it and serves as the band
    // behind the heading.
    Label20 = MakeControl<QLabel>(imContainer3D5, "Label20");
    Place(Label20, 15, 15, 5370, 435);
    Label20->setStyleSheet(QStringLiteral("background-color: %1;").arg(BgrColor(0x98C488).name()));
    Label19 = Label(imContainer3D5, "Label19", QStringLiteral("印刷設定"), 240, 120, 0x000000);
    // Replaces the style sheet Label gave, so the heading is black on a transparent background and
    // the band shows through.
    Label19->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    Label22 = Label(imContainer3D5, "Label22", QStringLiteral("標準印刷用紙"), 180, 600, 0x004000);
    cmb印刷用紙 = Combo(imContainer3D5, "cmb印刷用紙", 1800, 540, 1695, 345);
    cmdA4 = Button(imContainer3D5, "cmdA4", QStringLiteral("A4"), 180, 960, 735, 495);
    cmdA4B = Button(imContainer3D5, "cmdA4B", QStringLiteral("A4 Type B"), 960, 960, 1335, 495);
    cmdA4C = Button(imContainer3D5, "cmdA4C", QStringLiteral("A4 Type C"), 2340, 960, 1335, 495);
    cmdA5 = Button(imContainer3D5, "cmdA5", QStringLiteral("A5"), 3720, 960, 735, 495);
    cmdB5 = Button(imContainer3D5, "cmdB5", QStringLiteral("B5"), 4500, 960, 735, 495);
    // Each paper button shows its sheet beside the caption.
    for (auto [b, key] : {std::pair{cmdA4, "SA4"}, std::pair{cmdA4B, "SA4B"}, std::pair{cmdA4C, "SA4C"}, std::pair{cmdA5, "SA5"},
                          std::pair{cmdB5, "SB5"}}) {
        b->setIcon(PaperButtonIcon(QString::fromLatin1(key)));
        b->setIconSize(QSize(20, 20));
    }

    Label26 = Label(p, "Label26", QStringLiteral("商品表示順"), 420, 5820);
    cmb商品表示順 = Combo(p, "cmb商品表示順", 2460, 5760, 1995, 345);
    Label1 = Label(p, "Label1", QStringLiteral("顧客リンクアプリ名"), 420, 6225);
    cmb顧客リンクアプリ = Combo(p, "cmb顧客リンクアプリ", 2460, 6180, 1995, 345);
    Label17 = Label(p, "Label17", QStringLiteral("データのパス"), 1080, 6600);
    txt顧客リンクパス = MakeControl<QLineEdit>(p, "txt顧客リンクパス");
    Place(txt顧客リンクパス, 2460, 6540, 4695, 315);
    // The folder buttons run chooseLinkPath, which fills the path box beside them.
    cmd顧客リンクパス = PictureButton(p, "cmd顧客リンクパス", FolderButtonIcon(), 7260, 6300, 795, 555);
    Label14 = Label(p, "Label14", QStringLiteral("商品リンクアプリ名"), 420, 7020);
    cmb商品リンクアプリ = Combo(p, "cmb商品リンクアプリ", 2460, 6960, 1995, 345);
    Label18 = Label(p, "Label18", QStringLiteral("データのパス"), 1080, 7380);
    txt商品リンクパス = MakeControl<QLineEdit>(p, "txt商品リンクパス");
    Place(txt商品リンクパス, 2460, 7320, 4695, 315);
    cmd商品リンクパス = PictureButton(p, "cmd商品リンクパス", FolderButtonIcon(), 7260, 7080, 795, 555);

    imContainer3D8 = MakeControl<QFrame>(p, "imContainer3D8");
    Place(imContainer3D8, 10800, 180, 915, 2850);
    imContainer3D8->setFrameShape(QFrame::StyledPanel);
    cmd設定登録 = Button(imContainer3D8, "cmd設定登録", QStringLiteral("登録"), 60, 60, 795, 855,
                         QStringLiteral("設定情報を登録します。請求書画面のデータは登録されません。"));
    cmd設定削除 = Button(imContainer3D8, "cmd設定削除", QStringLiteral("削除"), 60, 960, 795, 915,
                         QStringLiteral("設定情報を削除し初期値に戻します。"));
    cmd設定クリア = Button(imContainer3D8, "cmd設定クリア", QStringLiteral("クリア"), 60, 1920, 795, 855,
                           QStringLiteral("設定画面の情報を消去します。登録済みデータは消去されません。"));
    cmdHint3 = PictureButton(p, "cmdHint3", HelpButtonIcon(), 9900, 180, 735, 735);
    cmd情報 = Button(p, "cmd情報", QStringLiteral("情報"), 10860, 4020, 795, 915,
                     QStringLiteral("Marv請求書のバージョン、作者情報を表示します。"));
    cmd初期化 = Button(p, "cmd初期化", QStringLiteral("初期化"), 10860, 4980, 795, 915,
                       QStringLiteral("登録済みのすべてのデータを消去し初期状態に戻します。使用には十分注意して下さい。"));
    cmdデータ変換 = Button(p, "cmdデータ変換", QStringLiteral("変換"), 10860, 5940, 795, 1035,
                           QStringLiteral("Ver 2.00 より前の旧形式のMarv請求データを変換します。"));
    LblVersion = MakeControl<QLabel>(p, "LblVersion");
    Place(LblVersion, 300, 7980, 5475, 255);
    LblVersion->setStyleSheet(QStringLiteral("color: %1;").arg(BgrColor(0x800000).name()));

    // Each box takes what its column of the settings row holds.
    const QString row = QStringLiteral("自社情報");
    // Each length comes from TextFieldLength for the named column; txt自社情報 is guarded with no
    // length argument.
    GuardText(txt自社名, TextFieldLength(row, QStringLiteral("自社名")));
    GuardText(txt自社情報);
    GuardText(txt顧客リンクパス, TextFieldLength(row, QStringLiteral("顧客リンクパス")));
    GuardText(txt商品リンクパス, TextFieldLength(row, QStringLiteral("商品リンクパス")));
}

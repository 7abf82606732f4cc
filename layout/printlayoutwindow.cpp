/*
 * Builds one print-layout window for each paper: a drawn sample of the paper on the left and the
 * setting controls on the right, all placed in twips. The window owns a PrintLayoutEditor for its
 * paper. values() gathers the controls into a PrintLayoutValues and setValues puts one back, so
 * クリア, 読込 and 登録 all pass through that pair. The constructor must run createControls before it
 * fills the controls, first with the factory values and then with the stored row. Double clicks on
 * the size, font and colour boxes open the dialogs held by LayoutDialogServices, and CommonDialog1
 * carries the last font and colour from one dialog to the next.
 */
#include "layout/printlayoutwindow.h"

#include "app/hint/hintwindow.h"
#include "app/messages/msg.h"
#include "app/ui/controls.h"
#include "app/ui/geometry.h"
#include "app/ui/inputs.h"
#include "app/ui/pictures.h"
#include "app/ui/windows.h"
#include "layout/fontpicker.h"
#include "layout/layoutdialogs.h"
#include "printing/printform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {
const QString Mincho = QStringLiteral("ＭＳ Ｐ明朝");
constexpr quint32 LabelColour = 0x404000;

// Runs fn on a double click of the watched control.
class DoubleClick : public QObject {
public:
    // Parented to its target, so it is deleted along with it; the filter is installed at once.
    DoubleClick(QWidget* target, std::function<void()> fn) : QObject(target), fn_(std::move(fn))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Other events pass on. A double click is consumed after fn runs, so the control does not
        // also handle it.
        if (e->type() != QEvent::MouseButtonDblClick)
            return false;
        fn_();
        return true;
    }

private:
    std::function<void()> fn_;
};

// Where the marks lie over a paper's picture, in twips inside the picture.
struct PictureMarks {
    // The rectangles of the four blocks and of the title, in twips inside the picture.
    QRect 顧客情報, 顧客名, 自社名, 自社情報, タイトル;
    int tmX, tmLength;  // the top-margin line from the picture's top edge
    QPoint tmLabel;
    int lmY, lmLength;  // the left-margin line from the picture's left edge
    QPoint lmLabel;
    // The top and bottom of the detail rows and the spacing between their rule lines.
    int rowsTop, rowsBottom, rowStep;
};

PictureMarks MarksFor(const PaperLayout& paper)
{
    // Wider than tall means the paper lies on its side; of the listed papers only A5 (5235 by
    // 3675) does.
    if (paper.pictureTwips.width() > paper.pictureTwips.height())
        // A5 lies on its side: the blocks keep their size, the rows are fewer.
        return {QRect(480, 720, 1995, 315), QRect(480, 1035, 1995, 255), QRect(3060, 720, 1755, 255),
                QRect(3060, 1035, 1755, 480), QRect(3900, 330, 915, 240), 840, 330, QPoint(960, 0),
                1650, 400, QPoint(180, 1690), 1650, 3330, 180};
    // The A4 places; the other portrait papers scale them to their picture.
    const double sx = paper.pictureTwips.width() / 5235.0, sy = paper.pictureTwips.height() / 7335.0;
    auto r = [&](int x, int y, int w, int h) { return QRect(qRound(x * sx), qRound(y * sy), qRound(w * sx), qRound(h * sy)); };
    return {r(480, 585, 1995, 315), r(480, 900, 1995, 255), r(3060, 720, 1755, 255), r(3060, 1080, 1755, 555),
            r(4080, 300, 915, 240), qRound(840 * sx), qRound(300 * sy), QPoint(qRound(960 * sx), 60),
            qRound(2400 * sy), 400, QPoint(180, qRound(2460 * sy)), qRound(2400 * sy), qRound(6900 * sy), qRound(240 * sy)};
}

// Converts twips to pixels at 15 twips per pixel, so 300 twips become 20.
QRectF Px(const QRect& twips) { return QRectF(twips.x() / 15.0, twips.y() / 15.0, twips.width() / 15.0, twips.height() / 15.0); }

// A reduced sample invoice on the paper, with the marks of the places the
// settings move.
class PaperPicture : public QFrame {
public:
    // The marks are worked out once, from the paper, when the picture is built.
    PaperPicture(const PaperLayout& paper, QWidget* parent) : QFrame(parent), paper_(paper), marks_(MarksFor(paper))
    {
        setObjectName("Picture1");
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The frame is drawn first, then the sample, then the marks over it.
        QFrame::paintEvent(e);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawSample(painter);
        drawMarks(painter);
    }

private:
    void drawSample(QPainter& p) const
    {
        const PictureMarks& m = marks_;
        // On papers with a title colour, the band takes the paper's clearRuleColour, read as BGR;
        // the other papers use a fixed grey.
        const QColor band = paper_.titleColour ? BgrColor(quint32(paper_.clearRuleColour)) : QColor(90, 90, 90);
        const QColor rule(185, 185, 185);
        // The title: a coloured band on the papers with a title colour, a rule under it on the others.
        const QRectF title = Px(m.タイトル).adjusted(-8, -3, 8, 3);
        if (paper_.titleColour) {
            // The band runs from whichever is further left, 自社名 or the title, to whichever is
            // further right, 自社情報 or the title.
            const double left = qMin(Px(m.自社名).left(), title.left()), right = qMax(Px(m.自社情報).right(), title.right());
            p.fillRect(QRectF(left, title.top(), right - left, title.height()), band);
        } else {
            p.setPen(QPen(band, 1.5));
            p.drawLine(title.bottomLeft(), title.bottomRight());
        }
        // The detail rows with their head and the totals under them.
        const double left = Px(m.顧客情報).left(), right = Px(m.自社情報).right();
        const double top = m.rowsTop / 15.0, bottom = m.rowsBottom / 15.0, step = m.rowStep / 15.0;
        // The head row is shaded: a lighter band colour on coloured papers, light grey on the
        // others.
        p.fillRect(QRectF(left, top, right - left, step), paper_.titleColour ? band.lighter(220) : QColor(235, 235, 235));
        p.setPen(QPen(rule, 0.8));
        double y = top;
        // Draws a line every step while a whole step still fits above bottom. On A5 (top 110,
        // bottom 222, step 12 px) the loop draws 110 to 206, and the line after it draws 218,
        // which becomes the table's bottom.
        for (; y + step <= bottom; y += step)
            p.drawLine(QPointF(left, y), QPointF(right, y));
        p.drawLine(QPointF(left, y), QPointF(right, y));
        // Three column dividers at 55, 68 and 80 percent of the width.
        for (double f : {0.55, 0.68, 0.8})
            p.drawLine(QPointF(left + (right - left) * f, top), QPointF(left + (right - left) * f, y));
        p.drawRect(QRectF(left, top, right - left, y - top));
        // The totals box reaches 1.6 steps below the table but stops 6 px above the frame's
        // bottom.
        const double totals = qMin(double(height()) - 6, y + step * 1.6);
        p.drawRect(QRectF(left + (right - left) * 0.55, y + step * 0.3, (right - left) * 0.45, totals - y - step * 0.3));
    }

    void drawMarks(QPainter& p) const
    {
        const PictureMarks& m = marks_;
        const QColor text = palette().color(QPalette::Text);
        // A caption in a frame: as large as the frame allows, never above its size.
        auto block = [&](const QString& caption, const QRect& place, double points) {
            const QRectF r = Px(place);
            p.fillRect(r, palette().color(QPalette::Base));
            p.setPen(text);
            p.drawRect(r);
            QFont f = font();
            f.setPointSizeF(points);
            // Shrinks the font by half points until a line fits the frame's height. The loop stops
            // at 6 pt, so a lower frame still gets 6 pt.
            while (f.pointSizeF() > 6 && QFontMetricsF(f).height() > r.height())
                f.setPointSizeF(f.pointSizeF() - 0.5);
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, caption);
        };
        block(QStringLiteral("顧客情報"), m.顧客情報, 9.75);
        block(QStringLiteral("顧客名"), m.顧客名, 9);
        block(QStringLiteral("自社名"), m.自社名, 9);
        block(QStringLiteral("自社情報"), m.自社情報, 9);
        // The title's label on white.
        const QRectF title = Px(m.タイトル);
        // Drawn after the sample, so on coloured papers the title label sits on white inside the
        // band.
        p.fillRect(title, Qt::white);
        QFont f = font();
        f.setPointSizeF(9);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(title, Qt::AlignCenter, QStringLiteral("タイトル"));
        // The margin marks; their labels hang from their top so that none is cut.
        p.setPen(QPen(Qt::red, 1.5));
        // The TM line drops from the top edge at tmX, and the LM line runs in from the left edge
        // at lmY.
        p.drawLine(QPointF(m.tmX / 15.0, 0), QPointF(m.tmX / 15.0, m.tmLength / 15.0));
        p.drawLine(QPointF(0, m.lmY / 15.0), QPointF(m.lmLength / 15.0, m.lmY / 15.0));
        f.setPointSizeF(14.25);
        p.setFont(f);
        const QFontMetricsF fm(f);
        // Each label is placed by its top-left corner and drawn top-aligned in a rectangle just
        // wide enough for its text.
        for (auto [at, label] : {std::pair{m.tmLabel, "TM"}, std::pair{m.lmLabel, "LM"}}) {
            const QRectF r(at.x() / 15.0, at.y() / 15.0, fm.horizontalAdvance(QString::fromLatin1(label)) + 2, fm.height());
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(label));
        }
    }

    const PaperLayout& paper_;
    PictureMarks marks_;
};

// A width of 0 means fit the text: the text's pixel width times 15 gives twips, plus 30 twips of
// room.
QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width = 0, int height = 255)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, BgrColor(LabelColour));
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setAutoFillBackground(true);
    if (width <= 0)
        width = int(l->sizeHint().width() * 15) + 30;
    l->setGeometry(TwipRect(left, top, width, height));
    return l;
}

// Whole numbers without grouping. The range set here is the box's own; the paper's margin range is
// checked separately by CheckBoxes.
NumberBox* Number(QWidget* parent, const QString& name, const QRect& place, double min, double max)
{
    auto* n = MakeControl<NumberBox>(parent, name, place);
    n->setRange(min, max);
    n->setDecimals(0);
    n->setGrouping(false);
    return n;
}
}  // namespace

PrintLayoutWindow::PrintLayoutWindow(const PaperLayout& paper, QWidget* parent) : QWidget(parent), editor_(paper)
{
    setObjectName(paper.formName);
    setWindowTitle(paper.caption);
    setWindowIcon(ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed at 11235 by 7845 twips, the same size as the body frame.
    setFixedSize(Twip(11235), Twip(7845));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(12);
    setFont(f);
    createControls();
    // A margin that is no number is told with the paper's range, as 登録
    // tells it, not with the box's own wider one.
    for (NumberBox* margin : {numTM, numLM})
        connect(margin, &QLineEdit::textEdited, this, [this, margin] {
            // The rules are rebuilt from the current values on every edit, because the margin
            // range depends on the fonts and sizes.
            for (const LayoutBoxRule& rule : LayoutBoxRules(this->paper(), values()))
                if (rule.box == margin->objectName())
                    margin->setRefusalText(LayoutBoxMessage(rule));
        });
    // Centred on the screen's available area, if the window has a screen.
    if (QScreen* s = screen()) {
        QRect r = rect();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }

    // Clear runs first, so any field that the stored row leaves untouched shows its factory value;
    // Read then lays the row over it if there is one.
    Clear印刷設定();
    Read印刷設定();
}

void PrintLayoutWindow::createControls()
{
    const PaperLayout& p = paper();
    auto* body = MakeControl<QFrame>(this, "imContainer3D1", TwipRect(0, 0, 11235, 7845));
    body->setFrameShape(QFrame::Panel);
    body->setFrameShadow(QFrame::Raised);

    Picture1 = new PaperPicture(p, body);
    // The picture sits 180 twips in from the body's top-left corner, at the paper's own picture
    // size.
    Picture1->setGeometry(TwipRect(180, 180, p.pictureTwips.width(), p.pictureTwips.height()));

    auto* panel = MakeControl<QFrame>(body, "imContainer3D2", TwipRect(5580, 180, 5475, p.panelHeightTwips));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);

    Caption(panel, QStringLiteral("タイトル"), 180, 300);
    // Our faces are wider than the designed one: the box reaches to Ｔ1's box
    // (its label is hidden) so that a title such as "INVOICE テスト" shows whole.
    txtタイトル1 = MakeControl<QLineEdit>(panel, "txtタイトル1", TwipRect(1080, 240, 2205, 345));
    lblT1 = Caption(panel, QStringLiteral("Ｔ1"), 2880, 300);
    // The Ｔ1 label is created but hidden, while numT1 stays visible beside the title box.
    lblT1->hide();
    numT1 = Number(panel, "numT1", TwipRect(3360, 240, 600, 345), -99999, 99999);
    numT1->setKeepsRefusedText(true);

    // One label carries all three words; the buttons are then moved over the blanks in it.
    QLabel* positionLabel = Caption(panel, QStringLiteral("タイトル位置　　左　　　　中央　　　右"), 180, 705, 4485, 225);
    Opt左 = MakeControl<QRadioButton>(panel, "Opt左", TwipRect(2100, 720, 255, 240));
    Opt中央 = MakeControl<QRadioButton>(panel, "Opt中央", TwipRect(3240, 720, 255, 240));
    Opt右 = MakeControl<QRadioButton>(panel, "Opt右", TwipRect(4020, 720, 255, 240));
    // The group is owned by the window and makes the three options exclusive.
    positions_ = new QButtonGroup(this);
    const QFontMetrics metrics(positionLabel->font());
    for (auto [o, word] : {std::pair{Opt左, "左"}, std::pair{Opt中央, "中央"}, std::pair{Opt右, "右"}}) {
        positions_->addButton(o);
        // Each button sits in the blank before its word, wherever this font puts it.
        const QString text = positionLabel->text();
        // The word's left edge is the label's x plus the advance of the text before the word; the
        // button is moved to end 2 px before it.
        const int wordLeft = positionLabel->x() + metrics.horizontalAdvance(text.left(text.indexOf(QString::fromUtf8(word))));
        o->move(wordLeft - o->width() - 2, o->y());
        // Raised so that the label, which was created earlier, does not cover the button.
        o->raise();
    }

    Caption(panel, QStringLiteral("トップマージン(TM)"), 180, 1200);
    numTM = Number(panel, "numTM", TwipRect(2520, 1170, 600, 320), -99999, 99999);
    numTM->setKeepsRefusedText(true);
    Caption(panel, QStringLiteral("レフトマージン(LM)"), 180, 1560);
    numLM = Number(panel, "numLM", TwipRect(2520, 1520, 600, 320), -99999, 99999);
    numLM->setKeepsRefusedText(true);

    const QString pickTip = QStringLiteral("ここをダブルクリックして色を指定");
    auto colourBox = [&](const QString& name, int left, int top) {
        auto* box = MakeControl<QLabel>(panel, name, TwipRect(left, top, 1335, 315));
        box->setFrameShape(QFrame::Box);
        box->setAutoFillBackground(true);
        box->setToolTip(pickTip);
        return box;
    };
    // Papers with a title colour have a longer caption, so their colour boxes start further right.
    const int colourLeft = p.titleColour ? 3060 : 2520;
    Caption(panel, p.titleColour ? QStringLiteral("罫線、タイトルバックの色") : QStringLiteral("白紙用紙の罫線の色"), 180, 2070);
    Pic罫線色 = colourBox("Pic罫線色", colourLeft, 2025);
    // The colour value lives in this hidden number box, and the swatch only shows it.
    num白紙罫線色 = Number(panel, "num白紙罫線色", TwipRect(colourLeft + 1500, 2040, 900, 315), 0, 999999999);
    num白紙罫線色->hide();
    // A double click on the swatch opens the colour dialog for the rule colour.
    new DoubleClick(Pic罫線色, [this] { PickColour(false); });
    if (p.titleColour) {
        Caption(panel, QStringLiteral("タイトル文字の色"), 180, 2445);
        Picタイトル文字色 = colourBox("Picタイトル文字色", 3060, 2400);
        numタイトル文字色 = Number(panel, "numタイトル文字色", TwipRect(4560, 2400, 900, 315), 0, 999999999);
        numタイトル文字色->hide();
        new DoubleClick(Picタイトル文字色, [this] { PickColour(true); });
    }

    // The font rows start 360 twips lower when the title-colour row is present.
    const int t = p.titleColour ? 3180 : 2820;
    Caption(panel, QStringLiteral("サイズ"), 1260, t - 300);
    Caption(panel, QStringLiteral("フォント"), 2640, t - 300);
    const QString fontTip = QStringLiteral("ダブルクリックしてフォントを指定");
    // Both boxes of a row open the font picker for that row's block.
    auto row = [&](int top, const QString& label, const QString& key, LayoutFontBlock block, QLineEdit** size, QLineEdit** face) {
        Caption(panel, label, 180, top + 30);
        // Our face is wider than the designed one: the size box is widened so
        // that a size such as 10.25 shows whole, the font box keeps its right edge.
        *size = MakeControl<QLineEdit>(panel, "txt" + key + "サイズ", TwipRect(1260, top, 780, 315));
        *face = MakeControl<QLineEdit>(panel, "txt" + key + "フォント", TwipRect(2100, top, 2220, 315));
        for (QLineEdit* box : {*size, *face}) {
            box->setToolTip(fontTip);
            new DoubleClick(box, [this, block] { PickFont(block); });
        }
    };
    row(t, QStringLiteral("自社名"), QStringLiteral("自社名"), Block自社名, &txt自社名サイズ, &txt自社名フォント);
    Caption(panel, QStringLiteral("太字"), 4440, t + 30);
    chk自社名太字 = MakeControl<QCheckBox>(panel, "chk自社名太字", TwipRect(5040, t + 30, 255, 255));
    row(t + 360, QStringLiteral("自社情報"), QStringLiteral("自社情報"), Block自社情報, &txt自社情報サイズ, &txt自社情報フォント);
    row(t + 720, QStringLiteral("顧客名"), QStringLiteral("顧客名"), Block顧客名, &txt顧客名サイズ, &txt顧客名フォント);
    Caption(panel, QStringLiteral("太字"), 4440, t + 750);
    chk顧客名太字 = MakeControl<QCheckBox>(panel, "chk顧客名太字", TwipRect(5040, t + 750, 255, 255));
    row(t + 1080, QStringLiteral("顧客情報"), QStringLiteral("顧客情報"), Block顧客情報, &txt顧客情報サイズ, &txt顧客情報フォント);

    // The seal boxes and their label are created hidden and kept in txt印鑑.
    if (p.sealBoxes) {
        Caption(panel, QStringLiteral("印鑑欄"), 180, 4800)->hide();
        for (int i = 0; i < 4; ++i) {
            auto* seal = MakeControl<QLineEdit>(panel, QStringLiteral("txt印鑑%1").arg(i + 1), TwipRect(1260 + 720 * i, 4740, 675, 345));
            seal->hide();
            txt印鑑 << seal;
        }
    }

    // The print switch's height comes from the paper, since the panel's height differs between
    // papers.
    Caption(panel, QStringLiteral("自社情報印刷"), 3360, p.printSwitchTopTwips);
    chk自社情報印刷 = MakeControl<QCheckBox>(panel, "chk自社情報印刷", TwipRect(4980, p.printSwitchTopTwips, 255, 255));

    // Caption under its picture, as the other windows' picture buttons.
    auto button = [&](const char* name, const QString& text, const QIcon& icon, int left) {
        auto* b = MakeControl<QToolButton>(body, QString::fromUtf8(name), TwipRect(left, 6675, 795, 855));
        b->setText(text);
        b->setIcon(icon);
        b->setIconSize(QSize(28, 28));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QFont small = b->font();
        small.setPointSizeF(9);
        b->setFont(small);
        return b;
    };
    cmdHint = button("cmdHint", QStringLiteral("ヒント"), HelpButtonIcon(), 6900);
    cmdクリア = button("cmdクリア", QStringLiteral("クリア"), ClearButtonIcon(), 7740);
    cmd登録 = button("cmd登録", QStringLiteral("登録"), StoreButtonIcon(), 8580);
    cmd読込 = button("cmd読込", QStringLiteral("読込"), ReadButtonIcon(), 9420);
    cmd閉じる = button("cmd閉じる", QStringLiteral("閉じる"), CloseButtonIcon(), 10260);

    connect(cmdHint, &QToolButton::clicked, this, [this] { ShowHint(this, cmdHint->objectName()); });
    connect(cmdクリア, &QToolButton::clicked, this, [this] { Clear印刷設定(); });
    connect(cmd登録, &QToolButton::clicked, this, [this] { Entry印刷設定(); });
    connect(cmd読込, &QToolButton::clicked, this, [this] { Read印刷設定(); });
    // 閉じる closes through UnloadWindow by the window's objectName.
    connect(cmd閉じる, &QToolButton::clicked, this, [this] { UnloadWindow(objectName()); });
}

PrintLayoutValues PrintLayoutWindow::values() const
{
    PrintLayoutValues v;
    v.タイトル1 = txtタイトル1->text();
    // When no option is checked the position is empty, which the store writes as 右.
    v.タイトル位置 = Opt左->isChecked()    ? QStringLiteral("左")
                     : Opt中央->isChecked() ? QStringLiteral("中央")
                     : Opt右->isChecked()   ? QStringLiteral("右")
                                           : QString();
    v.TM = numTM->value();
    v.LM = numLM->value();
    v.T1 = numT1->value();
    v.自社名フォント = txt自社名フォント->text();
    v.自社名サイズ = txt自社名サイズ->text();
    v.自社名太字 = chk自社名太字->checkState() == Qt::Checked;
    v.自社情報フォント = txt自社情報フォント->text();
    v.自社情報サイズ = txt自社情報サイズ->text();
    v.自社情報印刷 = chk自社情報印刷->checkState() == Qt::Checked;
    v.顧客名フォント = txt顧客名フォント->text();
    v.顧客名サイズ = txt顧客名サイズ->text();
    v.顧客名太字 = chk顧客名太字->checkState() == Qt::Checked;
    v.顧客情報フォント = txt顧客情報フォント->text();
    v.顧客情報サイズ = txt顧客情報サイズ->text();
    // What is stored is the hidden number, not the box's background.
    v.白紙罫線色 = num白紙罫線色->value().toLongLong();
    // Only set when the title-colour box exists.
    if (numタイトル文字色)
        v.タイトル文字色 = numタイトル文字色->value().toLongLong();
    return v;
}

void PrintLayoutWindow::setValues(const PrintLayoutValues& v)
{
    txtタイトル1->setText(v.タイトル1);
    setPosition(v.タイトル位置);
    numTM->setValue(v.TM);
    numLM->setValue(v.LM);
    numT1->setValue(v.T1);
    txt自社名フォント->setText(v.自社名フォント);
    txt自社名サイズ->setText(v.自社名サイズ);
    chk自社名太字->setChecked(v.自社名太字);
    txt自社情報フォント->setText(v.自社情報フォント);
    txt自社情報サイズ->setText(v.自社情報サイズ);
    chk自社情報印刷->setChecked(v.自社情報印刷);
    txt顧客名フォント->setText(v.顧客名フォント);
    txt顧客名サイズ->setText(v.顧客名サイズ);
    chk顧客名太字->setChecked(v.顧客名太字);
    txt顧客情報フォント->setText(v.顧客情報フォント);
    txt顧客情報サイズ->setText(v.顧客情報サイズ);
    // setColour keeps the swatch and its hidden number in step.
    setColour(Pic罫線色, num白紙罫線色, v.白紙罫線色);
    if (numタイトル文字色)
        setColour(Picタイトル文字色, numタイトル文字色, v.タイトル文字色);
}

void PrintLayoutWindow::setPosition(const QString& position)
{
    // An exclusive group cannot show no choice; drop the rule while clearing.
    positions_->setExclusive(false);
    Opt左->setChecked(position == QStringLiteral("左"));
    Opt中央->setChecked(position == QStringLiteral("中央"));
    Opt右->setChecked(position == QStringLiteral("右"));
    positions_->setExclusive(true);
}

// The swatch shows bgr converted by BgrColor, and the hidden number keeps bgr itself.
void PrintLayoutWindow::setColour(QLabel* box, NumberBox* number, qint64 bgr)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Window, BgrColor(quint32(bgr)));
    box->setPalette(p);
    number->setValue(double(bgr));
}

void PrintLayoutWindow::Clear印刷設定()
{
    // Starts from the current values, so the fields Clear leaves alone (顧客名太字) keep what the
    // window shows.
    PrintLayoutValues v = values();
    editor_.Clear印刷設定(v);
    setValues(v);
}

void PrintLayoutWindow::Read印刷設定()
{
    // Read leaves v unchanged when there is no row, and in that case nothing is set.
    PrintLayoutValues v = values();
    if (editor_.Read印刷設定(v))
        setValues(v);
}

bool PrintLayoutWindow::CheckBoxes()
{
    const PrintLayoutValues v = values();
    // Checks the boxes in rule order, the four size boxes and then TM and LM, and stops at the
    // first refusal.
    for (const LayoutBoxRule& rule : LayoutBoxRules(paper(), v)) {
        // A rule whose box is not found is skipped.
        auto* box = findChild<QLineEdit*>(rule.box);
        if (!box)
            continue;
        if (const std::optional<QString> message = LayoutBoxRefusal(rule, box->text())) {
            // This message names the box; the box's own goes.
            DropPendingTells(this);
            ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), *message);
            // The text stays for the user to correct.
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
            return false;
        }
    }
    return true;
}

void PrintLayoutWindow::Entry印刷設定()
{
    // Nothing is stored while a box holds a value that would not print; what
    // is stored is what the boxes show, the one with the focus included.
    if (!CheckBoxes() || !CommitEntries(this))
        return;
    // The result is not used here; a failure has already been shown to the user.
    editor_.Entry印刷設定(values());
    // The cache follows the stored row, whatever the answer was.
    LoadPrintForm(paper().型番);
}

void PrintLayoutWindow::PickFont(LayoutFontBlock block)
{
    // Maps the block to its pair of boxes; anything that is not one of the first three blocks maps
    // to 顧客情報.
    QLineEdit* sizeBox = block == Block自社名 ? txt自社名サイズ : block == Block自社情報 ? txt自社情報サイズ : block == Block顧客名 ? txt顧客名サイズ : txt顧客情報サイズ;
    QLineEdit* faceBox = block == Block自社名 ? txt自社名フォント : block == Block自社情報 ? txt自社情報フォント : block == Block顧客名 ? txt顧客名フォント : txt顧客情報フォント;
    // The size used when the box is empty: 16 for the name blocks, 11 for the info blocks.
    const double preset = (block == Block自社名 || block == Block顧客名) ? 16 : 11;

    // An empty font box opens the dialog on Mincho.
    const QString face = faceBox->text().isEmpty() ? Mincho : faceBox->text();
    double size = preset;
    if (!sizeBox->text().isEmpty()) {
        bool ok = false;
        // Parsed as a plain number after trimming.
        size = double(sizeBox->text().trimmed().toFloat(&ok));
        // A size that is no number opens no dialog.
        if (!ok || size <= 0)
            return;
    }
    // Flags 3 sets bits 1 and 2, which PickColour reads, so the next colour dialog starts from
    // CommonDialog1.Color with its custom part open.
    CommonDialog1.Flags = 3;
    CommonDialog1.FontName = face;
    CommonDialog1.FontSize = size;
    // Only the 自社名 block passes its bold state to the dialog and offers the switch.
    const bool hasBold = block == Block自社名;
    if (hasBold)
        CommonDialog1.FontBold = chk自社名太字->isChecked();

    // The dialog opens on the face the name prints in: "ＭＳ Ｐ明朝" is no
    // installed family, it is IPAPMincho here.
    const QString printed = PrintedFamily(face);
    QFont start(printed);
    start.setPointSizeF(size);
    start.setBold(hasBold && CommonDialog1.FontBold);
    // The dialog is whatever LayoutDialogServices holds, so a scripted answer can stand in here.
    const std::optional<QFont> chosen = LayoutDialogServices().pickFont(this, start, hasBold);
    // Cancel changes nothing.
    if (!chosen)
        return;
    // Keeping that face keeps its stored name.
    CommonDialog1.FontName = chosen->family() == printed ? face : chosen->family();
    // A size of 0 or less keeps the previous size.
    if (chosen->pointSizeF() > 0)
        CommonDialog1.FontSize = chosen->pointSizeF();
    faceBox->setText(CommonDialog1.FontName);
    // The size is shown as FontSizeText gives it, so 10.5 shows as "10.5".
    sizeBox->setText(FontSizeText(CommonDialog1.FontSize));
    if (hasBold) {
        CommonDialog1.FontBold = chosen->bold();
        chk自社名太字->setChecked(CommonDialog1.FontBold);
    }
}

void PrintLayoutWindow::PickColour(bool titleColour)
{
    QLabel* box = titleColour ? Picタイトル文字色 : Pic罫線色;
    NumberBox* number = titleColour ? numタイトル文字色 : num白紙罫線色;
    // Papers without a title colour have no title boxes, so a title-colour call does nothing
    // there.
    if (!box || !number)
        return;
    // After a font picker the shared dialog starts from its last colour with
    // the custom part open; before, with no colour preselected.
    const bool fromColour = CommonDialog1.Flags & 1;
    const std::optional<QColor> chosen = LayoutDialogServices().pickColor(
        this, fromColour ? BgrColor(quint32(CommonDialog1.Color)) : QColor(), CommonDialog1.Flags & 2);
    // Cancel changes nothing.
    if (!chosen || !chosen->isValid())
        return;
    // Kept as BGR in CommonDialog1, so a later dialog can start from it once Flags has bit 1 set.
    CommonDialog1.Color = ToBgr(*chosen);
    setColour(box, number, CommonDialog1.Color);
}

PrintLayoutWindow* ShowPrintLayoutWindow(const QString& 型番)
{
    // An unknown 型番 gives nullptr.
    const PaperLayout* paper = PaperLayoutOf(型番);
    if (!paper)
        return nullptr;
    // ShowWindow receives the formName and a factory that builds a new window for the paper; the
    // cast gives nullptr if the result is not a PrintLayoutWindow.
    return qobject_cast<PrintLayoutWindow*>(ShowWindow(paper->formName, [paper] { return new PrintLayoutWindow(*paper); }));
}

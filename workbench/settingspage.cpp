#include "workbench/settingspage.h"

#include "app/helpers.h"
#include "app/messages/msg.h"
#include "layout/fontpicker.h"
#include "workbench/invoicepage.h"
#include "workbench/mainwindow.h"
#include "workbench/settings.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>

namespace {
void Fill(PickCombo* c, const QStringList& list, const QString& text)
{
    c->clearList();
    c->addItems(list);
    c->setText(text);
}

void Warn(const QString& text, const QString& error)
{
    ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), error.isEmpty() ? text : text + '\n' + error);
}
}  // namespace

void SettingsPage::connectCommands()
{
    connect(cmd設定登録, &QPushButton::clicked, this, [this] {
        if (!TakeEntries())
            return;
        bool failed = false;
        Entry設定(true, &failed);
        // After a failure the page keeps what the user typed.
        if (!failed) {
            Read設定();
            // Decimals, era and fonts show on the pages as they will print.
            if (main_)
                main_->FormInit();
        }
    });
    connect(cmd設定クリア, &QPushButton::clicked, this, [this] { Clear設定(); });
    connect(cmd初期化, &QPushButton::clicked, this, [this] { Data初期化(); });
    connect(cmd顧客リンクパス, &QPushButton::clicked, this,
            [this] { chooseLinkPath(cmb顧客リンクアプリ, txt顧客リンクパス, QStringLiteral("顧客")); });
    connect(cmd商品リンクパス, &QPushButton::clicked, this,
            [this] { chooseLinkPath(cmb商品リンクアプリ, txt商品リンクパス, QStringLiteral("商品")); });
    // Only a text changed in the box is saved or applied as it is left: a
    // visit (after クリア, say) stores nothing.
    for (QWidget* w : std::initializer_list<QWidget*>{txt自社名, txt自社情報, cmb自社名フォント})
        new ChangeOnLeave(w, [this, w] { leave(w); });
    if (main_) {
        main_->invoice->lbl自社名->installEventFilter(this);
        main_->invoice->lbl自社情報->installEventFilter(this);
    }
}

bool SettingsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && main_ &&
               (watched == main_->invoice->lbl自社名 || watched == main_->invoice->lbl自社情報)) {
        main_->SSTab1->setCurrentIndex(2);
        if (watched == main_->invoice->lbl自社名)
            txt自社名->setFocus(Qt::OtherFocusReason);
        else
            txt自社情報->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsPage::leave(QObject* box)
{
    if (box == txt自社名 && main_)
        silentSave(QStringLiteral("自社名"), txt自社名->text(), main_->invoice->lbl自社名);
    else if (box == txt自社情報 && main_)
        silentSave(QStringLiteral("自社情報"), txt自社情報->toPlainText(), main_->invoice->lbl自社情報);
    else if (box == cmb自社名フォント && main_ && !cmb自社名フォント->text().isEmpty()) {
        QFont f = main_->invoice->lbl自社名->font();
        f.setFamily(cmb自社名フォント->text());
        main_->invoice->lbl自社名->setFont(f);
    }
}

bool SettingsPage::TakeEntries()
{
    if (!CommitEntries(this))
        return false;
    // A command pressed without leaving the box (a shortcut, a button that
    // takes no focus) still gets what the leave does.
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* box : std::initializer_list<QWidget*>{txt自社名, txt自社情報, cmb自社名フォント})
        if (focus && (focus == box || box->isAncestorOf(focus)))
            ChangeOnLeave::of(box)->take();
    return true;
}

void SettingsPage::silentSave(const QString& column, const QString& text, QLabel* label)
{
    if (text != label->text()) {
        // Only the left box's column: other changes on the page wait for 登録.
        QString error;
        if (!WriteSettingsText(column, text, &error)) {
            Warn(column + QStringLiteral(" を登録できませんでした。"), error);
            return;
        }
    }
    label->setText(text);
    // Stored now: no longer work that a reload would drop.
    (column == QStringLiteral("自社名") ? shown_.自社名 : shown_.自社情報) = text;
}

void SettingsPage::Clear設定()
{
    const SettingsRow r = ClearedSettings();
    txt自社名->setText(r.自社名);
    txt自社情報->setPlainText(r.自社情報);
    Fill(cmb年号, SettingsLists::年号(), r.年号);
    Fill(cmb自社名サイズ, SettingsLists::自社名サイズ(), r.自社名サイズ);
    Fill(cmb自社情報サイズ, SettingsLists::自社情報サイズ(), r.自社情報サイズ);
    Fill(cmb税端数, SettingsLists::税端数(), r.税端数);
    Fill(cmb行端数, SettingsLists::税端数(), r.行端数);
    Fill(cmb税区分, SettingsLists::税区分(), r.税区分);
    Fill(cmb小数, SettingsLists::小数(), r.小数);
    Fill(cmb印刷用紙, SettingsLists::印刷用紙(), r.印刷用紙);
    Fill(cmb顧客リンクアプリ, SettingsLists::顧客リンクアプリ(), r.顧客リンクアプリ);
    txt顧客リンクパス->setText(r.顧客リンクパス);
    Fill(cmb商品リンクアプリ, SettingsLists::商品リンクアプリ(), r.商品リンクアプリ);
    txt商品リンクパス->setText(r.商品リンクパス);
    Fill(cmb自社名フォント, PickerFamilies(), QString());
    // The tax rounding shown is the one in effect.
    emit inEffectChanged();
}

SettingsRow SettingsPage::pageRow() const
{
    SettingsRow r;
    r.自社名 = txt自社名->text();
    r.自社情報 = txt自社情報->toPlainText();
    r.年号 = cmb年号->text();
    r.税端数 = cmb税端数->text();
    r.税区分 = cmb税区分->text();
    r.商品表示順 = cmb商品表示順->text();
    r.印刷用紙 = cmb印刷用紙->text();
    r.小数 = cmb小数->text();
    r.行端数 = cmb行端数->text();
    r.顧客リンクアプリ = cmb顧客リンクアプリ->text();
    r.顧客リンクパス = txt顧客リンクパス->text();
    r.商品リンクアプリ = cmb商品リンクアプリ->text();
    r.商品リンクパス = txt商品リンクパス->text();
    r.自社名サイズ = cmb自社名サイズ->text();
    r.自社情報サイズ = cmb自社情報サイズ->text();
    r.自社名フォント = cmb自社名フォント->text();
    return r;
}

void SettingsPage::showRow(const SettingsRow& r)
{
    txt自社名->setText(r.自社名);
    txt自社情報->setPlainText(r.自社情報);
    cmb年号->setText(r.年号);
    cmb税端数->setText(r.税端数);
    cmb税区分->setText(r.税区分);
    cmb商品表示順->setText(r.商品表示順);
    cmb印刷用紙->setText(r.印刷用紙);
    cmb小数->setText(r.小数);
    cmb行端数->setText(r.行端数);
    cmb顧客リンクアプリ->setText(r.顧客リンクアプリ);
    txt顧客リンクパス->setText(r.顧客リンクパス);
    cmb商品リンクアプリ->setText(r.商品リンクアプリ);
    txt商品リンクパス->setText(r.商品リンクパス);
    cmb自社名サイズ->setText(r.自社名サイズ);
    cmb自社情報サイズ->setText(r.自社情報サイズ);
    cmb自社名フォント->setText(r.自社名フォント);
}

void SettingsPage::Put設定(const SettingsRow& row)
{
    showRow(row);
    // As the boxes show it: what the user changes after this is unstored.
    shown_ = pageRow();
    AssignSettingsValues(row);
    emit inEffectChanged();
}

void SettingsPage::Read設定(bool keepTyped)
{
    const std::optional<SettingsRow> r = ReadSettingsRow();
    if (!r)
        return;
    if (!keepTyped || !HasUnstoredValues()) {
        Put設定(*r);
        return;
    }
    // What the user typed and has not registered stays in its box, and still
    // counts as unstored; what is in effect follows the file.
    const SettingsRow typed = pageRow();
    showRow(*r);
    shown_ = pageRow();
    showRow(typed);
    AssignSettingsValues(*r);
    emit inEffectChanged();
}

bool SettingsPage::Entry設定(bool ask, bool* failed)
{
    if (failed)
        *failed = false;
    if (ask && !ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("設定")))
        return false;
    QString error;
    if (!WriteSettingsRow(pageRow(), &error)) {
        if (failed)
            *failed = true;
        Warn(QStringLiteral("設定を登録できませんでした。"), error);
        return false;
    }
    if (ask)
        ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), QStringLiteral("設定"));
    return true;
}

void SettingsPage::chooseLinkPath(PickCombo* app, QLineEdit* path, const QString& what)
{
    if (app->text().isEmpty()) {
        ShowMsg(QStringLiteral("入力"), QStringLiteral("必須入力なし"), what + QStringLiteral("リンクアプリ名が"));
        app->setFocus();
        return;
    }
    OpenFileParam prm;
    const QString name = app->text();
    if (name == QStringLiteral("Norv顧客管理"))
        prm.filter = QStringLiteral("MDB ファイル(*.mdb)|norvdata.mdb|");
    else if (name == QStringLiteral("NorvⅡ顧客管理"))
        prm.filter = QStringLiteral("MDB ファイル(*.mdb)|norv2data.mdb|");
    else if (name == QStringLiteral("MarvM見積書"))
        prm.filter = QStringLiteral("MDB ファイル(*.mdb)|MarvMdata.mdb|");
    prm.filterIndex = 1;
    prm.title = what + QStringLiteral("リンクパスを指定する");
    // The dialog starts at the top of the file system.
    prm.initialFolder = QDir::rootPath();
    if (!ShowOpenFile(window(), prm))
        return;
    // A longer path than the setting holds would be stored cut.
    if (prm.path.size() > path->maxLength()) {
        Warn(QStringLiteral("データのパスが長すぎます。%1 文字までのパスを指定してください。").arg(path->maxLength()), {});
        return;
    }
    path->setText(prm.path);
}

void SettingsPage::Data初期化()
{
    if (!ShowMsg(QStringLiteral("その他"), QStringLiteral("破棄確認"), QStringLiteral("すべてのデータを初期化します")))
        return;
    QString error;
    if (!ResetAllData(&error)) {
        Warn(QStringLiteral("データを初期化できませんでした。データは元のままです。"), error);
        return;
    }
    // The screen and the open windows follow the emptied data, as the next
    // start would show them.
    if (main_) {
        main_->ReloadData();
    } else {
        Clear設定();
        Put設定(NullRowSettings());
    }
    ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), QStringLiteral("すべてのデータを初期化しました"));
}

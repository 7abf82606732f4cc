// Invoice page: storing, reading, stepping through and deleting invoices.
#include "app/messages/msg.h"
#include "workbench/commandlock.h"
#include "workbench/invoicenumber.h"
#include "workbench/invoicepage.h"
#include "workbench/invoicestore.h"
#include "workbench/linesmodel.h"
#include "workbench/linestore.h"
#include "workbench/mainwindow.h"
#include "workbench/settingspage.h"
#include "workbench/unstoredwork.h"
#include "workbench/workbenchstate.h"
#include "workbench/worknotice.h"

namespace {

const QString NumberName = QStringLiteral("伝票番号");

// Reads the number box: a number shows as read, anything else is refused with
// a message that says why. False when the box holds no valid number.
bool TakeNumber(QLineEdit* box)
{
    const TypedInvoiceNumber n = ReadTypedInvoiceNumber(box->text());
    switch (n.kind) {
    case TypedInvoiceNumber::Valid:
        if (box->text() != n.text())
            box->setText(n.text());
        return true;
    case TypedInvoiceNumber::OutOfRange:
        ShowMsg(QStringLiteral("入力"), QStringLiteral("番号範囲"), NumberName);
        return false;
    case TypedInvoiceNumber::NotNumber:
        ShowMsg(QStringLiteral("入力"), QStringLiteral("数字のみ"), NumberName);
        return false;
    case TypedInvoiceNumber::Empty:
        break;
    }
    return false;
}

}  // namespace

void InvoicePage::SetupStore()
{
    connect(cmd登録, &QPushButton::clicked, this, [this] { cmd登録_Click(); });
    connect(cmd削除, &QPushButton::clicked, this, [this] { Delete請求書(); });
    connect(cmd次伝票, &QPushButton::clicked, this, [this] { Step伝票(1); });
    connect(cmd前伝票, &QPushButton::clicked, this, [this] { Step伝票(-1); });
    // A number passed through unchanged reads nothing again.
    new ChangeOnLeave(txtNo, [this] { txtNo_Leave(); });
}

void InvoicePage::cmd登録_Click()
{
    if (storeBusy || !TakeEntries())
        return;
    if (!EntryCheck()) {
        CnEntryMsg->hide();
        return;
    }
    // A new invoice never replaces a stored one; the page keeps what was typed.
    const auto number = ParseInvoiceNumber(txtNo->text());
    if (number && 読込番号 != number && InvoiceNumberStored(*number)) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), InvoiceNumberTakenText(*number));
        return;
    }
    if (!CheckTotals())
        return;
    if (!ShowMsg登録(QStringLiteral("確認"), " " + cmb顧客名->currentText()))
        return;
    // A failed store keeps the page and the settings page as they are.
    if (Entry請求書() && main_ && main_->settings)
        main_->settings->Read設定(true);
}

bool InvoicePage::EntryCheck()
{
    // The message names the empty field, and the focus goes there.
    auto refuse = [](QWidget* w, const QString& name) {
        ShowMsg登録(QStringLiteral("必須空白"), name);
        FocusRefused(w);
        return false;
    };
    if (txtNo->text().isEmpty())
        return refuse(txtNo, NumberName);
    // The number must be one before anything is written under it.
    if (!TakeNumber(txtNo)) {
        FocusRefused(txtNo);
        return false;
    }
    if (dt日付->isNull())
        return refuse(dt日付, QStringLiteral("日付"));
    if (cmb顧客名->currentText().isEmpty())
        return refuse(cmb顧客名, QStringLiteral("顧客名"));
    return true;
}

bool InvoicePage::Entry請求書()
{
    const auto number = ParseInvoiceNumber(txtNo->text());
    if (!number)
        return false;
    InvoiceHeader h;
    h.伝票番号 = *number;
    h.日付 = dt日付->date();
    h.顧客名 = cmb顧客名->currentText();
    h.顧客情報 = txt顧客情報->toPlainText();
    h.敬称 = cmb敬称->currentText();
    h.件名 = txt件名->text();
    h.メモ = txtメモ->text();
    h.消費税 = num消費税->value();
    h.税抜計 = num税抜計->value();
    h.合計 = num合計->value();
    h.請求金額 = num請求金額->value();
    h.税区分 = cmb顧客税区分->text();

    bool ok = false;
    QString error;
    {
        CommandLock lock(this, storeBusy);
        const WorkNotice notice(CnEntryMsg, EntryMsg, QStringLiteral("登録中です････"));
        const StoredLines work = ReadLines();
        const StoreAs as = 読込番号 == *number ? StoreAs::Replacement : StoreAs::NewInvoice;
        ok = work.ok ? StoreInvoice(h, work.lines, &error, as) : false;
        if (!work.ok)
            error = QStringLiteral("明細を読み込めません: ") + work.error;
    }
    if (!ok) {
        // Nothing was stored: the page stays as it is so the user can try again.
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"),
                QStringLiteral("請求書 %1 を登録できませんでした。\n%2").arg(*number).arg(error));
        return false;
    }
    ShowMsg登録(QStringLiteral("完了"), " " + h.顧客名);
    Clear請求書(true);
    cmb顧客名->setFocus();
    return true;
}

void InvoicePage::txtNo_Leave()
{
    if (storeBusy || txtNo->text().isEmpty())
        return;
    if (!TakeNumber(txtNo)) {
        txtNo->clear();
        FocusRefused(txtNo);
        return;
    }
    if (txtNo->text() == shownNo_) {
        // Passing through the number the page shows reads it again only
        // when nothing typed would go with it.
        if (HasUnstoredChanges())
            return;
    } else if (const auto number = ParseInvoiceNumber(txtNo->text()); number && !MayReplacePage(*number)) {
        // The page stays as it is, under its own number.
        txtNo->setText(shownNo_);
        return;
    }
    Read請求書();
}

bool InvoicePage::MayReplacePage(qint32 number)
{
    const QStringList where = UnstoredWork(this, false);
    if (where.isEmpty())
        return true;
    InvoiceHeader stored;
    if (!読込番号 && !ReadInvoiceHeader(number, &stored))
        return true;
    return AskDropUnstored(where, QStringLiteral("伝票 %1 を表示します").arg(number));
}

void InvoicePage::Read請求書()
{
    const auto number = ParseInvoiceNumber(txtNo->text());
    if (!number || storeBusy)
        return;
    bool cleared = false;
    QString error;
    {
        CommandLock lock(this, storeBusy);
        const WorkNotice notice(CnEntryMsg, EntryMsg, QStringLiteral("読込中です･･･"));
        // The invoice is read whole before the page changes, so a failed read
        // leaves the page as it was.
        InvoiceHeader h;
        EntryLines lines;
        const InvoiceRead read = ReadInvoice(*number, &h, &lines, &error, listedNo == number);
        if (read == InvoiceRead::NotStored && !読込番号) {
            // A new invoice only takes the number: what was typed is never
            // dropped for a number that holds nothing.
            shownNo_ = txtNo->text();
        } else if (read != InvoiceRead::Failed) {
            Clear請求書(false);
            // No stored header: the 99 empty lines of the clearing stay.
            if (read == InvoiceRead::NotStored) {
                shownNo_ = txtNo->text();
            } else if (WriteLines(lines, &error)) {
                // The figures show as stored, as the customer received
                // them: only a change of the invoice computes them again.
                Read請求書ヘッダ(h);
                linesModel()->refresh();
                読込番号 = *number;
                g明細変更 = false;
                shownNo_ = txtNo->text();
                KeepAsStored();
            } else {
                cleared = true;
            }
        }
        if (error.isEmpty())
            return;
    }
    if (cleared) {
        // The lines could not be shown: a new invoice, never a header without its lines.
        Clear請求書(true);
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"),
                QStringLiteral("請求書 %1 の明細を表示できませんでした。新しい請求書にしました。\n%2").arg(*number).arg(error));
        return;
    }
    txtNo->setText(shownNo_);
    ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"),
            QStringLiteral("請求書 %1 を読み込めませんでした。画面は読み込む前のままです。\n%2").arg(*number).arg(error));
}

void InvoicePage::Read請求書ヘッダ(const InvoiceHeader& h)
{
    dt日付->setDate(h.日付);
    cmb顧客名->setEditText(h.顧客名);
    txt顧客情報->setPlainText(h.顧客情報);
    cmb敬称->setEditText(h.敬称);
    num消費税->setValue(h.消費税);
    num税抜計->setValue(h.税抜計);
    num合計->setValue(h.合計);
    num請求金額->setValue(h.請求金額);
    txtメモ->setText(h.メモ);
    txt件名->setText(h.件名);
    cmb顧客税区分->setText(h.税区分Null ? g税区分 : h.税区分);
}

void InvoicePage::Step伝票(int delta)
{
    if (storeBusy)
        return;
    const auto number = ParseInvoiceNumber(txtNo->text());
    if (!number)
        return;
    const qint64 n = std::max<qint64>(1, qint64(*number) + delta);
    if (n > MaxInvoiceNumber || !MayReplacePage(qint32(n)))
        return;
    txtNo->setText(QString::number(n));
    Read請求書();
    cmb顧客名->setFocus();
}

void InvoicePage::Delete請求書()
{
    if (storeBusy || !TakeEntries())
        return;
    if (txtNo->text().isEmpty())
        return;
    if (!TakeNumber(txtNo)) {
        FocusRefused(txtNo);
        return;
    }
    const auto number = ParseInvoiceNumber(txtNo->text());
    if (!number)
        return;
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認"), txtNo->text()))
        return;
    QString error;
    bool ok = false;
    {
        CommandLock lock(this, storeBusy);
        ok = DeleteInvoices({*number}, &error, 読込番号 == number);
    }
    if (!ok) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"),
                QStringLiteral("請求書 %1 を削除できませんでした。\n%2").arg(*number).arg(error));
        return;
    }
    Clear請求書(true);
    cmb顧客名->setFocus();
}

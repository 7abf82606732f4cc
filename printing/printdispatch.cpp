/*
 * Turns an invoice's entered values into laid-out pages and sends them to the preview or the
 * printer. Papers() is a fixed table that ties each paper's name to its layout key and its report.
 * PreparePrintRun sets the shared Prn values, the line count and the layout slot before it creates
 * and runs the report. SetPrnData then warns about shortened texts and hands the pages to the
 * output service.
 */
#include "printing/printdispatch.h"

#include "app/datastore/db.h"
#include "app/messages/msg.h"
#include "printing/printform.h"
#include "printing/printoutput.h"
#include "printing/printvalues.h"
#include "printing/reports/reports.h"

#include <QSqlQuery>

const QList<PaperDef>& Papers()
{
    // This is built once on the first call. PaperNamed returns pointers into it, and those
    // pointers stay valid for the rest of the program.
    static const QList<PaperDef> papers = {
        {QStringLiteral("A4白紙"), QStringLiteral("SetPrnData請求書A4"), QStringLiteral("SA4"), QStringLiteral("rpt請求書"), false},
        {QStringLiteral("A4 Type B"), QStringLiteral("SetPrnDataA4B"), QStringLiteral("SA4B"), QStringLiteral("rpt請求書A401B"), true},
        {QStringLiteral("A4 Type C"), QStringLiteral("SetPrnDataA4C"), QStringLiteral("SA4C"), QStringLiteral("rpt請求書A401C"), true},
        {QStringLiteral("A5白紙"), QStringLiteral("SetPrnDataA5"), QStringLiteral("SA5"), QStringLiteral("rpt請求書A5"), true},
        {QStringLiteral("B5白紙"), QStringLiteral("SetPrnData請求書B5"), QStringLiteral("SB5"), QStringLiteral("rpt請求書B5"), false},
    };
    return papers;
}

const PaperDef* PaperNamed(const QString& name)
{
    for (const PaperDef& p : Papers())
        if (p.name == name)
            return &p;
    return nullptr;
}

qint16 GetLineNum請求明細()
{
    qint16 count = 0;
    QSqlQuery q = SqlQuery(WorkDb(), QStringLiteral("select 品名, 金額 from w明細 order by 行番号"));
    // When the query fails to run, isActive is false and the count is 0. Rows (A, 500), (Null, 0),
    // (B, 100) give 1, because the second row ends the count.
    while (q.isActive() && q.next()) {
        const QVariant name = q.value(0), amount = q.value(1);
        // A row that has a name but no amount still counts. A Null name ends the count only when
        // the amount is Null or converts to 0.
        if (name.isNull() && (amount.isNull() || amount.toDouble() == 0))
            break;
        ++count;
    }
    return count;
}

LaidOutReport PreparePrintRun(const PaperDef& paper, const InvoicePrintSource& s)
{
    Prn日付 = s.date.isValid() ? s.dateText : QString("");  // a text, never Null
    Prn日付値 = s.date;
    Prn顧客情報 = s.顧客情報;
    Prn顧客名 = s.顧客名;
    Prn自社名 = s.自社名;
    Prn自社情報 = s.自社情報;
    Prn件名 = s.件名;
    Prnメモ = s.メモ;
    Prn敬称 = s.敬称;
    // Papers without setsNo leave PrnNo as an earlier run set it.
    if (paper.setsNo)
        PrnNo = s.No;
    Prn税抜計 = s.税抜計;
    Prn消費税 = s.消費税;
    Prn合計 = s.合計;
    Prn請求金額 = s.請求金額;
    Prn明細行数 = GetLineNum請求明細();
    // The slot is stored as LoadPrintForm returns it, including 0 or -1 when no layout was loaded.
    PrintFormSlot = LoadPrintForm(paper.型番);

    std::unique_ptr<Report> report = CreateReport(paper.report);
    // When no report is created, the result is an empty LaidOutReport with no pages, no cut fields
    // and no document name.
    if (!report)
        return {};
    LaidOutReport pages = report->Run(ReadInvoiceLines());
    // Named after the invoice in the preview's title, the print job and the file.
    pages.documentName = InvoiceDocumentName(s.No);
    return pages;
}

QString CutFieldsMessage(const QStringList& controls)
{
    QStringList names;
    for (const QString& control : controls) {
        // The names the invoice page gives its boxes.
        QString name = control == QStringLiteral("txt商品名") ? QStringLiteral("品名")
                       : control == QStringLiteral("txtCday") ? QStringLiteral("日付")
                       : control == QStringLiteral("txtNo")   ? QStringLiteral("番号")
                                                              : control;
        // Each prefix is tested against the name as already trimmed, so "txtLblX" loses both
        // prefixes and becomes "X". The control txt商品名 was mapped to 品名 before this step.
        for (const char* prefix : {"txt", "Lbl", "lbl"})
            if (name.startsWith(QString::fromUtf8(prefix)))
                name = name.mid(3);
        // A name seen again keeps its first position, so the names follow the order in which the
        // controls were first cut.
        if (!names.contains(name))
            names << name;
    }
    // SetPrnData shows a message only when this text is not empty.
    if (names.isEmpty())
        return QString();
    return QStringLiteral("%1 は枠に入りきらないため、入りきらない部分を「…」にして印刷します。\n"
                          "すべて印刷するには、短くしてから印刷し直してください。")
        .arg(names.join(QStringLiteral("、")));
}

void SetPrnData(const PaperDef& paper, const InvoicePrintSource& source, bool preview)
{
    const LaidOutReport pages = PreparePrintRun(paper, source);
    // Told before anything prints, so the text can be shortened; the run goes on.
    if (const QString cut = CutFieldsMessage(pages.cutFields); !cut.isEmpty())
        ShowMsg(QStringLiteral("その他"), QStringLiteral("注意"), cut);
    PrintOutput& out = PrintOutputService();
    // Either function of the output service may be unset; then nothing is shown or printed, and no
    // message is given.
    if (preview) {
        if (out.show)
            out.show(pages);
    } else if (out.print) {
        out.print(pages);
    }
}

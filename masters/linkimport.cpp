#include "masters/linkimport.h"

#include "app/datastore/accessfile.h"
#include "app/datastore/db.h"
#include "app/helpers.h"
#include "app/messages/msg.h"
#include "masters/masterstore.h"
#include "workbench/lines.h"

#include <QFileInfo>
#include <QHash>

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool Present(const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); }

QVariant Text(const QVariant& v) { return v.isValid() && !v.isNull() ? QVariant(v.toString()) : NullValue(); }

// What the two link imports differ in: the link file's table, the list they
// fill and the subject of their messages.
struct LinkTable {
    const MasterTable& list;
    QString table;
    QString subject;
};

const LinkTable CustomerLink{CustomerTable(), QStringLiteral("顧客マスタ"), QStringLiteral("顧客リンク参照")};
const LinkTable ProductLink{ProductTable(), QStringLiteral("商品マスタ"), QStringLiteral("商品リンク参照")};

// A link file that lacks a table or a field the import reads belongs to
// another program (or another application): it is refused before the list
// is touched, as the conversion refuses such a file. table: where the names
// were looked for, empty for the file's tables.
bool HasLinkNames(const LinkTable& link, const QString& table, const QStringList& present, const QStringList& wanted,
                  QString* error)
{
    const QStringList missing = MissingColumns(present, wanted);
    if (missing.isEmpty())
        return true;
    const QString where = table.isEmpty() ? QStringLiteral("に表") : QStringLiteral("の") + table + QStringLiteral("に");
    SetError(error, QStringLiteral("%1のファイル%2「%3」がありません。リンクアプリとリンクパスを確認してください。"
                                   "一覧は変更していません。")
                        .arg(link.subject, where, missing.join(QStringLiteral("」「"))));
    return false;
}

// Reads the link file's table, with the fields wanted, in ふりがな order.
bool ReadLinkRows(AccessFile& file, const QString& path, const LinkTable& link, const QStringList& wanted,
                  AccessRows* rows, QString* error)
{
    QString why;
    if (!file.open(path, &why) || !file.readTable(link.table, rows, &why)) {
        SetError(error, link.subject + QStringLiteral("のファイルを読めませんでした。") + why);
        return false;
    }
    if (!HasLinkNames(link, link.table, rows->columnNames(), wanted, error))
        return false;
    rows->sortByReading(QStringLiteral("ふりがな"));
    return true;
}

// Replaces the list by the rows made from the link file, in one transaction.
LinkResult ReplaceList(const LinkTable& link, const QStringList& fields, const std::vector<QVariantList>& rows, int* count,
                       QString* error)
{
    QStringList quoted, marks;
    for (const QString& f : fields) {
        quoted << QuoteIdent(f);
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)").arg(QuoteIdent(link.list.work), quoted.join(", "), marks.join(", "));
    QString why;
    SqlTransaction tx(WorkDb());
    why = tx.error();
    bool ok = tx.active() && SqlExec(WorkDb(), QStringLiteral("delete from %1").arg(QuoteIdent(link.list.work)), {}, &why);
    for (size_t i = 0; ok && i < rows.size(); ++i)
        ok = SqlExec(WorkDb(), insert, rows[i], &why);
    // What the link file left empty keeps the master's values when registered.
    ok = ok && MarkImportedList(link.list, &why);
    if (!ok || !tx.commit()) {
        SetError(error, link.subject + QStringLiteral("の") + link.list.what + QStringLiteral("を一覧に書けませんでした。") + why);
        return LinkResult::Failed;
    }
    if (count)
        *count = int(rows.size());
    return LinkResult::Imported;
}

}  // namespace

std::optional<LinkCheckMessage> CheckLink(const QString& app, const QString& path, const QString& fileSubject)
{
    if (app.isEmpty())
        return LinkCheckMessage{QStringLiteral("メッセージ"), QStringLiteral("リンクアプリが指定されてません")};
    if (path.isEmpty())
        return LinkCheckMessage{QStringLiteral("メッセージ"), QStringLiteral("リンクパスが指定されてません")};
    if (!QFileInfo(path).isFile())
        return LinkCheckMessage{QStringLiteral("ファイルなし"), fileSubject};
    return std::nullopt;
}

QVariant ComposeCustomerBlock(const QVariant& postal, const QVariant& address1, const QVariant& address2,
                              bool withPhone, const QVariant& tel, const QVariant& fax)
{
    const QString crlf = QStringLiteral("\r\n");
    QString block;
    bool any = false;
    auto add = [&](const QString& piece) {
        block += piece;
        any = true;
    };
    if (Present(postal))
        add(QStringLiteral("〒") + FormatPostalCode(postal.toString()) + crlf);
    if (Present(address1))
        add(address1.toString() + crlf);
    if (Present(address2))
        add(address2.toString() + crlf);
    if (withPhone && Present(tel))
        add(QStringLiteral("TEL ") + tel.toString());
    if (withPhone && Present(fax))
        add(QStringLiteral(" FAX ") + fax.toString());
    return any ? QVariant(block) : NullValue();
}

LinkResult ImportCustomerLink(const QString& app, const QString& path, int* rows, QString* error, QString*)
{
    QString telField;
    if (app == AppNorv)
        telField = QStringLiteral("tel");
    else if (app == AppNorv2)
        telField = QStringLiteral("tel1");
    else if (app != AppTesmo)
        return LinkResult::UnknownApp;
    const bool tesmo = app == AppTesmo;

    QStringList wanted{QStringLiteral("名称"), QStringLiteral("郵便番号"), QStringLiteral("住所1"), QStringLiteral("住所2")};
    if (!tesmo)
        wanted << telField << QStringLiteral("fax");
    wanted << QStringLiteral("ふりがな") << QStringLiteral("敬称");
    AccessFile file;
    AccessRows customers;
    if (!ReadLinkRows(file, path, CustomerLink, wanted, &customers, error))
        return LinkResult::Failed;
    AccessRows phones;
    if (tesmo) {
        // The numbers have a table of their own: a file without it, a damaged
        // one or one without the fields read is refused. An empty one only
        // leaves the phone lines out.
        const QString phoneTable = QStringLiteral("電話番号");
        if (!HasLinkNames(CustomerLink, QString(), file.tables(), {phoneTable}, error))
            return LinkResult::Failed;
        QString why;
        if (!file.readTable(phoneTable, &phones, &why)) {
            SetError(error, QStringLiteral("顧客リンク参照のファイルを読めませんでした。") + why);
            return LinkResult::Failed;
        }
        if (!HasLinkNames(CustomerLink, phoneTable, phones.columnNames(),
                          {QStringLiteral("名称"), QStringLiteral("code"), QStringLiteral("no"), phoneTable}, error))
            return LinkResult::Failed;
        phones.sortBy({QStringLiteral("code"), QStringLiteral("no")});
    }
    file.close();

    std::vector<QVariantList> list;
    for (int i = 0; i < customers.size(); ++i) {
        const QVariant name = Text(customers.value(i, QStringLiteral("名称")));
        QVariant block = ComposeCustomerBlock(customers.value(i, QStringLiteral("郵便番号")),
                                              customers.value(i, QStringLiteral("住所1")),
                                              customers.value(i, QStringLiteral("住所2")), !tesmo,
                                              tesmo ? QVariant() : customers.value(i, telField),
                                              tesmo ? QVariant() : customers.value(i, QStringLiteral("fax")));
        if (tesmo && !name.isNull()) {
            // The customer's first number by code, then no; names compare as Jet does, without case.
            for (int p = 0; p < phones.size(); ++p) {
                const QVariant owner = phones.value(p, QStringLiteral("名称"));
                if (owner.isNull() || owner.toString().compare(name.toString(), Qt::CaseInsensitive) != 0)
                    continue;
                const QVariant number = phones.value(p, QStringLiteral("電話番号"));
                if (Present(number))
                    block = (block.isNull() ? QString() : block.toString()) + QStringLiteral("TEL ") + number.toString() +
                            QStringLiteral("\r\n");
                break;
            }
        }
        list.push_back({name, block, Text(customers.value(i, QStringLiteral("ふりがな"))),
                        Text(customers.value(i, QStringLiteral("敬称")))});
    }
    // The tax class and the tick keep the list's defaults.
    return ReplaceList(CustomerLink,
                       {QStringLiteral("顧客名"), QStringLiteral("顧客情報"), QStringLiteral("ふりがな"), QStringLiteral("敬称")},
                       list, rows, error);
}

LinkResult ImportProductLink(const QString& app, const QString& path, int* rows, QString* error, QString* notice)
{
    if (app != AppMarvM)
        return LinkResult::UnknownApp;
    AccessFile file;
    AccessRows products;
    if (!ReadLinkRows(file, path, ProductLink, ProductTable().fields, &products, error))
        return LinkResult::Failed;
    file.close();

    // The names that fit as they are, compared as the key compares: a cut
    // that gives one of them (or a stored product's name, or a name cut before
    // it) would merge two products on 登録; that name stays whole, and is told.
    QHash<QString, QString> taken;
    for (int i = 0; i < products.size(); ++i) {
        const QVariant name = Text(products.value(i, QStringLiteral("品名")));
        if (!name.isNull() && CutProductName(name.toString()) == name.toString())
            taken.insert(FoldAscii(name.toString()), name.toString());
    }
    std::vector<QVariantList> list;
    QStringList cut, clashes;
    for (int i = 0; i < products.size(); ++i) {
        QVariant name = Text(products.value(i, QStringLiteral("品名")));
        // A product stored under the longer name already is that product: 登録 updates it.
        if (!name.isNull() && CutProductName(name.toString()) != name.toString() && !StoredLongProductName(name.toString())) {
            const QString fitted = CutProductName(name.toString());
            QString other = taken.value(FoldAscii(fitted));
            if (other.isEmpty())
                other = ProductNamedAlready(fitted, QString(), false);
            if (!other.isEmpty()) {
                clashes << QStringLiteral("「%1」→「%2」（別の商品「%3」と同じ品名）").arg(name.toString(), fitted, other);
            } else {
                cut << QStringLiteral("「%1」→「%2」").arg(name.toString(), fitted);
                taken.insert(FoldAscii(fitted), fitted);
                name = fitted;
            }
        }
        const QVariant price = products.value(i, QStringLiteral("単価"));
        const QVariant taxFree = products.value(i, QStringLiteral("非課税"));
        list.push_back({name, Text(products.value(i, QStringLiteral("単位"))),
                        price.isValid() && !price.isNull() ? QVariant(price.toDouble()) : NullValue(),
                        taxFree.isValid() && !taxFree.isNull() ? BoolToDb(taxFree.toBool()) : NullValue(),
                        Text(products.value(i, QStringLiteral("ふりがな"))), Text(products.value(i, QStringLiteral("商品区分")))});
    }
    const LinkResult result = ReplaceList(ProductLink, ProductTable().fields, list, rows, error);
    if (result != LinkResult::Imported || !notice)
        return result;
    QStringList parts;
    if (!clashes.isEmpty())
        parts << QStringLiteral("次の品名は請求書の品名に入る%1バイト（全角%2文字）を超えますが、切ると別の商品と同じ品名になり、"
                                "登録で二つの商品が一つになってしまうため、切らずに読み込みました。"
                                "登録の前にどちらかの品名を変えてください。\n")
                         .arg(ProductNameBytes)
                         .arg(ProductNameBytes / 2) +
                     ListForMessage(clashes);
    if (!cut.isEmpty())
        parts << QStringLiteral("次の品名は請求書の品名に入る%1バイト（全角%2文字）を超えるため、入りきらない分を切って読み込みました。\n")
                         .arg(ProductNameBytes)
                         .arg(ProductNameBytes / 2) +
                     ListForMessage(cut);
    *notice = parts.join(QStringLiteral("\n\n"));
    return result;
}

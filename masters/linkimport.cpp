#include "masters/linkimport.h"

#include "app/datastore/accessfile.h"
#include "app/datastore/db.h"
#include "app/helpers.h"

#include <QFileInfo>

namespace {

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool Present(const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); }

QVariant Text(const QVariant& v) { return v.isValid() && !v.isNull() ? QVariant(v.toString()) : NullValue(); }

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

LinkResult ImportCustomerLink(const QString& app, const QString& path, int* rows, QString* error)
{
    QString telField;
    if (app == AppNorv)
        telField = QStringLiteral("tel");
    else if (app == AppNorv2)
        telField = QStringLiteral("tel1");
    else if (app != AppTesmo)
        return LinkResult::UnknownApp;
    const bool tesmo = app == AppTesmo;

    AccessFile file;
    AccessRows customers;
    QString why;
    if (!file.open(path, &why) || !file.readTable(QStringLiteral("顧客マスタ"), &customers, &why)) {
        SetError(error, QStringLiteral("顧客リンク参照のファイルを読めませんでした。") + why);
        return LinkResult::Failed;
    }
    customers.sortByReading(QStringLiteral("ふりがな"));
    AccessRows phones;
    if (tesmo) {
        // A missing phone table only leaves the phone lines out.
        if (file.readTable(QStringLiteral("電話番号"), &phones))
            phones.sortBy({QStringLiteral("code"), QStringLiteral("no")});
    }
    file.close();

    SqlTransaction tx(WorkDb());
    bool ok = SqlExec(WorkDb(), QStringLiteral("delete from w顧客マスタ"), {}, &why);
    for (int i = 0; ok && i < customers.size(); ++i) {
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
        ok = SqlExec(WorkDb(),
                     QStringLiteral("insert into w顧客マスタ (顧客名, 顧客情報, ふりがな, 敬称) values (?, ?, ?, ?)"),
                     {name, block, Text(customers.value(i, QStringLiteral("ふりがな"))),
                      Text(customers.value(i, QStringLiteral("敬称")))},
                     &why);
    }
    if (!ok || !tx.commit()) {
        SetError(error, QStringLiteral("顧客リンク参照の顧客を一覧に書けませんでした。") + why);
        return LinkResult::Failed;
    }
    if (rows)
        *rows = customers.size();
    return LinkResult::Imported;
}

LinkResult ImportProductLink(const QString& app, const QString& path, int* rows, QString* error)
{
    if (app != AppMarvM)
        return LinkResult::UnknownApp;
    AccessFile file;
    AccessRows products;
    QString why;
    if (!file.open(path, &why) || !file.readTable(QStringLiteral("商品マスタ"), &products, &why)) {
        SetError(error, QStringLiteral("商品リンク参照のファイルを読めませんでした。") + why);
        return LinkResult::Failed;
    }
    file.close();
    products.sortByReading(QStringLiteral("ふりがな"));

    SqlTransaction tx(WorkDb());
    bool ok = SqlExec(WorkDb(), QStringLiteral("delete from w商品マスタ"), {}, &why);
    for (int i = 0; ok && i < products.size(); ++i) {
        const QVariant price = products.value(i, QStringLiteral("単価"));
        const QVariant taxFree = products.value(i, QStringLiteral("非課税"));
        ok = SqlExec(WorkDb(),
                     QStringLiteral("insert into w商品マスタ (品名, 単位, 単価, 非課税, ふりがな, 商品区分) "
                                    "values (?, ?, ?, ?, ?, ?)"),
                     {Text(products.value(i, QStringLiteral("品名"))), Text(products.value(i, QStringLiteral("単位"))),
                      price.isValid() && !price.isNull() ? QVariant(price.toDouble()) : NullValue(),
                      taxFree.isValid() && !taxFree.isNull() ? BoolToDb(taxFree.toBool()) : NullValue(),
                      Text(products.value(i, QStringLiteral("ふりがな"))),
                      Text(products.value(i, QStringLiteral("商品区分")))},
                     &why);
    }
    if (!ok || !tx.commit()) {
        SetError(error, QStringLiteral("商品リンク参照の商品を一覧に書けませんでした。") + why);
        return LinkResult::Failed;
    }
    if (rows)
        *rows = products.size();
    return LinkResult::Imported;
}

#pragma once
#include <QString>
#include <QVariant>
#include <optional>

// Imports from the link applications' Access files into the work lists
// w顧客マスタ / w商品マスタ. The link file is only read.

inline const QString AppNorv = QStringLiteral("Norv顧客管理");
inline const QString AppNorv2 = QStringLiteral("NorvⅡ顧客管理");
inline const QString AppTesmo = QStringLiteral("Tesmo顧客管理");
inline const QString AppMarvM = QStringLiteral("MarvM見積書");

// A failed pre-check: ShowMsg("その他", detail, subject).
struct LinkCheckMessage {
    QString detail;
    QString subject;
};
// Application set, path set, and a file (not a folder) at the path.
std::optional<LinkCheckMessage> CheckLink(const QString& app, const QString& path, const QString& fileSubject);

// The customer block of an imported customer: pieces that are neither Null
// nor "" only; Null when no piece applies. withPhone adds the TEL / FAX line.
QVariant ComposeCustomerBlock(const QVariant& postal, const QVariant& address1, const QVariant& address2,
                              bool withPhone, const QVariant& tel, const QVariant& fax);

enum class LinkResult {
    Imported,    // the work list now holds the link file's rows
    UnknownApp,  // none of the known applications: nothing read or changed
    Failed,      // the file could not be read or the list written; list unchanged
};
// The imports read the tables and fields named for each application; a file
// that lacks one of them is refused (Failed, the error names what it lacks).
// *notice: what the user is to hear of an import that changed a value to fit.

// Replaces w顧客マスタ by the customers of the link file (ふりがな order).
LinkResult ImportCustomerLink(const QString& app, const QString& path, int* rows = nullptr, QString* error = nullptr,
                              QString* notice = nullptr);
// Replaces w商品マスタ by the products of the link file (ふりがな order). A
// name longer than an invoice line holds is cut (CutProductName), and
// *notice names the names cut; one the product master holds as it stands
// stays whole.
LinkResult ImportProductLink(const QString& app, const QString& path, int* rows = nullptr, QString* error = nullptr,
                             QString* notice = nullptr);

#pragma once
// The search behind the customer search dialog: the customer master of one
// data file, opened read-only on a connection of its own. No widgets here.

#include <QList>
#include <QString>
#include <QVariant>

// The katakana and half-width katakana of one hiragana of the kana pad. The
// outputs are null strings when the character has no entry (ゐ, the blank).
struct KanaForms {
    QString katakana;
    QString halfWidth;
};
KanaForms CnvKana(const QString& kana);

// A `like` pattern ("escape '\'") that finds text anywhere: %, _ and \ are
// literal, the user's * and ? are wildcards.
QString ContainsPattern(const QString& text);

// One listed customer, its values as stored (Null stays Null).
struct CustomerRow {
    QVariant name;  // 顧客名
    QVariant info;  // 顧客情報
};

// The four boxes of the free search; an empty text adds no condition.
struct CustomerCriteria {
    QString phone;    // txt電話番号: inside 顧客情報
    QString kana;     // txtかな: inside ふりがな
    QString name;     // txt顧客名: inside 顧客名
    QString address;  // txt住所1: inside 顧客情報
};

class CustomerSearchStore {
public:
    static constexpr int MaxRows = 1000;

    // Opens the file read-only (never creates one). A path that names no
    // readable SQLite file leaves the store closed; its searches find nothing.
    explicit CustomerSearchStore(const QString& path);
    ~CustomerSearchStore();
    CustomerSearchStore(const CustomerSearchStore&) = delete;
    CustomerSearchStore& operator=(const CustomerSearchStore&) = delete;

    bool isOpen() const { return open_; }

    // Customers whose ふりがな begins with the kana, its katakana or its
    // half-width form, in ふりがな order, at most MaxRows.
    QList<CustomerRow> ReadSansyo(const QString& kana) const;
    // Customers that meet every given condition, in ふりがな order, at most MaxRows.
    QList<CustomerRow> Exec顧客検索(const CustomerCriteria& criteria) const;

private:
    QList<CustomerRow> run(const QString& where, const QVariantList& binds) const;

    QString connection_;
    bool open_ = false;
};

#include "app/datastore/schema.h"

// Every help button starts with a short text; users rewrite them in the hint window.
const std::vector<FirstHint>& FirstHintTexts()
{
    static const std::vector<FirstHint> hints = {
        {QStringLiteral("MarvS"), QStringLiteral("cmdHint"), QStringLiteral("MarvS請求書 Pro Ver 2.40"),
         QStringLiteral("請求書画面: 伝票番号・日付・顧客名を入力し、明細行を入力して「登録」を押します。")},
        {QStringLiteral("MarvS"), QStringLiteral("cmdHint2"), QStringLiteral("MarvS請求書 Pro Ver 2.40"),
         QStringLiteral("履歴画面: 顧客名と期間を指定して「読込」を押すと登録済みの伝票が表示されます。")},
        {QStringLiteral("MarvS"), QStringLiteral("cmdHint3"), QStringLiteral("MarvS請求書 Pro Ver 2.40"),
         QStringLiteral("設定画面: 自社名・自社情報や端数処理などを設定し「登録」を押します。")},
    };
    return hints;
}

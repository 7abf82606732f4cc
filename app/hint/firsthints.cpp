/*
 * Builds the table of starting hint texts once, one entry per form and help button, each with a
 * caption and a short text. The list is a function-local static, so every call returns the same
 * vector, filled on the first call.
 */
#include "app/datastore/schema.h"

// Every help button starts with a short text; users rewrite them in the hint window.
const std::vector<FirstHint>& FirstHintTexts()
{
    // Each C string is read as UTF-8, so the Japanese literals of the table arrive intact in the
    // QStrings.
    const auto hint = [](const char* form, const char* ctl, const char* title, const char* text) {
        return FirstHint{QString::fromUtf8(form), QString::fromUtf8(ctl), QString::fromUtf8(title), QString::fromUtf8(text)};
    };
    static const std::vector<FirstHint> hints = {
        hint("MarvS", "cmdHint", "MarvS請求書 Pro Ver 2.40",
             "請求書画面: 伝票番号・日付・顧客名を入力し、明細行を入力して「登録」を押します。"),
        hint("MarvS", "cmdHint2", "MarvS請求書 Pro Ver 2.40",
             "履歴画面: 顧客名と期間を指定して「読込」を押すと登録済みの伝票が表示されます。"),
        hint("MarvS", "cmdHint3", "MarvS請求書 Pro Ver 2.40",
             "設定画面: 自社名・自社情報や端数処理などを設定し「登録」を押します。"),
        hint("Frm顧客情報", "cmdHint", "顧客情報",
             "顧客情報: 顧客を登録・修正・削除します。「選択」で請求書画面に顧客名と顧客情報を写します。"),
        hint("Frm商品情報", "cmdHint", "商品情報",
             "商品情報: 商品を登録・修正・削除します。「選択」で請求書の明細行に商品を写します。"),
        hint("SetPrnSA4", "cmdHint", "請求書　A4白紙", "A4白紙の印刷位置・文字の大きさ・色を調整して「登録」を押します。"),
        hint("SetPrnSA4B", "cmdHint", "請求書　A4 Type B", "A4 Type B の印刷位置・文字の大きさ・色を調整して「登録」を押します。"),
        hint("SetPrnSA4C", "cmdHint", "請求書　A4 Type C", "A4 Type C の印刷位置・文字の大きさ・色を調整して「登録」を押します。"),
        hint("SetPrnSA5", "cmdHint", "請求書　A5", "A5の印刷位置・文字の大きさ・色を調整して「登録」を押します。"),
        hint("SetPrnSB5", "cmdHint", "請求書　B5白紙", "B5白紙の印刷位置・文字の大きさ・色を調整して「登録」を押します。"),
    };
    // The reference stays valid for the program's life, because the static outlives every caller.
    return hints;
}

#pragma once
#include <QString>

// Settings values: copies of the settings row, assigned only by Read設定.
extern QString g自社名;
extern QString g自社情報;
extern QString g年号;
extern QString g税区分;
extern QString g行端数;
extern QString g印刷用紙;
extern QString g小数;
extern QString g商品表示順;
extern QString g顧客リンクアプリ;
extern QString g顧客リンクパス;
extern QString g商品リンクアプリ;
extern QString g商品リンクパス;

// True once the user edited a line's quantity, price or amount; False after an
// invoice is read. While True the billed amount follows the total with tax.
extern bool g明細変更;

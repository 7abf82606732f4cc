/*
 * Definitions of the settings values and the line-edit flag, starting empty and false.
 */
#include "workbench/workbenchstate.h"

QString g自社名;
QString g自社情報;
QString g年号;
QString g税区分;
QString g行端数;
QString g印刷用紙;
QString g小数;
QString g商品表示順;
QString g顧客リンクアプリ;
QString g顧客リンクパス;
QString g商品リンクアプリ;
QString g商品リンクパス;

bool g明細変更 = false;

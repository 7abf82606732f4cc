#pragma once
#include <QString>

// Brings the data file up to this version's schema at start-up.
bool Create印刷フォーム(QString* error = nullptr);
// Empty when the file is up to date; otherwise what the start-up tells the
// user: the fields that could not be created, or why the upgrade could not
// run. The file is stamped only when every field of the catalogue is there.
QString Updateテーブル();

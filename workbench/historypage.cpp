#include "workbench/historypage.h"

void HistoryPage::FormInit履歴() {}

void HistoryPage::Clear履歴() {}

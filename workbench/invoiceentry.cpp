#include "workbench/invoicepage.h"

void InvoicePage::FormInit明細() {}

void InvoicePage::Clear請求書(bool full) { Q_UNUSED(full); }

void InvoicePage::Calc明細() {}

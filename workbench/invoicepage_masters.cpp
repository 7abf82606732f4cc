#include "workbench/invoicepage.h"

#include "app/ui/windows.h"
#include "workbench/lines.h"
#include "workbench/linesmodel.h"
#include "workbench/mainwindow.h"

namespace {

// The main window comes forward on the invoice page.
void ShowInvoicePage(InvoicePage* page)
{
    MainWindow* main = page->mainWindow();
    if (!main)
        return;
    if (main->SSTab1)
        main->SSTab1->setCurrentWidget(page);
    BringToFront(main);
}

}  // namespace

void InvoicePage::ApplyCustomer(const QString& 顧客名, const QString& 顧客情報)
{
    if (!顧客名.isEmpty()) {
        cmb顧客名->setEditText(顧客名);
        if (ChangeOnLeave* name = ChangeOnLeave::of(cmb顧客名))
            name->markChanged();
    }
    if (!顧客情報.isEmpty())
        txt顧客情報->setPlainText(顧客情報);
    ShowInvoicePage(this);
    // Leaving the name later looks the customer up, as after typing it.
    cmb顧客名->setFocus();
}

void InvoicePage::ApplyProduct(const PickedProduct* product, const QString& 商品区分)
{
    ShowInvoicePage(this);
    if (!product) {
        // Nothing to write; the grid still takes the focus on 数量.
        CommitGridEdit();
        const QModelIndex cur = Grid明細->currentIndex();
        Grid明細->setFocus();
        Grid明細->setCurrentIndex(linesModel()->index(cur.isValid() ? cur.row() : 0, Col数量));
        return;
    }
    // A name longer than a line holds is cut and told there, as for a pick.
    Put商品(product->品名.value_or(QString()), product->単位.value_or(QString()),
            product->単価 ? QVariant(*product->単価) : QVariant(), product->非課税, product->ふりがな.value_or(QString()),
            商品区分);
}

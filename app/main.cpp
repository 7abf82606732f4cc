#include "app/datastore/db.h"
#include "app/datastore/paths.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ChooseDataPaths(QCoreApplication::applicationDirPath());
    QString error;
    if (!OpenDataStore(&error)) {
        QMessageBox::critical(nullptr, QStringLiteral("MarvS請求書"), error);
        return 1;
    }
    QWidget w;
    w.setObjectName("MarvS");
    w.setWindowTitle(QStringLiteral("MarvS請求書 Pro Ver 2.40"));
    w.show();
    return app.exec();
}

/*
 * Creates the application and installs translations and font substitutions. The event loop runs
 * only when Main, given the single-instance guard, accepts the start.
 */
#include "app/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PrjMarvS"));
    InstallTranslations(app);
    InstallFontSubstitutions();
    SingleInstance instance(ProgramInstanceKey());
    if (!Main(instance))
        return 0;
    return app.exec();
}

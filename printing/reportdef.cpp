/*
 * Finds controls by name: the first match in list order, searching page header, detail, then page
 * footer; null when none matches.
 */
#include "printing/reportdef.h"

ReportControl* ReportSection::find(const QString& name)
{
    for (ReportControl& c : controls)
        if (c.name == name)
            return &c;
    return nullptr;
}

ReportControl* ReportDefinition::find(const QString& name)
{
    for (ReportSection* s : {&pageHeader, &detail, &pageFooter})
        if (ReportControl* c = s->find(name))
            return c;
    return nullptr;
}

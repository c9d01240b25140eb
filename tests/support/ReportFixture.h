#pragma once

// A data module over a fresh folder with the report component of the main window: the
// report datasets of the data module, ready to prepare templates.

#include "platform/report/Report.h"
#include "platform/report/TemplateFile.h"
#include "reporting/ReportDatasets.h"
#include "reporting/frxOriLib.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QRegularExpression>

class ReportFixture : public DataModuleFixture
{
protected:
    ReportFixture()
    {
        frxOriLibInitialization();
        platform::setThousandSeparator(QChar(0xA0));
        addReportDatasets(report, dm);
    }

    // Runs a file of statements, each ending with ";" at a line's end, then re-reads the
    // datasets as after a start of the program.
    void load(const QString &sqlFile)
    {
        QFile file(sqlFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << sqlFile.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString &statement : text.split(QRegularExpression(QStringLiteral(";\\s*\n")), Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                sql(statement);
        for (platform::Dataset *d : dm.datasets())
            if (d->isActive())
                d->refresh();
    }

    platform::report::ReportTemplate parse(const char *xml) { return platform::report::parseTemplate(QByteArray(xml)); }

    platform::report::Report report;
};

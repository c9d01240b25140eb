#pragma once

// An .xlsx file as a real reader sees it: openpyxl (python3-openpyxl), through xlsx_cells.py.

#include <QMap>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

struct XlsxCell
{
    QString sheet, type, value, format, align;
    bool bold = false;
    QString valign;
};

struct XlsxFile
{
    QMap<QString, XlsxCell> cells;  // by reference, "C2"
    QMap<QString, double> widths;   // by column letter, in the reader's character units
    QMap<QString, QString> borders; // the framed sides ("ltrb") of each cell framed, filled or not
    QStringList merged;             // "A1:C1"
    QMap<QString, QString>
        page; // how it prints: "paper", "orientation", "fit" ("1:0"), "margin.left" (mm), "footer.right"…

    // The texts of the cells in reading order, for messages.
    QString dump() const
    {
        QStringList out;
        for (auto it = cells.begin(); it != cells.end(); ++it)
            out << it.key() + QLatin1Char('=') + it->type + QLatin1Char(':') + it->value;
        return out.join(QLatin1Char(' '));
    }
};

inline XlsxFile readXlsx(const QString &path)
{
    QProcess p;
    // Debian's own interpreter, which python3-openpyxl is installed for, whatever else is on PATH.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VARNELA_TEST_SUPPORT "/xlsx_cells.py"), path});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    XlsxFile file;
    for (const QString &line :
         QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f[0] == QLatin1String("width") && f.size() == 3)
            file.widths[f[1]] = f[2].toDouble();
        else if (f[0] == QLatin1String("border") && f.size() == 3)
            file.borders[f[1]] = f[2];
        else if (f[0] == QLatin1String("merged") && f.size() == 2)
            file.merged << f[1];
        else if (f[0] == QLatin1String("page") && f.size() == 3)
            file.page[f[1]] = f[2];
        else if (f.size() == 8)
            file.cells[f[1]] = {f[0], f[2], f[3], f[4], f[6], f[5] == QLatin1String("1"), f[7]};
    }
    return file;
}

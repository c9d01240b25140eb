#pragma once

// The main window with two estimates of one section each, for the printing and designing
// commands, and templates written into its working folder.

#include "tests/support/MainWindowFixture.h"

#include <QFile>

class PrintFixture : public MainWindowFixture
{
protected:
    PrintFixture()
    {
        main->WorkDir = dir.path();
        exec(
            "INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date) VALUES (1, '1', '2026-01-01'), (2, '2', '2026-02-01')");
        exec("INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, Name) VALUES (1, 1, 1, 'Розділ першого'), "
             "(2, 2, 1, 'Розділ другого')");
        reopen();
    }

    // A template that prints one line: the caption and each section of the current estimate.
    static QByteArray templateSaying(const char *caption)
    {
        return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<VarnelaReport version="1"><Script><![CDATA[begin end.]]></Script><Page>
<Band kind="ReportTitle" name="T" height="6"><Text name="C" width="100" height="6">)")
            + caption + R"(</Text></Band>
<Band kind="MasterData" name="S" height="6" dataset="frxCostLnk"><Text name="N" width="100" height="6">[&lt;frxCostLnk."Name"&gt;]</Text></Band>
</Page></VarnelaReport>)";
    }
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray read(const QString &name)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

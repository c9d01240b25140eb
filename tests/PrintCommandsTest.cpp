// The main window's printing commands, with the preview answered in place of a person.

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reporting/EstimatePrinting.h"
#include "tests/support/PrintFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QTest>

namespace {

class PrintCommands : public PrintFixture
{
protected:
    // The next preview records the texts of its first page and closes.
    void expectPreview()
    {
        dialogs.users.push_back([this](QDialog &d) {
            auto &preview = dynamic_cast<platform::report::ReportPreview &>(d);
            pages = preview.pageCount();
            title = preview.windowTitle();
            zoom = preview.zoom();
            outlineHidden = preview.outline()->isHidden();
            found =
                preview.findNext(QStringLiteral("розділ другого")) && !preview.findNext(QStringLiteral("немає такого"));
            d.accept();
        });
    }

    int pages = -1;
    QString title;
    double zoom = 0;
    bool outlineHidden = false;
    bool found = false;
};

TEST_F(PrintCommands, TheCommandsAreOn)
{
    EXPECT_TRUE(main->commandActions(QStringLiteral("nPrintSmetaClick")).first()->isEnabled());
    EXPECT_TRUE(main->commandActions(QStringLiteral("nFROpenClick")).first()->isEnabled());
    EXPECT_TRUE(main->commandActions(QStringLiteral("nFREditClick")).first()->isEnabled());
    EXPECT_TRUE(main->commandActions(QStringLiteral("nFRCreateClick")).first()->isEnabled());
}

TEST_F(PrintCommands, WithoutTheDefaultTemplateTheEmptyReportShowsWithoutAMessage)
{
    expectPreview();
    run("nPrintSmetaClick");
    EXPECT_TRUE(dialogs.users.empty());
    EXPECT_EQ(pages, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrintCommands, PrintingAfterOpeningAnotherTemplateUsesTheDefaultAgain)
{
    write(QStringLiteral("Смета.fr3"), templateSaying("Стандартний"));
    write(QStringLiteral("other.fr3"), templateSaying("Інший"));
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), 2));

    dialogs.fileNames << dir.filePath(QStringLiteral("other.fr3"));
    expectPreview();
    run("nFROpenClick");
    EXPECT_EQ(main->frxReport->fileName(), dir.filePath(QStringLiteral("other.fr3")));
    EXPECT_EQ(pages, 1);
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    EXPECT_TRUE(outlineHidden);

    expectPreview();
    run("nPrintSmetaClick");
    EXPECT_EQ(main->frxReport->fileName(), dir.filePath(QStringLiteral("Смета.fr3")));
    const QStringList texts = main->frxReport->prepare().texts(0);
    EXPECT_EQ(texts, QStringList({QStringLiteral("Стандартний"), QStringLiteral("Розділ другого")}))
        << "only the sections of the selected estimate";
    EXPECT_TRUE(found) << "find text in the preview";
    EXPECT_EQ(title, QStringLiteral("Попередній перегляд — Кошторис 2")) << "named after the estimate";
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The estimate's number names its files; what a file name cannot hold never makes a folder.
TEST(EstimateReportName, IsTheNumberMadeSafeForAFileName)
{
    const std::pair<const char *, const char *> cases[] = {
        {"4/2026", "Кошторис 4-2026"},       {" 12 ", "Кошторис 12"},          {"", "Кошторис"},
        {"../../etc", "Кошторис ..-..-etc"}, {"a\\b:c*?", "Кошторис a-b-c--"}, {"7\n", "Кошторис 7"},
    };
    for (const auto &[number, name] : cases)
        EXPECT_EQ(estimateReportName(QString::fromUtf8(number)), QString::fromUtf8(name)) << number;
}

TEST_F(PrintCommands, ACancelledOpenDialogChangesNothing)
{
    write(QStringLiteral("Смета.fr3"), templateSaying("Стандартний"));
    expectPreview();
    run("nPrintSmetaClick");
    const QString before = main->frxReport->fileName();
    expectPreview();
    run("nFROpenClick"); // no file name: Cancel
    EXPECT_EQ(dialogs.users.size(), 1u) << "no preview after Cancel";
    EXPECT_EQ(main->frxReport->fileName(), before);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PrintCommands, ABadTemplateOrAFailingScriptGetsTheEngineErrorBoxAndNoPreview)
{
    write(QStringLiteral("Смета.fr3"), "<VarnelaReport version=\"1\"><Page><Band kind=\"MasterData\">");
    expectPreview();
    run("nPrintSmetaClick");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("error: Помилка звіту.")))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("файл обірвано"))) << dialogs.messages[0].toStdString();

    write(QStringLiteral("Смета.fr3"),
          "<VarnelaReport version=\"1\"><Script>begin StrToInt('x'); end.</Script><Page/></VarnelaReport>");
    run("nPrintSmetaClick");
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].contains(QStringLiteral("сценарій звіту, рядок 1")))
        << dialogs.messages[1].toStdString();
    EXPECT_EQ(dialogs.users.size(), 1u) << "no preview after an error";
}

// A real print queue, which scripts/test.sh sets up: CUPS with its PDF printer. The estimate goes
// from the preview's print button through the print dialog, where the printer is picked by its
// name from the system's printers, to the queue; the PDF the queue writes is read back.
TEST_F(PrintCommands, AnEstimateReachesARealPrintQueue)
{
    const QString printer = qEnvironmentVariable("VARNELA_TEST_PRINTER");
    const QDir out(qEnvironmentVariable("VARNELA_TEST_PRINT_DIR"));
    if (printer.isEmpty())
        GTEST_SKIP() << "no print queue to print to: ./scripts/test.sh sets one up";
    exec("UPDATE Cost SET Cust_Name = 'ТОВ «Ґудзик»', Sum_Full = 12345.6 WHERE ID_Cost = 2");
    reopen();
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), 2));
    write(QStringLiteral("Смета.fr3"), R"(<?xml version="1.0" encoding="UTF-8"?>
<VarnelaReport version="1"><Page><Band kind="ReportTitle" name="T" height="30">
<Text name="N" width="150" height="8">КОШТОРИС № [&lt;frxCost."Cost_Number"&gt;]</Text>
<Text name="C" top="10" width="150" height="8">Замовник: [&lt;frxCost."Cust_Name"&gt;]</Text>
<Text name="S" top="20" width="150" height="8" format="#,##0.00">Всього, грн: [&lt;frxCost."Sum_Full"&gt;]</Text>
</Band></Page></VarnelaReport>)");

    QStringList listed;
    dialogs.users.push_back([&](QDialog &preview) {
        dialogs.users.push_back([&](QDialog &printDialog) {
            auto *printers = printDialog.findChild<QComboBox *>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            for (int i = 0; i < printers->count(); ++i)
                listed << printers->itemText(i);
            // Typed as a person picks from a closed list: the name's letters find it.
            printers->setFocus();
            QTest::keyClicks(printers, printer);
            printDialog.accept();
        });
        preview.findChild<QAction *>(QStringLiteral("print"))->trigger();
        preview.accept();
    });
    run("nPrintSmetaClick");
    EXPECT_TRUE(listed.contains(printer)) << listed.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();

    // The queue writes the job's PDF when it has run; pdftotext reads it once it is whole.
    QString text;
    const bool printed = QTest::qWaitFor(
        [&] {
            for (const QString &pdf : out.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
                QProcess p;
                p.start(QStringLiteral("pdftotext"), {out.filePath(pdf), QStringLiteral("-")});
                p.waitForFinished(30000);
                text = QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xA0), QLatin1Char(' '));
                if (p.exitCode() == 0 && text.contains(QStringLiteral("КОШТОРИС")))
                    return true;
            }
            return false;
        },
        60000);
    ASSERT_TRUE(printed) << "no PDF from the queue in " << out.path().toStdString();
    // The queue's PostScript step keeps the letters readable, not the digits: the number and
    // the total are looked for by their words.
    for (const char *expected : {"КОШТОРИС №", "Замовник: ТОВ «Ґудзик»", "Всього, грн"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

} // namespace

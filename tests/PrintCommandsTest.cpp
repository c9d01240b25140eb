// The main window's printing commands, with the preview answered in place of a person.

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reporting/EstimatePrinting.h"
#include "tests/support/PrintFixture.h"

#include <QAction>
#include <QListWidget>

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

} // namespace

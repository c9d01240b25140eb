// The main window's designer commands: "Змінити" and "Створити", with the designer played in
// place of a person.

#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/ReportDesigner.h"
#include "tests/support/PrintFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

using platform::report::design::ReportDesigner;

namespace {

// Fixture for running the main window's commands with the designer's part played by a callback. A
// test first queues what the dialogs will do, then calls run() with the command's name, and
// afterwards checks the three flags and the files. The queueing has to come first, because the
// dialog opens and closes inside run().
class DesignCommands : public PrintFixture
{
protected:
    // The next designer runs `play` and closes.
    void expectDesigner(std::function<void(ReportDesigner &)> play)
    {
        // The callback runs after expectDesigner has returned, so it owns play instead of
        // referring to it. The cast to a reference throws if some other dialog opens in the
        // designer's place.
        dialogs.users.push_back([this, play = std::move(play)](QDialog &d) {
            auto &designer = dynamic_cast<ReportDesigner &>(d);
            designerShown = true;
            modal = QApplication::activeModalWidget() == &designer;
            mainBlocked = !main->isEnabled() || QApplication::activeModalWidget() != main.get();
            play(designer);
            // Closing a designer with unsaved changes asks questions, so a play that edits should
            // end with a successful save.
            d.reject();
        });
    }

    // False until a designer opens, so a command that opens none can be told apart.
    bool designerShown = false;
    bool modal = false;
    bool mainBlocked = false;
};

TEST_F(DesignCommands, BothCommandsAreOn)
{
    EXPECT_TRUE(main->commandActions(QStringLiteral("nFREditClick")).first()->isEnabled());
    EXPECT_TRUE(main->commandActions(QStringLiteral("nFRCreateClick")).first()->isEnabled());
}

TEST_F(DesignCommands, CreatingAfterPrintingNeverOverwritesTheDefaultTemplate)
{
    write(QStringLiteral("Смета.fr3"), templateSaying("Стандартний"));
    // Kept as bytes to compare after the new report has been saved: the printed file may not
    // change by a single one.
    const QByteArray original = read(QStringLiteral("Смета.fr3"));
    dialogs.users.push_back([](QDialog &d) { d.accept(); }); // the preview
    run("nPrintSmetaClick");
    ASSERT_EQ(main->frxReport->fileName(), dir.filePath(QStringLiteral("Смета.fr3")));

    // Save without a name: the designer asks for one; Cancel writes nothing.
    expectDesigner([this](ReportDesigner &d) {
        // The report still names Смета.fr3 at this point. An empty name here is what keeps save()
        // from writing over that file.
        EXPECT_TRUE(d.document().fileName().isEmpty());
        ASSERT_EQ(d.document().report().pages.size(), 1);
        EXPECT_EQ(d.document().page().name, QStringLiteral("Page1"));
        EXPECT_TRUE(d.document().page().bands.isEmpty()) << "the printed template is not carried over";
        d.action(QStringLiteral("band.ReportTitle"))->trigger();
        d.document().addObject(0, platform::report::ObjectKind::Text, QRectF(0, 0, 50, 6), QStringLiteral("Новий"));
        // No file name is queued yet, which the save dialog takes as Cancel. The name added next
        // lets the second save through.
        EXPECT_FALSE(d.save()) << "Cancel in the save dialog";
        dialogs.fileNames << dir.filePath(QStringLiteral("новий.fr3"));
        EXPECT_TRUE(d.save());
    });
    run("nFRCreateClick");
    EXPECT_TRUE(designerShown);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(mainBlocked) << "the main window takes no input while the designer is open";
    EXPECT_EQ(read(QStringLiteral("Смета.fr3")), original);
    EXPECT_TRUE(read(QStringLiteral("новий.fr3")).contains("Новий"));
    EXPECT_EQ(main->frxReport->fileName(), dir.filePath(QStringLiteral("новий.fr3")));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DesignCommands, ChangingATemplateSavesItBackToTheSameFile)
{
    write(QStringLiteral("Смета.fr3"), templateSaying("Стандартний"));
    // One name serves the open dialog. None is queued for saving, so save() has to use the name
    // the template was opened under.
    dialogs.fileNames << dir.filePath(QStringLiteral("Смета.fr3"));
    // The current record matters: the preview title checked below ends in this estimate's name,
    // Кошторис 2.
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), 2));
    QString previewTitle;
    expectDesigner([&](ReportDesigner &d) {
        d.document().select({{0, 0}});
        EXPECT_EQ(d.properties()->expressionEdit()->placeholderText(), QString())
            << "no example field where the object has no expression";
        // The designer's preview is named, and names its files, after the estimate.
        dialogs.users.push_back([&](QDialog &preview) {
            previewTitle = preview.windowTitle();
            preview.accept();
        });
        // The preview opens and is accepted before trigger() returns, so its callback must already
        // be queued.
        d.action(QStringLiteral("preview"))->trigger();
        ASSERT_EQ(d.document().page().bands.size(), 2);
        // A changed caption and a moved column.
        d.document().select({{0, 0}});
        d.properties()->textEdit()->setPlainText(QStringLiteral("Змінений"));
        d.document().select({{1, 0}});
        d.document().moveSelection({20, 0});
        EXPECT_TRUE(d.save());
    });
    run("nFREditClick");
    EXPECT_TRUE(designerShown);
    EXPECT_EQ(previewTitle, QStringLiteral("Попередній перегляд — Кошторис 2"));
    // Read back from disk, so that the check covers what was written and not what the designer
    // held in memory.
    const auto saved = platform::report::readTemplateFile(dir.filePath(QStringLiteral("Смета.fr3")));
    EXPECT_EQ(saved.pages[0].bands[0].objects[0].text, QStringLiteral("Змінений"));
    EXPECT_DOUBLE_EQ(saved.pages[0].bands[1].objects[0].left, 20);
    EXPECT_EQ(main->frxReport->fileName(), dir.filePath(QStringLiteral("Смета.fr3")));
    // Printing reads the changed file.
    ASSERT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), 2));
    dialogs.users.push_back([](QDialog &d) { d.accept(); });
    run("nPrintSmetaClick");
    EXPECT_EQ(main->frxReport->prepare().texts(0),
              QStringList({QStringLiteral("Змінений"), QStringLiteral("Розділ другого")}));
}

TEST_F(DesignCommands, ACancelledOpenDialogChangesNothing)
{
    write(QStringLiteral("Смета.fr3"), templateSaying("Стандартний"));
    dialogs.users.push_back([](QDialog &d) { d.accept(); });
    run("nPrintSmetaClick");
    // An empty play is enough: it would still set designerShown if the designer opened.
    expectDesigner([](ReportDesigner &) {});
    run("nFREditClick"); // no file name: Cancel
    EXPECT_FALSE(designerShown);
    EXPECT_EQ(main->frxReport->fileName(), dir.filePath(QStringLiteral("Смета.fr3")));
    EXPECT_EQ(main->frxReport->reportTemplate().pages.size(), 1);
}

} // namespace

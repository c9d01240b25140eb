// The preview's own buttons, driven offscreen: saving and opening prepared pages, damaged
// files, editing a text and seeing the edit in the PDF, the spreadsheet and on the printer, the one-click
// export, and the settings a new preview finds.

#include "platform/report/ReportPreview.h"
#include "platform/report/PageView.h"
#include "platform/report/PreparedReportFile.h"
#include "platform/report/PreparedTextDialog.h"
#include "platform/report/ReportFont.h"
#include "tests/support/HostPrograms.h"
#include "tests/support/ReportFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/XlsxCells.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using platform::report::ObjectKind;
using platform::report::PreparedItem;
using platform::report::PreparedPage;
using platform::report::PreparedReport;
using platform::report::ReportPreview;

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Preview : public ReportFixture
{
protected:
    Preview()
    {
        platform::report::PreviewSettings().setFolderOf(folder.filePath(QStringLiteral("any")));
        load(QStringLiteral(VARNELA_REPORT_CASES "/pages/data.sql"));
        report.setTemplate(
            platform::report::readTemplateFile(QStringLiteral(VARNELA_REPORT_CASES "/pages/template.fr3")));
    }
    ~Preview() override { platform::report::EngineSettings(QStringLiteral("Preview")).remove(QString()); }

    // The multi-page golden case, with a page of every other kind of item and of texts that
    // XML must carry unchanged.
    PreparedReport prepared()
    {
        PreparedReport out = report.prepare();
        out.name = QStringLiteral("Кошторис");
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        image.save(&buffer, "PNG");
        PreparedPage page;
        page.width = 297;
        page.height = 210.25;
        PreparedItem text;
        text.rect = QRectF(10.1, 20.000001, 1.0 / 3, 7);
        text.text = QStringLiteral("  два рядки\nз <тегами> & \"лапками\"\tі табом  ");
        text.fontFamily = QStringLiteral("DejaVu Serif");
        text.fontSize = 17.5;
        text.bold = text.italic = true;
        text.align = Qt::AlignRight | Qt::AlignBottom;
        text.wordWrap = false;
        text.borders = platform::report::LeftBorder | platform::report::BottomBorder;
        page.items = {text, item(ObjectKind::Text, QRectF(0, 0, 5, 5)), item(ObjectKind::Line, QRectF(0, 30, 100, 0)),
                      item(ObjectKind::Rect, QRectF(5, 40, 50, 20)), item(ObjectKind::Picture, QRectF(60, 40, 20, 15))};
        page.items.back().picture = png;
        out.pages.push_back(page);
        return out;
    }

    static PreparedItem item(ObjectKind kind, const QRectF &rect)
    {
        PreparedItem out;
        out.kind = kind;
        out.rect = rect;
        return out;
    }

    static void trigger(ReportPreview &preview, const char *button)
    {
        auto *action = preview.findChild<QAction *>(QLatin1String(button));
        ASSERT_NE(action, nullptr) << button;
        action->trigger();
    }

    // Where a text item of the shown page is on the page view.
    static QPoint placeOf(const ReportPreview &preview, int item)
    {
        const QRectF mm =
            preview.preparedReport().pages[std::size_t(preview.pageIndex())].items[std::size_t(item)].rect;
        return (mm.center() * platform::report::kPixelsPerMm * preview.zoom()).toPoint();
    }

    void answerEdit(const QString &text, bool accept = true)
    {
        dialogs.users.push_back([=](QDialog &d) {
            auto &edit = dynamic_cast<platform::report::PreparedTextDialog &>(d);
            edit.setText(text);
            accept ? edit.accept() : edit.reject();
        });
    }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
};

TEST_F(Preview, SavedPagesOpenAgainAsTheyWere)
{
    const PreparedReport original = prepared();
    ASSERT_GT(original.pages.size(), 2u);
    ReportPreview preview(original);
    // Typed without the extension; a second save replaces the first whole, leaving no
    // temporary file behind.
    const QString typed = folder.filePath(QStringLiteral("звіт"));
    dialogs.fileNames << typed << typed;
    trigger(preview, "save");
    trigger(preview, "save");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("звіт.fp3")});
    QFile saved(typed + QStringLiteral(".fp3"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray xml = saved.readAll();
    EXPECT_TRUE(xml.contains("<VarnelaPreparedReport version=\"1\" name=\"Кошторис\">")) << xml.left(200).toStdString();

    ReportPreview reopened(PreparedReport{});
    EXPECT_EQ(reopened.pageCount(), 0);
    dialogs.fileNames << saved.fileName();
    trigger(reopened, "open");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reopened.preparedReport() == original);
    EXPECT_EQ(reopened.pageCount(), int(original.pages.size()));
    EXPECT_EQ(reopened.outline()->count(), reopened.pageCount());
    EXPECT_EQ(reopened.windowTitle(), QStringLiteral("Попередній перегляд — Кошторис"));

    // A folder that is not there: the engine's error box, the old file untouched.
    dialogs.fileNames << folder.filePath(QStringLiteral("немає/звіт.fp3"));
    trigger(reopened, "save");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("error: Помилка звіту.\nЗвіт «")))
        << dialogs.messages[0].toStdString();
}

TEST_F(Preview, ADamagedFileGetsAMessageAndTheShownPagesStay)
{
    const QByteArray good = platform::report::serializePreparedReport(prepared());
    const std::pair<const char *, QByteArray> cases[] = {
        {"файл обірвано", good.left(good.size() / 2)},
        {"це не підготовлений звіт Варнели", R"(<?xml version="1.0"?><VarnelaReport version="1"/>)"},
        {"файл порожній", "\n"},
        {"невідома версія формату підготовленого звіту «2»", R"(<VarnelaPreparedReport version="2"/>)"},
        {"невідомий елемент «Band»",
         R"(<VarnelaPreparedReport version="1"><Page><Band/></Page></VarnelaPreparedReport>)"},
        {"атрибут «width» не є числом: «широко»",
         R"(<VarnelaPreparedReport version="1"><Page width="широко"/></VarnelaPreparedReport>)"},
        {"невідоме вирівнювання «diagonal»",
         R"(<VarnelaPreparedReport version="1"><Page><Text align="diagonal">а</Text></Page></VarnelaPreparedReport>)"},
        {"Рядок 1:", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)},
    };
    const PreparedReport shown = prepared();
    ReportPreview preview(shown);
    preview.showPage(2);
    for (const auto &[message, content] : cases) {
        QFile file(folder.filePath(QStringLiteral("пошкоджений.fp3")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        dialogs.messages.clear();
        dialogs.fileNames << file.fileName();
        trigger(preview, "open");
        ASSERT_EQ(dialogs.messages.size(), 1) << message;
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("не прочитано як підготовлений звіт")))
            << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8(message))) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(preview.preparedReport() == shown) << message;
        EXPECT_EQ(preview.pageIndex(), 2) << message;
    }
    // A cancelled dialog does nothing at all.
    dialogs.messages.clear();
    trigger(preview, "open");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(preview.preparedReport() == shown);
}

TEST_F(Preview, AnEditedTextIsShownExportedAndPrinted)
{
    SKIP_WITHOUT_HOST_PROGRAM("pdftotext", "-v");
    SKIP_WITHOUT_HOST_PROGRAM("/usr/bin/python3", "--version");
    ReportPreview preview(prepared());
    preview.show();
    // The page header of the first page, then a row: the one edited, the other left alone
    // when the user cancels in edit mode.
    const QStringList before = preview.preparedReport().texts(0);
    ASSERT_EQ(before[0], QStringLiteral("Шапка сторінки 1"));
    answerEdit(QStringLiteral("Виправлена шапка"));
    QTest::mouseDClick(preview.pageView(), Qt::LeftButton, {}, placeOf(preview, 0));
    EXPECT_EQ(preview.preparedReport().texts(0)[0], QStringLiteral("Виправлена шапка"));
    trigger(preview, "edit");
    answerEdit(QStringLiteral("не те"), false);
    QTest::mouseClick(preview.pageView(), Qt::LeftButton, {}, placeOf(preview, 2));
    EXPECT_EQ(preview.preparedReport().texts(0).mid(1), before.mid(1));
    EXPECT_TRUE(dialogs.users.empty());
    // A click on paper with no text opens nothing.
    QTest::mouseClick(preview.pageView(), Qt::LeftButton, {}, QPoint(2, preview.pageView()->height() - 2));

    const QString pdf = preview.quickExport();
    EXPECT_EQ(pdf, folder.filePath(QStringLiteral("Кошторис.pdf")));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Виправлена шапка"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Шапка сторінки 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Шапка сторінки 2"))) << text.toStdString();
    // The button writes beside the first without asking and without overwriting it.
    trigger(preview, "quickExport");
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Кошторис (2).pdf"))));
    // The spreadsheet too, under the name typed without its extension.
    dialogs.fileNames << folder.filePath(QStringLiteral("таблиця"));
    trigger(preview, "exportXlsx");
    const XlsxFile xlsx = readXlsx(folder.filePath(QStringLiteral("таблиця.xlsx")));
    // The first page's header is the sheet's own, as the user typed it: no page's number then.
    EXPECT_EQ(xlsx.page[QStringLiteral("header.left")], QStringLiteral("Виправлена шапка"));

    // The printer gets the edited page too (here a printer that writes a PDF file, chosen
    // around the dialog, whose own choice on OK would be the machine's default printer).
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    dialogs.users.push_back([&](QDialog &d) {
        dynamic_cast<QPrintDialog &>(d).printer()->setOutputFileName(printed);
        d.setResult(QDialog::Accepted);
    });
    trigger(preview, "print");
    EXPECT_TRUE(pdfText(printed).contains(QStringLiteral("Виправлена шапка")));
    // A machine without a print system is asked first whether to print into a file (yes here).
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_TRUE(dialogs.messages.size() == 1
                    && dialogs.messages.takeFirst().contains(QStringLiteral("Принтерів не знайдено")));
    }

    trigger(preview, "restoreTexts");
    EXPECT_EQ(preview.preparedReport().texts(0), before);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

// Each command runs from the keyboard twice over: by its own key, pressed in the preview, and
// by Alt letters through the preview's menus. The keys added to the preview's own are none of
// Qt's standard ones, which a text field or the system may hold.
TEST_F(Preview, EveryCommandHasAKeyAndAnAltLetter)
{
    ReportPreview preview(prepared());
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    const auto keyboard = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : &preview; };
    const auto action = [&](const char *name) { return preview.findChild<QAction *>(QLatin1String(name)); };

    QSet<QKeySequence> standard;
    for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k) {
        for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::StandardKey(k)))
            standard.insert(key);
    }
    QHash<QKeySequence, QString> held;
    for (const QAction *a : preview.findChildren<QAction *>()) {
        for (const QKeySequence &key : a->shortcuts()) {
            EXPECT_FALSE(held.contains(key)) << key.toString().toStdString() << " twice";
            held.insert(key, a->objectName());
        }
    }

    QString pageSetupShown;
    dialogs.users.push_back([&](QDialog &d) { pageSetupShown = d.metaObject()->className(); });
    dialogs.fileNames << folder.filePath(QStringLiteral("ключ.pdf")) << folder.filePath(QStringLiteral("ключ.xlsx"));
    const struct
    {
        const char *command;
        QKeySequence key;
        std::function<bool()> done;
    } cases[] = {
        {"export", Qt::CTRL | Qt::SHIFT | Qt::Key_E,
         [&] { return QFile::exists(folder.filePath(QStringLiteral("ключ.pdf"))); }},
        {"exportXlsx", Qt::CTRL | Qt::SHIFT | Qt::Key_X,
         [&] { return QFile::exists(folder.filePath(QStringLiteral("ключ.xlsx"))); }},
        {"pageSetup", Qt::CTRL | Qt::SHIFT | Qt::Key_P,
         [&] { return pageSetupShown == QStringLiteral("QPageSetupDialog"); }},
        {"outline", Qt::CTRL | Qt::SHIFT | Qt::Key_O, [&] { return preview.outline()->isVisible(); }},
        {"edit", Qt::Key_F2, [&] { return action("edit")->isChecked(); }},
    };
    for (const auto &c : cases) {
        ASSERT_NE(action(c.command), nullptr) << c.command;
        EXPECT_EQ(action(c.command)->shortcut(), c.key) << c.command;
        EXPECT_FALSE(standard.contains(c.key)) << c.command;
        EXPECT_FALSE(c.done()) << c.command;
        // Offscreen, a dialog that has been closed keeps the activation till it is given back.
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        QTest::keyClick(keyboard(), Qt::Key(c.key[0].key()), c.key[0].keyboardModifiers());
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.done()) << c.command;
        // The hint names the key.
        EXPECT_TRUE(action(c.command)->toolTip().endsWith(
            QStringLiteral(" (%1)").arg(c.key.toString(QKeySequence::NativeText))))
            << action(c.command)->toolTip().toStdString();
    }

    // Every command stands in a menu, with a letter of its own there.
    auto *bar = preview.findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    QSet<QString> inMenus;
    QSet<QChar> titles;
    for (QAction *title : bar->actions()) {
        const qsizetype at = title->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(at, 0) << title->text().toStdString();
        EXPECT_FALSE(titles.contains(title->text()[at + 1].toLower())) << title->text().toStdString();
        titles.insert(title->text()[at + 1].toLower());
        QSet<QChar> letters;
        for (const QAction *a : title->menu()->actions()) {
            if (a->isSeparator())
                continue;
            inMenus.insert(a->objectName());
            const qsizetype letter = a->text().indexOf(QLatin1Char('&'));
            ASSERT_GE(letter, 0) << a->text().toStdString();
            EXPECT_FALSE(letters.contains(a->text()[letter + 1].toLower())) << a->text().toStdString();
            letters.insert(a->text()[letter + 1].toLower());
        }
    }
    for (const char *command :
         {"print",        "open",         "save",    "export",   "exportXlsx", "quickExport", "pageSetup",
          "close",        "find",         "outline", "edit",     "fitWidth",   "fitPage",     "fullScreen",
          "restoreTexts", "copyPageText", "first",   "previous", "next",       "last"})
        EXPECT_TRUE(inMenus.contains(QLatin1String(command))) << command;

    // Alt with the menu's letter, then the item's: the outline goes again.
    const auto letterOf = [](const QAction *a) { return a->text().at(a->text().indexOf(QLatin1Char('&')) + 1); };
    QAction *view = nullptr;
    for (QAction *title : bar->actions()) {
        if (title->menu()->actions().contains(action("outline")))
            view = title;
    }
    ASSERT_NE(view, nullptr);
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    const QChar menuLetter = letterOf(view);
    QTest::sendKeyEvent(QTest::Click, keyboard(), Qt::Key(menuLetter.toUpper().unicode()), QString(menuLetter),
                        Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == view->menu(); }));
    const QChar itemLetter = letterOf(action("outline"));
    QTest::sendKeyEvent(QTest::Click, view->menu(), Qt::Key(itemLetter.toUpper().unicode()), QString(itemLetter),
                        Qt::NoModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview.outline()->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Preview, ANewPreviewFindsTheSettingsTheLastOneLeft)
{
    {
        ReportPreview first(prepared());
        EXPECT_EQ(first.zoom(), 1.0);
        EXPECT_TRUE(first.outline()->isHidden());
        first.setZoom(1.5);
        trigger(first, "outline");
        dialogs.fileNames << QDir(folder.path()).filePath(QStringLiteral("тека/звіт.fp3"));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("тека")));
        trigger(first, "save");
    }
    ReportPreview second(prepared());
    EXPECT_EQ(second.zoom(), 1.5);
    EXPECT_FALSE(second.outline()->isHidden());
    // The page fits by width, or whole, and the fitted zoom is what the next preview finds.
    second.resize(900, 600);
    second.show();
    trigger(second, "fitWidth");
    const double width = second.zoom();
    trigger(second, "fitPage");
    EXPECT_LT(second.zoom(), width);
    EXPECT_EQ(ReportPreview(prepared()).zoom(), second.zoom());
    EXPECT_EQ(platform::report::PreviewSettings().folder(), folder.filePath(QStringLiteral("тека")));
    // The quick export goes where the user saved last.
    EXPECT_EQ(second.quickExport(), folder.filePath(QStringLiteral("тека/Кошторис.pdf")));
}

// The quick PDF goes where the user last saved or exported from the working folder it is made
// in, else into that folder itself: another working folder's choice sends none of its files there.
TEST_F(Preview, TheQuickPdfGoesWhereItsOwnWorkingFolderSavedLast)
{
    const QString previous = QDir::currentPath();
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    QTemporaryDir first, second;
    ASSERT_TRUE(QDir(first.path()).mkdir(QStringLiteral("кошториси")));
    ASSERT_TRUE(QDir(second.path()).mkdir(QStringLiteral("копії")));
    const auto workIn = [](const QTemporaryDir &workDir) { ASSERT_TRUE(QDir::setCurrent(workDir.path())); };
    const auto quickPdf = [&](const QTemporaryDir &workDir) {
        workIn(workDir);
        return ReportPreview(prepared()).quickExport();
    };
    const auto in = [](const QTemporaryDir &workDir, const char *file) {
        return workDir.filePath(QString::fromUtf8(file));
    };

    // The fixture saved from another working folder: nothing chosen here yet.
    EXPECT_EQ(quickPdf(first), in(first, "Кошторис.pdf"));
    workIn(second);
    {
        ReportPreview preview(prepared());
        dialogs.fileNames << in(second, "копії/звіт.fp3");
        trigger(preview, "save");
    }
    EXPECT_EQ(quickPdf(first), in(first, "Кошторис (2).pdf"));
    EXPECT_EQ(quickPdf(second), in(second, "копії/Кошторис.pdf"));
    workIn(first);
    {
        ReportPreview preview(prepared());
        dialogs.fileNames << in(first, "кошториси/звіт");
        trigger(preview, "export");
    }
    EXPECT_TRUE(QFile::exists(in(first, "кошториси/звіт.pdf")));
    EXPECT_EQ(quickPdf(first), in(first, "кошториси/Кошторис.pdf"));
    EXPECT_EQ(quickPdf(second), in(second, "копії/Кошторис (2).pdf"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace

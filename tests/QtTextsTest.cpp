/*
 * Checks that the texts Qt itself supplies, in file and print dialogs, context menus, standard
 * buttons and the calendar, come out in Ukrainian. The locale and the translation are set up once
 * for the suite, and its tests are skipped when the translation could not be installed. A modal
 * window holds up the code that opens it, so a test first queues its actions with whenOpen and
 * then opens the window. The queued actions collect the texts and close the window with Esc, and
 * the checks follow. Most checks pass the texts to englishWords and expect an empty list back.
 */
#include "platform/widgets/QtTexts.h"
#include "platform/system/Locale.h"
#include "platform/widgets/Dialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Typing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

// The Latin words of Qt's texts as a user reads them: without the mnemonic's "&" and the
// shortcut after a tab ("Ctrl+C").
QStringList englishWords(const QStringList &texts)
{
    // Two letters at least, so a lone Latin letter does not count as an English word.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (QString text : texts) {
        // "&Copy\tCtrl+C" becomes "Copy". The "&" has to go before matching: "P&DF" would
        // otherwise give "DF" and miss the exception for PDF below.
        text = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        // The whole text is kept rather than the word, so a failure shows where the word stands.
        // "Save as PDF" is still reported, because of "Save".
        for (const auto &m : word.globalMatch(text))
            if (m.captured() != QLatin1String("PDF"))
                found << text;
    }
    // A text with several English words was added once for each of them.
    found.removeDuplicates();
    return found;
}

// What a window says of its own: labels, buttons and their hints, group titles, list headers.
QStringList ownTexts(const QWidget &window)
{
    // findChildren searches at every depth, so widgets inside nested panels and groups are read as
    // well.
    QStringList texts;
    for (const auto *label : window.findChildren<QLabel *>())
        texts << label->text();
    for (const auto *button : window.findChildren<QAbstractButton *>())
        texts << button->text() << button->toolTip();
    for (const auto *group : window.findChildren<QGroupBox *>())
        texts << group->title();
    for (const auto *view : window.findChildren<QHeaderView *>())
        for (int i = 0; i < view->count(); ++i)
            texts << view->model()->headerData(i, view->orientation()).toString();
    return texts;
}

// Runs `user` once the modal window or menu that the next step opens is up, as a person would
// act in it.
void whenOpen(std::function<void(QWidget &)> user)
{
    // The timer fires only when an event loop runs, which lets the caller go on and open the
    // window. Hence whenOpen must come before the opening call, and whatever `user` captures by
    // reference must live until it has run.
    QTimer::singleShot(0, [user = std::move(user)] {
        QWidget *open = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // The popup is asked for first: a menu opened from within a modal dialog leaves that
            // dialog active too, and `user` would be handed the dialog instead of the menu.
            open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                     : QApplication::activeModalWidget();
            return open != nullptr;
        }));
        user(*open);
    });
}

// The texts of the menu a right click on `widget` opens; the menu is closed with Esc.
QStringList contextMenu(QWidget &widget)
{
    QStringList texts;
    whenOpen([&](QWidget &popup) {
        // A popup of another kind leaves the list empty, but it still gets Esc below.
        if (auto *menu = qobject_cast<QMenu *>(&popup))
            for (const QAction *a : menu->actions())
                if (!a->isSeparator())
                    texts << a->text();
        QTest::keyClick(&popup, Qt::Key_Escape);
    });
    // Through the window, as the system sends a click: Qt turns the right button into the menu.
    QTest::mouseClick(widget.window()->windowHandle(), Qt::RightButton, {},
                      widget.mapTo(widget.window(), QPoint(4, 4)));
    // The callback fills the list from the event loop, so events have to be handled before the
    // list is returned.
    settle();
    return texts;
}

// Sets up the language once and keeps the outcome in s_installed. SetUp reads it before each test,
// so a machine without the translation skips the tests instead of failing them.
class QtTexts : public ::testing::Test
{
protected:
    // As the program starts: once for the process.
    static void SetUpTestSuite()
    {
        platform::initLocaleFromSystem();
        s_installed = platform::installQtTexts();
    }
    void SetUp() override
    {
        if (!s_installed)
            GTEST_SKIP() << "Qt's Ukrainian translation (qtbase_uk.qm, qt6-translations-l10n) is not installed";
    }
    static inline bool s_installed = false;
};

TEST_F(QtTexts, FileDialogSpeaksUkrainianAndWritesTheProgramsDates)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("архів")));
    QFile file(folder.filePath(QStringLiteral("кошторис.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // The byte has to reach the file before its time is set: if it were written on closing, the
    // modification time would become the present one.
    file.flush();
    const QDateTime written(QDate(2026, 3, 2), QTime(14, 5));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();

    QStringList texts, menu, types, dates;
    // Queued before saveFileName, which does not return until the dialog is closed.
    whenOpen([&](QWidget &window) {
        auto *dialog = qobject_cast<QFileDialog *>(&window);
        ASSERT_NE(dialog, nullptr);
        auto *view = dialog->findChild<QTreeView *>();
        ASSERT_NE(view, nullptr);
        // The dialog's file model reads the folder in the background, so the rows are waited for:
        // the folder and the spreadsheet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 2; }));
        for (int row = 0; row < 2; ++row) {
            // Column 2 of the file model is the type and column 3 the modification date.
            types << view->model()->index(row, 2, view->rootIndex()).data().toString();
            dates << view->model()->index(row, 3, view->rootIndex()).data().toString();
        }
        texts = ownTexts(*dialog);
        // A menu opened while the dialog is up: whenOpen runs here inside another whenOpen
        // callback.
        menu = contextMenu(*dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const QString chosen = platform::Dialogs::saveFileName(nullptr, QStringLiteral("Реєстр у Excel"), folder.path(),
                                                           QStringLiteral("Книга Excel (*.xlsx)"));

    EXPECT_TRUE(chosen.isEmpty()) << "Esc cancels";
    // The folder is expected in row 0, ahead of the file. value() gives an empty string for a
    // missing row, so a callback that stopped early fails the check rather than reading past the
    // list.
    EXPECT_EQ(types.value(0), QStringLiteral("Тека"));
    // The spreadsheet's type, from the system's list of file types: named in Ukrainian
    // ("Електронна таблиця Microsoft Excel").
    EXPECT_TRUE(types.value(1).contains(QRegularExpression(QStringLiteral("^[А-ЯҐЄІЇ]"))))
        << types.value(1).toStdString();
    EXPECT_EQ(dates.value(1), platform::formatShortDate(written.date()) + QStringLiteral(" 14:05"));
    // A known text is looked for first, since an empty list would pass the check for English
    // words.
    EXPECT_TRUE(texts.contains(QStringLiteral("Дата зміни"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(englishWords(texts), QStringList());
    EXPECT_TRUE(menu.contains(QStringLiteral("&Копіювати\tCtrl+C"))) << menu.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(englishWords(menu), QStringList());
}

// The caller names what a file is (the restore dialog: a daily copy or one made by hand).
TEST_F(QtTexts, AnOpenDialogNamesWhatEachFileIs)
{
    QTemporaryDir folder;
    for (const char *name : {"daily.sqlite", "hand.sqlite"}) {
        // The file closes at the end of each turn, leaving an empty file on disk.
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList kinds;
    whenOpen([&](QWidget &window) {
        auto *view = window.findChild<QTreeView *>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 2; }));
        for (int row = 0; row < 2; ++row)
            kinds << view->model()->index(row, 2, view->rootIndex()).data().toString();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    // The last argument is asked for a file's kind by its path. Here daily.sqlite gets a name and
    // hand.sqlite an empty string.
    platform::Dialogs::openFileName(
        nullptr, QStringLiteral("Відновити"), folder.path(), QString(), [](const QString &path) {
            return path.endsWith(QLatin1String("daily.sqlite")) ? QStringLiteral("щоденна") : QString();
        });
    ASSERT_EQ(kinds.size(), 2);
    // Row 0 is daily.sqlite, as the names are expected in alphabetical order.
    EXPECT_EQ(kinds[0], QStringLiteral("щоденна"));
    EXPECT_NE(kinds[1], QStringLiteral("щоденна")) << "an empty name keeps the file's type";
    EXPECT_FALSE(kinds[1].isEmpty());
}

TEST_F(QtTexts, TextFieldsMenusSpeakUkrainian)
{
    QLineEdit line(QStringLiteral("текст"));
    QPlainTextEdit plain(QStringLiteral("текст"));
    QTextBrowser browser;
    browser.setHtml(QStringLiteral("<a href=\"#x\">посилання</a>"));
    QDoubleSpinBox number;
    QDateEdit date;
    date.setCalendarPopup(true);
    // Each pair is the widget to show and the one to click. The text areas take their mouse events
    // on the viewport, so the click goes there.
    const std::pair<QWidget *, QWidget *> fields[] = {
        {&line, &line}, {&plain, plain.viewport()}, {&browser, browser.viewport()}, {&number, &number}, {&date, &date}};
    for (const auto &[field, surface] : fields) {
        // The field must be on screen before contextMenu, which sends its click through the native
        // window.
        field->show();
        ASSERT_TRUE(activate(*field));
        const QStringList menu = contextMenu(*surface);
        EXPECT_FALSE(menu.isEmpty()) << field->metaObject()->className();
        EXPECT_EQ(englishWords(menu), QStringList()) << field->metaObject()->className();
        field->hide();
    }
}

TEST_F(QtTexts, StandardButtonsSpeakUkrainian)
{
    // Every standard button, from OK (0x400) to "Restore Defaults" (0x8000000).
    constexpr int kAll = 0x0ffffc00;
    QMessageBox box;
    box.setStandardButtons(QMessageBox::StandardButtons(kAll));
    // Braces make this an object: with parentheses the line would declare a function taking a
    // parameter named kAll.
    QDialogButtonBox buttons{QDialogButtonBox::StandardButtons(kAll)};
    QStringList texts;
    // Both classes build their buttons themselves, so the two sets are checked together.
    for (const QAbstractButton *b : box.buttons() + buttons.buttons())
        texts << b->text();
    EXPECT_EQ(englishWords(texts), QStringList());
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("Гаразд")) << "as the program's own dialogs say";
}

// The date fields' calendar, whatever the system's language.
TEST_F(QtTexts, TheCalendarNamesItsMonthsInUkrainian)
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2027, 1, 3));
    calendar.show();
    // The button is found by the object name Qt gives it inside the calendar. Selecting a date in
    // January 2027 also turns the calendar to that month.
    const auto *month = calendar.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("січень"));
}

TEST_F(QtTexts, PrintDialogSpeaksUkrainian)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows' print dialog is the system's own, in the system's language";
#endif
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QStringList texts;
    // Queued before exec(), which blocks until Esc rejects the dialog.
    whenOpen([&](QWidget &window) {
        texts = ownTexts(window);
        // The printer's own description and place, as the system names them.
        for (const char *printers : {"type", "location"})
            if (const auto *label = window.findChild<QLabel *>(QLatin1String(printers)))
                texts.removeAll(label->text());
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Shows that the callback did collect texts; without them the next check would pass on
    // nothing.
    EXPECT_FALSE(texts.isEmpty());
    EXPECT_EQ(englishWords(texts), QStringList());
}

} // namespace

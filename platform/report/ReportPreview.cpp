/*
 * Shows a prepared report page by page in a modal window and lets the user search, edit, print,
 * export, save and reopen it. m_report holds the pages; showPage copies one into m_shown, which
 * the view paints, and an edit changes the copy and is written back, so that paging, search and
 * output see it too. Toolbar and menus share one command table, which must be filled before
 * anything looks a command up. showReport leads into all this: it prepares the report under a
 * progress dialog, names it and runs the preview.
 */
#include "platform/report/ReportPreview.h"

#include "platform/Errors.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PageView.h"
#include "platform/report/PreparedReportFile.h"
#include "platform/report/PreparedTextDialog.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFont.h"
#include "platform/report/ReportSheet.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Mnemonics.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform::report {

namespace {

const QString kPdf = QStringLiteral("pdf");
const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");
const QString kXlsx = QStringLiteral("xlsx");
const QString kXlsxFilter = QStringLiteral("Книга Excel (*.xlsx)");

QString preparedSuffix() { return QLatin1String(kPreparedReportExtension); }

QString preparedFilter() { return QStringLiteral("Підготовлений звіт Варнели (*.%1)").arg(preparedSuffix()); }

} // namespace

// The order matters: the view, outline and page label must exist before setReport fills them, and
// buildToolBar must run before buildMenuBar because it declares the commands both of them place.
// The stored zoom comes last, since setZoom works through the spin box that buildToolBar creates.
ReportPreview::ReportPreview(PreparedReport report, QWidget *parent)
    : QDialog(parent)
    , m_printer(std::make_unique<QPrinter>())
{
    // Restored from maximised, or where nothing maximises it, the pages still get most of the screen.
    resize((parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry().size() * 0.9);
    setWindowState(windowState() | Qt::WindowMaximized);
    setModal(true);

    m_outline = new QListWidget(this);
    // The row is -1 when the list has no current item, which is no page to show.
    connect(m_outline, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showPage(row);
    });
    // Created without a parent: the scroll area takes ownership in setWidget.
    m_view = new PageView;
    connect(m_view, &PageView::editRequested, this, &ReportPreview::editText);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_scroll);
    // Extra width goes to the pages; the outline keeps its own when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 1000});
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_pageLabel = new QLabel(m_status);
    // A permanent widget is not covered by the messages tell() shows, so the page number stays
    // readable beside them.
    m_status->addPermanentWidget(m_pageLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildToolBar());
    layout->setMenuBar(buildMenuBar());
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);

    setReport(std::move(report));
    // What the user chose last time; the first time 100 % and no outline.
    setZoom(m_settings.zoom());
    // The command starts unticked, so with a stored false setChecked changes nothing and signals
    // nothing; the direct call after it is what hides the list then.
    m_commands[QStringLiteral("outline")]->setChecked(m_settings.outlineVisible());
    setOutlineVisible(m_settings.outlineVisible());
}

// Defined here, where QPrinter is a complete type: the header only forward-declares it, and the
// unique_ptr could not delete it there.
ReportPreview::~ReportPreview() = default;

// The first string of each command is its key: buildToolBar and buildMenuBar place commands by it,
// so a key renamed here has to be renamed in their lists too.
std::vector<Command> ReportPreview::fileCommands()
{
    // clang-format off
    return {
        {"print", "Друк", QKeySequence::Print, "document-print", [this] { print(); }, "Надрукувати звіт на принтері"},
        {"open", "Відкрити", QKeySequence::Open, "document-open", [this] { openReport(); }, "Відкрити збережений підготовлений звіт"},
        {"save", "Зберегти", QKeySequence::Save, "document-save", [this] { saveReport(); },
         "Зберегти підготовлені сторінки у файл, щоб відкрити їх пізніше"},
        {"export", "Експорт у PDF", Qt::CTRL | Qt::SHIFT | Qt::Key_E, "document-export", [this] { exportPdf(); }, "Зберегти звіт як документ PDF, вибравши файл"},
        {"exportXlsx", "Експорт у Excel (*.xlsx)", Qt::CTRL | Qt::SHIFT | Qt::Key_X, "x-office-spreadsheet", [this] { exportXlsx(); },
         "Зберегти звіт як електронну таблицю: числа лишаються числами"},
        {"quickExport", "Швидкий PDF", Qt::CTRL | Qt::Key_E, "viewpdf", [this] { quickExport(); },
         "Одним клацанням зберегти звіт як PDF у теці останнього збереження"},
        {"pageSetup", "Параметри сторінки", Qt::CTRL | Qt::SHIFT | Qt::Key_P, "page-simple", [this] { pageSetup(); }, "Папір, орієнтація і поля для друку"},
    };
    // clang-format on
}

// "focusFind" has no text and stands in no toolbar or menu list, so it is there for its shortcut.
// "tools" has no action of its own: buildToolBar hangs a menu on it. Commands with .set are
// switches and receive their new state.
std::vector<Command> ReportPreview::viewCommands()
{
    // clang-format off
    return {
        {"find", "Знайти", QKeySequence::FindNext, "edit-find", [this] {
             // Also reached by Return in the find box. An empty box does nothing, because findNext
             // would take an empty text as found in the first item it meets.
             if (!m_find->text().isEmpty() && !findNext(m_find->text()))
                 Dialogs::warning(this, QStringLiteral("Текст «%1» не знайдено").arg(m_find->text()));
         }, "Перейти до наступної сторінки з цим текстом"},
        {"focusFind", {}, QKeySequence::Find, nullptr, [this] { m_find->setFocus(); }},
        {.name = "outline", .text = "Зміст", .key = Qt::CTRL | Qt::SHIFT | Qt::Key_O, .icon = "view-sidetree", .tip = "Показати або сховати перелік сторінок", .ticked = false,
         .set = [this](bool on) { setOutlineVisible(on); }},
        {.name = "edit", .text = "Редагувати", .key = Qt::Key_F2, .icon = "edit-rename",
         .tip = "Режим зміни тексту: клацніть текст на сторінці, щоб змінити його; поза режимом — подвійне клацання", .ticked = false,
         .set = [this](bool on) { m_view->setEditMode(on); }},
        {"tools", "Інструменти", {}, "configure", {},
         "Масштаб за сторінкою, скасування змін тексту, копіювання тексту сторінки, повний екран"},
        {"fitWidth", "Масштаб за шириною сторінки", {}, "zoom-fit-width", [this] { fitPage(false); }},
        {"fitPage", "Масштаб: сторінка цілком", {}, "zoom-fit-page", [this] { fitPage(true); }},
        {"restoreTexts", "Скасувати зміни тексту", {}, "edit-undo", [this] { restoreTexts(); }},
        {"copyPageText", "Копіювати текст сторінки", QKeySequence::Copy, "edit-copy", [this] { copyPageText(); }},
        {"fullScreen", "На весь екран", Qt::Key_F11, "view-fullscreen", [this] { toggleFullScreen(); }},
    };
    // clang-format on
}

// "previous" and "next" pass their page unchecked: showPage clamps it, so on the first or last
// page they stay where they are.
std::vector<Command> ReportPreview::pageCommands()
{
    // clang-format off
    return {
        {"first", "Перша", Qt::CTRL | Qt::Key_Home, "go-first-view-page", [this] { showPage(0); }, "Перша сторінка"},
        {"previous", "Попередня", Qt::Key_PageUp, "go-previous-view-page", [this] { showPage(m_page - 1); }, "Попередня сторінка"},
        {"next", "Наступна", Qt::Key_PageDown, "go-next-view-page", [this] { showPage(m_page + 1); }, "Наступна сторінка"},
        {"last", "Остання", Qt::CTRL | Qt::Key_End, "go-last-view-page", [this] { showPage(pageCount() - 1); }, "Остання сторінка"},
        {"close", "Закрити", {}, "window-close", [this] { accept(); }, "Закрити попередній перегляд"},
    };
    // clang-format on
}

QToolBar *ReportPreview::buildToolBar()
{
    // Declared before anything is placed: the lists below, buildFindBox and later buildMenuBar all
    // look commands up by key.
    for (const auto &commands : {fileCommands(), viewCommands(), pageCommands()})
        m_commands.declare(commands);
    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(22, 22)); // the size the icon set is drawn for
    m_commands.place(bar, {"print", "open", "save", "export", "exportXlsx", "quickExport", "pageSetup", ""});
    bar->addWidget(buildZoomBox(bar));
    bar->addSeparator();
    bar->addWidget(buildFindBox(bar));
    QAction *tools = m_commands["tools"];
    // These five commands sit behind one button to keep the toolbar short; the menu bar lists them
    // directly.
    tools->setMenu(new QMenu(this));
    m_commands.place(tools->menu(), {"fitWidth", "fitPage", "restoreTexts", "copyPageText", "fullScreen"});
    platform::giveMnemonics(tools->menu());
    m_commands.place(bar, {"find", "outline", "edit", "tools", "", "first", "previous", "next", "last", "", "close"});
    // The button exists only once the command has been placed on the bar. A plain click has to
    // open the menu, as the command itself does nothing.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(tools)))
        button->setPopupMode(QToolButton::InstantPopup);
    return bar;
}

// Every command again, in menus: each has its Alt letter there.
QMenuBar *ReportPreview::buildMenuBar()
{
    // Relies on buildToolBar having declared the commands. The same actions are placed again, so a
    // tick or shortcut is shared between menu and toolbar.
    auto *bar = new QMenuBar(this);
    m_commands.place(
        bar->addMenu(QStringLiteral("Звіт")),
        {"print", "open", "save", "", "export", "exportXlsx", "quickExport", "", "pageSetup", "", "close"});
    m_commands.place(
        bar->addMenu(QStringLiteral("Вигляд")),
        {"find", "outline", "edit", "", "fitWidth", "fitPage", "fullScreen", "", "restoreTexts", "copyPageText"});
    m_commands.place(bar->addMenu(QStringLiteral("Сторінки")), {"first", "previous", "next", "last"});
    // Done last, when every menu and entry that needs a letter is there.
    platform::giveMnemonics(bar);
    return bar;
}

QSpinBox *ReportPreview::buildZoomBox(QWidget *parent)
{
    m_zoom = new QSpinBox(parent);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setToolTip(QStringLiteral("Масштаб сторінки на екрані"));
    m_zoom->setRange(10, 400);
    m_zoom->setSingleStep(10);
    m_zoom->setSuffix(QStringLiteral(" %"));
    // Set before the connection below: connected earlier, this starting value would be saved as
    // the user's zoom before the constructor had read the stored one.
    m_zoom->setValue(100);
    // Every zoom change passes here, whether typed, restored or from fitPage: 150 in the box gives
    // the view 1.5 and stores 1.5 for the next run.
    connect(m_zoom, &QSpinBox::valueChanged, this, [this](int percent) {
        m_view->setZoom(percent / 100.0);
        m_settings.setZoom(percent / 100.0);
    });
    return m_zoom;
}

QLineEdit *ReportPreview::buildFindBox(QWidget *parent)
{
    m_find = new QLineEdit(parent);
    m_find->setPlaceholderText(QStringLiteral("Знайти текст"));
    m_find->setToolTip(QStringLiteral("Текст, який шукати на сторінках звіту"));
    m_find->setFixedWidth(150);
    // Return runs the "find" command, so the box and the button share the search and its "not
    // found" warning. The command must already be declared.
    connect(m_find, &QLineEdit::returnPressed, m_commands["find"], &QAction::trigger);
    return m_find;
}

// Used for the first report and for each one opened later, so whatever belonged to the previous
// report is reset here.
void ReportPreview::setReport(PreparedReport report)
{
    m_report = std::move(report);
    // The kept items are keyed by page and item number; left over, they would be put back into the
    // wrong report.
    m_originals.clear();
    // The printer starts on the report's own paper; page setup may change it.
    if (!m_report.pages.empty()) {
        const PreparedPage &first = m_report.pages.front();
        m_printer->setPageSize(QPageSize(QSizeF(first.width, first.height), QPageSize::Millimeter));
        // No printer margins: the prepared page has its own, and its items are placed from the
        // edge of the paper.
        m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    setWindowTitle(m_report.name.isEmpty() ? QStringLiteral("Попередній перегляд")
                                           : QStringLiteral("Попередній перегляд — %1").arg(m_report.name));
    // Clearing and refilling can move the list's current row, which would call showPage halfway
    // through. The block lasts to the end of the method; showPage sets the row itself.
    const QSignalBlocker quiet(m_outline);
    m_outline->clear();
    for (int i = 0; i < pageCount(); ++i)
        m_outline->addItem(QStringLiteral("Сторінка %1").arg(i + 1));
    showPage(0);
}

// The one way to change page: it keeps the page number, the painted copy, the label and the
// outline row in step.
void ReportPreview::showPage(int index)
{
    // Handled first, because the clamp below needs at least one page: with none its upper bound
    // would be -1, under its lower bound.
    if (pageCount() == 0) {
        m_page = 0;
        m_view->setPage(nullptr);
        m_pageLabel->setText(QStringLiteral("Звіт порожній"));
        return;
    }
    // Any index is accepted: of 5 pages, 12 shows the last (index 4) and -1 the first.
    m_page = std::clamp(index, 0, pageCount() - 1);
    m_shown = m_report.pages[std::size_t(m_page)];
    // The view gets the address of the member, so m_shown has to hold the new page before this
    // call and must not be replaced by a local copy.
    m_view->setPage(&m_shown);
    m_pageLabel->setText(QStringLiteral("Сторінка %1 з %2").arg(m_page + 1).arg(pageCount()));
    // Selecting the row would otherwise signal currentRowChanged and call this method again.
    const QSignalBlocker quiet(m_outline);
    m_outline->setCurrentRow(m_page);
}

double ReportPreview::zoom() const { return m_view->zoom(); }

// Goes through the spin box, which rounds to whole percents, keeps to 10–400 and passes the value
// on to the view and settings: 0.8734 becomes 87, and the view gets 0.87.
void ReportPreview::setZoom(double zoom) { m_zoom->setValue(qRound(zoom * 100)); }

void ReportPreview::fitPage(bool whole)
{
    if (pageCount() == 0)
        return;
    const PreparedPage &page = m_report.pages[std::size_t(m_page)];
    // A little room on each side, so that the page's edge shows against the grey.
    const QSizeF room = QSizeF(m_scroll->viewport()->size()) - QSizeF(16, 16);
    // The zoom at which the page fills the room in this direction. If width gives 1.2 and height
    // 0.7, the whole page needs 0.7, while fitting the width takes 1.2 and leaves the rest to
    // scrolling.
    const double width = room.width() / (page.width * kPixelsPerMm);
    const double height = room.height() / (page.height * kPixelsPerMm);
    setZoom(whole ? std::min(width, height) : width);
}

// Hides or shows the list and stores the choice, but does not tick the command; the constructor
// does that separately.
void ReportPreview::setOutlineVisible(bool visible)
{
    m_outline->setVisible(visible);
    m_settings.setOutlineVisible(visible);
}

bool ReportPreview::findNext(const QString &text)
{
    // Starts at 1 so that a repeated search moves on, and runs up to pageCount so that the shown
    // page comes last: from index 3 of 5 it visits 4, 0, 1, 2, 3. With no pages the loop never
    // runs, so the modulo never divides by zero.
    for (int step = 1; step <= pageCount(); ++step) {
        const int page = (m_page + step) % pageCount();
        for (const QString &item : m_report.texts(page))
            if (item.contains(text, Qt::CaseInsensitive)) {
                showPage(page);
                return true;
            }
    }
    return false;
}

// Proposes a path in the last used folder; nothing here checks whether the file exists.
QString ReportPreview::fileInFolder(const QString &suffix) const
{
    const QString name = m_report.name.isEmpty() ? QStringLiteral("Звіт") : m_report.name;
    return QDir(m_settings.folder()).filePath(name + QLatin1Char('.') + suffix);
}

// Given no timeout, the message stays until another replaces it.
void ReportPreview::tell(const QString &message) { m_status->showMessage(message); }

// Shared by every export and by saving. `done` is the success message, with %1 for the path.
bool ReportPreview::writeFile(const QString &path, FileWriter write, const QString &done)
{
    try {
        write(m_report, path);
    } catch (const Error &e) {
        reportEngineError(this, e.message());
        return false;
    }
    // Remembered only after a successful write, so a failed one does not move the folder the next
    // file is proposed in.
    m_settings.setFolderOf(path);
    tell(done.arg(QDir::toNativeSeparators(path)));
    return true;
}

void ReportPreview::exportPdf()
{
    // An empty path, as after a cancelled dialog, writes nothing and says nothing.
    const QString path = Dialogs::withSuffix(
        Dialogs::saveFileName(this, QStringLiteral("Експорт у PDF"), fileInFolder(kPdf), kPdfFilter), kPdf);
    if (!path.isEmpty())
        writeFile(path, &writePdf, QStringLiteral("Звіт збережено у PDF: %1"));
}

void ReportPreview::exportXlsx()
{
    const QString path = Dialogs::withSuffix(
        Dialogs::saveFileName(this, QStringLiteral("Експорт у Excel"), fileInFolder(kXlsx), kXlsxFilter), kXlsx);
    if (!path.isEmpty())
        writeFile(path, &writeXlsx, QStringLiteral("Звіт збережено у Excel: %1"));
}

QString ReportPreview::quickExport()
{
    // Never over an earlier export: "Кошторис 4-2026.pdf", then "Кошторис 4-2026 (2).pdf" and so on.
    const QFileInfo first(fileInFolder(kPdf));
    QString path = first.filePath();
    // completeBaseName cuts off just the last suffix, so a report named "Акт 1.2" gives "Акт 1.2
    // (2).pdf" and not "Акт 1 (2).pdf".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = first.dir().filePath(QStringLiteral("%1 (%2).pdf").arg(first.completeBaseName()).arg(n));
    return writeFile(path, &writePdf, QStringLiteral("Звіт збережено у PDF: %1")) ? path : QString();
}

// Saves the texts as they now read. Opened again, they count as the originals, so restoreTexts
// cannot go back past a save and reopen.
void ReportPreview::saveReport()
{
    const QString path = Dialogs::withSuffix(Dialogs::saveFileName(this, QStringLiteral("Зберегти підготовлений звіт"),
                                                                   fileInFolder(preparedSuffix()), preparedFilter()),
                                             preparedSuffix());
    if (!path.isEmpty())
        writeFile(path, &writePreparedReportFile, QStringLiteral("Звіт збережено: %1"));
}

void ReportPreview::openReport()
{
    const QString path = Dialogs::openFileName(this, QStringLiteral("Відкрити підготовлений звіт"), m_settings.folder(),
                                               preparedFilter());
    if (path.isEmpty())
        return;
    try {
        // The file is read in full before setReport is called; if reading throws, the report on
        // screen stays as it was.
        setReport(readPreparedReportFile(path));
        m_settings.setFolderOf(path);
        tell(QStringLiteral("Відкрито звіт: %1").arg(QDir::toNativeSeparators(path)));
    } catch (const Error &e) {
        reportEngineError(this, e.message());
    }
}

void ReportPreview::editText(int item)
{
    // The number comes from the view and indexes the shown page's items, so it is checked against
    // m_shown.
    if (pageCount() == 0 || item < 0 || item >= int(m_shown.items.size()))
        return;
    PreparedItem &target = m_shown.items[std::size_t(item)];
    if (target.kind != ObjectKind::Text)
        return;
    PreparedTextDialog dialog(target.text, this);
    if (Dialogs::showModal(dialog) != QDialog::Accepted || dialog.text() == target.text)
        return;
    // Must come before the text changes. try_emplace keeps an entry already there, so after "A" is
    // edited to "B" and then to "C", restoring still brings back "A".
    m_originals.try_emplace({m_page, item}, target);
    target.text = dialog.text();
    // A page header or footer typed over prints so in a spreadsheet's margin too.
    if (target.margin != PageMargin::None)
        target.marginText = marginLiteral(target.text);
    // Without this the edit would live in the copy alone and be lost at the next showPage, and
    // exports would not have it.
    m_report.pages.setItem(std::size_t(m_page), std::size_t(item), target);
    // The view already points at m_shown, so a repaint is enough.
    m_view->update();
    tell(QStringLiteral("Текст змінено на сторінці %1").arg(m_page + 1));
}

void ReportPreview::restoreTexts()
{
    for (const auto &[place, original] : m_originals)
        m_report.pages.setItem(std::size_t(place.first), std::size_t(place.second), original);
    // Asked before the map is cleared; with nothing changed there is nothing to report.
    if (!m_originals.empty())
        tell(QStringLiteral("Зміни тексту скасовано"));
    m_originals.clear();
    // m_shown still holds the edited texts; showing the page again takes a fresh copy from the
    // report.
    if (pageCount() > 0)
        showPage(m_page);
}

void ReportPreview::copyPageText()
{
    if (pageCount() > 0)
        QApplication::clipboard()->setText(m_report.texts(m_page).join(QLatin1Char('\n')));
}

// Flips the full-screen flag alone. The maximised flag stays set, so leaving full screen returns
// to a maximised window.
void ReportPreview::toggleFullScreen() { setWindowState(windowState() ^ Qt::WindowFullScreen); }

void ReportPreview::print()
{
    // Without a print system the dialog could only offer a file: the user is told why first.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        if (!Dialogs::confirm(this,
                              QStringLiteral("Принтерів не знайдено: служба друку (CUPS) не працює або в ній "
                                             "немає жодного принтера.\nНадрукувати звіт у файл PDF?")))
            return;
        // The .pdf suffix makes QPrinter write a PDF file instead of looking for a device.
        m_printer->setOutputFileName(fileInFolder(kPdf));
    }
    QPrintDialog dialog(m_printer.get(), this);
    if (Dialogs::showModal(dialog) != QDialog::Accepted)
        return;
    // Failure can show in either place: painting reports it, or the printer ends in its error
    // state.
    if (!paintReport(*m_printer, m_report, PageFit::DevicePage) || m_printer->printerState() == QPrinter::Error) {
        // Printing to a file may leave no printer name; the message then gives the file's name.
        reportEngineError(
            this,
            QStringLiteral("Звіт не надруковано: принтер «%1» недоступний.")
                .arg(m_printer->printerName().isEmpty() ? m_printer->outputFileName() : m_printer->printerName()));
        return;
    }
    tell(QStringLiteral("Звіт надіслано на друк: %1")
             .arg(m_printer->printerName().isEmpty() ? m_printer->outputFileName() : m_printer->printerName()));
}

// The dialog changes m_printer itself, so its result is not needed. The settings serve print();
// exports do not use this printer, and setReport puts the paper and margins back to the report's
// own.
void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    Dialogs::showModal(dialog);
}

void reportEngineError(QWidget *parent, const QString &message)
{
    Dialogs::error(parent, QStringLiteral("Помилка звіту.\n%1").arg(message));
}

bool showReport(const Report &report, QWidget *parent, const QString &name)
{
    PreparedReport prepared;
    {
        // In a block of its own, so that the progress dialog is gone before the preview opens. The
        // range 0 to 0 shows a busy bar, as the number of pages is not known beforehand.
        QProgressDialog progress(QStringLiteral("Підготовка звіту..."), QStringLiteral("Перервати"), 0, 0, parent);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        try {
            prepared = report.prepare([&](int pages) {
                progress.setLabelText(QStringLiteral("Підготовка звіту: сторінок %1").arg(pages));
                // Lets the dialog repaint and a click on its button arrive; without it
                // wasCanceled() would not turn true while the report is prepared.
                QApplication::processEvents();
                return !progress.wasCanceled();
            });
        } catch (const Error &e) {
            progress.close();
            // Cancelling arrives as an Error as well, told apart by its message: the user asked
            // for it, so no error box, but the result is still false.
            if (e.message() != ReportPreparer::cancelledMessage())
                reportEngineError(parent, e.message());
            return false;
        }
    }
    // The given name wins, then the template's file name without its last suffix; with neither,
    // the name from the preparation stays. It becomes the window title and the proposed file name.
    if (!name.isEmpty())
        prepared.name = name;
    else if (!report.fileName().isEmpty())
        prepared.name = QFileInfo(report.fileName()).completeBaseName();
    ReportPreview preview(std::move(prepared), parent);
    Dialogs::showModal(preview);
    return true;
}

} // namespace platform::report

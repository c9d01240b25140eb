/*
 * Runs the import of the previous version's data inside a modal window and reports how it ended.
 * Showing the window queues run(), which calls importPreviousData() on the user interface's own
 * thread. The import calls back into the lambdas of ImportOptions: they move the bar, let Qt
 * handle events and pass on the wish to cancel. The flags m_running, m_cancel and m_imported tell
 * reject() and the button what closing means at each moment. importWithWindow() wraps this with
 * the questions before it and the refresh of the datasets after it.
 */
#include "app/FImport.h"

#include "data/Data4.h"
#include "data/import/PreviousDataImport.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The progress bar counts each table as this many steps, its rows spread over them.
constexpr int kStepsPerTable = 1000;

} // namespace

TImportWindow::TImportWindow(TDM4 &dm, const QString &folder, bool replace, QWidget *parent, const QString &reader)
    : QDialog(parent)
    , m_dm(dm)
    , m_folder(folder)
    , m_replace(replace)
    , m_reader(reader)
{
    setWindowTitle(QStringLiteral("Імпорт даних попередньої версії"));
    Status =
        new QLabel(QStringLiteral("Підготовка до імпорту з теки «%1»…").arg(QDir::toNativeSeparators(folder)), this);
    Status->setWordWrap(true);
    Progress = new QProgressBar(this);
    Report = new QTableWidget(0, int(kClosingColumns.size()), this);
    Report->setHorizontalHeaderLabels(kClosingColumns);
    Report->verticalHeader()->hide();
    Report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Report->hide();
    Notes = new QPlainTextEdit(this);
    Notes->setReadOnly(true);
    Notes->hide();
    Button = new QPushButton(QStringLiteral("Скасувати"), this);
    // One button for both endings: after a successful import it accepts, otherwise it goes through
    // reject(), which either cancels or closes.
    connect(Button, &QPushButton::clicked, this, [this] {
        if (m_imported)
            accept();
        else
            reject();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Status);
    layout->addWidget(Progress);
    layout->addWidget(Report, 1);
    layout->addWidget(Notes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button);
    layout->addLayout(buttons);
    resize(720, sizeHint().height());
}

// While the import runs the window must not close, because run() is still on the call stack and
// uses its widgets. The call then just raises m_cancel, which the import asks for through
// options.cancelled.
void TImportWindow::reject()
{
    if (!m_running) {
        QDialog::reject();
        return;
    }
    m_cancel = true;
    Button->setEnabled(false);
    Status->setText(QStringLiteral("Скасування імпорту…"));
}

void TImportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can get more than one show event; the flag keeps a second one from starting the
    // import again.
    if (!m_started) {
        m_started = true;
        // After the window is on the screen, so that its first progress shows.
        QTimer::singleShot(0, this, &TImportWindow::run);
    }
}

void TImportWindow::run()
{
    ImportOptions options;
    options.replace = m_replace;
    options.workDir = m_dm.workDir();
    options.reader = m_reader;
    options.progress = [this](const ImportProgress &p) {
        Progress->setMaximum(p.tables * kStepsPerTable);
        // With p.table 2 and 50 of 200 rows done this gives 2 * 1000 + 50 * 1000 / 200 = 2250. A
        // table of no rows adds 0 and avoids a division by zero.
        Progress->setValue(p.table * kStepsPerTable + int(p.total > 0 ? p.done * kStepsPerTable / p.total : 0));
        // Once a cancel is asked for, the text set by reject() stays, though the bar may still
        // move.
        if (!m_cancel) {
            Status->setText(QStringLiteral("Таблиця %1 (%2): прочитано %3 з %4 рядків")
                                .arg(p.name, p.fileName)
                                .arg(p.done)
                                .arg(p.total));
        }
        // One thread does everything: the Cancel button is answered here, between rows, and
        // while a table's reader is quiet.
        QCoreApplication::processEvents();
    };
    options.waiting = [] { QCoreApplication::processEvents(); };
    options.cancelled = [this] { return m_cancel; };
    // Set before the import starts: the first events it handles may already bring a cancel.
    m_running = true;
    try {
        const ImportReport report = importPreviousData(m_dm.database(), m_folder, options);
        // Cleared on each way out before finish() enables the button. Left true, the closing
        // button would ask for another cancel and the window would stay open.
        m_running = false;
        m_imported = true;
        showReport(report);
        finish(QStringLiteral("Імпорт завершено."));
    } catch (const ImportCancelled &e) {
        // A cancel is the user's own wish, so it ends with its message in the window and without
        // an error dialog.
        m_running = false;
        finish(e.message());
    } catch (const std::exception &e) {
        m_running = false;
        finish(QStringLiteral("Імпорт не виконано; реєстр залишився таким, як був."));
        platform::Dialogs::error(this, QString::fromUtf8(e.what()));
    }
}

// Fills the closing table, gathers the notes under it and then fits the window to both.
void TImportWindow::showReport(const ImportReport &report)
{
    const QList<QStringList> rows = closingTableRows(report);
    Report->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c]);
            // The columns from the third on are aligned right; the first two keep the default.
            if (c >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Report->setItem(r, c, item);
        }
    }
    Report->resizeColumnsToContents();
    // Measured before the last column is stretched: afterwards the header's length would follow
    // the window's width and not the contents.
    const QSize table(Report->horizontalHeader()->length() + 2 * Report->frameWidth(),
                      Report->horizontalHeader()->sizeHint().height() + Report->verticalHeader()->length()
                          + 2 * Report->frameWidth());
    Report->horizontalHeader()->setStretchLastSection(true);
    Report->show();

    QStringList notes = missingFilesNotes(report);
    for (const RefusedRow &row : report.refusedRows)
        notes << QStringLiteral("Відмовлено: ") + refusedRowText(row);
    // The report may list fewer rows than it counted: with 130 refused and 100 listed, the note
    // speaks of 30 more.
    if (report.refusedRowCount > report.refusedRows.size())
        notes
            << QStringLiteral("… і ще відмовлених рядків: %1").arg(report.refusedRowCount - report.refusedRows.size());
    if (!report.backupPath.isEmpty())
        notes << QStringLiteral("Попередній реєстр збережено в ") + QDir::toNativeSeparators(report.backupPath);
    if (!notes.isEmpty()) {
        Notes->setPlainText(notes.join(QLatin1Char('\n')));
        Notes->show();
    }
    // Every table and the totals in sight, without scrolling, where the screen has the room: the
    // window laid out with the whole table in place of the table's own small size.
    const QMargins margins = layout()->contentsMargins();
    // The height swaps the grid's own hint for its full height: a layout hint of 400 with a grid
    // hint of 190 and a table of 500 gives 710. The notes are shown before this, since the layout
    // does not count hidden widgets.
    platform::fitToScreen(*this,
                          QSize(qMax(width(), table.width() + margins.left() + margins.right()),
                                layout()->sizeHint().height() - Report->sizeHint().height() + table.height()));
}

// The common end of a finished, cancelled or failed import. The button is enabled again because
// reject() may have disabled it.
void TImportWindow::finish(const QString &status)
{
    Status->setText(status);
    Progress->hide();
    Button->setText(QStringLiteral("Закрити"));
    Button->setEnabled(true);
    Button->setDefault(true);
}

void importWithWindow(TDM4 &dm, QWidget *parent, const QString &reader)
{
    const QString folder =
        platform::Dialogs::folderName(parent, QStringLiteral("Тека з даними попередньої версії"), QDir::homePath());
    if (folder.isEmpty())
        return;
    // An empty register is filled without a question; the answer also goes to the import as its
    // replace option.
    const bool replace = registerHoldsData(dm.database().connection());
    if (replace
        && !platform::Dialogs::confirm(
            parent,
            QStringLiteral("Реєстр уже містить дані. Замінити їх даними попередньої версії з "
                           "теки «%1»? Поточний реєстр буде збережено в резервній копії "
                           "поруч із ним.")
                .arg(QDir::toNativeSeparators(folder))))
        return;
    TImportWindow window(dm, folder, replace, parent, reader);
    platform::Dialogs::showModal(window);
    // After a cancel or a failure the open datasets are left as they are.
    if (!window.imported())
        return;
    // Masters before details, as the data module keeps them.
    for (platform::Dataset *d : dm.datasets()) {
        // A closed dataset has no rows to read again and is passed over.
        if (d->isActive())
            d->refresh();
    }
}

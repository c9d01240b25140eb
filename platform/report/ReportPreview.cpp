#include "platform/report/ReportPreview.h"

#include "platform/Errors.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PageView.h"
#include "platform/report/Report.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace platform::report {

ReportPreview::ReportPreview(PreparedReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_printer(std::make_unique<QPrinter>())
{
    // The printer starts on the report's own paper; page setup may change it.
    if (!m_report.pages.empty()) {
        const PreparedPage &first = m_report.pages.front();
        m_printer->setPageSize(QPageSize(QSizeF(first.width, first.height), QPageSize::Millimeter));
        m_printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    setWindowTitle(QStringLiteral("Попередній перегляд"));
    setWindowState(windowState() | Qt::WindowMaximized);
    setModal(true);

    auto *bar = new QToolBar(this);
    const std::pair<const char *, std::function<void()>> actions[] = {
        {"Друк", [this] { print(); }},
        {"Експорт у PDF", [this] { exportPdf(); }},
        {"Параметри сторінки", [this] { pageSetup(); }},
        {"Зміст", [this] { m_outline->setVisible(!m_outline->isVisible()); }},
        {"Перша", [this] { showPage(0); }},
        {"Попередня", [this] { showPage(m_page - 1); }},
        {"Наступна", [this] { showPage(m_page + 1); }},
        {"Остання", [this] { showPage(pageCount() - 1); }},
    };
    for (const auto &[text, run] : actions) {
        QAction *a = bar->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromUtf8(text));
        connect(a, &QAction::triggered, this, run);
    }
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Масштаб: "), bar));
    m_zoom = new QSpinBox(bar);
    m_zoom->setRange(10, 400);
    m_zoom->setSingleStep(10);
    m_zoom->setSuffix(QStringLiteral(" %"));
    m_zoom->setValue(100);
    connect(m_zoom, &QSpinBox::valueChanged, this, [this](int percent) { m_view->setZoom(percent / 100.0); });
    bar->addWidget(m_zoom);
    bar->addSeparator();
    m_find = new QLineEdit(bar);
    m_find->setPlaceholderText(QStringLiteral("Знайти текст"));
    m_find->setMaximumWidth(220);
    bar->addWidget(m_find);
    QAction *find = bar->addAction(QStringLiteral("Знайти далі"));
    const auto findTyped = [this] {
        if (!m_find->text().isEmpty() && !findNext(m_find->text()))
            Dialogs::warning(this, QStringLiteral("Текст «%1» не знайдено").arg(m_find->text()));
    };
    connect(find, &QAction::triggered, this, findTyped);
    connect(m_find, &QLineEdit::returnPressed, this, findTyped);
    QAction *close = bar->addAction(QStringLiteral("Закрити"));
    connect(close, &QAction::triggered, this, &QDialog::accept);

    m_outline = new QListWidget(this);
    for (int i = 0; i < pageCount(); ++i)
        m_outline->addItem(QStringLiteral("Сторінка %1").arg(i + 1));
    m_outline->setVisible(false);
    connect(m_outline, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showPage(row);
    });

    m_view = new PageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_outline);
    splitter->addWidget(m_scroll);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(splitter);
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage(int index)
{
    if (pageCount() == 0) {
        m_view->setPage(nullptr);
        m_pageLabel->setText(QStringLiteral("  Звіт порожній  "));
        return;
    }
    m_page = std::clamp(index, 0, pageCount() - 1);
    m_view->setPage(&m_report.pages[std::size_t(m_page)]);
    m_pageLabel->setText(QStringLiteral("  Сторінка %1 з %2  ").arg(m_page + 1).arg(pageCount()));
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    m_zoom->setValue(qRound(zoom * 100));
}

bool ReportPreview::findNext(const QString &text)
{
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

void ReportPreview::exportPdf()
{
    QString path = Dialogs::saveFileName(this, QStringLiteral("Експорт у PDF"), QString(),
                                         QStringLiteral("Документ PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        writePdf(m_report, path);
    } catch (const Error &e) {
        reportEngineError(this, e.message());
    }
}

void ReportPreview::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    if (Dialogs::showModal(dialog) == QDialog::Accepted)
        paintReport(*m_printer, m_report, PageFit::DevicePage);
}

void ReportPreview::pageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), this);
    Dialogs::showModal(dialog);
}

void reportEngineError(QWidget *parent, const QString &message)
{
    Dialogs::error(parent, QStringLiteral("Помилка звіту.\n%1").arg(message));
}

bool showReport(const Report &report, QWidget *parent)
{
    PreparedReport prepared;
    {
        QProgressDialog progress(QStringLiteral("Підготовка звіту..."), QStringLiteral("Перервати"), 0, 0, parent);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        try {
            prepared = report.prepare([&](int pages) {
                progress.setLabelText(QStringLiteral("Підготовка звіту: сторінок %1").arg(pages));
                QApplication::processEvents();
                return !progress.wasCanceled();
            });
        } catch (const Error &e) {
            progress.close();
            if (e.message() != ReportPreparer::cancelledMessage())
                reportEngineError(parent, e.message());
            return false;
        }
    }
    ReportPreview preview(std::move(prepared), parent);
    Dialogs::showModal(preview);
    return true;
}

} // namespace platform::report

#include "platform/sheet/SheetWriter.h"

#include "platform/Errors.h"
#include "platform/system/DateValue.h"
#include "platform/system/NumberFormat.h"
#include "platform/system/WholeFileWrite.h"

#include <QDir>
#include <QFile>

#include <cmath>

#include <xlsxwriter.h>

namespace platform::sheet {

namespace {

// The longest text a cell holds, in UTF-16 units as the spreadsheet counts them.
constexpr qsizetype kMaxCellText = 32767;

// The cut comes before the encoding because the limit counts UTF-16 units, while a Cyrillic letter
// takes two bytes in UTF-8.
QByteArray utf8(const QString &text) { return text.left(kMaxCellText).toUtf8(); }

// Apostrophes are stripped from the ends last, as the cut to length can leave one at the end.
// "'A/B'" becomes "'A-B'" and then "A-B"; a name with nothing left gets the default.
QString tabName(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('-');
    out = out.left(LXW_SHEETNAME_MAX).trimmed();
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("Аркуш1") : out;
}

uint8_t horizontal(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    if (align & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    if (align & Qt::AlignJustify)
        return LXW_ALIGN_JUSTIFY;
    return LXW_ALIGN_LEFT;
}

constexpr double kMmPerInch = 25.4;

// The paper sizes a spreadsheet names, by their codes, short side first.
struct Paper
{
    uint8_t code;
    double shortSide, longSide;
};
constexpr Paper kPapers[] = {{9, 210, 297}, {8, 297, 420}, {11, 148, 210}, {1, 215.9, 279.4}, {5, 215.9, 355.6}};

// The named paper of that size; A4 for any other, the page then shrinks to its width.
uint8_t paperCode(double width, double height)
{
    for (const Paper &p : kPapers)
        if (std::abs(p.shortSide - std::min(width, height)) < 1 && std::abs(p.longSide - std::max(width, height)) < 1)
            return p.code;
    return kPapers[0].code;
}

// The spreadsheet measures its columns in digits of the default font. Calibri is missing where
// LibreOffice stands in for Excel, and the wider font it takes then widens every column; Arial
// 10 has Calibri 11's digits and a stand-in of its measure wherever LibreOffice runs.
constexpr const char *kDefaultFont = "Arial";
constexpr double kDefaultPoints = 10;

void setDefaultFont(lxw_format *f)
{
    format_set_font_name(f, kDefaultFont);
    format_set_font_size(f, kDefaultPoints);
    format_set_font_scheme(f, "");
}

QByteArray marginText(const QString &text) { return text.left(LXW_HEADER_FOOTER_MAX).toUtf8(); }

uint8_t vertical(Qt::Alignment align)
{
    if (align & Qt::AlignVCenter)
        return LXW_ALIGN_VERTICAL_CENTER;
    if (align & Qt::AlignBottom)
        return LXW_ALIGN_VERTICAL_BOTTOM;
    return LXW_ALIGN_VERTICAL_TOP;
}

} // namespace

QString spreadsheetNumberFormat(const QString &pattern)
{
    if (pattern.section(QLatin1Char(';'), 0, 0).isEmpty())
        return QStringLiteral("General");
    const NumberPattern p = NumberPattern::of(pattern);
    QString whole = p.minWhole > 0 ? QString(p.minWhole, QLatin1Char('0')) : QStringLiteral("#");
    if (p.thousands)
        whole = QStringLiteral("#,##") + (p.minWhole > 0 ? whole : QStringLiteral("0"));
    const QString fraction =
        QString(p.minDecimals, QLatin1Char('0')) + QString(p.maxDecimals - p.minDecimals, QLatin1Char('#'));
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

SheetWriter::SheetWriter(const QString &path, const QString &sheetName)
    : m_path(path)
{
    // The library writes the workbook into a temporary file of its own name, which then goes
    // whole to its place: a full disk or a closed folder leaves no half of a workbook there.
    m_workbook.setFileTemplate(QDir::temp().filePath(QStringLiteral("varnela-XXXXXX.xlsx")));
    if (!m_workbook.open())
        throw Error(QStringLiteral("Файл «%1» не записано: немає місця для тимчасового файлу (%2)")
                        .arg(QDir::toNativeSeparators(path), m_workbook.errorString()));
    m_workbook.close(); // the name stays taken; the library opens it anew
    // The library takes a UTF-8 name on every system, Windows too.
    m_book = workbook_new(m_workbook.fileName().toUtf8().constData());
    if (!m_book)
        throw Error(QStringLiteral("Файл «%1» не записано").arg(QDir::toNativeSeparators(path)));
    setDefaultFont(STAILQ_FIRST(m_book->formats));
    m_sheet = workbook_add_worksheet(m_book, tabName(sheetName).toUtf8().constData());
}

SheetWriter::~SheetWriter()
{
    // Still set only when close() was not reached; the workbook is then freed without being saved.
    if (m_book)
        lxw_workbook_free(m_book);
}

void SheetWriter::check(int error) const
{
    if (error != LXW_NO_ERROR)
        throw Error(QStringLiteral("Файл «%1» не записано: %2")
                        .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

lxw_format *SheetWriter::format(const CellStyle &style)
{
    auto [at, added] = m_formats.try_emplace(style.key(), nullptr);
    if (!added)
        return at->second;
    lxw_format *f = workbook_add_format(m_book);
    setDefaultFont(f);
    if (style.bold)
        format_set_bold(f);
    if (style.italic)
        format_set_italic(f);
    format_set_align(f, horizontal(style.align));
    format_set_align(f, vertical(style.align));
    if (style.wrap)
        format_set_text_wrap(f);
    const std::pair<bool, void (*)(lxw_format *, uint8_t)> sides[] = {{style.left, format_set_left},
                                                                      {style.top, format_set_top},
                                                                      {style.right, format_set_right},
                                                                      {style.bottom, format_set_bottom}};
    for (const auto &[on, set] : sides)
        if (on)
            set(f, LXW_BORDER_THIN);
    if (!style.fontFamily.isEmpty())
        format_set_font_name(f, style.fontFamily.toUtf8().constData());
    if (style.fontPoints > 0)
        format_set_font_size(f, style.fontPoints);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    at->second = f;
    return f;
}

void SheetWriter::setColumnWidth(int column, double pixels)
{
    check(
        worksheet_set_column_pixels(m_sheet, lxw_col_t(column), lxw_col_t(column), uint32_t(qRound(pixels)), nullptr));
}

void SheetWriter::setRowHeight(int row, double pixels)
{
    check(worksheet_set_row_pixels(m_sheet, lxw_row_t(row), uint32_t(qRound(pixels)), nullptr));
}

void SheetWriter::writeText(int row, int column, const QString &text, const CellStyle &style)
{
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8(text).constData(), format(style)));
}

void SheetWriter::writeNumber(int row, int column, double value, const CellStyle &style)
{
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format(style)));
}

// The cell holds a plain number, 36526 for 1 January 2000, and shows as one unless
// style.numberFormat is a date pattern.
void SheetWriter::writeDate(int row, int column, const QDate &date, const CellStyle &style)
{
    // The spreadsheet counts days from the same 30 December 1899 as the program's date values.
    writeNumber(row, column, dateValue(date), style);
}

void SheetWriter::writeBlank(int row, int column, const CellStyle &style)
{
    check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), format(style)));
}

void SheetWriter::merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                        const CellStyle &style)
{
    check(worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                                lxw_col_t(lastColumn), utf8(text).constData(), format(style)));
}

void SheetWriter::setPage(const SheetPage &page)
{
    worksheet_set_paper(m_sheet, paperCode(page.width, page.height));
    if (page.width > page.height)
        worksheet_set_landscape(m_sheet);
    worksheet_set_margins(m_sheet, page.left / kMmPerInch, page.right / kMmPerInch, page.top / kMmPerInch,
                          page.bottom / kMmPerInch);
    lxw_header_footer_options header{};
    header.margin = page.headerMargin / kMmPerInch;
    check(worksheet_set_header_opt(m_sheet, marginText(page.header).constData(), &header));
    lxw_header_footer_options footer{};
    footer.margin = page.footerMargin / kMmPerInch;
    check(worksheet_set_footer_opt(m_sheet, marginText(page.footer).constData(), &footer));
    if (page.fitToWidth)
        worksheet_fit_to_pages(m_sheet, 1, 0);
}

void SheetWriter::breakPagesBefore(const std::vector<int> &rows)
{
    // The spreadsheet keeps so many breaks at most; its own breaks divide the pages after them.
    std::vector<lxw_row_t> breaks;
    for (int row : rows)
        if (row > 0 && breaks.size() < LXW_BREAKS_MAX)
            breaks.push_back(lxw_row_t(row));
    if (breaks.empty())
        return;
    breaks.push_back(0);
    check(worksheet_set_h_pagebreaks(m_sheet, breaks.data()));
}

void SheetWriter::freezeRows(int rows)
{
    if (rows <= 0)
        return;
    worksheet_freeze_panes(m_sheet, lxw_row_t(rows), 0);
    check(worksheet_repeat_rows(m_sheet, 0, lxw_row_t(rows - 1)));
}

void SheetWriter::setAutoFilter(int lastRow, int lastColumn)
{
    check(worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(lastRow), lxw_col_t(lastColumn)));
}

void SheetWriter::close()
{
    lxw_workbook *book = std::exchange(m_book, nullptr);
    check(workbook_close(book));
    QFile written(m_workbook.fileName());
    if (!written.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Файл «%1» не записано: %2").arg(QDir::toNativeSeparators(m_path), written.errorString()));
    if (const QString why = writeWholeFile(m_path, written.readAll()); !why.isEmpty())
        throw Error(QStringLiteral("Файл «%1» не записано: %2").arg(QDir::toNativeSeparators(m_path), why));
}

} // namespace platform::sheet

// varnela-cli demo and print, read back from the PDF and the spreadsheet: the sums, VAT and words on the page are
// checked against sums computed here from the value lines, by the pricing rule of the help.

#include "data/Data4.h"
#include "helpers/OriFunctions.h"
#include "platform/db/Connection.h"
#include "platform/system/Locale.h"
#include "platform/system/NumberFormat.h"
#include "tests/support/CliRun.h"
#include "tests/support/HostPrograms.h"
#include "tests/support/OfficePrint.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestStore.h"
#include "tests/support/XlsxCells.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <string_view>

namespace {

// The text returned is standard output followed by standard error, whichever was written first, so
// a failing assertion can show both. A program still running after 60 seconds is waited for no
// longer. Callers that pass code get the exit code; the others ignore it.
QString run(const QString &program, const QStringList &args, const QString &folder, int *code = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The system's environment is kept and one variable overridden: LC_ALL outranks LANG and the
    // other LC_ variables, so the child's output does not depend on the language of the machine.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(60000);
    if (code)
        *code = p.exitCode();
    return programText(p.readAllStandardOutput()) + programText(p.readAllStandardError());
}

// The arithmetic of the stored formulas: numbers, + - * / and brackets.
class Formula
{
public:
    // Spaces are dropped here once, so the parsing methods below never have to skip any.
    explicit Formula(const QString &text)
        : m_text(QString(text).remove(QLatin1Char(' ')))
    {}
    // A single pass over the text: m_at is not rewound, so a Formula object is good for one call
    // of value().
    double value()
    {
        const double v = sum();
        // Parsing stops quietly at the first character it does not know. Text left over, such as a
        // decimal comma, is caught here: the test fails with the whole formula in the message.
        EXPECT_EQ(m_at, m_text.size()) << m_text.toStdString();
        return v;
    }

private:
    // Lowest precedence of a recursive descent: sum() calls product(), which calls factor(), which
    // calls sum() again inside brackets. For "2+3*4" the first product() gives 2 and the next one
    // takes the whole of 3*4, so the result is 14.
    double sum()
    {
        double v = product();
        // The loop folds from the left, so "10-4-3" is (10-4)-3 = 3. The operator is read and m_at
        // moved past it before the chosen branch parses its operand.
        while (peek('+') || peek('-'))
            v = m_text[m_at++] == QLatin1Char('+') ? v + product() : v - product();
        return v;
    }
    double product()
    {
        double v = factor();
        // Also folded from the left: "12/4*3" is 3*3 = 9, not 12/12.
        while (peek('*') || peek('/'))
            v = m_text[m_at++] == QLatin1Char('*') ? v * factor() : v / factor();
        return v;
    }
    double factor()
    {
        if (peek('(')) {
            ++m_at;
            const double v = sum();
            // Steps over the closing bracket without looking at it. If it is absent, m_at ends one
            // past the text, and the check in value() reports the formula.
            ++m_at;
            return v;
        }
        const qsizetype start = m_at;
        while (m_at < m_text.size() && (m_text[m_at].isDigit() || m_text[m_at] == QLatin1Char('.')))
            ++m_at;
        return m_text.mid(start, m_at - start).toDouble();
    }
    // Tests the bound first, so the callers may index m_text[m_at] once it has returned true.
    bool peek(char c) const { return m_at < m_text.size() && m_text[m_at] == QLatin1Char(c); }

    QString m_text;
    // Index of the next unread character, shared by the parsing methods; each leaves it just after
    // what it consumed.
    qsizetype m_at = 0;
};

// Rounds to two decimals. In the default rounding mode nearbyint sends exact halves to the even
// neighbour: 0.125 becomes 12.5, then 12, then 0.12, while 0.375 becomes 0.38.
double kopecks(double x) { return std::nearbyint(x * 100) / 100; }

// What price() works out for one estimate: a sum for each section in the order of its Number, then
// the total without VAT, the VAT, and the two together.
struct Expected
{
    QList<double> sections;
    double total = 0, vat = 0, withVat = 0;
};

// The estimate's sections priced from its value lines, in section order.
Expected price(platform::Connection &c, const QString &number)
{
    // Two passes are needed: a percentage section is a share of the other sections' sum, which is
    // known only after all of them have been priced.
    Expected e;
    // The number goes into the SQL text as it is, which suits the fixed literals the tests pass.
    // Sections are found by Cost_Number alone, so it must belong to one estimate.
    auto sections = c.prepare(
        QStringLiteral("Select l.ID_CostLnk, l.ID_ServiceType From CostLnk l Join Cost c On c.ID_Cost = l.ID_Cost "
                       "Where c.Cost_Number = '%1' Order By l.Number")
            .arg(number));
    QList<std::pair<int, int>> list;
    while (sections->next())
        list << std::pair{sections->value(0, platform::FieldType::Integer).toInt(),
                          sections->value(1, platform::FieldType::Integer).toInt()};
    double works = 0;
    // -1 marks a section that is not a percentage. Zero cannot serve as the mark, since 0 percent
    // is a value the second pass accepts.
    QList<double> percents(list.size(), -1);
    for (int i = 0; i < list.size(); ++i) {
        auto lines = c.prepare(QStringLiteral("Select ID_TypeValue, ID_TypeCalc, A, B, ParamA, ParamB, Kof, Formula "
                                              "From CostValue Where ID_CostLnk = %1")
                                   .arg(list[i].first));
        // The coefficients start at 1, so a section without coefficient lines keeps its plain
        // price; without a line of type 0 the amounts stay 0 and so does the section.
        double a = 0, b = 0, pa = 0, pb = 0, ka = 1, kb = 1;
        while (lines->next()) {
            const auto v = [&](int col) { return lines->value(col, platform::FieldType::Variant); };
            // The line of type 0 carries the base amounts and parameters. Any other line is a
            // coefficient, and as products they may come in any order, which is why the query
            // needs no Order By.
            if (v(0).toInt() == 0) {
                a = v(2).toDouble(), b = v(3).toDouble(), pa = v(4).toDouble(), pb = v(5).toDouble();
                continue;
            }
            // A null Kof and an empty Formula each count as 1, so a line may give either, both
            // multiplied together, or neither.
            const double k = (v(6).isNull() ? 1.0 : v(6).toDouble())
                * (v(7).toString().isEmpty() ? 1.0 : Formula(v(7).toString()).value());
            // ID_TypeCalc 1 touches only the A part, 2 only the B part, anything else both. With
            // 1.2 of kind 1 and 1.5 of kind 0, ka is 1.8 and kb is 1.5.
            if (v(1).toInt() != 2)
                ka *= k;
            if (v(1).toInt() != 1)
                kb *= k;
        }
        // For service type 1 the A value is a percentage, not a price. The 0 appended holds its
        // place, so that e.sections and list keep the same indexes until the second pass.
        if (list[i].second == 1) {
            percents[i] = a;
            e.sections << 0;
        } else {
            // Each section is rounded before it is added, so the total matches the figures
            // printed. With a = 100, pa = 0.25, ka = 1.2 and b = 10, pb = 3, kb = 1 the section is
            // 30 + 30 = 60.
            e.sections << kopecks(a * pa * ka + b * pb * kb);
            works += e.sections.last();
        }
    }
    // Percentages are taken from works, which holds no percentage section, so they do not build on
    // each other and their position does not matter. Works of 1000 at 5 percent give 50.
    for (int i = 0; i < list.size(); ++i)
        if (percents[i] >= 0)
            e.sections[i] = kopecks(works * percents[i] / 100);
    for (double s : e.sections)
        e.total += s;
    // The terms are already whole kopecks; rounding again removes the binary residue of adding
    // doubles.
    e.total = kopecks(e.total);
    // VAT is rounded by itself and then added: a total of 1000.03 gives 200.006, rounded to
    // 200.01, and 1200.04 with VAT.
    e.vat = kopecks(e.total * 0.2);
    e.withVat = e.total + e.vat;
    return e;
}

QString money(double x)
{
    // Uses the separators set at the start of the test, so 2500 reads "2 500,00". The no-break
    // space becomes a plain one because flat() does the same to the page's text.
    return platform::formatFloat(QStringLiteral("#,##0.00"), x).replace(QChar(0xA0), QLatin1Char(' '));
}

QString flat(QString text)
{
    // The no-break space is replaced first, since \s does not match it without the Unicode option.
    // Collapsing the runs, line breaks included, lets a phrase that wraps on the page be found as
    // one string.
    return text.replace(QChar(0xA0), QLatin1Char(' '))
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// Each estimate is checked in three places: the sums stored in the register, the text of the PDF
// and the cells of the spreadsheet, all against price(). The last part empties some fields of one
// estimate and prints it again.
TEST(CliPrint, TheDemoEstimatesPrintWithTheirSumsVatAndWords)
{
    SKIP_WITHOUT_HOST_PROGRAM("pdftotext", "-v");
    SKIP_WITHOUT_HOST_PROGRAM("/usr/bin/python3", "--version");
    // The Ukrainian conventions that varnela-cli takes when the system sets no locale.
    platform::setDecimalSeparator(QLatin1Char(','));
    // These settings belong to the test's own process, for money() and the words; the started
    // program chooses its own, and the comparison shows that the two agree.
    platform::setThousandSeparator(QChar(0xA0));
    QTemporaryDir dir;
    test_store::useFor(dir.path()); // the program started below works on the same register
    int code = 0;
    QString out = run(QStringLiteral(VARNELA_CLI), {QStringLiteral("demo")}, dir.path(), &code);
    ASSERT_EQ(code, 0) << out.toStdString();

    // Opens the register for the length of one call, so it is closed again before the program is
    // next started. The ASSERT inside leaves only the lambda, not the test.
    const auto expectStoredSums = [&](const char *number) {
        TDM4 dm(dir.path());
        const Expected e = price(dm.database().connection(), QLatin1String(number));
        auto stored = dm.database().connection().prepare(
            QStringLiteral("Select Sum_Full, PDV From Cost Where Cost_Number = '%1'").arg(QLatin1String(number)));
        ASSERT_TRUE(stored->next());
        // Sum_Full is the sum with VAT, PDV the VAT alone.
        EXPECT_DOUBLE_EQ(stored->value(0, platform::FieldType::Float).toDouble(), e.withVat) << number;
        EXPECT_DOUBLE_EQ(stored->value(1, platform::FieldType::Float).toDouble(), e.vat) << number;
    };
    // The demonstration estimates come priced.
    for (const char *number : {"1/2026", "2/2026", "3/2026"})
        expectStoredSums(number);

    // The output names are the same for each estimate. A failed print ends the test at once, so
    // the previous estimate's files are not read in its place.
    for (const char *number : {"1/2026", "2/2026", "3/2026"}) {
        const QString pdf = dir.filePath(QStringLiteral("out.pdf")), xlsx = dir.filePath(QStringLiteral("out.xlsx"));
        out = run(QStringLiteral(VARNELA_CLI),
                  {QStringLiteral("print"), QStringLiteral("--estimate"), QLatin1String(number),
                   QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx},
                  dir.path(), &code);
        ASSERT_EQ(code, 0) << out.toStdString();
        // The "-" sends pdftotext's text to standard output, where run() picks it up.
        const QString text = flat(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, dir.path(), &code));
        ASSERT_EQ(code, 0) << "pdftotext (poppler-utils) is needed";

        TDM4 dm(dir.path());
        const Expected e = price(dm.database().connection(), QLatin1String(number));
        // Without this an estimate with no sections would pass the loop below without one
        // comparison.
        ASSERT_FALSE(e.sections.isEmpty()) << number;
        EXPECT_TRUE(text.contains(QStringLiteral("КОШТОРИС № %1").arg(QLatin1String(number)))) << text.toStdString();
        for (double s : e.sections)
            EXPECT_TRUE(text.contains(money(s))) << number << " section " << s;
        // Each line is label and figure together, so a right sum beside the wrong label fails. The
        // words are trimmed because the comma follows them directly.
        for (const QString &line :
             {QStringLiteral("ПДВ 20 %, грн: ") + money(e.vat),
              QStringLiteral("Всього з ПДВ, грн: ") + money(e.withVat),
              QStringLiteral("Всього з ПДВ: ") + flat(AmountToWords(e.withVat, true)).trimmed() + QLatin1Char(','),
              QStringLiteral("Сторінка 1 з 1")})
            EXPECT_TRUE(text.contains(line)) << number << ": " << line.toStdString() << "\n" << text.toStdString();
        // Printing must leave the stored sums as they were.
        expectStoredSums(number);

        // The same pages as a spreadsheet: the sums are number cells, the words as printed.
        const XlsxFile sheet = readXlsx(xlsx);
        QList<double> numbers;
        QStringList texts;
        for (const XlsxCell &cell : sheet.cells) {
            if (cell.type == QLatin1String("n"))
                numbers << cell.value.toDouble();
            else
                texts << cell.value;
        }
        // Here a whole cell must equal the text, while the search in the PDF is for a part of it.
        // The VAT label stands in a cell of its own, apart from its sum.
        EXPECT_TRUE(texts.contains(QStringLiteral("КОШТОРИС № %1").arg(QLatin1String(number))))
            << sheet.dump().toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Всього з ПДВ, грн:"))) << sheet.dump().toStdString();
        // Half a kopeck of tolerance lets a cell hold an unrounded double and still tells
        // neighbouring kopecks apart.
        for (double sum : e.sections + QList<double>{e.vat, e.withVat})
            EXPECT_TRUE(
                std::any_of(numbers.begin(), numbers.end(), [&](double n) { return std::fabs(n - sum) < 0.005; }))
                << number << ": " << sum << " in " << sheet.dump().toStdString();
    }
    const auto printed = [&](const char *number) {
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        run(QStringLiteral(VARNELA_CLI),
            {QStringLiteral("print"), QStringLiteral("--estimate"), QLatin1String(number), QStringLiteral("--pdf"),
             pdf},
            dir.path(), &code);
        return flat(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, dir.path(), &code));
    };
    // Area appears in both units: 2500 square metres divided by 10000 are the 0,25 ha in brackets.
    EXPECT_TRUE(printed("1/2026").contains(QStringLiteral("Площа: 2 500,00 кв. м (0,25 га) Периметр: 210,00 м")));
    // Data that is not there gets no label.
    {
        // Three ways of being absent are covered: an empty string, NULL and zero. The block closes
        // the register before the program prints from it.
        TDM4 dm(dir.path());
        dm.database().connection().execute(QStringLiteral(
            "UPDATE Cost SET Cust_Name = '', Address = NULL, Agreement = NULL, Area = NULL, Perimetr = 0 "
            "WHERE Cost_Number = '3/2026'"));
    }
    const QString bare = printed("3/2026");
    for (const char *label : {"Замовник:", "Адреса:", "Площа:", "кв. м", "Периметр:", "виконання робіт"})
        EXPECT_FALSE(bare.contains(QString::fromUtf8(label))) << label << "\n" << bare.toStdString();
    // In the flattened text the date label follows the number directly, so nothing stands between
    // the two.
    EXPECT_TRUE(bare.contains(QStringLiteral("КОШТОРИС № 3/2026 Дата:"))) << bare.toStdString();
}

// The one-page demonstration estimate as a spreadsheet prints as that one page: the template's
// A4 and margins, its table framed on every side of every cell, its page number in the sheet's
// own footer. LibreOffice prints it, as the user who sends it on will.
TEST(CliPrint, TheDemoEstimatesSpreadsheetPrintsAsItsOnePage)
{
    // Only Python is needed up to the borders; the check for LibreOffice comes later, so a machine
    // without it still runs the first part.
    SKIP_WITHOUT_HOST_PROGRAM("/usr/bin/python3", "--version");
    QTemporaryDir dir;
    int code = 0;
    QString out = run(QStringLiteral(VARNELA_CLI), {QStringLiteral("demo")}, dir.path(), &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    // A space and Cyrillic letters in the name take the path through the program, the reader and
    // LibreOffice in that form.
    const QString xlsx = dir.filePath(QStringLiteral("Кошторис 1-2026.xlsx"));
    out = run(QStringLiteral(VARNELA_CLI),
              {QStringLiteral("print"), QStringLiteral("--estimate"), QStringLiteral("1/2026"),
               QStringLiteral("--xlsx"), xlsx},
              dir.path(), &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    ASSERT_TRUE(out.contains(QStringLiteral(": 1 pages"))) << out.toStdString();

    const XlsxFile sheet = readXlsx(xlsx);
    // Paper 9 is A4 in the spreadsheet format. In the footer &P and &N stand for the page number
    // and the number of pages, filled in when the sheet is printed.
    const std::pair<const char *, const char *> page[] = {
        {"paper", "9"},          {"orientation", "portrait"}, {"fit", "1:0"},
        {"margin.left", "15.0"}, {"margin.right", "10.0"},    {"footer.right", "Сторінка &P з &N"},
    };
    for (const auto &[key, value] : page)
        EXPECT_EQ(sheet.page.value(QLatin1String(key)), QString::fromUtf8(value)) << key;

    // The table from its titles down to the rule under it: the columns of "№", "Найменування
    // робіт" (over two of the sheet's columns), "Обґрунтування…" and "Сума, грн".
    const auto rowOf = [&](const QString &text) {
        // Keys are a column letter and a row, so "A12" gives 12; this holds for one-letter
        // columns. Rows count from 1, which leaves 0 free to mean that the text was not found.
        for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it)
            if (it->value == text)
                return it.key().mid(1).toInt();
        return 0;
    };
    const int titles = rowOf(QStringLiteral("№")), subtotal = rowOf(QStringLiteral("Разом за кошторисом, грн:"));
    ASSERT_GT(titles, 0) << sheet.dump().toStdString();
    ASSERT_GT(subtotal, titles + 2) << sheet.dump().toStdString();
    // Letters name the sides that are drawn: l, r and t are looked for here. A cell without an
    // entry yields an empty string and so counts as unframed.
    const auto sides = [&](char column, int row) {
        return sheet.borders.value(QLatin1Char(column) + QString::number(row));
    };
    const auto ruled = [&](int row) {
        for (char c : std::string_view("ABCDE"))
            if (!sides(c, row).contains(QLatin1Char('t')))
                return false;
        return true;
    };
    // The table's bottom rule may be the top edge of a separate row without side borders, or of
    // the subtotal's own row. With the subtotal in row 20 and no left edge on A19, row 19 must be
    // ruled and the framed rows end at 18; otherwise they end at 19 and row 20 must be ruled.
    int last = subtotal - 1;
    if (!sides('A', last).contains(QLatin1Char('l'))) // the rule's own row
        EXPECT_TRUE(ruled(last--)) << last;
    else
        EXPECT_TRUE(ruled(subtotal));
    // Each edge between two columns is drawn by the cell to its left or to its right.
    const auto edge = [&](char left, char right, int row) {
        return sides(left, row).contains(QLatin1Char('r')) || sides(right, row).contains(QLatin1Char('l'));
    };
    // The edge between B and C is left out, because the work's name spans both columns.
    for (int row = titles; row <= last; ++row) {
        EXPECT_TRUE(sides('A', row).contains(QLatin1Char('l'))) << row;
        EXPECT_TRUE(edge('A', 'B', row)) << row;
        EXPECT_TRUE(edge('C', 'D', row)) << "Обґрунтування, row " << row;
        EXPECT_TRUE(edge('D', 'E', row)) << row;
        EXPECT_TRUE(sides('E', row).contains(QLatin1Char('r'))) << row;
    }
    // The titles' row and each section's row are ruled above across the table, the empty
    // cells of a section's row too.
    for (int row = titles; row <= last; ++row)
        if (row == titles || sheet.cells.value(QStringLiteral("A%1").arg(row)).type == QLatin1String("n")) {
            // A number in column A is what marks a section's row; continuation rows need no rule
            // above them.
            EXPECT_TRUE(ruled(row)) << row;
        }

    SKIP_WITHOUT_OFFICE();
    const QString pdf = officePdf(xlsx);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString words = pdfWords(pdf);
    // The footer is now real text, with its codes replaced by 1 and 1.
    for (const char *text : {"КОШТОРИС № 1/2026", "Обґрунтування: таблиця, показники, коефіцієнти",
                             "Всього з ПДВ, грн:", "Сторінка 1 з 1"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(text))) << text << "\n" << words.toStdString();
}

// The lists and the section pick walk the demonstration collection: its sections show, and under
// each its subsections.
TEST(CliPrint, TheDemoCollectionShowsItsSectionsInTheLists)
{
    QTemporaryDir dir;
    int code = 0;
    run(QStringLiteral(VARNELA_CLI), {QStringLiteral("demo")}, dir.path(), &code);
    ASSERT_EQ(code, 0);
    TDM4 dm(dir.path());
    // The module is set up with callbacks that do nothing, as no window is there to serve.
    dm.DataModuleCreate([](const QString &) {}, [] {});
    QStringList sections;
    for (dm.TbServiceLst.first(); !dm.TbServiceLst.eof(); dm.TbServiceLst.next()) {
        // The parameter is set first and the query then closed and opened, so that rowCount()
        // belongs to the current row of the outer list and not to the one before.
        dm.TbServiceLnk.setParamValue(QStringLiteral("idServiceList"),
                                      dm.TbServiceLst.fieldByName(QStringLiteral("ID_ServiceList")).asInteger());
        dm.TbServiceLnk.close();
        dm.TbServiceLnk.open();
        sections << QStringLiteral("%1:%2")
                        .arg(dm.TbServiceLst.fieldByName(QStringLiteral("Small")).asString())
                        .arg(dm.TbServiceLnk.rowCount());
    }
    // Each entry is the Small field and the number of rows under it: the first section has two
    // subsections, the other two have one each.
    EXPECT_EQ(sections.join(QLatin1Char(' ')), QStringLiteral("1:2 2:1 3:1"));
}

TEST(CliPrint, NoTemplateFileWritesNothingAndBadArgumentsTheUsage)
{
    QTemporaryDir dir;
    int code = 0;
    run(QStringLiteral(VARNELA_CLI), {QStringLiteral("demo")}, dir.path(), &code);
    ASSERT_EQ(code, 0);
    // The template is moved, not deleted: the default name is now absent, and a later run can
    // still be given the file explicitly.
    const QString kept = dir.filePath(QStringLiteral("kept.fr3"));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("Смета.fr3")), kept));
    const QString pdf = dir.filePath(QStringLiteral("e.pdf"));
    const QString xlsx = dir.filePath(QStringLiteral("e.xlsx"));
    // No template in the folder, one given that is not there, and a folder given as one.
    const std::pair<QStringList, QString> missing[] = {
        {{}, dir.filePath(QStringLiteral("Смета.fr3"))},
        {{QStringLiteral("--template"), dir.filePath(QStringLiteral("Інший.fr3"))},
         dir.filePath(QStringLiteral("Інший.fr3"))},
        {{QStringLiteral("--template"), dir.path()}, dir.path()},
    };
    // The message must name the path that was tried, in the system's own notation, and neither
    // output may exist afterwards, not even an empty one.
    for (const auto &[options, path] : missing) {
        const QString out =
            run(QStringLiteral(VARNELA_CLI),
                QStringList{QStringLiteral("print"), QStringLiteral("--estimate"), QStringLiteral("1/2026"),
                            QStringLiteral("--pdf"), pdf, QStringLiteral("--xlsx"), xlsx}
                    + options,
                dir.path(), &code);
        EXPECT_EQ(code, 1) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("no template file \"%1\"").arg(QDir::toNativeSeparators(path))))
            << out.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_FALSE(QFile::exists(xlsx));
    }

    QString out =
        run(QStringLiteral(VARNELA_CLI),
            {QStringLiteral("print"), QStringLiteral("--estimate"), QStringLiteral("1/2026")}, dir.path(), &code);
    // Exit code 2 means the arguments were incomplete, here no output was asked for; 1 means a
    // well-formed command that failed.
    EXPECT_EQ(code, 2);
    // With a template that exists, the unknown number is what stops this run.
    out = run(QStringLiteral(VARNELA_CLI),
              {QStringLiteral("print"), QStringLiteral("--estimate"), QStringLiteral("9/9999"), QStringLiteral("--pdf"),
               QStringLiteral("x.pdf"), QStringLiteral("--template"), kept},
              dir.path(), &code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(out.contains(QStringLiteral("no estimate numbered"))) << out.toStdString();
    out = run(QStringLiteral(VARNELA_CLI), {QStringLiteral("demo")}, dir.path(), &code);
    EXPECT_EQ(code, 1) << "sample data must not mix with data already there";
}

} // namespace

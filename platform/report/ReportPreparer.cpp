/*
 * Lays a report template out into finished pages, reading its datasets and running its script on
 * the way. A Run checks the datasets, sets up the script, then compiles and prints the template
 * pages in order. Rows drive the work: printBlock walks a master dataset, and printBand evaluates
 * the texts of a band, places its items at the current height and starts a new page when they do
 * not fit. The script, the totals and the page being laid are shared by all these steps, so their
 * order decides what a text shows. The page count is filled in last, once all pages exist.
 */
#include "platform/report/ReportPreparer.h"

#include "platform/Errors.h"
#include "platform/db/CursorGuard.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportFont.h"
#include "platform/report/TemplateExpression.h"
#include "platform/script/Script.h"
#include "platform/system/DateValue.h"
#include "platform/system/NumberFormat.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>

#include <cmath>

namespace platform::report {

using script::fromVariant;
using script::Value;

namespace {

// Page totals are known only when the last page is done; texts carry this mark until then.
const QString kTotalPagesMark = QStringLiteral("\x01TotalPages\x01");

// These bands alone are offered to the expression translator as bands that aggregates may name.
bool isDataBand(BandKind kind) { return kind == BandKind::MasterData || kind == BandKind::DetailData; }

PageMargin marginOf(BandKind kind)
{
    return kind == BandKind::PageHeader ? PageMargin::Header
        : kind == BandKind::PageFooter  ? PageMargin::Footer
                                        : PageMargin::None;
}

// The spreadsheet's own code for an expression that is the page's number or the count alone.
QString marginCode(const QString &expression)
{
    // The whole expression has to be the name: " page " gives "&P", while "Page + 1" gives an
    // empty code and is written out as its value.
    const QString name = expression.trimmed();
    if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("&P");
    if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("&N");
    return {};
}

} // namespace

// One preparation: the script environment, the compiled texts and the pages laid so far.
class ReportPreparer::Run
{
public:
    // The template, the lookup and the progress callback are kept by reference, so they must
    // outlive the run. The template must not change meanwhile either, because bands and objects
    // are remembered by address.
    Run(const ReportTemplate &report, const DatasetLookup &datasets, const Progress &progress)
        : m_report(report)
        , m_datasets(datasets)
        , m_progress(progress)
    {}

    PreparedReport prepare()
    {
        // A missing dataset stops the run here, before any script code runs or a page is laid.
        checkDatasets();
        setUpScript();
        for (const ReportPage &page : m_report.pages)
            preparePage(page);
        // newPage closes a page when the next one begins; the last page has no next, so it gets
        // its footer here and is moved to the output below.
        finishPage();
        if (m_current)
            m_out.pages.push_back(std::move(*m_current));
        // Must follow the last push, so that the count includes the last page and its texts are
        // searched too. With no template pages there is nothing to replace.
        m_out.pages.replaceInTexts(kTotalPagesMark, QString::number(m_out.pages.size()));
        return std::move(m_out);
    }

private:
    // A piece of an object's text: a literal when the expression is null, otherwise an expression
    // evaluated anew at each printing. evaluateText unpacks the fields by position, so their order
    // matters.
    struct TextPiece
    {
        QString literal;
        std::unique_ptr<script::Expression> expression; // none for a literal
        QString marginCode;                             // "&P" or "&N" for the page's number or count
    };

    // An object made ready for printing. The aggregates are indexes into the run's shared totals,
    // kept here so that a printed footer can reset the totals its own texts read.
    struct CompiledObject
    {
        const ReportObject *object;
        std::vector<TextPiece> parts;
        std::vector<int> aggregates;
        NumberPattern number; // the object's number format, read once for all its values
    };

    // One master band with the bands that depend on it. Headers are stored outermost first and
    // group footers innermost first, as they stand on the template page.
    struct Block
    {
        std::vector<const ReportBand *> groupHeaders;
        const ReportBand *master = nullptr;
        std::vector<const ReportBand *> details;
        std::vector<const ReportBand *> groupFooters;
        const ReportBand *footer = nullptr;
    };

    // Running totals of one aggregate. While count is 0, min and max hold no value yet.
    struct Accumulator
    {
        double sum = 0, min = 0, max = 0;
        qint64 count = 0;
    };

    void checkDatasets()
    {
        // Datasets the template lists are checked even when no band walks them, since a script or
        // a text may still name them through ReportField.
        QStringList names = m_report.datasets;
        for (const ReportPage &page : m_report.pages)
            for (const ReportBand &band : page.bands)
                if (!band.dataset.isEmpty())
                    names << band.dataset;
        for (const QString &name : names)
            if (!m_datasets(name))
                throw Error(QStringLiteral("Набір даних «%1» не знайдено").arg(name));
    }

    // Every field a text reads names its dataset, row after row: the search by any letter case
    // is made once for each name.
    ReportDataset &dataset(const QString &name)
    {
        // The key is the name as written, so two spellings of one dataset take an entry each. A
        // failed search leaves a null entry, which is searched again next time.
        ReportDataset *&found = m_found[name];
        if (!found)
            found = m_datasets(name);
        if (!found)
            throw Error(QStringLiteral("Набір даних «%1» не знайдено").arg(name));
        return *found;
    }

    void setUpScript()
    {
        // Names must be declared before the script is compiled, or it could not refer to them. The
        // isKnown check lets a repeated name pass without a second declaration.
        for (const ReportVariable &v : m_report.variables)
            if (!m_script.isKnown(v.name))
                m_script.declareVariable(v.name, Value());
        for (const char *name : {"Page", "TotalPages"})
            if (!m_script.isKnown(QLatin1String(name)))
                m_script.declareVariable(QLatin1String(name), Value());
        // Template texts reach fields and totals through these two functions. Both lambdas capture
        // the run, so the script must not be used after the run is gone.
        m_script.addFunction(
            QStringLiteral("Function ReportField(DataSet, Field: String): Variant"),
            [this](const QString &, const std::vector<Value> &a) {
                return fromVariant(dataset(a[0].toText()).value(a[1].toText()));
            },
            QStringLiteral("Звіт"));
        m_script.addFunction(
            QStringLiteral("Function ReportAggregate(Index: Integer): Variant"),
            [this](const QString &, const std::vector<Value> &a) { return aggregateValue(int(a[0].toInt())); },
            QStringLiteral("Звіт"));
        try {
            m_script.compile(m_report.script);
        } catch (const ScriptError &e) {
            throw ScriptError(QStringLiteral("Сценарій звіту, рядок %1, позиція %2: %3")
                                  .arg(e.line())
                                  .arg(e.column())
                                  .arg(e.message()),
                              e.line(), e.column());
        }
        // Values are set after compiling and before the script's main part runs, so that part can
        // read them. Variables are evaluated in template order, so one may use the value of
        // another listed above it. TotalPages holds the mark, a text, until the count is known.
        m_script.setVariable(QStringLiteral("TotalPages"), Value(kTotalPagesMark));
        for (const ReportVariable &v : m_report.variables)
            if (!v.value.trimmed().isEmpty())
                m_script.setVariable(
                    v.name, where(QStringLiteral("змінна %1").arg(v.name), [&] { return m_script.evaluate(v.value); }));
        where(QStringLiteral("сценарій звіту"), [&] {
            m_script.run();
            return Value();
        });
    }

    // Runs `work` and names the place in the message of any error it raises.
    template <class F>
    Value where(const QString &place, F work)
    {
        // ScriptError is caught first so that its line and column survive. An error without a line
        // gets only the place put before its message.
        try {
            return work();
        } catch (const ScriptError &e) {
            throw ScriptError(e.line() > 0 ? QStringLiteral("%1, рядок %2, позиція %3: %4")
                                                 .arg(place)
                                                 .arg(e.line())
                                                 .arg(e.column())
                                                 .arg(e.message())
                                           : QStringLiteral("%1: %2").arg(place, e.message()),
                              e.line(), e.column());
        } catch (const Error &e) {
            throw Error(QStringLiteral("%1: %2").arg(place, e.message()));
        }
    }

    void preparePage(const ReportPage &page)
    {
        m_page = &page;
        // The map is keyed by object address and serves one template page at a time. The aggregate
        // lists are not cleared with it: their indexes are already built into compiled
        // expressions.
        m_compiled.clear();
        QSet<QString> dataBands;
        for (const ReportBand &band : page.bands)
            if (isDataBand(band.kind))
                dataBands << band.name.toLower();
        const TemplateExpression translator(dataBands);
        // All objects are compiled before newPage, which prints the page and column headers and
        // looks their texts up in this map.
        for (const ReportBand &band : page.bands)
            for (const ReportObject &object : band.objects)
                m_compiled[&object] = compile(object, translator);

        const ReportBand *title = find(BandKind::ReportTitle), *summary = find(BandKind::ReportSummary);
        // newPage and finishPage use these on each page that follows. They are found through
        // m_page, which must be set first.
        m_pageHeader = find(BandKind::PageHeader);
        m_columnHeader = find(BandKind::ColumnHeader);
        m_pageFooter = find(BandKind::PageFooter);
        finishPage();
        newPage();
        if (title)
            printBand(*title);
        for (const Block &block : blocks(page))
            printBlock(block);
        if (summary)
            printBand(*summary);
    }

    const ReportBand *find(BandKind kind) const
    {
        // The first band of a kind wins; a second page header, for instance, is not printed.
        for (const ReportBand &band : m_page->bands)
            if (band.kind == kind)
                return &band;
        return nullptr;
    }

    static std::vector<Block> blocks(const ReportPage &page)
    {
        std::vector<Block> out;
        Block current;
        for (const ReportBand &band : page.bands) {
            switch (band.kind) {
            case BandKind::GroupHeader:
                // A group header or a master band that comes after a master opens the next block.
                // So GroupHeader, MasterData, GroupFooter, MasterData gives two blocks: the first
                // with its group, the second a master alone.
                if (current.master)
                    out.push_back(std::exchange(current, {}));
                current.groupHeaders.push_back(&band);
                break;
            case BandKind::MasterData:
                if (current.master)
                    out.push_back(std::exchange(current, {}));
                current.master = &band;
                break;
            case BandKind::DetailData: current.details.push_back(&band); break;
            case BandKind::GroupFooter: current.groupFooters.push_back(&band); break;
            case BandKind::Footer: current.footer = &band; break;
            default: break;
            }
        }
        // Bands left without a master have no rows to walk and are dropped.
        if (current.master)
            out.push_back(current);
        return out;
    }

    CompiledObject compile(const ReportObject &object, const TemplateExpression &translator)
    {
        // The list of parts stays empty for an object that is not text; place returns before
        // reading it.
        CompiledObject c{&object, {}, {}, NumberPattern::of(object.numberFormat)};
        if (object.kind != ObjectKind::Text)
            return c;
        for (const TextPart &part : splitText(object.text)) {
            if (!part.expression) {
                c.parts.push_back({part.text, nullptr, {}});
                continue;
            }
            // The translator appends the aggregates it finds to the shared list. If the list grows
            // from 3 to 5, this object owns indexes 3 and 4.
            const std::size_t before = m_aggregates.size();
            const QString text = translator.translate(part.text, m_aggregates);
            for (std::size_t i = before; i < m_aggregates.size(); ++i) {
                c.aggregates.push_back(int(i));
                // m_aggregates, m_accumulators and m_aggregateExpressions run in parallel: one
                // index must mean the same aggregate in all three, so each gets an entry here. A
                // null expression stands for an aggregate without an argument, such as a plain
                // count.
                m_accumulators.emplace_back();
                if (!m_aggregates[i].expression.isEmpty())
                    m_aggregateExpressions.push_back(compileExpression(object, m_aggregates[i].expression));
                else
                    m_aggregateExpressions.push_back(nullptr);
            }
            c.parts.push_back({QString(), compileExpression(object, text), marginCode(text)});
        }
        return c;
    }

    std::unique_ptr<script::Expression> compileExpression(const ReportObject &object, const QString &text)
    {
        try {
            return m_script.compileExpression(text);
        } catch (const ScriptError &e) {
            throw ScriptError(QStringLiteral("%1: вираз [%2], позиція %3: %4")
                                  .arg(object.name, text)
                                  .arg(e.column())
                                  .arg(e.message()),
                              e.line(), e.column());
        }
    }

    Value aggregateValue(int index)
    {
        // at() throws on an index out of range before the unchecked access below. Over no rows,
        // every function gives 0 rather than an error.
        const Accumulator &a = m_accumulators.at(std::size_t(index));
        switch (m_aggregates[std::size_t(index)].function) {
        case Aggregate::Sum: return Value(a.sum);
        case Aggregate::Count: return Value(a.count);
        case Aggregate::Min: return a.count ? Value(a.min) : Value(0.0);
        case Aggregate::Max: return a.count ? Value(a.max) : Value(0.0);
        case Aggregate::Avg: return Value(a.count ? a.sum / double(a.count) : 0.0);
        }
        return Value();
    }

    bool isAggregated(const ReportBand &band) const
    {
        return std::any_of(m_aggregates.begin(), m_aggregates.end(),
                           [&](const Aggregate &a) { return a.band.compare(band.name, Qt::CaseInsensitive) == 0; });
    }

    void accumulate(const ReportBand &band)
    {
        // Adds the current row to each aggregate that names this band, so the cursor must stand on
        // the row being counted.
        for (std::size_t i = 0; i < m_aggregates.size(); ++i) {
            if (m_aggregates[i].band.compare(band.name, Qt::CaseInsensitive) != 0)
                continue;
            Accumulator &a = m_accumulators[i];
            // Without an expression the row adds 0 to the sum and still raises the count.
            double x = 0;
            if (m_aggregateExpressions[i])
                x = where(band.name, [&] { return m_script.evaluate(*m_aggregateExpressions[i]); }).toReal();
            // The first row sets min and max; starting from 0 would leave the minimum of 5 and 9
            // at 0. Rows 5, -2 and 9 give sum 12, min -2, max 9 and average 4.
            a.min = a.count ? std::min(a.min, x) : x;
            a.max = a.count ? std::max(a.max, x) : x;
            a.sum += x;
            ++a.count;
        }
    }

    void printBlock(const Block &block)
    {
        ReportDataset &master = dataset(block.master->dataset);
        std::vector<QString> groupValues(block.groupHeaders.size());
        // Stays true when the dataset gives no rows; the group footers are then skipped, while the
        // block's own footer is still printed.
        bool first = true;
        int lastRow = -1;
        walk(master, block.master->currentRecordOnly, [&] {
            // Remembered because the last groups close after the walk, when the cursor no longer
            // stands on their last row.
            lastRow = master.dataset().recNo();
            // The outermost level whose value differs from the row before; equal to the number of
            // headers when none does. With headers for region and city, a new city alone gives 1
            // and a new region gives 0, which reopens the city even if its name is the same.
            std::size_t changed = block.groupHeaders.size();
            for (std::size_t i = 0; i < block.groupHeaders.size(); ++i) {
                const QString value = where(block.groupHeaders[i]->name, [&] {
                                          return m_script.evaluate(translateOnce(block.groupHeaders[i]->condition));
                                      }).toText();
                if ((first || value != groupValues[i]) && changed == block.groupHeaders.size())
                    changed = i;
                // Stored for every level, also below the changed one, so that the next row is
                // compared with this one.
                groupValues[i] = value;
            }
            // Comes before the new row's master band is printed, and so before accumulate adds
            // that row: the closing footers show the old group's totals and then reset them.
            if (!first && changed < block.groupHeaders.size()) {
                // A footer closes the group it follows: it reads that group's last row, not
                // the row that has just opened the next group.
                Dataset &rows = master.dataset();
                rows.prior();
                printGroupFooters(block, changed);
                rows.next();
            }
            for (std::size_t i = changed; i < block.groupHeaders.size(); ++i)
                printBand(*block.groupHeaders[i]);
            first = false;
            // Decided before the master band is placed, so that master and details move to the
            // next page together.
            if (block.master->keepTogether)
                keepTogether(block);
            printBand(*block.master);
            for (const ReportBand *detail : block.details)
                walk(dataset(detail->dataset), detail->currentRecordOnly, [&] { printBand(*detail); });
        });
        if (!first) {
            // The walk has put the cursor back; the last groups' footers read their last row.
            Dataset &rows = master.dataset();
            const int back = rows.recNo();
            rows.moveTo(lastRow);
            printGroupFooters(block, 0);
            rows.moveTo(back);
        }
        if (block.footer)
            printBand(*block.footer);
    }

    void keepTogether(const Block &block)
    {
        // An estimate from the heights in the template; texts that grow are not counted.
        double need = block.master->height;
        for (const ReportBand *detail : block.details) {
            const Dataset &rows = dataset(detail->dataset).dataset();
            if (rows.isActive() && !rows.isEmpty())
                need += detail->height * (detail->currentRecordOnly ? 1 : rows.recordCount());
        }
        // Breaks only if the rows do not fit here but would fit on a fresh page. With content from
        // 30 to 280 and the position at 200, a need of 90 breaks; a need of 260 would not fit from
        // 30 either, so it flows on from here.
        if (m_y > m_contentTop && m_y + need > m_bottom && m_contentTop + need <= m_bottom)
            newPage();
    }

    // Footers pair with the headers from the innermost out.
    void printGroupFooters(const Block &block, std::size_t fromLevel)
    {
        const std::size_t levels = block.groupHeaders.size();
        // With two headers and fromLevel 1, footer 0 belongs to level 1 and is printed, while
        // footer 1 belongs to level 0 and is not. Footers beyond the number of headers are
        // ignored.
        for (std::size_t j = 0; j < block.groupFooters.size() && j < levels; ++j)
            if (levels - 1 - j >= fromLevel)
                printBand(*block.groupFooters[j]);
    }

    QString translateOnce(const QString &condition)
    {
        // A group condition adds no totals to the run: this list is local and is dropped.
        std::vector<Aggregate> none;
        return TemplateExpression({}).translate(condition, none);
    }

    template <class F>
    void walk(ReportDataset &source, bool currentOnly, F perRow)
    {
        Dataset &d = source.dataset();
        // A closed or empty dataset simply prints no rows.
        if (!d.isActive() || d.isEmpty())
            return;
        // The band prints the row the cursor already stands on, and the cursor is not moved.
        if (currentOnly) {
            perRow();
            return;
        }
        // Puts the cursor back when the walk ends, also when perRow throws.
        platform::CursorGuard guard(d);
        for (d.first(); !d.eof(); d.next())
            perRow();
    }

    void evaluateText(const CompiledObject &c, PreparedItem &item)
    {
        QString out, margin;
        const bool inMargin = item.margin != PageMargin::None;
        // Each piece feeds two texts: the one shown on the page and, for page headers and footers,
        // the one for a spreadsheet's margin, where the page number and count appear as codes
        // instead of values.
        for (const auto &[literal, expression, code] : c.parts) {
            if (!expression) {
                out += literal;
                if (inMargin)
                    margin += marginLiteral(literal);
                continue;
            }
            const Value v = where(c.object->name, [&] { return m_script.evaluate(*expression); });
            const QString shown = format(c, v);
            out += shown;
            if (inMargin)
                margin += code.isEmpty() ? marginLiteral(shown) : code;
            // A text that is one number alone stays a number in a spreadsheet.
            if (c.parts.size() == 1 && v.isNumber()
                && (c.object->dateFormat.isEmpty() || !c.object->numberFormat.isEmpty()))
                item.numberPattern = c.object->numberFormat;
        }
        item.text = out;
        item.marginText = margin;
    }

    static QString format(const CompiledObject &c, const Value &v)
    {
        const ReportObject &o = *c.object;
        // The number format wins when both formats are set, and evaluateText follows the same
        // order when it sets numberPattern. Values that are not numbers, the page count mark among
        // them, pass through unformatted.
        if (v.isNumber() && !o.numberFormat.isEmpty())
            return formatFloat(c.number, v.real());
        if (v.isNumber() && !o.dateFormat.isEmpty())
            return isNoDate(v.real()) ? QString() : QLocale().toString(dateFromValue(v.real()), o.dateFormat);
        return v.toText();
    }

    void printBand(const ReportBand &band)
    {
        // At the top of the content the page is already fresh, so breaking again would leave an
        // empty one.
        if (band.startNewPage && m_y > m_contentTop)
            newPage();
        // The template height is tested before the handlers run and the row is counted, so a break
        // here needs no correction of the totals. The test further down catches what grows beyond
        // that height.
        if (band.kind != BandKind::PageFooter && m_y + band.height > m_bottom && m_y > m_contentTop)
            newPage();
        // Runs before the totals and the texts are evaluated, so both see the variables it sets.
        if (!band.onBeforePrint.isEmpty())
            where(band.name, [&] { return m_script.call(band.onBeforePrint); });
        // A row counts in the totals before its own texts are read, so that a running total
        // includes its row. Should the row move to the next page, the totals the page break
        // prints are those without it.
        const bool counted = isAggregated(band);
        std::vector<Accumulator> withoutRow;
        if (counted) {
            withoutRow = m_accumulators;
            accumulate(band);
        }
        std::vector<PreparedItem> items;
        double height = band.height;
        for (const ReportObject &object : band.objects) {
            if (!object.onBeforePrint.isEmpty())
                where(object.name, [&] { return m_script.call(object.onBeforePrint); });
            PreparedItem item = place(m_compiled.at(&object), marginOf(band.kind));
            height = std::max(height, item.rect.bottom());
            items.push_back(std::move(item));
        }
        // Cells reaching the band's bottom follow a grown neighbour, so table rules stay joined.
        for (PreparedItem &item : items)
            if (qFuzzyCompare(item.rect.bottom() + 1, band.height + 1))
                item.rect.setBottom(height);
        if (band.kind != BandKind::PageFooter && m_y + height > m_bottom && m_y > m_contentTop) {
            // With 100 summed so far and a row of 20, the totals stand at 120. The swap lets the
            // old page's footer and the new page's headers read 100, and the second swap brings
            // back 120 for the row. The items are still held locally, so they land on the new
            // page.
            if (counted)
                std::swap(m_accumulators, withoutRow);
            newPage();
            if (counted)
                std::swap(m_accumulators, withoutRow);
        }
        // The page footer hangs from the bottom margin whatever the content's height: 297 high
        // with a margin of 10 and a footer of 8 puts it at 279. It does not move m_y.
        const double top =
            band.kind == BandKind::PageFooter ? m_page->height() - m_page->bottomMargin - band.height : m_y;
        for (PreparedItem &item : items) {
            item.rect.translate(m_page->leftMargin, top);
            m_current->items.push_back(std::move(item));
        }
        if (band.kind != BandKind::PageFooter)
            m_y += height;
        // Totals read by a footer start again once it is printed: a group of 10 and 20 shows 30,
        // and the next one of 5 shows 5. Totals read in other bands, such as the report summary,
        // are not reset here.
        if (band.kind == BandKind::GroupFooter || band.kind == BandKind::Footer)
            for (const ReportObject &object : band.objects)
                for (int i : m_compiled.at(&object).aggregates)
                    m_accumulators[std::size_t(i)] = {};
    }

    // The item in band coordinates; a text that can grow takes the height its lines need.
    PreparedItem place(const CompiledObject &c, PageMargin margin)
    {
        // The look is copied first because evaluateText and the growth below change the item, not
        // the template's object.
        const ReportObject &o = *c.object;
        PreparedItem item = PreparedItem::lookOf(o, QRectF(o.left, o.top, o.width, o.height));
        item.margin = margin;
        if (o.kind != ObjectKind::Text)
            return item;
        evaluateText(c, item);
        if (o.canGrow && !item.text.isEmpty()) {
            const QFontMetricsF metrics(reportFont(o.fontFamily, o.fontSize, o.bold, o.italic));
            const double widthPx = o.width * kPixelsPerMm - 2 * kTextPadding;
            const QRectF need = metrics.boundingRect(QRectF(0, 0, widthPx, 1e6),
                                                     int(o.align) | (o.wordWrap ? Qt::TextWordWrap : 0), item.text);
            item.rect.setHeight(std::max(o.height, (need.height() + 2 * kTextPadding) / kPixelsPerMm));
        }
        return item;
    }

    void newPage()
    {
        // The footer has to be printed while m_current is still the old page and the Page variable
        // holds its number.
        finishPage();
        if (m_current)
            m_out.pages.push_back(std::move(*m_current));
        m_current.emplace();
        m_current->width = m_page->width();
        m_current->height = m_page->height();
        m_current->leftMargin = m_page->leftMargin;
        m_current->topMargin = m_page->topMargin;
        m_current->rightMargin = m_page->rightMargin;
        m_current->bottomMargin = m_page->bottomMargin;
        m_open = true;
        // Set once the new page exists, so that pagesSoFar counts it, and before the headers that
        // may show it. Numbering runs on across template pages.
        m_script.setVariable(QStringLiteral("Page"), Value(qint64(pagesSoFar())));
        m_y = m_page->topMargin;
        // Room for the footer is kept free from the start: with a height of 297, a margin of 10
        // and a footer of 8, content ends at 279.
        m_bottom = m_page->height() - m_page->bottomMargin - (m_pageFooter ? m_pageFooter->height : 0);
        // Equal to m_y while the page header is printed, so that printBand does not start another
        // page for it. It is set again after the headers, so that the first band below them counts
        // as standing at the top.
        m_contentTop = m_y;
        if (m_pageHeader)
            printBand(*m_pageHeader);
        if (m_columnHeader)
            printBand(*m_columnHeader);
        m_contentTop = m_y;
    }

    // The page being laid is counted with those already moved out: two finished and one open make
    // 3.
    int pagesSoFar() const { return int(m_out.pages.size()) + (m_current ? 1 : 0); }

    void finishPage()
    {
        if (!m_open)
            return;
        // Cleared first, so that a second call for the same page prints no second footer and
        // reports no progress twice.
        m_open = false;
        if (m_pageFooter)
            printBand(*m_pageFooter);
        // Called once for each finished page with the count so far; returning false ends the
        // preparation with an Error, and the pages laid so far are discarded with the run.
        if (m_progress && !m_progress(pagesSoFar()))
            throw Error(cancelledMessage());
    }

    const ReportTemplate &m_report;
    const DatasetLookup &m_datasets;
    // The pointers are borrowed from the lookup; the run does not own the datasets.
    QHash<QString, ReportDataset *> m_found;
    const Progress &m_progress;
    script::Script m_script;
    PreparedReport m_out;
    // The page being laid: it joins the others, which take no more changes, when the next begins.
    std::optional<PreparedPage> m_current;

    const ReportPage *m_page = nullptr;
    const ReportBand *m_pageHeader = nullptr, *m_columnHeader = nullptr, *m_pageFooter = nullptr;
    std::map<const ReportObject *, CompiledObject> m_compiled;
    std::vector<Aggregate> m_aggregates;
    std::vector<std::unique_ptr<script::Expression>> m_aggregateExpressions;
    std::vector<Accumulator> m_accumulators;
    bool m_open = false;
    // In the template's units, measured from the top of the page: where the next band goes, where
    // content must end, and where it begins below the headers.
    double m_y = 0, m_bottom = 0, m_contentTop = 0;
};

ReportPreparer::ReportPreparer(const ReportTemplate &report, DatasetLookup datasets)
    : m_report(report)
    , m_datasets(std::move(datasets))
{}

ReportPreparer::~ReportPreparer() = default;

PreparedReport ReportPreparer::prepare(const Progress &progress)
{
    // Each call builds a new Run, so totals, script variables and pages do not carry over from one
    // preparation to the next.
    return Run(m_report, m_datasets, progress).prepare();
}

// The text of the Error that finishPage throws when the progress callback returns false.
QString ReportPreparer::cancelledMessage() { return QStringLiteral("Підготовку звіту перервано"); }

} // namespace platform::report

#pragma once

// A report template as the engine holds it: pages of bands, bands of objects, the report
// datasets it reads by user name, its variables and its script. Lengths are millimetres,
// font sizes pixels at 96 dots per inch (the designer's "Arial" 13 px is 10 points).

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::report {

enum class ObjectKind { Text, Line, Rect, Picture };

// Sides of a frame, or'ed.
enum Border { NoBorder = 0, LeftBorder = 1, TopBorder = 2, RightBorder = 4, BottomBorder = 8 };

struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    // Text: literal parts and [expressions]; a picture holds its image file's bytes.
    QString text;
    QByteArray picture;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 13;
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool canGrow = false;
    int borders = NoBorder;
    // Number pattern ("#,##0.00") and date pattern ("dd.MM.yyyy") for expression results.
    QString numberFormat;
    QString dateFormat;
    QString onBeforePrint;

    bool operator==(const ReportObject &) const = default;
};

// ORDER BANDKIND
// clang-format off
enum class BandKind {
    ReportTitle, PageHeader, ColumnHeader, MasterData, DetailData,
    GroupHeader, GroupFooter, Footer, ReportSummary, PageFooter,
};
// clang-format on

// ORDER BANDKIND: the kinds' names in template files; new bands are named after them too.
// clang-format off
inline constexpr const char *kBandKindNames[] = {
    "ReportTitle", "PageHeader", "ColumnHeader", "MasterData", "DetailData",
    "GroupHeader", "GroupFooter", "Footer", "ReportSummary", "PageFooter",
};
// clang-format on

struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0;
    // Data bands: the report dataset by user name, walked whole or only its current row.
    QString dataset;
    bool currentRecordOnly = false;
    // Group headers: the expression whose change starts a new group.
    QString condition;
    bool startNewPage = false;
    // Master data: a row starts a new page when it and its detail rows would not fit the rest
    // of this one but fit an empty page (by the bands' heights, before anything grows).
    bool keepTogether = false;
    QString onBeforePrint;
    QList<ReportObject> objects;

    bool operator==(const ReportBand &) const = default;
};

struct ReportPage
{
    QString name = QStringLiteral("Page1");
    double paperWidth = 210, paperHeight = 297; // A4 portrait
    bool landscape = false;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    QList<ReportBand> bands;

    double width() const { return landscape ? paperHeight : paperWidth; }
    double height() const { return landscape ? paperWidth : paperHeight; }
};

struct ReportVariable
{
    QString name;
    QString value; // an expression of the script language, evaluated before the script runs
};

struct ReportTemplate
{
    static constexpr int kFormatVersion = 1;
    static QString emptyScript() { return QStringLiteral("begin\n\nend."); }
    // The engine version new templates carry; a file read keeps what it said (empty for none).
    static QString engineVersionText() { return QStringLiteral("3.20"); }

    QString engineVersion = engineVersionText();

    QStringList datasets;
    QList<ReportVariable> variables;
    QString script = emptyScript();
    QList<ReportPage> pages;
};

} // namespace platform::report

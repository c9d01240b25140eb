// The report designer driven offscreen: its geometry and history without widgets, and the
// window itself over the data module's report datasets.

#include "platform/report/ReportPreview.h"
#include "platform/report/designer/DataTree.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/FunctionList.h"
#include "platform/report/designer/PageSettingsDialog.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/designer/ScriptCheck.h"
#include "platform/report/designer/ScriptEditor.h"
#include "platform/report/designer/VariablesDialog.h"
#include "tests/support/ReportFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SmallFileSystem.h"
#include "tests/support/ToolPictures.h"
#include "tests/support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

using namespace platform::report;
using namespace platform::report::design;

namespace {

// ---- Geometry, without widgets -------------------------------------------------------

TEST(DesignGeometry, SnapsToTheGridAndResizesByAHandle)
{
    // snap takes the nearest multiple of the step: 12.6 is 5.04 steps of 2.5, so it becomes 5
    // steps, 12.5.
    EXPECT_DOUBLE_EQ(snap(12.3, 1), 12);
    EXPECT_DOUBLE_EQ(snap(12.6, 2.5), 12.5);
    EXPECT_DOUBLE_EQ(snap(12.34, 0), 12.34) << "no grid: no snapping";
    const QRectF r(10, 10, 20, 6);
    // The right edge goes from 30 to 34.2 and lands on 34, the bottom from 16 to 17.9 and lands on
    // 18. With the top left corner fixed at 10, 10 that gives 24 by 8.
    EXPECT_EQ(resized(r, Handle::BottomRight, {4.2, 1.9}, 1), QRectF(10, 10, 24, 8));
    EXPECT_EQ(resized(r, Handle::Left, {3, 0}, 1), QRectF(13, 10, 17, 6));
    // The left edge would go to 50, past the right edge at 30. It stops at 29, which leaves a
    // width of 1 and keeps the rectangle from turning inside out.
    EXPECT_EQ(resized(r, Handle::Left, {40, 0}, 1), QRectF(29, 10, 1, 6)) << "never smaller than the minimum";
    // The bottom stays at 16 while the top goes up from 10 to 8, so the height grows by the same
    // 2.
    EXPECT_EQ(resized(r, Handle::Top, {0, -2}, 0), QRectF(10, 8, 20, 8));
}

TEST(DesignGeometry, AlignsToTheFirstObject)
{
    // The first rectangle is the measure and has its right edge at 30, its bottom at 15 and its
    // centre at x = 20. The second, 10 by 8, moves to meet them: right gives 30 - 10 = 20, bottom
    // 15 - 8 = 7, centre 20 - 5 = 15. The other coordinate stays as it was.
    const QList<QRectF> rects = {QRectF(10, 10, 20, 5), QRectF(40, 30, 10, 8)};
    EXPECT_EQ(aligned(rects, Alignment::Left)[1], QRectF(10, 30, 10, 8));
    EXPECT_EQ(aligned(rects, Alignment::Right)[1], QRectF(20, 30, 10, 8));
    EXPECT_EQ(aligned(rects, Alignment::Top)[1], QRectF(40, 10, 10, 8));
    EXPECT_EQ(aligned(rects, Alignment::Bottom)[1], QRectF(40, 7, 10, 8));
    EXPECT_EQ(aligned(rects, Alignment::SameWidth)[1], QRectF(40, 30, 20, 8));
    EXPECT_EQ(aligned(rects, Alignment::HorizontalCentre)[1], QRectF(15, 30, 10, 8));
}

TEST(DesignGeometry, BandsStackBelowTheTopMarginWithTheirCaptions)
{
    ReportPage page;
    ReportBand title, data;
    title.kind = BandKind::ReportTitle;
    title.height = 20;
    data.height = 6;
    ReportObject memo;
    memo.left = 5;
    memo.top = 1;
    memo.width = 30;
    memo.height = 4;
    data.objects << memo;
    page.bands << title << data;
    // The sheet is 210 wide, and the two margins of 10 leave 190 for a band. Each band gets a
    // caption strip above its area, with a gap before the next band, so positions on the design
    // sheet differ from printed ones.
    const QList<BandPlace> places = layoutBands(page);
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0].caption, QRectF(10, 10, 190, kBandCaption));
    EXPECT_EQ(places[0].area, QRectF(10, 10 + kBandCaption, 190, 20));
    EXPECT_DOUBLE_EQ(places[1].area.top(), 10 + kBandCaption + 20 + kBandGap + kBandCaption);
    // An object's left and top count from its band's area. objectRect turns them into sheet
    // coordinates, which is what hitTest works in.
    const QPointF inside = objectRect(places[1], page.bands[1].objects[0]).center();
    const Hit hit = hitTest(page, inside, {}, 1);
    EXPECT_EQ(hit.band, 1);
    EXPECT_EQ(hit.object, 0);
    // The list holds the selected items. With the memo in it, the memo's bottom right corner
    // answers as a resize handle.
    const Hit handle = hitTest(page, objectRect(places[1], page.bands[1].objects[0]).bottomRight(), {{1, 0}}, 1);
    EXPECT_EQ(handle.handle, Handle::BottomRight);
    // A band's lower edge is a handle even with nothing selected, which lets its height be
    // dragged.
    EXPECT_EQ(hitTest(page, {places[0].area.center().x(), places[0].area.bottom()}, {}, 1).handle, Handle::BandBottom);
    // This point lies in the page margin, above and to the left of the first caption, so no band
    // is there and the answer is -1.
    EXPECT_EQ(bandAt(page, {5, 5}), -1);
    EXPECT_DOUBLE_EQ(sheetHeight(page), 297);
}

// ---- The document and its history ----------------------------------------------------

TEST(DesignDocumentTest, ANewReportGetsTheDesignerDefaults)
{
    DesignDocument doc;
    // An empty template is not left empty: reset gives it a page, margins, a script and an engine
    // version. These defaults do not count as a change, so closing straight away has nothing to
    // ask about.
    doc.reset(ReportTemplate(), QString());
    const ReportTemplate &t = doc.report();
    ASSERT_EQ(t.pages.size(), 1);
    EXPECT_EQ(t.pages[0].name, QStringLiteral("Page1"));
    EXPECT_DOUBLE_EQ(t.pages[0].paperWidth, 210);
    EXPECT_DOUBLE_EQ(t.pages[0].paperHeight, 297);
    EXPECT_FALSE(t.pages[0].landscape);
    for (double m : {t.pages[0].leftMargin, t.pages[0].rightMargin, t.pages[0].topMargin, t.pages[0].bottomMargin})
        EXPECT_DOUBLE_EQ(m, 10);
    EXPECT_EQ(t.script, QStringLiteral("begin\n\nend."));
    EXPECT_EQ(t.engineVersion, QStringLiteral("3.20"));
    EXPECT_FALSE(doc.isModified());

    // addBand returns the band's index, and addObject returns a reference made of band index and
    // object index. Both are positions, so they hold until bands or objects are reordered.
    const int band = doc.addBand(BandKind::MasterData);
    const ItemRef text = doc.addObject(band, ObjectKind::Text, QRectF(0, 0, 30, 6), QStringLiteral("x"));
    EXPECT_EQ(doc.object(text)->fontFamily, QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(doc.object(text)->fontSize, 13);
    EXPECT_EQ(doc.object(text)->name, QStringLiteral("Memo1"));
    EXPECT_TRUE(doc.isModified());
    const QByteArray xml = serializeTemplate(doc.report());
    EXPECT_TRUE(xml.contains("engine=\"3.20\"")) << xml.constData();
}

TEST(DesignDocumentTest, AMoveIsUndoneAndRedoneWithItsSelection)
{
    DesignDocument doc;
    doc.reset(ReportTemplate(), QString());
    const int band = doc.addBand(BandKind::MasterData);
    const ItemRef a = doc.addObject(band, ObjectKind::Text, QRectF(10, 0, 30, 6));
    // addObject has left the new object selected, so the move needs no select() before it: 10 + 5
    // = 15 and 0 + 2 = 2.
    doc.moveSelection({5, 2});
    EXPECT_DOUBLE_EQ(doc.object(a)->left, 15);
    EXPECT_DOUBLE_EQ(doc.object(a)->top, 2);
    // Cleared first, so that the selection checked after the undo can only have come from the undo
    // step. Selecting is no step of its own: the next undo takes back the move.
    doc.select({});
    doc.undoStack().undo();
    EXPECT_DOUBLE_EQ(doc.object(a)->left, 10);
    EXPECT_EQ(doc.selection(), QList<ItemRef>{a}) << "the selection comes back with the step";
    doc.undoStack().redo();
    EXPECT_DOUBLE_EQ(doc.object(a)->left, 15);
    // The first undo takes back the move that was just redone, the second the creation. After that
    // the reference points at nothing and object() answers with null.
    doc.undoStack().undo();
    doc.undoStack().undo();
    EXPECT_EQ(doc.object(a), nullptr) << "the object's creation undone too";
}

TEST(DesignDocumentTest, ADraggedObjectGoesOverIntoTheBandItLandsIn)
{
    DesignDocument doc;
    doc.reset(ReportTemplate(), QString());
    doc.addBand(BandKind::ReportTitle);
    const int data = doc.addBand(BandKind::MasterData);
    ASSERT_EQ(data, 1);
    const ItemRef stay = doc.addObject(0, ObjectKind::Text, QRectF(0, 0, 20, 5), QStringLiteral("лишається"));
    const ItemRef go = doc.addObject(0, ObjectKind::Text, QRectF(30, 2, 20, 5), QStringLiteral("переходить"));
    doc.select({go});
    const QList<BandPlace> places = layoutBands(doc.page());
    // The target is 40 to the right and 1 below the corner of the data band's area, in sheet
    // coordinates.
    const QPointF target = places[1].area.topLeft() + QPointF(40, 1);
    // dragSelection takes a distance on the sheet, not a position, hence the subtraction of the
    // object's present corner. The distance includes the caption and gap between the two bands.
    doc.dragSelection(target - doc.objectSheetRect(go).topLeft());
    ASSERT_EQ(doc.page().bands[0].objects.size(), 1);
    ASSERT_EQ(doc.page().bands[1].objects.size(), 1);
    EXPECT_EQ(doc.page().bands[0].objects[0].text, QStringLiteral("лишається"));
    EXPECT_EQ(doc.page().bands[1].objects[0].text, QStringLiteral("переходить"));
    // On landing, the position is counted from the new band's area, so it reads 40 and 1 whatever
    // the height of the band above.
    EXPECT_DOUBLE_EQ(doc.page().bands[1].objects[0].left, 40);
    EXPECT_DOUBLE_EQ(doc.page().bands[1].objects[0].top, 1);
    // The reference has changed from {0, 1} to {1, 0} because the object is now the first in the
    // other band. Code that keeps the old one would look in the wrong band.
    EXPECT_EQ(doc.selection(), QList<ItemRef>{(ItemRef{1, 0})});
    // Leaving one band and entering the other is a single step, and undoing it restores the old
    // selection as well.
    doc.undoStack().undo();
    EXPECT_EQ(doc.page().bands[0].objects.size(), 2);
    EXPECT_EQ(doc.selection(), QList<ItemRef>{go});
    Q_UNUSED(stay);
}

TEST(DesignDocumentTest, BandsGoWhereTheEngineReadsThem)
{
    DesignDocument doc;
    doc.reset(ReportTemplate(), QString());
    // Added in the wrong order on purpose: addBand places a band by its kind, not at the end.
    doc.addBand(BandKind::PageFooter);
    doc.addBand(BandKind::MasterData);
    doc.addBand(BandKind::ReportTitle);
    // An object index of -1 stands for the band itself. The title is band 0 by now, the data band
    // 1 and the footer 2, so the detail comes in as 2 and pushes the footer to 3.
    doc.select({ItemRef{1, -1}}); // the data band: its detail goes after it
    doc.addBand(BandKind::DetailData);
    QList<BandKind> kinds;
    for (const ReportBand &b : doc.page().bands)
        kinds << b.kind;
    EXPECT_EQ(
        kinds,
        (QList<BandKind>{BandKind::ReportTitle, BandKind::MasterData, BandKind::DetailData, BandKind::PageFooter}));
    EXPECT_EQ(doc.page().bands[1].name, QStringLiteral("MasterData1"));
}

TEST(DesignDocumentTest, CopyPasteDeleteAndAlign)
{
    DesignDocument doc;
    doc.reset(ReportTemplate(), QString());
    const int band = doc.addBand(BandKind::ReportTitle);
    const ItemRef a = doc.addObject(band, ObjectKind::Text, QRectF(10, 2, 30, 6), QStringLiteral("А"));
    const ItemRef b = doc.addObject(band, ObjectKind::Text, QRectF(50, 9, 20, 5), QStringLiteral("Б"));
    doc.select({a, b});
    // The object named first in the selection is the measure: the second goes from 50 to the first
    // one's left of 10.
    doc.alignSelection(Alignment::Left);
    EXPECT_DOUBLE_EQ(doc.object(b)->left, 10);
    const QByteArray clip = doc.copySelection();
    // The copies go to the end of the band as objects 2 and 3 and become the selection. They get
    // the next free names, so Memo1 is copied as Memo3 and no name occurs twice.
    ASSERT_TRUE(doc.paste(clip));
    ASSERT_EQ(doc.page().bands[band].objects.size(), 4);
    EXPECT_EQ(doc.page().bands[band].objects[2].text, QStringLiteral("А"));
    EXPECT_DOUBLE_EQ(doc.page().bands[band].objects[2].left, 12) << "shifted off the original";
    EXPECT_EQ(doc.page().bands[band].objects[2].name, QStringLiteral("Memo3"));
    EXPECT_EQ(doc.selection().size(), 2);
    doc.select({ItemRef{band, 0}});
    // Raising moves the object to the end of the band's list, from index 0 to 3, and the selection
    // follows it to the new index.
    doc.raiseSelection(true);
    EXPECT_EQ(doc.page().bands[band].objects.back().text, QStringLiteral("А")) << "painted last, on top";
    EXPECT_EQ(doc.selection(), QList<ItemRef>{(ItemRef{band, 3})});
    // Undoing the raise first puts the copies back at indexes 2 and 3, which is where the next
    // line expects them.
    doc.undoStack().undo();
    doc.select({ItemRef{band, 2}, ItemRef{band, 3}});
    doc.deleteSelection();
    EXPECT_EQ(doc.page().bands[band].objects.size(), 2);
    // Two objects were deleted in one step, so one undo brings both back.
    doc.undoStack().undo();
    EXPECT_EQ(doc.page().bands[band].objects.size(), 4);
}

TEST(DesignDocumentTest, ScriptCheckGivesTheLineOfTheError)
{
    ReportTemplate t;
    EXPECT_TRUE(checkScript(t).ok);
    t.variables << ReportVariable{QStringLiteral("PriceIndex"), QStringLiteral("1")};
    t.script = QStringLiteral("var x: Integer;\nbegin\n  x := PriceIndex + Page;\n  x := ;\nend.");
    const ScriptProblem p = checkScript(t);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.line, 4);
    EXPECT_GT(p.column, 0);
}

// ---- The window ----------------------------------------------------------------------

class Designer : public ReportFixture
{
protected:
    Designer()
    {
        // Settings go to the fixture's own directory. Without this the designer would read and
        // change those of the user running the tests. It has to come before a designer is built,
        // since one reads its zoom from there.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
        load(QStringLiteral(VARNELA_REPORT_CASES "/current-estimate-sections/data.sql"));
        // Estimate 2 is the current record for the tests below, and its sections are what a data
        // band over frxCostLnk prints.
        EXPECT_TRUE(dm.TbCost.locate(QStringLiteral("ID_Cost"), 2));
    }

    // Drags a field of the data tree onto the sheet point, as the mouse would.
    static void dropField(ReportDesigner &d, const QString &dataset, const QString &field, QPointF sheetPoint)
    {
        // Datasets are the top level of the tree and their fields the children. The item stays
        // null if either name is not found.
        QTreeWidgetItem *item = nullptr;
        for (int i = 0; i < d.dataTree()->topLevelItemCount(); ++i)
            if (d.dataTree()->topLevelItem(i)->text(0) == dataset)
                for (int j = 0; j < d.dataTree()->topLevelItem(i)->childCount(); ++j)
                    if (d.dataTree()->topLevelItem(i)->child(j)->text(0) == field)
                        item = d.dataTree()->topLevelItem(i)->child(j);
        // A failed assertion ends this helper but not the test that called it, so the caller
        // checks for the new object itself.
        ASSERT_NE(item, nullptr) << field.toStdString();
        d.dataTree()->setCurrentItem(item);
        // The tree's own model packs the field, so the surface gets the same data as in a real
        // drag. It packs what is selected, hence setCurrentItem before it. The caller owns the
        // returned object.
        std::unique_ptr<QMimeData> mime(
            d.dataTree()->model()->mimeData(d.dataTree()->selectionModel()->selectedIndexes()));
        ASSERT_TRUE(mime);
        const QPointF at = d.surface()->toWidget(sheetPoint);
        // Enter, move and drop are sent straight to the surface in the order Qt delivers them,
        // since a real drag would need the system's pointer. The surface must accept each of them.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d.surface(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d.surface(), &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d.surface(), &drop);
        ASSERT_TRUE(drop.isAccepted());
    }

    // Stands in for the person at the dialogs. users plays whole dialogs, fileNames answers the
    // file dialogs, answers the yes or no questions, and messages collects what was said or asked.
    ScriptedDialogs dialogs;
};

// A page with one section band, whose one text shows `expression`; the script declares Total.
ReportTemplate sectionPage(const QString &expression,
                           const QString &script = QStringLiteral("var Total: Extended;\nbegin\nend."))
{
    ReportTemplate t;
    t.script = script;
    t.datasets = {QStringLiteral("frxCost"), QStringLiteral("frxCostLnk")};
    ReportPage page;
    ReportBand band;
    band.kind = BandKind::MasterData;
    // SUM takes this name as its second argument to know which band's rows to add up, so the
    // expressions below depend on it.
    band.name = QStringLiteral("Sections");
    band.dataset = QStringLiteral("frxCostLnk");
    band.height = 8;
    ReportObject text;
    text.name = QStringLiteral("Memo1");
    text.width = 100;
    text.height = 8;
    // The square brackets mark the part of a text that is computed. An empty expression gives [],
    // which is refused too.
    text.text = QLatin1Char('[') + expression + QLatin1Char(']');
    band.objects << text;
    page.bands << band;
    t.pages << page;
    return t;
}

TEST_F(Designer, TheDesignerRefusesExactlyTheExpressionsPrintingRefuses)
{
    struct Case
    {
        // Columns count from 1, so 0 is free to mean that the expression compiles.
        const char *expression;
        int column; // 0: compiles; else where the designer puts the mistake, in the typed text
        const char *says = "";
    };
    // In the second case frxCost. fills columns 1 to 8, so the stray quote is at 9. The third is
    // 53 characters long and breaks off after its last plus, so the mistake is at 54, just past
    // the end. A mistake inside SUM is reported where the call begins, at column 5 in the case
    // that starts with 2 *.
    const Case cases[] = {
        {R"(<frxCost."Cust_Name">)", 0},
        {R"(frxCost."Cust_Name")", 9,
         R"(Незнайомий символ «"». Поле набору даних пишуть у кутових дужках: <frxCost."Cust_Name">.)"},
        {R"(<frxCostLnk."Name"> + ' (' + <frxCost."Cust_Name"> + )", 54},
        {R"(SUM(<frxCostLnk."Sum">, Sections) * 1.2)", 0},
        {R"(2 * SUM(<frxCostLnk."Sum"> +, Sections))", 5},
        {"SumWrite(Total, True) + ' / ' + IntToStr(<Page>)", 0},
        {"NoSuchName + 1", 1},
        {"", 1},
    };
    for (const Case &k : cases) {
        const QString expression = QString::fromUtf8(k.expression);
        // Names the expression in every failure message of this round, since the checks are the
        // same for all cases.
        SCOPED_TRACE(expression.toStdString());
        const ReportTemplate t = sectionPage(expression);
        const ScriptProblem problem = ExpressionCheck(t, 0).expression(expression);
        // The same template goes to the real report. prepare() throws when an expression does not
        // compile, and its message is kept, so that an empty string means printing accepted it.
        report.setTemplate(t);
        QString printing;
        try {
            report.prepare();
        } catch (const platform::Error &e) {
            printing = e.message();
        }
        // The point of the test: designer and printing must agree in both directions. A stricter
        // designer would block valid templates, a laxer one would let through what fails at
        // printing.
        EXPECT_EQ(problem.ok, printing.isEmpty()) << "printing says: " << printing.toStdString();
        EXPECT_EQ(problem.ok ? 0 : problem.column, k.column) << problem.message.toStdString();
        if (*k.says) {
            EXPECT_EQ(problem.message, QString::fromUtf8(k.says));
        }
    }

    // A text's expressions are found where they stand in it.
    const ScriptProblem inText =
        ExpressionCheck(sectionPage({}), 0).text(QStringLiteral("Замовник:\n  [<frxCost.\"Cust_Name\">], [1 +]"));
    // In the second line the two spaces and the first bracketed field fill columns 1 to 25. The
    // comma, a space and [1 + run to 31, so 32 is the closing bracket.
    EXPECT_FALSE(inText.ok);
    EXPECT_EQ(inText.line, 2);
    EXPECT_EQ(inText.column, 32) << "after the +, where the expression ends too soon";

    // While the script does not compile, its names are not held against an expression; its form is.
    const ReportTemplate broken = sectionPage({}, QStringLiteral("var Total: Extended;\nbegin\n  x := ;\nend."));
    // Total cannot be looked up in a script that does not compile, so a well formed use of it
    // passes. The unfinished product in the next line is wrong whatever Total is.
    EXPECT_TRUE(ExpressionCheck(broken, 0).expression(QStringLiteral("Total * 2")).ok);
    EXPECT_FALSE(ExpressionCheck(broken, 0).expression(QStringLiteral("Total *")).ok);
}

TEST_F(Designer, TheDesignerAndThePreviewShowAPictureForEveryTool)
{
    ReportDesigner designer(report);
    expectEveryToolHasAPicture(designer);
    platform::report::ReportPreview preview(report.prepare());
    expectEveryToolHasAPicture(preview);
}

TEST_F(Designer, ANewReportWithASectionBandIsSavedLoadedAndPrepared)
{
    // An emptied report makes the designer start with its default page, free of any template the
    // fixture holds.
    report.clear();
    ReportDesigner d(report);
    d.show();
    ASSERT_EQ(d.document().report().pages.size(), 1);
    EXPECT_EQ(d.document().page().name, QStringLiteral("Page1"));

    // The new band is left selected, so the panel's dataset box used next belongs to it.
    d.action(QStringLiteral("band.MasterData"))->trigger();
    ASSERT_EQ(d.document().page().bands.size(), 1);
    d.properties()->bandDataset()->setCurrentText(QStringLiteral("frxCostLnk"));
    EXPECT_EQ(d.document().page().bands[0].dataset, QStringLiteral("frxCostLnk"));

    // Taken after the band exists, since the drop point is counted from its area. The 20.2 shows
    // the snapping: it ends at 20.
    const QRectF area = layoutBands(d.document().page())[0].area;
    dropField(d, QStringLiteral("frxCostLnk"), QStringLiteral("Name"), area.topLeft() + QPointF(20.2, 1));
    ASSERT_EQ(d.document().page().bands[0].objects.size(), 1);
    // Refers into the document itself, so it holds only as long as no object is added or removed.
    const ReportObject &text = d.document().page().bands[0].objects[0];
    EXPECT_EQ(text.text, QStringLiteral("[<frxCostLnk.\"Name\">]"));
    EXPECT_DOUBLE_EQ(text.left, 20) << "snapped to the grid";
    // The dropped object is selected at once. The panel shows its expression without the square
    // brackets that the text has.
    EXPECT_EQ(d.properties()->expressionEdit()->text(), QStringLiteral("<frxCostLnk.\"Name\">"));
    EXPECT_TRUE(d.document().report().datasets.contains(QStringLiteral("frxCostLnk")));

    const QString path = dir.filePath(QStringLiteral("розділи.fr3"));
    // The document has no name yet, so save() opens the file dialog and takes this one.
    dialogs.fileNames << path;
    EXPECT_TRUE(d.save()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(d.document().isModified());
    EXPECT_EQ(report.fileName(), path);
    EXPECT_TRUE(d.windowTitle().contains(QStringLiteral("розділи.fr3")));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();

    // A second report with the same data but nothing of the designer's, so what it prints can have
    // come only from the file.
    Report again;
    addReportDatasets(again, dm);
    ASSERT_TRUE(again.loadFromFile(path));
    EXPECT_EQ(again.reportTemplate().engineVersion, QStringLiteral("3.20"));
    EXPECT_EQ(again.prepare().texts(0), QStringList({QStringLiteral("Перший розділ"), QStringLiteral("Другий розділ")}))
        << "the sections of the current estimate only";
}

TEST_F(Designer, AMouseMoveSnapsAndIsUndoneAndRedone)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    d.document().addBand(BandKind::ReportTitle);
    const ItemRef ref = d.document().addObject(0, ObjectKind::Text, QRectF(10, 2, 30, 6), QStringLiteral("Заголовок"));
    // Nothing is selected, so the press itself has to pick up the object before it can be dragged.
    d.document().select({});
    DesignSurface *s = d.surface();
    const QRectF r = d.document().objectSheetRect(ref);
    const QPoint from = s->toWidget(r.center()).toPoint();
    // The corner would land at 25.3 and 6.1 within the band, and the grid step of 1 makes that 25
    // and 6.
    const QPoint to = s->toWidget(r.center() + QPointF(15.3, 4.1)).toPoint();
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    // Built by hand so that the event carries the left button as held down, which is how a widget
    // tells a drag from mere hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), s->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    EXPECT_DOUBLE_EQ(d.document().object(ref)->left, 25);
    EXPECT_DOUBLE_EQ(d.document().object(ref)->top, 6);

    // The whole drag is one step: one undo returns both coordinates.
    d.action(QStringLiteral("undo"))->trigger();
    EXPECT_DOUBLE_EQ(d.document().object(ref)->left, 10);
    EXPECT_DOUBLE_EQ(d.document().object(ref)->top, 2);
    d.action(QStringLiteral("redo"))->trigger();
    EXPECT_DOUBLE_EQ(d.document().object(ref)->left, 25);

    // The keyboard: arrows move by the grid step, Alt+arrows resize.
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(d.document().object(ref)->left, 26);
    QTest::keyClick(s, Qt::Key_Down, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(d.document().object(ref)->height, 7);

    // A handle resizes.
    const QRectF now = d.document().objectSheetRect(ref);
    // The object is still selected, so its corner is a handle and the press resizes instead of
    // moving. The rectangle is read anew, because the keys have just changed it. Dragging by 5
    // takes the width from 30 to 35.
    const QPoint corner = s->toWidget(now.bottomRight()).toPoint();
    const QPoint further = s->toWidget(now.bottomRight() + QPointF(5, 0)).toPoint();
    QTest::mousePress(s, Qt::LeftButton, {}, corner);
    QMouseEvent drag(QEvent::MouseMove, QPointF(further), s->mapToGlobal(QPointF(further)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &drag);
    QTest::mouseRelease(s, Qt::LeftButton, {}, further);
    EXPECT_DOUBLE_EQ(d.document().object(ref)->width, 35);
}

TEST_F(Designer, AFrameSelectsAndTheCommandsCopyPasteAlignAndDelete)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    DesignDocument &doc = d.document();
    doc.addBand(BandKind::ReportTitle);
    // The band has to be tall enough to hold the line at 25 below the frame, which ends at 20.
    doc.editBand(0, QStringLiteral("h"), [](ReportBand &b) { b.height = 30; });
    doc.addObject(0, ObjectKind::Text, QRectF(10, 2, 30, 6), QStringLiteral("А"));
    doc.addObject(0, ObjectKind::Text, QRectF(50, 12, 20, 6), QStringLiteral("Б"));
    doc.addObject(0, ObjectKind::Line, QRectF(0, 25, 100, 0));
    const QRectF area = layoutBands(doc.page())[0].area;
    DesignSurface *s = d.surface();
    // The frame starts on an empty spot, as a press on an object would drag that object. It spans
    // 5 to 80 across and 1 to 20 down, and the texts end at 70 and 18.
    const QPoint from = s->toWidget(area.topLeft() + QPointF(5, 1)).toPoint();
    const QPoint to = s->toWidget(area.topLeft() + QPointF(80, 20)).toPoint();
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), s->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    EXPECT_EQ(doc.selection(), (QList<ItemRef>{{0, 0}, {0, 1}})) << "the frame takes the texts, not the line below it";

    d.action(QStringLiteral("align.Top"))->trigger();
    EXPECT_DOUBLE_EQ(doc.page().bands[0].objects[1].top, 2);
    // Two texts are selected, so the three objects become five. The copies take the last two
    // places and the selection, which makes them the ones deleted below.
    d.action(QStringLiteral("copy"))->trigger();
    d.action(QStringLiteral("paste"))->trigger();
    EXPECT_EQ(doc.page().bands[0].objects.size(), 5);
    EXPECT_EQ(doc.selection(), (QList<ItemRef>{{0, 3}, {0, 4}}));
    // Delete is a shortcut of the window, and Qt matches such shortcuts in the active window, so
    // the test waits until it is active.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Delete); // the window's shortcut
    EXPECT_EQ(doc.page().bands[0].objects.size(), 3);
    d.action(QStringLiteral("undo"))->trigger();
    EXPECT_EQ(doc.page().bands[0].objects.size(), 5);

    // A text object placed with the insert command and the mouse.
    d.action(QStringLiteral("insert.Text"))->trigger();
    // The insert command has armed the surface, so this click places an object instead of
    // selecting. Its left of 120.2 snaps to 120, and it joins the end of the list as number 5.
    QTest::mouseClick(s, Qt::LeftButton, {}, s->toWidget(area.topLeft() + QPointF(120.2, 15)).toPoint());
    ASSERT_EQ(doc.page().bands[0].objects.size(), 6);
    EXPECT_DOUBLE_EQ(doc.page().bands[0].objects[5].left, 120);
    EXPECT_EQ(doc.page().bands[0].objects[5].fontFamily, QStringLiteral("Arial"));
}

TEST_F(Designer, AnExpressionThatDoesNotCompileTurnsRedAndIsNotTaken)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    // Typed keys go to the widget with the keyboard focus, and there is one only in an active
    // window.
    ASSERT_TRUE(activate(d));
    d.document().addBand(BandKind::ReportTitle);
    d.document().addObject(0, ObjectKind::Text, QRectF(0, 0, 50, 6), QStringLiteral("Замовник"));
    QLineEdit *box = d.properties()->expressionEdit();
    QLabel *says = d.properties()->expressionProblem();
    // Remembered to check that the box returns to the usual colour, whatever the platform's
    // palette is.
    const QColor normal = box->palette().color(QPalette::Text);
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(keyboard(), box);

    // The form a reader copies from a caption: refused as it is typed, with the compiler's word.
    typeKeys(QStringLiteral("[frxCost.\"Cust_Name\"]"));
    EXPECT_TRUE(says->isVisible());
    // The position counts in what was typed. The opening bracket takes column 1, so the quote is
    // at 10, not 9 as in the bare expression.
    EXPECT_EQ(says->text(),
              QStringLiteral("Помилка: рядок 1, позиція 10: Незнайомий символ «\"». Поле набору даних "
                             "пишуть у кутових дужках: <frxCost.\"Cust_Name\">."));
    EXPECT_EQ(box->palette().color(QPalette::Text), QColor(0xc0, 0x10, 0x10));
    // Neither Enter nor Tab gets a bad expression into the object or lets the keyboard leave the
    // box.
    press(Qt::Key_Return);
    press(Qt::Key_Tab);
    EXPECT_EQ(keyboard(), box) << "the box keeps the keyboard while its expression does not compile";
    EXPECT_EQ(d.document().page().bands[0].objects[0].text, QStringLiteral("Замовник"));
    press(Qt::Key_Escape);
    // The object's text is plain words with no expression in it, so what Esc restores is an empty
    // box.
    EXPECT_EQ(box->text(), QString()) << "Esc gives back what the object has";
    EXPECT_FALSE(says->isVisible());
    EXPECT_EQ(box->palette().color(QPalette::Text), normal);
    EXPECT_TRUE(d.isVisible());

    // A name is taken once the script declares it.
    typeKeys(QStringLiteral("Total"));
    EXPECT_TRUE(says->isVisible());
    // Empties the box again, so that the second Total is not typed after the first.
    press(Qt::Key_Escape);
    d.document().setScript(QStringLiteral("var Total: Extended;\nbegin\nend."));
    typeKeys(QStringLiteral("Total"));
    EXPECT_FALSE(says->isVisible()) << says->text().toStdString();
    press(Qt::Key_Return);
    // Accepting an expression replaces the whole text, so the word Замовник is gone.
    EXPECT_EQ(d.document().page().bands[0].objects[0].text, QStringLiteral("[Total]"));

    // The field as the text shows it, brackets and all, is the same expression.
    press(Qt::Key_A, Qt::ControlModifier);
    typeKeys(QStringLiteral("[<frxCost.\"Cust_Name\">]"));
    EXPECT_FALSE(says->isVisible());
    press(Qt::Key_Return);
    // The brackets typed around the field are not doubled. They are taken off for the box and put
    // back for the text.
    EXPECT_EQ(d.document().page().bands[0].objects[0].text, QStringLiteral("[<frxCost.\"Cust_Name\">]"));
    EXPECT_EQ(box->text(), QStringLiteral("<frxCost.\"Cust_Name\">"));

    // The text is taken as it is typed, and says what printing would refuse in it.
    QTest::mouseClick(d.properties()->textEdit()->viewport(), Qt::LeftButton);
    // Puts the cursor at the end of the text, since a click may have set it anywhere.
    press(Qt::Key_End, Qt::ControlModifier);
    typeKeys(QStringLiteral(" [1 +]"));
    EXPECT_TRUE(d.properties()->textProblem()->isVisible()) << d.properties()->textEdit()->toPlainText().toStdString();
    // The field with its brackets takes 23 columns. A space and [1 + reach 28, so the closing
    // bracket, where the value is missing, is at 29.
    EXPECT_TRUE(d.properties()->textProblem()->text().startsWith(QStringLiteral("Помилка: рядок 1, позиція 29:")))
        << d.properties()->textProblem()->text().toStdString();
    // Saved as typed, with a word about it, the object shown.
    d.document().select({});
    // A text that does not compile is no reason to lose work: the file is written, and the warning
    // comes after it. The selection was cleared before, so the one checked below was made by the
    // save.
    ASSERT_TRUE(d.saveTo(dir.filePath(QStringLiteral("вираз.fr3"))));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral(
        "warning: Шаблон збережено, але вираз у тексті об'єкта «Memo1» не компілюється (рядок 1, позиція 29)")))
        << dialogs.messages[0].toStdString();
    EXPECT_EQ(d.document().selection(), (QList<ItemRef>{{0, 0}}));
    QTest::mouseClick(d.properties()->textEdit()->viewport(), Qt::LeftButton);
    press(Qt::Key_End, Qt::ControlModifier);
    // Removes the last bracket, so that typing 2] turns the unfinished [1 +] into [1 +2].
    press(Qt::Key_Backspace);
    typeKeys(QStringLiteral("2]"));
    EXPECT_FALSE(d.properties()->textProblem()->isVisible());

    // A wrong expression the template came with is shown red, and the keyboard may leave it.
    d.document().addObject(0, ObjectKind::Text, QRectF(0, 10, 50, 6), QStringLiteral("[1 +]"));
    // The new object is selected on creation, so the panel shows its expression at once. Nobody
    // has typed in the box, and therefore Tab is not held back as it was above.
    EXPECT_TRUE(says->isVisible());
    QTest::mouseClick(box, Qt::LeftButton);
    press(Qt::Key_Tab);
    EXPECT_NE(keyboard(), box);
}

TEST_F(Designer, EscCancelsWhatIsInHandAndOnlyTheWindowsCloseCloses)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    ASSERT_TRUE(activate(d));
    DesignDocument &doc = d.document();
    doc.addBand(BandKind::ReportTitle);
    const ItemRef ref = doc.addObject(0, ObjectKind::Text, QRectF(10, 2, 30, 6), QStringLiteral("Заголовок"));
    DesignSurface *s = d.surface();
    s->setFocus();

    // A drag in hand: Esc drops it, and letting the button go moves nothing.
    const QPoint from = s->toWidget(doc.objectSheetRect(ref).center()).toPoint();
    const QPoint to = from + QPoint(80, 40);
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), s->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    // Comes while the button is still down. The release that follows must find no drag to finish,
    // or the object would move after all.
    press(Qt::Key_Escape);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    EXPECT_DOUBLE_EQ(doc.object(ref)->left, 10);
    EXPECT_DOUBLE_EQ(doc.object(ref)->top, 2);
    EXPECT_EQ(doc.selection(), QList<ItemRef>{ref}) << "the drag went, the selection stays";

    press(Qt::Key_Escape);
    EXPECT_TRUE(doc.selection().isEmpty());
    d.action(QStringLiteral("insert.Text"))->trigger();
    // Now both an armed insert and a selection exist, so the next Esc shows which of them goes
    // first.
    doc.select({ref});
    press(Qt::Key_Escape);
    EXPECT_FALSE(s->insertArmed()) << "the insert goes before the selection";
    EXPECT_EQ(doc.selection(), QList<ItemRef>{ref});
    // From another pane as well, and with nothing left in hand.
    d.dataTree()->setFocus();
    // The first Esc clears the selection, and the second finds nothing to cancel. A plain QDialog
    // closes on Esc, so the designer has to take the key itself even then.
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
    EXPECT_TRUE(doc.selection().isEmpty());
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();

    // The window's close asks about the changes, once.
    dialogs.answers = {false, true}; // do not save; close all the same
    // Closing puts two questions, whether to save and then whether to close without saving. Both
    // are recorded in messages, hence the two counted below.
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(dialogs.messages.size(), 2) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Designer, AFrameAndShiftArrowsMakeRoomAtTheTopOfABand)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    ASSERT_TRUE(activate(d));
    DesignDocument &doc = d.document();
    doc.addBand(BandKind::ReportTitle);
    doc.editBand(0, QStringLiteral("h"), [](ReportBand &b) { b.height = 14; });
    doc.addBand(BandKind::PageFooter);
    // The tops come out as 2, 4 and 6, since 0, 40 and 80 are divided by 20. With a height of 6
    // the lowest object ends at 12, inside the band's 14.
    for (double left : {0.0, 40.0, 80.0})
        doc.addObject(0, ObjectKind::Text, QRectF(left, 2 + left / 20, 30, 6), QStringLiteral("Рядок"));
    doc.addObject(1, ObjectKind::Text, QRectF(0, 1, 30, 6), QStringLiteral("Підвал"));
    // Kept to measure how far the footer is pushed down.
    const double footerTop = layoutBands(doc.page())[1].area.top();

    // A frame drawn from the page's margin, beside the band, over the title's objects.
    DesignSurface *s = d.surface();
    const QRectF title = layoutBands(doc.page())[0].area;
    // Starting in the margin, 5 to the left of the band, keeps the press off the objects. The
    // frame ends within the title, so the footer's text must stay out of the selection.
    const QPoint from = s->toWidget(QPointF(title.left() - 5, title.top() + 1)).toPoint();
    const QPoint to = s->toWidget(title.bottomRight() - QPointF(1, 1)).toPoint();
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), s->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    EXPECT_EQ(doc.selection(), (QList<ItemRef>{{0, 0}, {0, 1}, {0, 2}}));

    // Two presses make a 10 mm line of room; the band grows to hold its objects and the footer goes down.
    press(Qt::Key_Down, Qt::ShiftModifier);
    // A press with Shift moves by 5. After two, the lowest object stands at 16 and ends at 22, so
    // the band grows from 14 to 22 and the footer goes down by the same 8.
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(doc.page().bands[0].objects[0].top, 12);
    EXPECT_DOUBLE_EQ(doc.page().bands[0].objects[2].top, 16);
    EXPECT_DOUBLE_EQ(doc.page().bands[0].height, 22);
    EXPECT_DOUBLE_EQ(layoutBands(doc.page())[1].area.top(), footerTop + 8);
    EXPECT_DOUBLE_EQ(doc.page().bands[1].objects[0].top, 1) << "the footer's objects go with it";
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(doc.page().bands[0].objects[1].left, 45);
    press(Qt::Key_Right); // the grid step, as before
    EXPECT_DOUBLE_EQ(doc.page().bands[0].objects[1].left, 46);

    // Three undos take back the plain arrow, the Shift+Right and the second Shift+Down. One press
    // down remains: the lowest object ends at 11 + 6 = 17, which is the band's height.
    d.action(QStringLiteral("undo"))->trigger();
    d.action(QStringLiteral("undo"))->trigger();
    d.action(QStringLiteral("undo"))->trigger();
    EXPECT_DOUBLE_EQ(doc.page().bands[0].height, 17) << "each press is one step, the band's growth in it";
    d.action(QStringLiteral("undo"))->trigger();
    EXPECT_DOUBLE_EQ(doc.page().bands[0].height, 14);
    EXPECT_DOUBLE_EQ(doc.page().bands[0].objects[0].top, 2);
}

TEST_F(Designer, TheFunctionListShowsTheProgramsNineteenFunctions)
{
    ReportDesigner d(report);
    const QStringList ori = d.functions()->declarations(QStringLiteral("ORI функции"));
    // Asserted and not merely expected, because front() and back() need a list that is not empty.
    ASSERT_EQ(ori.size(), 19);
    EXPECT_EQ(ori.front(), QStringLiteral("Function DateWrite( e: Extended): String //Возвращает дату прописью"));
    EXPECT_EQ(ori.back(), QStringLiteral("Function Evaluate( Name: String): Variant //Возвращает значение строки"));
}

TEST_F(Designer, AScriptThatDoesNotCompileIsSavedAndItsLineShown)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    // The script goes into the document as the editor's text changes, with no separate step to
    // confirm it.
    d.scriptEditor()->setPlainText(QStringLiteral("begin\n  x := 1;\nend."));
    EXPECT_EQ(d.document().report().script, QStringLiteral("begin\n  x := 1;\nend."));
    const QString path = dir.filePath(QStringLiteral("broken.fr3"));
    // x is not declared, so the script does not compile. The save succeeds all the same and adds
    // one warning, as work in progress must not be lost.
    ASSERT_TRUE(d.saveTo(path));
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("warning: Шаблон збережено")))
        << dialogs.messages[0].toStdString();
    // errorLine counts from 1 and Qt's blockNumber from 0, so 2 here and 1 below mean the same
    // line.
    EXPECT_EQ(d.scriptEditor()->errorLine(), 2);
    EXPECT_EQ(d.tabs()->currentIndex(), 1);
    EXPECT_EQ(d.scriptEditor()->textCursor().blockNumber(), 1);
}

TEST_F(Designer, BadFileNamesLoseNothing)
{
    const QString path = dir.filePath(QStringLiteral("old.fr3"));
    ReportTemplate old;
    old.script = QStringLiteral("begin\n  // old\nend.");
    writeTemplateFile(old, path);
    // Called on the spot, so the file is closed again before the designer tries to write.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(report.loadFromFile(path));
    ReportDesigner d(report);
    d.show();
    // Makes the document differ from the file, so a save that went through would show in the
    // bytes.
    d.document().addBand(BandKind::ReportTitle);

    // A refused save leaves one message and returns false. messages is never emptied here, so the
    // expected count grows with each attempt.
    EXPECT_FALSE(d.saveTo(dir.filePath(QStringLiteral("безрозширення"))));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("не має розширення"))) << dialogs.messages[0].toStdString();

    EXPECT_FALSE(d.saveTo(dir.filePath(QStringLiteral("немає/old.fr3"))));
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].contains(QStringLiteral("не записано"))) << dialogs.messages[1].toStdString();

    // A folder without write permission (root writes anywhere: then only the missing folder).
    QDir(dir.path()).mkdir(QStringLiteral("closed"));
    const QString closed = dir.filePath(QStringLiteral("closed"));
    // The copy goes in while the folder can still be written to. It is the file that the refused
    // save must leave as it was.
    QFile::copy(path, closed + QStringLiteral("/old.fr3"));
    // Read and execute without write: the files can be listed and opened, but none can be created,
    // renamed or removed.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner);
    if (geteuid() != 0) {
        EXPECT_FALSE(d.saveTo(closed + QStringLiteral("/old.fr3")));
        ASSERT_EQ(dialogs.messages.size(), 3);
        EXPECT_TRUE(dialogs.messages[2].contains(QStringLiteral("немає дозволу на запис")))
            << dialogs.messages[2].toStdString();
        QFile copy(closed + QStringLiteral("/old.fr3"));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), before);
        EXPECT_EQ(QDir(closed).entryList(QDir::Files), QStringList{QStringLiteral("old.fr3")})
            << "no temporary file left";
    }
    // Write permission comes back, since the folder's content cannot be deleted without it.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(d.document().isModified()) << "the changes stay in the designer";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The report keeps the name it was loaded under and takes on none of the failed ones.
    EXPECT_EQ(report.fileName(), path);
}

// Needs a small file system of its own: mounted by the test as root, else one named by
// VARNELA_FULL_DISK_DIR; skipped otherwise.
TEST_F(Designer, AFullDiskLosesNothing)
{
    QTemporaryDir small;
    // Declared after the directory it is mounted on, so it is destroyed before that directory is
    // removed.
    SmallFileSystem fs;
    // A folder named by the variable wins, and mounting is tried only when there is none. The 16k
    // keep the time to fill it short.
    QString folder = qEnvironmentVariable("VARNELA_FULL_DISK_DIR");
    if (folder.isEmpty() && fs.mount(small.path(), "size=16k"))
        folder = small.path();
    if (folder.isEmpty())
        GTEST_SKIP() << "no small file system of the test's own";
    const QString path = folder + QStringLiteral("/old.fr3");
    ReportTemplate old;
    // Written and read back while there is still room, because the test is about whether this file
    // survives.
    writeTemplateFile(old, path);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        QFile filler(folder + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        // Fills the disk in blocks of 1024 bytes until one no longer fits. QFile buffers what is
        // written, so without the flush a full disk would go unnoticed here. The enclosing block
        // closes the file before the save.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    ASSERT_TRUE(report.loadFromFile(path));
    ReportDesigner d(report);
    d.document().addBand(BandKind::ReportTitle);
    // Two hundred texts make the new template far larger than the remainder of less than a block
    // that may still be free.
    for (int i = 0; i < 200; ++i)
        d.document().addObject(0, ObjectKind::Text, QRectF(0, 0, 10, 5),
                               QStringLiteral("Текст, що займає місце на диску"));
    EXPECT_FALSE(d.saveTo(path));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("не записано: на диску немає місця")))
        << dialogs.messages[0].toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Equal bytes show that the old file was not cut short before it was known whether the new one
    // fits. The listing below shows that no half written file stays behind.
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{QStringLiteral("filler"), QStringLiteral("old.fr3")}));
    EXPECT_TRUE(d.document().isModified());
    // A folder named by the variable outlives the test and must not stay full.
    QFile::remove(folder + QStringLiteral("/filler"));
}

TEST_F(Designer, ClosingWithUnsavedChangesAsks)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    d.document().addBand(BandKind::ReportTitle);
    // The second no calls off the closing, so the window stays open with its changes.
    dialogs.answers = {false, false}; // do not save; do not close either
    d.reject();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("Зберегти зміни?")));

    const QString path = dir.filePath(QStringLiteral("закрито.fr3"));
    // One answer is enough this time: once the document is saved, there is no second question. The
    // file name goes to the dialog that save() opens.
    dialogs.answers = {true}; // save, which asks for a name
    dialogs.fileNames << path;
    d.reject();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(Designer, PageSettingsAreOneUndoStep)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    dialogs.users.push_back([](QDialog &dialog) {
        auto &p = dynamic_cast<PageSettingsDialog &>(dialog);
        // The chosen paper sets both sizes, 297 by 420. They stay upright when landscape is
        // ticked: the turn is kept as a flag and the numbers are not swapped.
        p.paper()->setCurrentIndex(1); // A3
        p.landscape()->setChecked(true);
        p.margin(0)->setValue(20);
        dialog.accept();
    });
    // The dialog opens and is accepted inside this call, so the callback had to be queued before.
    d.pageSettings();
    EXPECT_DOUBLE_EQ(d.document().page().paperWidth, 297);
    EXPECT_DOUBLE_EQ(d.document().page().paperHeight, 420);
    EXPECT_TRUE(d.document().page().landscape);
    EXPECT_DOUBLE_EQ(d.document().page().leftMargin, 20);
    d.action(QStringLiteral("undo"))->trigger();
    EXPECT_DOUBLE_EQ(d.document().page().paperWidth, 210);
}

TEST_F(Designer, ThePreviewShowsTheTemplateAsDesigned)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    d.document().addBand(BandKind::ReportTitle);
    d.document().addObject(0, ObjectKind::Text, QRectF(0, 0, 50, 6), QStringLiteral("Ще не збережено"));
    QStringList shown;
    dialogs.users.push_back([&](QDialog &dialog) {
        // The report carries the designer's template only while the preview is open, so its texts
        // have to be read inside the callback. After trigger() the report is back to its former,
        // empty template.
        shown = report.prepare().texts(0);
        EXPECT_NE(dynamic_cast<ReportPreview *>(&dialog), nullptr);
        dialog.accept();
    });
    d.action(QStringLiteral("preview"))->trigger();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Ще не збережено")});
    EXPECT_TRUE(report.reportTemplate().pages.isEmpty()) << "the report holds what it held before";
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Designer, TheExpressionRewritesTheTextAndPagesComeAndGo)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    d.document().addBand(BandKind::ReportTitle);
    d.document().addObject(0, ObjectKind::Text, QRectF(0, 0, 50, 6), QStringLiteral("Сума"));
    // setText alone does not emit editingFinished, the signal on which the panel takes the
    // expression, so the test emits it.
    d.properties()->expressionEdit()->setText(QStringLiteral("SumWrite(1, True)"));
    emit d.properties()->expressionEdit()->editingFinished();
    EXPECT_EQ(d.document().page().bands[0].objects[0].text, QStringLiteral("[SumWrite(1, True)]"));
    EXPECT_EQ(d.properties()->textEdit()->toPlainText(), QStringLiteral("[SumWrite(1, True)]"));

    // The new page comes last and becomes the current one. page() therefore means the second page
    // until it is deleted, and the first again after that.
    d.action(QStringLiteral("addPage"))->trigger();
    ASSERT_EQ(d.document().report().pages.size(), 2);
    EXPECT_EQ(d.document().pageIndex(), 1);
    EXPECT_EQ(d.document().page().name, QStringLiteral("Page2"));
    EXPECT_TRUE(d.document().page().bands.isEmpty());
    // Deleting a page asks for consent, and this is the yes.
    dialogs.answers = {true};
    d.action(QStringLiteral("deletePage"))->trigger();
    ASSERT_EQ(d.document().report().pages.size(), 1);
    EXPECT_EQ(d.document().pageIndex(), 0);
    EXPECT_EQ(d.document().page().bands.size(), 1);
}

TEST_F(Designer, SeveralObjectsTakeALookChangeTogetherInOneStep)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    d.document().addBand(BandKind::MasterData);
    d.document().addObject(0, ObjectKind::Text, QRectF(0, 0, 20, 6), QStringLiteral("а"));
    d.document().addObject(0, ObjectKind::Text, QRectF(20, 0, 20, 6), QStringLiteral("б"));
    d.document().select({{0, 0}, {0, 1}});
    QCheckBox *boldBox = nullptr;
    // Found by the words beside it, as a user would find it.
    for (QCheckBox *box : d.properties()->findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("жирний"))
            boldBox = box;
    ASSERT_NE(boldBox, nullptr);
    EXPECT_TRUE(boldBox->isEnabled());
    EXPECT_FALSE(d.properties()->textEdit()->isEnabled()) << "texts stay each object's own";
    // One tick reaches both selected objects. It is one step, so the single undo below clears it
    // from both.
    boldBox->setChecked(true);
    EXPECT_TRUE(d.document().page().bands[0].objects[0].bold);
    EXPECT_TRUE(d.document().page().bands[0].objects[1].bold);
    d.action(QStringLiteral("undo"))->trigger();
    EXPECT_FALSE(d.document().page().bands[0].objects[0].bold);
    EXPECT_FALSE(d.document().page().bands[0].objects[1].bold);
}

// The editor on the shown property page in the row of that label.
QWidget *propertyEditor(PropertyPanel &panel, const QString &label)
{
    for (QFormLayout *form : panel.findChildren<QFormLayout *>()) {
        // Pages not shown are passed over, since a label may stand on more than one of them and
        // the hidden editor would belong to another kind of item.
        if (!form->parentWidget()->isVisible())
            continue;
        for (int row = 0; row < form->rowCount(); ++row) {
            // A row whose widget spans the form has no label item, so this can be null.
            QLayoutItem *caption = form->itemAt(row, QFormLayout::LabelRole);
            if (caption && qobject_cast<QLabel *>(caption->widget())->text() == label)
                return form->itemAt(row, QFormLayout::FieldRole)->widget();
        }
    }
    return nullptr;
}

QCheckBox *propertyTick(PropertyPanel &panel, const QString &words)
{
    // Hidden boxes are passed over here too. Null means that no such box is on show.
    for (QCheckBox *box : panel.findChildren<QCheckBox *>())
        if (box->text() == words && box->isVisible())
            return box;
    return nullptr;
}

// Clicked, its old value selected and the new one typed over it, then Enter.
void typeOver(QWidget *editor, const QString &text)
{
    // An editable combo box takes typing in its inner line edit, so the click has to go there.
    // Selecting everything first makes the new text replace the old one.
    auto *combo = qobject_cast<QComboBox *>(editor);
    QTest::mouseClick(combo && combo->isEditable() ? combo->lineEdit() : editor, Qt::LeftButton);
    press(Qt::Key_A, Qt::ControlModifier);
    typeKeys(text);
    press(Qt::Key_Return);
}

// Each row of the panel writes what it reads: what is typed reaches the object, and the panel
// shows it again when the object is selected anew.
TEST_F(Designer, WhatIsTypedIntoThePropertiesIsKeptAndShownAgain)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    ASSERT_TRUE(activate(d));
    d.document().addBand(BandKind::MasterData);
    d.document().addObject(0, ObjectKind::Text, QRectF(0, 0, 20, 6), QStringLiteral("а"));
    d.document().addObject(0, ObjectKind::Text, QRectF(30, 0, 20, 6), QStringLiteral("б"));
    d.document().select({{0, 0}});
    PropertyPanel &panel = *d.properties();
    // Looks the editor up afresh at each use, because the shown page changes with the selection. A
    // missing label fails with its name, but null is still returned.
    const auto field = [&](const char *label) {
        QWidget *editor = propertyEditor(panel, QString::fromUtf8(label));
        EXPECT_NE(editor, nullptr) << label;
        return editor;
    };

    typeOver(field("Ім'я"), QStringLiteral("Підсумок"));
    typeOver(field("Вираз"), QStringLiteral("Page"));
    typeOver(field("Формат числа"), QStringLiteral("0.000"));
    typeOver(field("Розмір"), QStringLiteral("20"));
    QTest::mouseClick(propertyTick(panel, QStringLiteral("жирний")), Qt::LeftButton);
    QTest::mouseClick(field("По вертикалі"), Qt::LeftButton); // opens its list
    // One step down the list goes from the top to the middle, which the check on align below reads
    // as AlignVCenter.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QTest::mouseClick(propertyTick(panel, QStringLiteral("нижня")), Qt::LeftButton);
    typeOver(field("Ширина"), QStringLiteral("33"));
    typeOver(field("Перед друком"), QStringLiteral("MemoBeforePrint"));

    const ReportObject &o = d.document().page().bands[0].objects[0];
    EXPECT_EQ(o.name, QStringLiteral("Підсумок"));
    // The expression replaced the text, which was the letter а, and was put in brackets.
    EXPECT_EQ(o.text, QStringLiteral("[Page]"));
    EXPECT_EQ(o.numberFormat, QStringLiteral("0.000"));
    EXPECT_DOUBLE_EQ(o.fontSize, 20);
    EXPECT_TRUE(o.bold);
    EXPECT_EQ(o.align, Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(o.borders, BottomBorder);
    EXPECT_DOUBLE_EQ(o.width, 33);
    EXPECT_EQ(o.onBeforePrint, QStringLiteral("MemoBeforePrint"));
    EXPECT_EQ(d.document().page().bands[0].objects[1].name, QStringLiteral("Memo2")) << "the other object is untouched";

    // Going to the other object and back makes the panel fill its editors from the document.
    // Without that the checks would read the widgets as the typing left them.
    d.document().select({{0, 1}});
    d.document().select({{0, 0}});
    EXPECT_EQ(qobject_cast<QLineEdit *>(field("Ім'я"))->text(), QStringLiteral("Підсумок"));
    EXPECT_EQ(panel.textEdit()->toPlainText(), QStringLiteral("[Page]"));
    EXPECT_EQ(panel.expressionEdit()->text(), QStringLiteral("Page"));
    EXPECT_EQ(qobject_cast<QComboBox *>(field("Формат числа"))->currentText(), QStringLiteral("0.000"));
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox *>(field("Розмір"))->value(), 20);
    EXPECT_TRUE(propertyTick(panel, QStringLiteral("жирний"))->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox *>(field("По вертикалі"))->currentText(), QStringLiteral("посередині"));
    EXPECT_TRUE(propertyTick(panel, QStringLiteral("нижня"))->isChecked());
    EXPECT_FALSE(propertyTick(panel, QStringLiteral("верхня"))->isChecked());
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox *>(field("Ширина"))->value(), 33);
    EXPECT_EQ(qobject_cast<QLineEdit *>(field("Перед друком"))->text(), QStringLiteral("MemoBeforePrint"));

    // Index -1 selects the band itself, and the panel changes to the band's rows.
    d.document().select({{0, -1}});
    typeOver(field("Висота"), QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(d.document().page().bands[0].height, 15);
    d.document().select({{0, 0}});
    d.document().select({{0, -1}});
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox *>(field("Висота"))->value(), 15);
}

TEST_F(Designer, ADoubleClickedFieldGoesIntoTheSelection)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    d.document().addBand(BandKind::MasterData); // selected
    // The signal is emitted in place of a double click. With a band selected the field becomes a
    // new text in it, and that text becomes the selection.
    emit d.dataTree()->fieldActivated(QStringLiteral("frxCostLnk"), QStringLiteral("Sum"));
    ASSERT_EQ(d.document().page().bands[0].objects.size(), 1);
    EXPECT_EQ(d.document().page().bands[0].objects[0].text, QStringLiteral("[<frxCostLnk.\"Sum\">]"));
    EXPECT_EQ(d.document().selection(), QList<ItemRef>{(ItemRef{0, 0})});
    // An empty dataset name marks something that is no field, so it is written without angle
    // brackets. A text is selected now, so the expression is added to its end.
    emit d.dataTree()->fieldActivated(QString(), QStringLiteral("Page"));
    EXPECT_EQ(d.document().page().bands[0].objects[0].text, QStringLiteral("[<frxCostLnk.\"Sum\">][Page]"));
}

TEST_F(Designer, VariablesAreEditedInTheirDialog)
{
    report.clear();
    ReportDesigner d(report);
    d.show();
    dialogs.users.push_back([](QDialog &dialog) {
        auto &v = dynamic_cast<VariablesDialog &>(dialog);
        // Each row of the table is one variable, with the name in column 0 and the value in column
        // 1. The table takes ownership of the items.
        v.table()->insertRow(0);
        v.table()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("PriceIndex")));
        v.table()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1.25")));
        dialog.accept();
    });
    d.action(QStringLiteral("variables"))->trigger();
    ASSERT_EQ(d.document().report().variables.size(), 1);
    EXPECT_EQ(d.document().report().variables[0].name, QStringLiteral("PriceIndex"));
    EXPECT_EQ(d.document().report().variables[0].value, QStringLiteral("1.25"));
    // Accepting the dialog is one step, so one undo removes the variable.
    d.action(QStringLiteral("undo"))->trigger();
    EXPECT_TRUE(d.document().report().variables.isEmpty());
}

TEST_F(Designer, TheZoomIsKeptForTheNextTime)
{
    {
        // The inner scope closes and destroys the first designer before the second is built, so
        // the zoom can pass between them only through the stored settings.
        ReportDesigner d(report);
        d.surface()->setZoom(1.5);
        d.close();
    }
    ReportDesigner again(report);
    EXPECT_DOUBLE_EQ(again.surface()->zoom(), 1.5);
}

} // namespace

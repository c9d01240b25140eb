// Not a test of CTest: a session in real windows (run it under xvfb-run) that changes the
// default template of a working folder in the designer (a column moved, a caption changed),
// saves it, prints with it and leaves screenshots of the real screen in a folder.
//
//   xvfb-run -s "-screen 0 1600x1000x24" build-test/tests/designer_demo WORKFOLDER SHOTS

#include "app/Fmain.h"
#include "data/Data4.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/designer/DesignSurface.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/designer/ScriptEditor.h"
#include "platform/system/Locale.h"
#include "platform/widgets/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cstdio>

using namespace platform::report::design;

namespace {

// Folder for the screenshots, set in main before the first shot is taken. It carries no trailing
// slash, since shot() adds one.
QString g_shots;

// Real time has to pass here, as the shots are taken from the screen and not from the widgets.
// qWait keeps the event loop running meanwhile, so timers and repaints go on.
void settle(int ms = 300)
{
    QTest::qWait(ms);
    QApplication::processEvents();
}

// Window id 0 means the whole screen, so a shot holds whatever lies on top at that moment, which
// is why settle() comes first.
void shot(const QString &name)
{
    settle();
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(g_shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    std::printf("screenshot %s\n", qPrintable(name));
}

// The result is a pair of positions, band and object, good only while the page keeps its order, so
// callers look names up anew for each step. The first match in band order wins; an unknown name
// gives a default ItemRef, which the callers do not test for, so the template must contain every
// name used below.
ItemRef find(DesignDocument &doc, const QString &name)
{
    for (int b = 0; b < doc.page().bands.size(); ++b)
        for (int o = 0; o < doc.page().bands[b].objects.size(); ++o)
            if (doc.page().bands[b].objects[o].name == name)
                return ItemRef{b, o};
    return {};
}

// Takes sheet coordinates and converts them at the moment of the click. Qt::ShiftModifier in mods
// adds the object to the selection instead of starting a new one.
void click(DesignSurface *s, QPointF sheet, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(s, Qt::LeftButton, mods, s->toWidget(sheet).toPoint());
    settle(100);
}

// Typed key by key, as a keyboard would; QTest's own typing knows only Latin letters.
void type(QWidget *w, const QString &text)
{
    // The key code is Key_unknown, so the character travels only in the event's text. The events
    // go straight to the widget, whichever one has the focus.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Press, ten moves and release, with pauses so that the surface can follow. Step i lies i tenths
// of the way: over 100 pixels the moves fall at 10, 20 and so on, and the tenth is exactly the
// release point. The moves are built by hand to report the left button as held.
void drag(DesignSurface *s, QPointF from, QPointF to)
{
    const QPoint a = s->toWidget(from).toPoint(), b = s->toWidget(to).toPoint();
    QTest::mousePress(s, Qt::LeftButton, {}, a);
    for (int i = 1; i <= 10; ++i) {
        const QPoint p = a + (b - a) * i / 10;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), s->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(s, &move);
        QTest::qWait(20);
    }
    QTest::mouseRelease(s, Qt::LeftButton, {}, b);
    settle(100);
}

// Stands in for the user at every dialog: messages are agreed to, file questions get templatePath,
// the designer is worked through by design(), the preview is photographed and accepted, and other
// dialogs are just accepted.
class Driver : public platform::DialogDriver
{
public:
    QString templatePath;
    bool message(Kind, const QString &text) override
    {
        std::printf("message: %s\n", qPrintable(text));
        return true;
    }
    QString fileName(const QString &, const QString &, bool) override { return templatePath; }
    int modal(QDialog &dialog) override
    {
        if (auto *d = dynamic_cast<ReportDesigner *>(&dialog))
            design(*d);
        else if (dynamic_cast<platform::report::ReportPreview *>(&dialog)) {
            settle(800);
            shot(QStringLiteral("4-preview"));
            dialog.accept();
        } else
            dialog.accept();
        return dialog.result();
    }

    void design(ReportDesigner &d)
    {
        d.showMaximized();
        settle(800);
        shot(QStringLiteral("1-designer-opened"));
        DesignDocument &doc = d.document();
        DesignSurface *s = d.surface();

        // The caption: selected with the mouse, its text typed in the property panel.
        click(s, doc.objectSheetRect(find(doc, QStringLiteral("HeadSum"))).center());
        // The click above has put the caption's text in the panel; selecting it all makes the
        // typing replace it.
        d.properties()->textEdit()->selectAll();
        type(d.properties()->textEdit(), QStringLiteral("Вартість, грн"));
        settle();

        // The "basis" column narrower by 15 mm, the sum column moved left next to it.
        const char *basis[] = {"HeadBasis", "SectionBasis", "LineBasis"};
        const char *sums[] = {"HeadSum", "SectionSum", "LineSum"};
        click(s, doc.objectSheetRect(find(doc, QLatin1String(basis[0]))).center());
        for (int i = 1; i < 3; ++i)
            click(s, doc.objectSheetRect(find(doc, QLatin1String(basis[i]))).center(), Qt::ShiftModifier);
        // One press narrows the selected objects by 1 mm, so 15 presses match the 15 mm by which
        // the sums are dragged below.
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(s, Qt::Key_Left, Qt::AltModifier);
        click(s, doc.objectSheetRect(find(doc, QLatin1String(sums[0]))).center());
        for (int i = 1; i < 3; ++i)
            click(s, doc.objectSheetRect(find(doc, QLatin1String(sums[i]))).center(), Qt::ShiftModifier);
        // Gripping one selected object moves the whole selection. The grip is measured just before
        // the drag, and y stays the same.
        const QPointF grip = doc.objectSheetRect(find(doc, QLatin1String(sums[0]))).center();
        drag(s, grip, grip - QPointF(15, 0));

        // The totals follow: their labels narrower, their values framed with the mouse and
        // dragged along, the closing line shorter.
        const char *labels[] = {"SubtotalLabel", "IndexLabel", "TotalLabel", "VatLabel", "TotalVatLabel"};
        click(s, doc.objectSheetRect(find(doc, QLatin1String(labels[0]))).center());
        for (int i = 1; i < 5; ++i)
            click(s, doc.objectSheetRect(find(doc, QLatin1String(labels[i]))).center(), Qt::ShiftModifier);
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(s, Qt::Key_Left, Qt::AltModifier);
        // The frame is drawn from lower left to upper right, 12 mm wide and 30.7 mm high, measured
        // from the corner of the band that holds Subtotal. The offsets depend on the template's
        // layout: if the totals move there, these must follow.
        const QRectF totals = layoutBands(doc.page())[find(doc, QStringLiteral("Subtotal")).band].area;
        drag(s, totals.topLeft() + QPointF(172, 32.2), totals.topLeft() + QPointF(184, 1.5));
        std::printf("framed: %d objects\n", int(doc.selection().size()));
        const QPointF values = doc.objectSheetRect(find(doc, QStringLiteral("Total"))).center();
        drag(s, values, values - QPointF(15, 0));
        click(s, doc.objectSheetRect(find(doc, QStringLiteral("TableEnd"))).center() + QPointF(20, 0));
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(s, Qt::Key_Left, Qt::AltModifier);
        shot(QStringLiteral("2-designer-changed"));

        // A script line that does not compile: checked, its line marked, then undone.
        d.tabs()->setCurrentIndex(1);
        ScriptEditor *editor = d.scriptEditor();
        // Blocks count from zero, so 8 is the ninth line of the script.
        QTextCursor at(editor->document()->findBlockByNumber(8));
        editor->setTextCursor(at);
        type(editor, QStringLiteral("  Total := ;\n"));
        d.action(QStringLiteral("checkScript"))->trigger();
        shot(QStringLiteral("3-designer-script-error"));
        std::printf("error line %d\n", editor->errorLine());
        // Typing may leave several undo steps, so they are taken back while the top one bears the
        // script's label. The loop stops at the first other step, which keeps the layout changes
        // made before, and an empty stack ends it too.
        while (doc.undoStack().undoText() == QStringLiteral("Змінити сценарій"))
            doc.undoStack().undo();
        d.tabs()->setCurrentIndex(0);
        d.action(QStringLiteral("save"))->trigger();
        settle();
        d.reject();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: designer_demo WORKFOLDER SHOTS\n");
        return 2;
    }
    platform::initLocaleFromSystem();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    g_shots = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_shots);
    QDir::setCurrent(folder);
    Driver driver;
    driver.templatePath = QDir(folder).filePath(QStringLiteral("Смета.fr3"));
    platform::Dialogs::setDriver(&driver);

    // Held by pointer so that it can be destroyed early: dm is declared later, so at the return it
    // would otherwise go before the window.
    auto main = std::make_unique<TMain>();
    TDM4 dm(folder);
    dm.DataModuleCreate([](const QString &) {}, [] {});
    main->attachData(dm);
    main->showMaximized();
    settle(800);
    // The designer's whole session runs inside this trigger, so the print command after it finds
    // the template already saved.
    main->commandActions(QStringLiteral("nFREditClick")).first()->trigger();
    main->commandActions(QStringLiteral("nPrintSmetaClick")).first()->trigger();
    main.reset(); // the window before the data it shows
    // The driver is a local that Dialogs knows by pointer, so it is taken out before main returns,
    // but only after the window has closed.
    platform::Dialogs::setDriver(nullptr);
    return 0;
}

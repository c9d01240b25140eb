#include "platform/report/designer/PropertyPanel.h"

#include "platform/report/PictureImage.h"
#include "platform/report/TemplateExpression.h"
#include "platform/report/designer/ScriptCheck.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FreeTextCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

namespace platform::report::design {

namespace {

// The place of an entry is the index of its choice in the combo box, so reading, writing and the
// list of words all depend on this order. The first entry is also what the box shows when no flag
// matches. The rows' functions keep references to this table, so it has to live as long as the
// program.
const std::pair<Qt::Alignment, const char *> kHorizontal[] = {
    {Qt::AlignLeft, "ліворуч"},
    {Qt::AlignHCenter, "по центру"},
    {Qt::AlignRight, "праворуч"},
    {Qt::AlignJustify, "по ширині"},
};
// Same rules as the horizontal table: position is the box index, and "вгорі" stands in when the
// object has none of these flags.
const std::pair<Qt::Alignment, const char *> kVertical[] = {
    {Qt::AlignTop, "вгорі"},
    {Qt::AlignVCenter, "посередині"},
    {Qt::AlignBottom, "внизу"},
};

// The expression of a text that is nothing but one [expression]; empty otherwise.
QString soleExpression(const QString &text)
{
    // Exactly one part, and that one an expression, counts. Several parts or a single plain one
    // give an empty string, as does a text without parts; the size is tested first so that front()
    // is not called on an empty list.
    const QList<TextPart> parts = splitText(text);
    return parts.size() == 1 && parts.front().expression ? parts.front().text : QString();
}

// What the expression box takes: the expression alone, or in the brackets the text shows it in.
QString typedExpression(const QString &typed)
{
    const QString inside = soleExpression(typed.trimmed());
    return inside.isEmpty() ? typed.trimmed() : inside;
}

// Enter and leaving the box take an expression only when it compiles (QLineEdit withholds
// editingFinished while its validator calls the input intermediate).
class ExpressionValidator : public QValidator
{
public:
    ExpressionValidator(std::function<bool(const QString &)> compiles, QObject *parent)
        : QValidator(parent)
        , m_compiles(std::move(compiles))
    {}
    State validate(QString &input, int &) const override { return m_compiles(input) ? Acceptable : Intermediate; }

private:
    std::function<bool(const QString &)> m_compiles;
};

const QColor kProblemColour(0xc0, 0x10, 0x10);

QString problemText(const ScriptProblem &problem)
{
    return QStringLiteral("Помилка: рядок %1, позиція %2: %3")
        .arg(problem.line)
        .arg(problem.column)
        .arg(problem.message);
}

// A field of the item shown and written as it is.
template <class Item, class T>
std::function<QVariant(const Item &)> readField(T Item::*field)
{
    // The member pointer is captured by value, so the function stays valid after readField has
    // returned and can be kept in a row.
    return [field](const Item &item) { return QVariant::fromValue(item.*field); };
}

// The counterpart of readField. QVariant converts to the field's own type, so a spin box's double
// can fill a field of another numeric type. Empty text is written as it is, which is how a format
// or an event procedure gets cleared.
template <class Item, class T>
std::function<void(Item &, const QVariant &)> writeField(T Item::*field)
{
    return [field](Item &item, const QVariant &value) { item.*field = value.value<T>(); };
}

// A name or font family: what is typed, unless it is nothing.
template <class Item>
std::function<void(Item &, const QVariant &)> writeUnlessEmpty(QString Item::*field)
{
    // Blank input leaves the item as it was, so the comparison in changeObject or changeBand finds
    // no difference and no undo step is made. "  Arial " is stored as "Arial".
    return [field](Item &item, const QVariant &value) {
        if (!value.toString().trimmed().isEmpty())
            item.*field = value.toString().trimmed();
    };
}

QString eventHint() { return QStringLiteral("процедура сценарію"); }

// Takes the second argument just to fit Property::usable. Since it ignores it, the format and font
// rows stay open when several objects are selected.
bool isText(const ReportObject &o, bool) { return o.kind == ObjectKind::Text; }

// Several objects share their look; names, texts and places stay their own.
bool isSingle(const ReportObject &, bool single) { return single; }

// For the rows that edit the content of a text, which should not be copied over a whole selection.
bool isSingleText(const ReportObject &o, bool single) { return single && isText(o, single); }

// Builds the row for one axis of the alignment. Both axes live in the one align field, and the
// mask tells which bits belong to this row. The table is taken as an array reference so that its
// size is known and std::end works on it; the read and write functions go on referring to it, so a
// local array must not be passed.
template <std::size_t N>
Property<ReportObject> alignment(const char *label, const std::pair<Qt::Alignment, const char *> (&choices)[N],
                                 Qt::Alignment mask)
{
    // Filled in table order, so that an index in the box is an index in choices.
    QStringList words;
    for (const auto &[flag, text] : choices)
        words << QString::fromUtf8(text);
    // The write clears the bits under the mask before it sets the chosen flag, so the other axis
    // survives: picking index 1 of the horizontal table on right and bottom gives centre and
    // bottom. Without the clearing, the old and the new flag of the same axis would both stay set.
    return {
        .label = QString::fromUtf8(label),
        .editor = Editor::Choice,
        .undo = QStringLiteral("Вирівнювання"),
        .read =
            [&choices, mask](const ReportObject &o) {
                // Only this axis is compared: an object aligned right and vertically centred,
                // masked horizontally, leaves AlignRight, which is found at index 2.
                const auto at = std::find_if(std::begin(choices), std::end(choices),
                                             [&](const auto &c) { return c.first == (o.align & mask); });
                return QVariant(at == std::end(choices) ? 0 : int(at - std::begin(choices)));
            },
        .write = [&choices,
                  mask](ReportObject &o,
                        const QVariant &index) { o.align = (o.align & ~mask) | choices[index.toInt()].first; },
        .usable = isText,
        .items = words,
    };
}

// One side of the frame, kept as one bit of borders. The rows made here carry the same label,
// which makes buildPage lay their ticks out in one grid.
Property<ReportObject> border(const char *side, int flag)
{
    // Ticking adds the bit and unticking removes it, so the other sides keep their state. The bool
    // conversion in the read turns whatever value the bit has into a plain yes or no.
    return {
        .label = QStringLiteral("Рамка"),
        .editor = Editor::Tick,
        .undo = QStringLiteral("Рамка"),
        .read = [flag](const ReportObject &o) { return QVariant(bool(o.borders & flag)); },
        .write = [flag](ReportObject &o,
                        const QVariant &on) { o.borders = on.toBool() ? (o.borders | flag) : (o.borders & ~flag); },
        .usable = isText,
        .words = QString::fromUtf8(side),
    };
}

// A row for one coordinate or size. Changes ask to be merged because a spin box reports each step
// and digit on its own. Left without usable, a row can be edited for any selection: width and
// height use this to give several objects one size, while left and top pass isSingle so that
// objects do not land on each other.
Property<ReportObject> placement(const char *label, double ReportObject::*side, Editor editor,
                                 bool (*usable)(const ReportObject &, bool) = nullptr)
{
    return {
        .label = QString::fromUtf8(label),
        .editor = editor,
        .undo = QStringLiteral("Розміщення"),
        .read = readField(side),
        .write = writeField(side),
        .usable = usable,
        .merge = MergeProperty,
    };
}

// The box rounds what it is given to its decimals and holds it within the range, so it may show
// another number than the field has: with one decimal, 12.34 reads 12.3. Because values are shown
// while m_updating is set, that rounded number is not written back by merely selecting an object.
QDoubleSpinBox *spinBox(QWidget *parent, double min, double max, int decimals, const QString &suffix)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(min, max);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    return box;
}

// The widget class picked here is what showValue, editedValue and whenEdited cast to without a
// check. A new kind of editor, or another widget for an old one, has to be handled in all four
// switches together.
QWidget *makeEditor(Editor editor, const QStringList &items, QWidget *parent)
{
    switch (editor) {
    case Editor::Line: return new QLineEdit(parent);
    case Editor::Text: {
        auto *text = new QPlainTextEdit(parent);
        // Tab moves on to the next editor instead of putting a tab character into the text.
        text->setTabChangesFocus(true);
        text->setFixedHeight(70);
        return text;
    }
    case Editor::Combo:
    case Editor::List:
    case Editor::Choice: {
        // Both classes are handled as QComboBox from here on; they differ in that a Combo takes
        // typed text besides its items.
        QComboBox *box = editor == Editor::Combo ? new FreeTextCombo(parent) : new QComboBox(parent);
        box->addItems(items);
        return box;
    }
    case Editor::Length:
    case Editor::Offset: {
        // An offset may go down to -2000, a length stops at 0. Arrows move by half a millimetre,
        // while typing allows tenths.
        QDoubleSpinBox *box = spinBox(parent, editor == Editor::Offset ? -2000 : 0, 2000, 1, QStringLiteral(" мм"));
        box->setSingleStep(0.5);
        return box;
    }
    case Editor::FontSize: return spinBox(parent, 4, 200, 0, QStringLiteral(" пікс."));
    case Editor::Tick: return new QCheckBox(parent);
    case Editor::Label: return new QLabel(parent);
    }
    // Reached only with a value outside the enumeration. The switch has no default, so a compiler
    // can warn about a kind that was added and not handled.
    return nullptr;
}

// The kind must be the one the widget was made with, as the casts are unchecked. Setting a value
// can emit the same signals as a user's edit, so this is to be called with m_updating set.
void showValue(QWidget *widget, Editor editor, const QVariant &value)
{
    switch (editor) {
    case Editor::Line: static_cast<QLineEdit *>(widget)->setText(value.toString()); break;
    case Editor::Text:
        // Only a real change: setting the text moves the cursor of the one typing in it.
        if (auto *text = static_cast<QPlainTextEdit *>(widget); text->toPlainText() != value.toString())
            text->setPlainText(value.toString());
        break;
    case Editor::List:
        // A plain combo box ignores setCurrentText for a text it does not have and would go on
        // showing the item of the band before. A dataset name missing from the list is therefore
        // added first, and the shared call below then selects it. Such a name stays in the list
        // until setDatasetNames fills it anew.
        if (auto *box = static_cast<QComboBox *>(widget); box->findText(value.toString()) < 0)
            box->addItem(value.toString());
        [[fallthrough]];
    case Editor::Combo: static_cast<QComboBox *>(widget)->setCurrentText(value.toString()); break;
    case Editor::Choice: static_cast<QComboBox *>(widget)->setCurrentIndex(value.toInt()); break;
    case Editor::Length:
    case Editor::Offset:
    case Editor::FontSize: static_cast<QDoubleSpinBox *>(widget)->setValue(value.toDouble()); break;
    case Editor::Tick: static_cast<QCheckBox *>(widget)->setChecked(value.toBool()); break;
    case Editor::Label: static_cast<QLabel *>(widget)->setText(value.toString()); break;
    }
}

// The reverse of showValue. The type returned has to suit the row's write: an index for a Choice,
// a bool for a Tick, a double for the spin boxes and a string for the rest.
QVariant editedValue(QWidget *widget, Editor editor)
{
    switch (editor) {
    // A single line loses its outer blanks here; the text of several lines below keeps them, since
    // they can be part of the layout.
    case Editor::Line: return static_cast<QLineEdit *>(widget)->text().trimmed();
    case Editor::Text: return static_cast<QPlainTextEdit *>(widget)->toPlainText();
    case Editor::Combo:
    case Editor::List: return static_cast<QComboBox *>(widget)->currentText();
    case Editor::Choice: return static_cast<QComboBox *>(widget)->currentIndex();
    case Editor::Length:
    case Editor::Offset:
    case Editor::FontSize: return static_cast<QDoubleSpinBox *>(widget)->value();
    case Editor::Tick: return static_cast<QCheckBox *>(widget)->isChecked();
    case Editor::Label: break;
    }
    // A Label ends here with an invalid value. Its row has no write, so buildPage never connects
    // it and nothing asks for this.
    return {};
}

// Lines are taken when their editing is finished, everything else as it changes.
void whenEdited(QWidget *widget, Editor editor, QObject *receiver, const std::function<void()> &edited)
{
    // The signals' own arguments are dropped, as the callback takes none and reads the widget
    // again through editedValue. The receiver is the context of each connection, so the callback
    // is no longer called once the receiver is gone.
    switch (editor) {
    case Editor::Line:
        // Enter emits this even if the text was not touched; the comparison with a copy in
        // changeObject and changeBand drops such a call.
        QObject::connect(static_cast<QLineEdit *>(widget), &QLineEdit::editingFinished, receiver, edited);
        break;
    case Editor::Text:
        // Emitted for each keystroke, which is why the text row asks for MergeProperty.
        QObject::connect(static_cast<QPlainTextEdit *>(widget), &QPlainTextEdit::textChanged, receiver, edited);
        break;
    case Editor::Combo:
    case Editor::List:
        QObject::connect(static_cast<QComboBox *>(widget), &QComboBox::currentTextChanged, receiver, edited);
        break;
    case Editor::Choice:
        QObject::connect(static_cast<QComboBox *>(widget), &QComboBox::currentIndexChanged, receiver, edited);
        break;
    case Editor::Length:
    case Editor::Offset:
    case Editor::FontSize:
        QObject::connect(static_cast<QDoubleSpinBox *>(widget), &QDoubleSpinBox::valueChanged, receiver, edited);
        break;
    case Editor::Tick: QObject::connect(static_cast<QCheckBox *>(widget), &QCheckBox::toggled, receiver, edited); break;
    case Editor::Label: break;
    }
}

} // namespace

PropertyPanel::PropertyPanel(DesignDocument &doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("propertyPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("<b>Властивості</b>"), this);
    layout->addWidget(title);
    m_pages = new QStackedWidget(this);
    m_none = new QLabel(QStringLiteral("Виберіть об'єкт або смугу на сторінці."), m_pages);
    m_none->setWordWrap(true);
    m_none->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_pages->addWidget(m_none);
    buildObjectPage();
    buildPage(bandProperties(), m_bandFields, &PropertyPanel::changeBand);
    m_bandDataset = findChild<QComboBox *>(QStringLiteral("bandDataset"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(340);
    scroll->setWidget(m_pages);
    layout->addWidget(scroll, 1);
    connect(&m_doc, &DesignDocument::selectionChanged, this, &PropertyPanel::refresh);
    connect(&m_doc, &DesignDocument::changed, this, &PropertyPanel::refresh);
    refresh();
}

std::vector<Property<ReportObject>> PropertyPanel::objectProperties()
{
    // Each row names its type: GCC 12 fails on a braced list of a template's designated rows.
    using Row = Property<ReportObject>;
    return {
        Row{.label = QStringLiteral("Ім'я"),
            .editor = Editor::Line,
            .undo = QStringLiteral("Ім'я об'єкта"),
            .read = readField(&ReportObject::name),
            .write = writeUnlessEmpty(&ReportObject::name),
            .usable = isSingle},
        Row{.label = QStringLiteral("Текст"),
            .editor = Editor::Text,
            .undo = QStringLiteral("Текст об'єкта"),
            .read = readField(&ReportObject::text),
            .write = writeField(&ReportObject::text),
            .usable = isSingleText,
            .objectName = QStringLiteral("objectText"),
            .merge = MergeProperty},
        // An expression typed here becomes the whole text, "[expression]".
        Row{.label = QStringLiteral("Вираз"),
            .editor = Editor::Line,
            .undo = QStringLiteral("Вираз об'єкта"),
            .read = [](const ReportObject &o) { return QVariant(soleExpression(o.text)); },
            .write =
                [](ReportObject &o, const QVariant &value) {
                    const QString expression = typedExpression(value.toString());
                    if (expression != soleExpression(o.text))
                        o.text = expression.isEmpty() ? QString() : QLatin1Char('[') + expression + QLatin1Char(']');
                },
            .usable = isSingleText,
            .tip = QStringLiteral("Вираз, значення якого показує об'єкт; текст стає «[вираз]». "
                                  "Вираз, що не компілюється, не приймається; Esc повертає попередній."),
            .objectName = QStringLiteral("objectExpression")},
        Row{.label = QStringLiteral("Формат числа"),
            .editor = Editor::Combo,
            .undo = QStringLiteral("Формат числа"),
            .read = readField(&ReportObject::numberFormat),
            .write = writeField(&ReportObject::numberFormat),
            .usable = isText,
            .items = {QString(), QStringLiteral("#,##0.00"), QStringLiteral("0.00"), QStringLiteral("0"),
                      QStringLiteral("#,##0")},
            .merge = MergeProperty},
        Row{.label = QStringLiteral("Формат дати"),
            .editor = Editor::Combo,
            .undo = QStringLiteral("Формат дати"),
            .read = readField(&ReportObject::dateFormat),
            .write = writeField(&ReportObject::dateFormat),
            .usable = isText,
            .items = {QString(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd.MM.yy"), QStringLiteral("MM.yyyy")},
            .merge = MergeProperty},
        Row{.label = QStringLiteral("Шрифт"),
            .editor = Editor::Combo,
            .undo = QStringLiteral("Шрифт"),
            .read = readField(&ReportObject::fontFamily),
            .write = writeUnlessEmpty(&ReportObject::fontFamily),
            .usable = isText,
            .items = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")},
            .merge = MergeProperty},
        Row{.label = QStringLiteral("Розмір"),
            .editor = Editor::FontSize,
            .undo = QStringLiteral("Розмір шрифту"),
            .read = readField(&ReportObject::fontSize),
            .write = writeField(&ReportObject::fontSize),
            .usable = isText,
            .merge = MergeProperty},
        Row{.label = QStringLiteral("Накреслення"),
            .editor = Editor::Tick,
            .undo = QStringLiteral("Жирний"),
            .read = readField(&ReportObject::bold),
            .write = writeField(&ReportObject::bold),
            .usable = isText,
            .words = QStringLiteral("жирний")},
        Row{.label = QStringLiteral("Накреслення"),
            .editor = Editor::Tick,
            .undo = QStringLiteral("Курсив"),
            .read = readField(&ReportObject::italic),
            .write = writeField(&ReportObject::italic),
            .usable = isText,
            .words = QStringLiteral("курсив")},
        alignment("По горизонталі", kHorizontal, Qt::AlignHorizontal_Mask),
        alignment("По вертикалі", kVertical, Qt::AlignVertical_Mask),
        border("ліва", LeftBorder),
        border("верхня", TopBorder),
        border("права", RightBorder),
        border("нижня", BottomBorder),
        Row{.editor = Editor::Tick,
            .undo = QStringLiteral("Перенесення"),
            .read = readField(&ReportObject::wordWrap),
            .write = writeField(&ReportObject::wordWrap),
            .usable = isText,
            .words = QStringLiteral("переносити слова")},
        Row{.editor = Editor::Tick,
            .undo = QStringLiteral("Розтягування"),
            .read = readField(&ReportObject::canGrow),
            .write = writeField(&ReportObject::canGrow),
            .usable = isText,
            .words = QStringLiteral("розтягується за текстом"),
            .objectName = QStringLiteral("objectCanGrow")},
        placement("Ліворуч", &ReportObject::left, Editor::Offset, isSingle),
        placement("Зверху", &ReportObject::top, Editor::Offset, isSingle),
        placement("Ширина", &ReportObject::width, Editor::Length),
        placement("Висота", &ReportObject::height, Editor::Length),
        Row{.label = QStringLiteral("Перед друком"),
            .editor = Editor::Line,
            .undo = QStringLiteral("Подія об'єкта"),
            .read = readField(&ReportObject::onBeforePrint),
            .write = writeField(&ReportObject::onBeforePrint),
            .usable = isSingle,
            .words = eventHint()},
    };
}

// Just one band is edited at a time, so the tests here ignore their second argument. A row whose
// test fails is greyed but still shows its value. The first row has no write and is for reading
// only.
std::vector<Property<ReportBand>> PropertyPanel::bandProperties()
{
    using Row = Property<ReportBand>;
    // Shared by the dataset row and the current-record tick, so the two are open for the same
    // bands.
    const auto isData = [](const ReportBand &b, bool) { return DesignDocument::isDataBand(b.kind); };
    return {
        Row{.label = QStringLiteral("Вид"),
            .editor = Editor::Label,
            .read = [](const ReportBand &b) { return QVariant(DesignDocument::bandKindTitle(b.kind)); }},
        Row{.label = QStringLiteral("Ім'я"),
            .editor = Editor::Line,
            .undo = QStringLiteral("Ім'я смуги"),
            .read = readField(&ReportBand::name),
            .write = writeUnlessEmpty(&ReportBand::name)},
        Row{.label = QStringLiteral("Висота"),
            .editor = Editor::Length,
            .undo = QStringLiteral("Висота смуги"),
            .read = readField(&ReportBand::height),
            .write = writeField(&ReportBand::height)},
        Row{.label = QStringLiteral("Набір даних"),
            .editor = Editor::List,
            .undo = QStringLiteral("Набір даних смуги"),
            .read = readField(&ReportBand::dataset),
            .write = writeField(&ReportBand::dataset),
            .usable = isData,
            .objectName = QStringLiteral("bandDataset")},
        Row{.editor = Editor::Tick,
            .undo = QStringLiteral("Лише поточний запис"),
            .read = readField(&ReportBand::currentRecordOnly),
            .write = writeField(&ReportBand::currentRecordOnly),
            .usable = isData,
            .words = QStringLiteral("лише поточний запис")},
        Row{.label = QStringLiteral("Умова групи"),
            .editor = Editor::Line,
            .undo = QStringLiteral("Умова групи"),
            .read = readField(&ReportBand::condition),
            .write = writeField(&ReportBand::condition),
            .usable = [](const ReportBand &b, bool) { return b.kind == BandKind::GroupHeader; },
            .words = QStringLiteral("вираз групи")},
        Row{.editor = Editor::Tick,
            .undo = QStringLiteral("З нової сторінки"),
            .read = readField(&ReportBand::startNewPage),
            .write = writeField(&ReportBand::startNewPage),
            .words = QStringLiteral("з нової сторінки")},
        Row{.editor = Editor::Tick,
            .undo = QStringLiteral("Не розривати"),
            .read = readField(&ReportBand::keepTogether),
            .write = writeField(&ReportBand::keepTogether),
            .usable = [](const ReportBand &b, bool) { return b.kind == BandKind::MasterData; },
            .words = QStringLiteral("не розривати з підлеглими")},
        Row{.label = QStringLiteral("Перед друком"),
            .editor = Editor::Line,
            .undo = QStringLiteral("Подія смуги"),
            .read = readField(&ReportBand::onBeforePrint),
            .write = writeField(&ReportBand::onBeforePrint),
            .words = eventHint()},
    };
}

// Makes one page from a table and leaves each row with its editor in fields for show to walk. The
// change argument is the member function that receives the edits, and so ties a page to objects or
// to bands. The form is returned so that a caller can add rows that are not properties.
template <class Item>
QFormLayout *PropertyPanel::buildPage(std::vector<Property<Item>> properties, std::vector<Field<Item>> &fields,
                                      Change<Item> change)
{
    auto *page = new QWidget(m_pages);
    auto *form = new QFormLayout(page);
    QGridLayout *ticks = nullptr; // the ticks under the label of the row before, two to a line
    QString ticksLabel;
    for (Property<Item> &p : properties) {
        QWidget *editor = makeEditor(p.editor, p.items, page);
        editor->setObjectName(p.objectName);
        editor->setToolTip(p.tip);
        // The words go where the widget can show them: beside a tick, or as the placeholder of an
        // empty line. Other editors do not use them.
        if (auto *tick = qobject_cast<QCheckBox *>(editor))
            tick->setText(p.words);
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setPlaceholderText(p.words);
        if (p.editor == Editor::Tick && !p.label.isEmpty()) {
            // A new grid starts when the label differs from that of the last labelled tick. Rows
            // of other kinds do not end a grid, so a later tick with the same label would still
            // join the earlier one. A tick without a label skips this and gets a row of its own.
            if (!ticks || ticksLabel != p.label) {
                ticks = new QGridLayout;
                ticksLabel = p.label;
                form->addRow(p.label, ticks);
            }
            // The count is taken before the widget is added. The four sides of the frame have 0 to
            // 3 and land in cells (0,0), (0,1), (1,0) and (1,1).
            const int placed = ticks->count();
            ticks->addWidget(editor, placed / 2, placed % 2);
        } else
            form->addRow(p.label, editor);
        // A row without write is never connected. The callback takes copies of what it needs from
        // the row, since the row is moved into fields below, and a reference to it would be left
        // pointing at an emptied row.
        if (p.write)
            whenEdited(editor, p.editor, this,
                       [this, editor, kind = p.editor, undo = p.undo, write = p.write, merge = p.merge, change] {
                           // Read once, so that the trial copy and each changed item get the same
                           // value although write runs several times.
                           const QVariant value = editedValue(editor, kind);
                           (this->*change)(
                               undo, [&](Item &item) { write(item, value); }, merge);
                       });
        fields.push_back({std::move(p), editor});
    }
    // The page's index is the number of pages added before it, so the order of the buildPage calls
    // matters.
    m_pages->addWidget(page);
    return form;
}

void PropertyPanel::buildObjectPage()
{
    QFormLayout *form = buildPage(objectProperties(), m_objectFields, &PropertyPanel::changeObject);
    m_text = form->parentWidget()->findChild<QPlainTextEdit *>(QStringLiteral("objectText"));
    m_expression = form->parentWidget()->findChild<QLineEdit *>(QStringLiteral("objectExpression"));
    m_textProblem = problemLabel(form, m_text, QStringLiteral("textProblem"));
    m_expressionProblem = problemLabel(form, m_expression, QStringLiteral("expressionProblem"));
    m_expression->setValidator(
        new ExpressionValidator([this](const QString &typed) { return expressionProblem(typed).ok; }, m_expression));
    m_expression->installEventFilter(this);
    connect(m_expression, &QLineEdit::textChanged, this,
            [this](const QString &typed) { showProblem(m_expression, m_expressionProblem, expressionProblem(typed)); });
    connect(m_text, &QPlainTextEdit::textChanged, this,
            [this] { showProblem(m_text, m_textProblem, check().text(m_text->toPlainText())); });
    m_picture = new QPushButton(QStringLiteral("Малюнок із файлу…"), form->parentWidget());
    form->addRow(QString(), m_picture);
    connect(m_picture, &QPushButton::clicked, this, [this] {
        const QString path = Dialogs::openFileName(this, QStringLiteral("Малюнок"), QString(),
                                                   QStringLiteral("Зображення (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (path.isEmpty())
            return;
        QFile file(path);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (pictureImage(bytes).isNull()) {
            Dialogs::error(this, QStringLiteral("Файл «%1» не читається як зображення.").arg(path));
            return;
        }
        changeObject(QStringLiteral("Малюнок"), [&](ReportObject &o) { o.picture = bytes; });
    });
}

void PropertyPanel::setDatasetNames(const QStringList &names)
{
    // Clearing and refilling the box emits currentTextChanged. Without the flag the selected band
    // would get whatever entry is current during the refill as its dataset.
    m_updating = true;
    m_bandDataset->clear();
    // The empty entry lets a band be set to no dataset.
    m_bandDataset->addItem(QString());
    m_bandDataset->addItems(names);
    m_updating = false;
    // Has to come after the flag is cleared, as refresh returns at once otherwise. It selects the
    // band's dataset again, adding the name if the new list lacks it.
    refresh();
}

QLabel *PropertyPanel::problemLabel(QFormLayout *form, QWidget *editor, const QString &name)
{
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(editor, &row, &role);
    auto *label = new QLabel(form->parentWidget());
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // As tall as its lines: the form would give it the panel's spare height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kProblemColour);
    label->setPalette(pal);
    label->hide();
    form->insertRow(row + 1, QString(), label);
    form->setRowVisible(row + 1, false);
    return label;
}

ExpressionCheck &PropertyPanel::check()
{
    // The script compiled again only when what an expression is compiled against has changed.
    if (!m_check || !m_check->isFor(m_doc.report(), m_doc.pageIndex()))
        m_check = std::make_unique<ExpressionCheck>(m_doc.report(), m_doc.pageIndex());
    return *m_check;
}

ScriptProblem PropertyPanel::expressionProblem(const QString &typed)
{
    // An empty box takes the expression away, which is always allowed.
    if (typed.trimmed().isEmpty())
        return {};
    const QString inside = typedExpression(typed);
    ScriptProblem problem = check().expression(inside);
    problem.column += int(typed.indexOf(inside)); // counted in what the box shows
    return problem;
}

void PropertyPanel::showProblem(QWidget *editor, QLabel *label, const ScriptProblem &problem)
{
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Text, problem.ok ? palette().color(QPalette::Text) : kProblemColour);
    editor->setPalette(pal);
    label->setText(problem.ok ? QString() : problemText(problem));
    if (auto *form = qobject_cast<QFormLayout *>(label->parentWidget()->layout())) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(label, &row, &role);
        form->setRowVisible(row, !problem.ok);
    }
}

bool PropertyPanel::typedNotTaken() const
{
    // An expression the template already held, wrong as it may be, does not hold the keyboard.
    const ReportObject *o = m_doc.object(currentObject());
    return o && !m_expression->hasAcceptableInput() && m_expression->text() != soleExpression(o->text);
}

bool PropertyPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_expression)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Esc gives back the expression the object has; with nothing typed it goes on to the window.
        const ReportObject *o = m_doc.object(currentObject());
        if (o && m_expression->text() != soleExpression(o->text)) {
            m_expression->setText(soleExpression(o->text));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && typedNotTaken()) {
        // Leaving the box with an expression typed that does not compile: the box keeps the
        // keyboard, unless the object went away (another selected) or the window lost it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, m_expression, [this] {
                if (m_expression->isVisible() && m_expression->isEnabled() && typedNotTaken())
                    m_expression->setFocus(Qt::OtherFocusReason);
            });
    }
    return QWidget::eventFilter(watched, event);
}

void PropertyPanel::focusText()
{
    // A band index below 0 stands for no object, as when a band is among the selected items.
    // Selecting the whole text lets the first key typed replace it.
    if (currentObject().band >= 0) {
        m_text->setFocus();
        m_text->selectAll();
    }
}

// The first of the selected objects is the one whose values the page shows, while changes go to
// all of them.
ItemRef PropertyPanel::currentObject() const
{
    const QList<ItemRef> refs = currentObjects();
    return refs.isEmpty() ? ItemRef{} : refs.front();
}

// One band in the selection is enough to give an empty list, so a mixed selection shows no object
// page and takes no object change. The list is returned by value, so changeObject works through
// the same references even if the selection changes meanwhile.
QList<ItemRef> PropertyPanel::currentObjects() const
{
    const QList<ItemRef> &sel = m_doc.selection();
    const bool objectsOnly = std::none_of(sel.begin(), sel.end(), [](const ItemRef &r) { return r.isBand(); });
    return objectsOnly ? sel : QList<ItemRef>{};
}

// A band is edited only when it is the sole item selected. Otherwise -1 is passed on to
// m_doc.band, whose result the callers test for null.
int PropertyPanel::currentBand() const
{
    const QList<ItemRef> &sel = m_doc.selection();
    return sel.size() == 1 && sel.front().isBand() ? sel.front().band : -1;
}

// Applies one change to the selected objects as a single edit. The change function runs twice for
// each object, first on a copy and then on the template, so it must give the same result each time
// and have no effect outside the object it is given.
void PropertyPanel::changeObject(const QString &what, const std::function<void(ReportObject &)> &change, int merge)
{
    // Set while refresh fills the editors or an edit is under way; a signal arriving then does not
    // come from the user.
    if (m_updating)
        return;
    // Every selected object takes the change (a column's cells get their frame at once).
    const QList<ItemRef> refs = currentObjects();
    bool changes = false;
    for (const ItemRef &ref : refs) {
        // One reference that no longer leads to an object drops the whole change, so a selection
        // is never changed in part.
        if (!m_doc.object(ref))
            return;
        ReportObject probe = *m_doc.object(ref);
        change(probe);
        changes = changes || !(probe == *m_doc.object(ref)); // only a real change makes an undo step
    }
    // Also ends the call for an empty selection. If three objects are selected and two are already
    // bold, ticking bold still goes on, because the third one differs.
    if (!changes)
        return;
    m_updating = true; // the document's signals must not write back into the editor being typed in
    // The references hold band and object indexes but the template is indexed by page first, so
    // the current page is fixed before the edit begins.
    const int page = m_doc.pageIndex();
    m_doc.edit(
        what,
        [&](ReportTemplate &t) {
            for (const ItemRef &ref : refs)
                change(t.pages[page].bands[ref.band].objects[ref.object]);
        },
        merge);
    // Cleared before refresh, which would otherwise do nothing.
    m_updating = false;
    refresh(); // the other editors show what the change did (an expression rewrites the text)
}

// The same course as changeObject for the one selected band: try the change on a copy, leave if
// nothing differs, then edit with the flag set and refresh.
void PropertyPanel::changeBand(const QString &what, const std::function<void(ReportBand &)> &change, int merge)
{
    if (m_updating)
        return;
    const int b = currentBand();
    // Covers the case of no single band too, since currentBand then gives -1.
    if (!m_doc.band(b))
        return;
    ReportBand probe = *m_doc.band(b);
    change(probe);
    if (probe == *m_doc.band(b))
        return;
    m_updating = true;
    m_doc.editBand(b, what, change, merge);
    m_updating = false;
    refresh();
}

// Fills a page from one item. Rows without usable are always enabled; the others are greyed but
// still filled. With two texts selected, the name and text rows are greyed while the font row is
// open and shows the first object's font. The caller must have set m_updating.
template <class Item>
void PropertyPanel::show(const std::vector<Field<Item>> &fields, const Item &item, bool single)
{
    for (const auto &[property, editor] : fields) {
        editor->setEnabled(!property.usable || property.usable(item, single));
        showValue(editor, property.editor, property.read(item));
    }
}

void PropertyPanel::refresh()
{
    if (m_updating)
        return;
    // Filling the editors makes them emit their change signals; the flag turns the resulting calls
    // to changeObject and changeBand away.
    m_updating = true;
    // Objects are tried before bands, but the two cannot both apply: currentObject finds nothing
    // as soon as a band is selected.
    if (const ReportObject *o = m_doc.object(currentObject())) {
        m_pages->setCurrentIndex(1);
        // The whole selection is counted, so rows restricted to a single object are greyed from
        // two objects up.
        show(m_objectFields, *o, m_doc.selection().size() == 1);
        m_picture->setVisible(o->kind == ObjectKind::Picture);
    } else if (const ReportBand *b = m_doc.band(currentBand())) {
        m_pages->setCurrentIndex(2);
        // currentBand has already made sure that nothing else is selected.
        show(m_bandFields, *b, true);
    } else {
        m_pages->setCurrentIndex(0);
        // Several items get here when a band is among them: a band and two objects are reported as
        // 3. An empty selection brings back the prompt, which has to be set again because the
        // count may have replaced it.
        m_none->setText(m_doc.selection().size() > 1
                            ? QStringLiteral("Вибрано смуг і об'єктів: %1.").arg(m_doc.selection().size())
                            : QStringLiteral("Виберіть об'єкт або смугу на сторінці."));
    }
    m_updating = false;
}

} // namespace platform::report::design

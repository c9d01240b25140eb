#include "platform/report/designer/PropertyPanel.h"

#include "platform/report/TemplateExpression.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FreeTextCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace platform::report::design {

namespace {

const std::pair<Qt::Alignment, const char *> kHorizontal[] = {
    {Qt::AlignLeft, "ліворуч"}, {Qt::AlignHCenter, "по центру"}, {Qt::AlignRight, "праворуч"}, {Qt::AlignJustify, "по ширині"},
};
const std::pair<Qt::Alignment, const char *> kVertical[] = {
    {Qt::AlignTop, "вгорі"}, {Qt::AlignVCenter, "посередині"}, {Qt::AlignBottom, "внизу"},
};

QDoubleSpinBox *lengthBox(QWidget *parent, double max = 2000)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" мм"));
    return box;
}

// The expression of a text that is nothing but one [expression]; empty otherwise.
QString soleExpression(const QString &text)
{
    const QList<TextPart> parts = splitText(text);
    return parts.size() == 1 && parts.front().expression ? parts.front().text : QString();
}

} // namespace

PropertyPanel::PropertyPanel(DesignDocument &doc, QWidget *parent) : QWidget(parent), m_doc(doc)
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
    buildBandPage();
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

void PropertyPanel::buildObjectPage()
{
    auto *page = new QWidget(m_pages);
    auto *form = new QFormLayout(page);
    m_name = new QLineEdit(page);
    form->addRow(QStringLiteral("Ім'я"), m_name);
    m_text = new QPlainTextEdit(page);
    m_text->setObjectName(QStringLiteral("objectText"));
    m_text->setTabChangesFocus(true);
    m_text->setFixedHeight(70);
    form->addRow(QStringLiteral("Текст"), m_text);
    m_expression = new QLineEdit(page);
    m_expression->setObjectName(QStringLiteral("objectExpression"));
    m_expression->setPlaceholderText(QStringLiteral("<frxCostLnk.\"Name\">"));
    m_expression->setToolTip(QStringLiteral("Вираз, значення якого показує об'єкт; текст стає «[вираз]»."));
    form->addRow(QStringLiteral("Вираз"), m_expression);
    m_numberFormat = new FreeTextCombo(page);
    m_numberFormat->addItems({QString(), QStringLiteral("#,##0.00"), QStringLiteral("0.00"), QStringLiteral("0"), QStringLiteral("#,##0")});
    form->addRow(QStringLiteral("Формат числа"), m_numberFormat);
    m_dateFormat = new FreeTextCombo(page);
    m_dateFormat->addItems({QString(), QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd.MM.yy"), QStringLiteral("MM.yyyy")});
    form->addRow(QStringLiteral("Формат дати"), m_dateFormat);

    m_font = new FreeTextCombo(page);
    m_font->addItems({QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")});
    form->addRow(QStringLiteral("Шрифт"), m_font);
    m_fontSize = new QDoubleSpinBox(page);
    m_fontSize->setRange(4, 200);
    m_fontSize->setDecimals(0);
    m_fontSize->setSuffix(QStringLiteral(" пікс."));
    form->addRow(QStringLiteral("Розмір"), m_fontSize);
    auto *style = new QHBoxLayout;
    m_bold = new QCheckBox(QStringLiteral("жирний"), page);
    m_italic = new QCheckBox(QStringLiteral("курсив"), page);
    style->addWidget(m_bold);
    style->addWidget(m_italic);
    form->addRow(QStringLiteral("Накреслення"), style);
    m_hAlign = new QComboBox(page);
    for (const auto &[flag, text] : kHorizontal)
        m_hAlign->addItem(QString::fromUtf8(text), int(flag));
    form->addRow(QStringLiteral("По горизонталі"), m_hAlign);
    m_vAlign = new QComboBox(page);
    for (const auto &[flag, text] : kVertical)
        m_vAlign->addItem(QString::fromUtf8(text), int(flag));
    form->addRow(QStringLiteral("По вертикалі"), m_vAlign);
    auto *borders = new QGridLayout;
    const char *sides[] = {"ліва", "верхня", "права", "нижня"};
    for (int i = 0; i < 4; ++i) {
        m_borders[i] = new QCheckBox(QString::fromUtf8(sides[i]), page);
        borders->addWidget(m_borders[i], i / 2, i % 2);
    }
    form->addRow(QStringLiteral("Рамка"), borders);
    m_wordWrap = new QCheckBox(QStringLiteral("переносити слова"), page);
    form->addRow(QString(), m_wordWrap);
    m_canGrow = new QCheckBox(QStringLiteral("розтягується за текстом"), page);
    m_canGrow->setObjectName(QStringLiteral("objectCanGrow"));
    form->addRow(QString(), m_canGrow);
    const char *geometry[] = {"Ліворуч", "Зверху", "Ширина", "Висота"};
    for (int i = 0; i < 4; ++i) {
        m_geometry[i] = lengthBox(page);
        if (i < 2)
            m_geometry[i]->setRange(-2000, 2000);
        form->addRow(QString::fromUtf8(geometry[i]), m_geometry[i]);
    }
    m_objectEvent = new QLineEdit(page);
    m_objectEvent->setPlaceholderText(QStringLiteral("процедура сценарію"));
    form->addRow(QStringLiteral("Перед друком"), m_objectEvent);
    m_picture = new QPushButton(QStringLiteral("Малюнок із файлу…"), page);
    form->addRow(QString(), m_picture);
    m_pages->addWidget(page);

    connect(m_picture, &QPushButton::clicked, this, [this] {
        const QString path = Dialogs::openFileName(this, QStringLiteral("Малюнок"), QString(),
                                                   QStringLiteral("Зображення (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (path.isEmpty())
            return;
        QFile file(path);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (QImage::fromData(bytes).isNull()) {
            Dialogs::error(this, QStringLiteral("Файл «%1» не читається як зображення.").arg(path));
            return;
        }
        changeObject(QStringLiteral("Малюнок"), [&](ReportObject &o) { o.picture = bytes; });
    });

    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_name->text().trimmed();
        if (!name.isEmpty())
            changeObject(QStringLiteral("Ім'я об'єкта"), [&](ReportObject &o) { o.name = name; });
    });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_text->toPlainText();
        changeObject(QStringLiteral("Текст об'єкта"), [&](ReportObject &o) { o.text = text; }, MergeProperty);
    });
    connect(m_expression, &QLineEdit::editingFinished, this, [this] {
        const QString expr = m_expression->text().trimmed();
        const ReportObject *o = m_doc.object(currentObject());
        if (!o || expr == soleExpression(o->text) || (expr.isEmpty() && soleExpression(o->text).isEmpty()))
            return;
        changeObject(QStringLiteral("Вираз об'єкта"), [&](ReportObject &obj) { obj.text = expr.isEmpty() ? QString() : QLatin1Char('[') + expr + QLatin1Char(']'); });
    });
    connect(m_numberFormat, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        changeObject(QStringLiteral("Формат числа"), [&](ReportObject &o) { o.numberFormat = t; }, MergeProperty);
    });
    connect(m_dateFormat, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        changeObject(QStringLiteral("Формат дати"), [&](ReportObject &o) { o.dateFormat = t; }, MergeProperty);
    });
    connect(m_font, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!t.trimmed().isEmpty())
            changeObject(QStringLiteral("Шрифт"), [&](ReportObject &o) { o.fontFamily = t.trimmed(); }, MergeProperty);
    });
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        changeObject(QStringLiteral("Розмір шрифту"), [&](ReportObject &o) { o.fontSize = v; }, MergeProperty);
    });
    connect(m_bold, &QCheckBox::toggled, this, [this](bool on) { changeObject(QStringLiteral("Жирний"), [&](ReportObject &o) { o.bold = on; }); });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool on) { changeObject(QStringLiteral("Курсив"), [&](ReportObject &o) { o.italic = on; }); });
    const auto alignChanged = [this] {
        const auto align = Qt::Alignment(m_hAlign->currentData().toInt() | m_vAlign->currentData().toInt());
        changeObject(QStringLiteral("Вирівнювання"), [&](ReportObject &o) { o.align = align; });
    };
    connect(m_hAlign, &QComboBox::currentIndexChanged, this, alignChanged);
    connect(m_vAlign, &QComboBox::currentIndexChanged, this, alignChanged);
    const int flags[] = {LeftBorder, TopBorder, RightBorder, BottomBorder};
    for (int i = 0; i < 4; ++i)
        connect(m_borders[i], &QCheckBox::toggled, this, [this, flag = flags[i]](bool on) {
            changeObject(QStringLiteral("Рамка"), [&](ReportObject &o) { o.borders = on ? (o.borders | flag) : (o.borders & ~flag); });
        });
    connect(m_wordWrap, &QCheckBox::toggled, this, [this](bool on) { changeObject(QStringLiteral("Перенесення"), [&](ReportObject &o) { o.wordWrap = on; }); });
    connect(m_canGrow, &QCheckBox::toggled, this, [this](bool on) { changeObject(QStringLiteral("Розтягування"), [&](ReportObject &o) { o.canGrow = on; }); });
    for (int i = 0; i < 4; ++i)
        connect(m_geometry[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
            changeObject(QStringLiteral("Розміщення"), [&](ReportObject &o) {
                double *fields[] = {&o.left, &o.top, &o.width, &o.height};
                *fields[i] = v;
            }, MergeProperty);
        });
    connect(m_objectEvent, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_objectEvent->text().trimmed();
        const ReportObject *o = m_doc.object(currentObject());
        if (o && o->onBeforePrint != name)
            changeObject(QStringLiteral("Подія об'єкта"), [&](ReportObject &obj) { obj.onBeforePrint = name; });
    });
}

void PropertyPanel::buildBandPage()
{
    auto *page = new QWidget(m_pages);
    auto *form = new QFormLayout(page);
    m_bandKind = new QLabel(page);
    form->addRow(QStringLiteral("Вид"), m_bandKind);
    m_bandName = new QLineEdit(page);
    form->addRow(QStringLiteral("Ім'я"), m_bandName);
    m_bandHeight = lengthBox(page);
    form->addRow(QStringLiteral("Висота"), m_bandHeight);
    m_bandDataset = new QComboBox(page);
    m_bandDataset->setObjectName(QStringLiteral("bandDataset"));
    form->addRow(QStringLiteral("Набір даних"), m_bandDataset);
    m_currentOnly = new QCheckBox(QStringLiteral("лише поточний запис"), page);
    form->addRow(QString(), m_currentOnly);
    m_condition = new QLineEdit(page);
    m_condition->setPlaceholderText(QStringLiteral("вираз групи"));
    form->addRow(QStringLiteral("Умова групи"), m_condition);
    m_startNewPage = new QCheckBox(QStringLiteral("з нової сторінки"), page);
    form->addRow(QString(), m_startNewPage);
    m_keepTogether = new QCheckBox(QStringLiteral("не розривати з підлеглими"), page);
    form->addRow(QString(), m_keepTogether);
    m_bandEvent = new QLineEdit(page);
    m_bandEvent->setPlaceholderText(QStringLiteral("процедура сценарію"));
    form->addRow(QStringLiteral("Перед друком"), m_bandEvent);
    m_pages->addWidget(page);

    connect(m_bandName, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_bandName->text().trimmed();
        const ReportBand *b = m_doc.band(currentBand());
        if (b && !name.isEmpty() && name != b->name)
            changeBand(QStringLiteral("Ім'я смуги"), [&](ReportBand &band) { band.name = name; });
    });
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { changeBand(QStringLiteral("Висота смуги"), [&](ReportBand &b) { b.height = v; }); });
    connect(m_bandDataset, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        changeBand(QStringLiteral("Набір даних смуги"), [&](ReportBand &b) { b.dataset = name; });
    });
    connect(m_currentOnly, &QCheckBox::toggled, this,
            [this](bool on) { changeBand(QStringLiteral("Лише поточний запис"), [&](ReportBand &b) { b.currentRecordOnly = on; }); });
    connect(m_condition, &QLineEdit::editingFinished, this, [this] {
        const QString text = m_condition->text().trimmed();
        const ReportBand *b = m_doc.band(currentBand());
        if (b && text != b->condition)
            changeBand(QStringLiteral("Умова групи"), [&](ReportBand &band) { band.condition = text; });
    });
    connect(m_startNewPage, &QCheckBox::toggled, this,
            [this](bool on) { changeBand(QStringLiteral("З нової сторінки"), [&](ReportBand &b) { b.startNewPage = on; }); });
    connect(m_keepTogether, &QCheckBox::toggled, this,
            [this](bool on) { changeBand(QStringLiteral("Не розривати"), [&](ReportBand &b) { b.keepTogether = on; }); });
    connect(m_bandEvent, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_bandEvent->text().trimmed();
        const ReportBand *b = m_doc.band(currentBand());
        if (b && name != b->onBeforePrint)
            changeBand(QStringLiteral("Подія смуги"), [&](ReportBand &band) { band.onBeforePrint = name; });
    });
}

void PropertyPanel::setDatasetNames(const QStringList &names)
{
    m_updating = true;
    m_bandDataset->clear();
    m_bandDataset->addItem(QString());
    m_bandDataset->addItems(names);
    m_updating = false;
    refresh();
}

void PropertyPanel::focusText()
{
    if (currentObject().band >= 0) {
        m_text->setFocus();
        m_text->selectAll();
    }
}

ItemRef PropertyPanel::currentObject() const
{
    const QList<ItemRef> refs = currentObjects();
    return refs.isEmpty() ? ItemRef{} : refs.front();
}

QList<ItemRef> PropertyPanel::currentObjects() const
{
    const QList<ItemRef> &sel = m_doc.selection();
    const bool objectsOnly = std::none_of(sel.begin(), sel.end(), [](const ItemRef &r) { return r.isBand(); });
    return objectsOnly ? sel : QList<ItemRef>{};
}

int PropertyPanel::currentBand() const
{
    const QList<ItemRef> &sel = m_doc.selection();
    return sel.size() == 1 && sel.front().isBand() ? sel.front().band : -1;
}

void PropertyPanel::changeObject(const QString &what, const std::function<void(ReportObject &)> &change, int merge)
{
    if (m_updating)
        return;
    // Every selected object takes the change (a column's cells get their frame at once).
    const QList<ItemRef> refs = currentObjects();
    bool changes = false;
    for (const ItemRef &ref : refs) {
        if (!m_doc.object(ref))
            return;
        ReportObject probe = *m_doc.object(ref);
        change(probe);
        // Only a real change makes an undo step.
        const ReportObject &now = *m_doc.object(ref);
        changes = changes
                  || !(probe.name == now.name && probe.text == now.text && probe.numberFormat == now.numberFormat
                       && probe.dateFormat == now.dateFormat && probe.fontFamily == now.fontFamily && probe.fontSize == now.fontSize
                       && probe.bold == now.bold && probe.italic == now.italic && probe.align == now.align && probe.borders == now.borders
                       && probe.wordWrap == now.wordWrap && probe.canGrow == now.canGrow && probe.left == now.left && probe.top == now.top
                       && probe.width == now.width && probe.height == now.height && probe.onBeforePrint == now.onBeforePrint
                       && probe.picture == now.picture);
    }
    if (!changes)
        return;
    m_updating = true; // the document's signals must not write back into the editor being typed in
    const int page = m_doc.pageIndex();
    m_doc.edit(what, [&](ReportTemplate &t) {
        for (const ItemRef &ref : refs)
            change(t.pages[page].bands[ref.band].objects[ref.object]);
    }, merge);
    m_updating = false;
    refresh(); // the other editors show what the change did (an expression rewrites the text)
}

void PropertyPanel::changeBand(const QString &what, const std::function<void(ReportBand &)> &change)
{
    if (m_updating)
        return;
    const int b = currentBand();
    if (!m_doc.band(b))
        return;
    ReportBand probe = *m_doc.band(b);
    change(probe);
    const ReportBand &now = *m_doc.band(b);
    if (probe.name == now.name && probe.height == now.height && probe.dataset == now.dataset && probe.currentRecordOnly == now.currentRecordOnly
        && probe.condition == now.condition && probe.startNewPage == now.startNewPage && probe.keepTogether == now.keepTogether
        && probe.onBeforePrint == now.onBeforePrint)
        return;
    m_updating = true;
    m_doc.editBand(b, what, change);
    m_updating = false;
    refresh();
}

void PropertyPanel::refresh()
{
    if (m_updating)
        return;
    m_updating = true;
    const ItemRef ref = currentObject();
    const int bandIndex = currentBand();
    if (const ReportObject *o = m_doc.object(ref)) {
        m_pages->setCurrentIndex(1);
        m_name->setText(o->name);
        if (m_text->toPlainText() != o->text)
            m_text->setPlainText(o->text);
        const bool text = o->kind == ObjectKind::Text;
        for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_expression, m_numberFormat, m_dateFormat, m_font, m_fontSize, m_bold, m_italic,
                                                            m_hAlign, m_vAlign, m_wordWrap, m_canGrow})
            w->setEnabled(text);
        for (QCheckBox *b : m_borders)
            b->setEnabled(text);
        // Several objects share their look; names, texts and places stay their own.
        const bool one = m_doc.selection().size() == 1;
        for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_geometry[0], m_geometry[1], m_objectEvent})
            w->setEnabled(one);
        m_text->setEnabled(text && one);
        m_expression->setEnabled(text && one);
        m_picture->setVisible(o->kind == ObjectKind::Picture);
        m_expression->setText(soleExpression(o->text));
        m_numberFormat->setCurrentText(o->numberFormat);
        m_dateFormat->setCurrentText(o->dateFormat);
        m_font->setCurrentText(o->fontFamily);
        m_fontSize->setValue(o->fontSize);
        m_bold->setChecked(o->bold);
        m_italic->setChecked(o->italic);
        m_hAlign->setCurrentIndex(std::max(0, m_hAlign->findData(int(o->align & Qt::AlignHorizontal_Mask))));
        m_vAlign->setCurrentIndex(std::max(0, m_vAlign->findData(int(o->align & Qt::AlignVertical_Mask))));
        const int flags[] = {LeftBorder, TopBorder, RightBorder, BottomBorder};
        for (int i = 0; i < 4; ++i)
            m_borders[i]->setChecked(o->borders & flags[i]);
        m_wordWrap->setChecked(o->wordWrap);
        m_canGrow->setChecked(o->canGrow);
        const double values[] = {o->left, o->top, o->width, o->height};
        for (int i = 0; i < 4; ++i)
            m_geometry[i]->setValue(values[i]);
        m_objectEvent->setText(o->onBeforePrint);
    } else if (const ReportBand *b = m_doc.band(bandIndex)) {
        m_pages->setCurrentIndex(2);
        m_bandKind->setText(DesignDocument::bandKindTitle(b->kind));
        m_bandName->setText(b->name);
        m_bandHeight->setValue(b->height);
        const bool data = DesignDocument::isDataBand(b->kind);
        m_bandDataset->setEnabled(data);
        m_currentOnly->setEnabled(data);
        m_keepTogether->setEnabled(b->kind == BandKind::MasterData);
        m_condition->setEnabled(b->kind == BandKind::GroupHeader);
        if (m_bandDataset->findText(b->dataset) < 0)
            m_bandDataset->addItem(b->dataset);
        m_bandDataset->setCurrentText(b->dataset);
        m_currentOnly->setChecked(b->currentRecordOnly);
        m_condition->setText(b->condition);
        m_startNewPage->setChecked(b->startNewPage);
        m_keepTogether->setChecked(b->keepTogether);
        m_bandEvent->setText(b->onBeforePrint);
    } else {
        m_pages->setCurrentIndex(0);
        m_none->setText(m_doc.selection().size() > 1 ? QStringLiteral("Вибрано смуг і об'єктів: %1.").arg(m_doc.selection().size())
                                                     : QStringLiteral("Виберіть об'єкт або смугу на сторінці."));
    }
    m_updating = false;
}

} // namespace platform::report::design

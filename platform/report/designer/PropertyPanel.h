#pragma once

// The properties of the selection: of one object or several (their look edited together) (name, text and expression, format,
// font, alignment, borders, can-grow, position and size, its event) or of one band (name,
// height, dataset, range, group condition, page break, keep-together, its event). Every
// change is one undo step of the document.

#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/PropertyTable.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace platform::report::design {

class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    PropertyPanel(DesignDocument &doc, QWidget *parent = nullptr);

    // The datasets a band may walk.
    void setDatasetNames(const QStringList &names);
    // The example the empty expression box shows; the program knows its own datasets' fields.
    void setSampleExpression(const QString &expression);
    // Puts the cursor into the text of the selected object.
    void focusText();

    // The editors, by the property they edit, for tests.
    QPlainTextEdit *textEdit() const { return m_text; }
    QLineEdit *expressionEdit() const { return m_expression; }
    QComboBox *bandDataset() const { return m_bandDataset; }

private:
    // A property's row on its page and the editor in it.
    template <class Item>
    struct Field
    {
        Property<Item> property;
        QWidget *editor;
    };
    template <class Item>
    using Change = void (PropertyPanel::*)(const QString &what, const std::function<void(Item &)> &change, int merge);

    static std::vector<Property<ReportObject>> objectProperties();
    static std::vector<Property<ReportBand>> bandProperties();
    template <class Item>
    QFormLayout *buildPage(std::vector<Property<Item>> properties, std::vector<Field<Item>> &fields,
                           Change<Item> change);
    template <class Item>
    static void show(const std::vector<Field<Item>> &fields, const Item &item, bool single);
    void buildObjectPage();
    void refresh();
    ItemRef currentObject() const;         // the first of them
    QList<ItemRef> currentObjects() const; // when only objects are selected
    int currentBand() const;
    void changeObject(const QString &what, const std::function<void(ReportObject &)> &change, int merge = NoMerge);
    void changeBand(const QString &what, const std::function<void(ReportBand &)> &change, int merge = NoMerge);

    DesignDocument &m_doc;
    bool m_updating = false;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_none = nullptr;
    std::vector<Field<ReportObject>> m_objectFields;
    std::vector<Field<ReportBand>> m_bandFields;
    QPushButton *m_picture = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLineEdit *m_expression = nullptr;
    QComboBox *m_bandDataset = nullptr;
};

} // namespace platform::report::design

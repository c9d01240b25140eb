#pragma once

// The properties of the selection: of one object or several (their look edited together) (name, text and expression, format,
// font, alignment, borders, can-grow, position and size, its event) or of one band (name,
// height, dataset, range, group condition, page break, keep-together, its event). Every
// change is one undo step of the document. Expressions are compiled as they are typed: one
// that does not compile turns red with the compiler's message under it, and the expression
// box does not take it.

#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/PropertyTable.h"
#include "platform/report/designer/ScriptCheck.h"

#include <QWidget>

#include <memory>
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
    // Puts the cursor into the text of the selected object.
    void focusText();

    // The editors, by the property they edit, for tests.
    QPlainTextEdit *textEdit() const { return m_text; }
    QLineEdit *expressionEdit() const { return m_expression; }
    QComboBox *bandDataset() const { return m_bandDataset; }
    // The compiler's message under the expression box, and under the text.
    QLabel *expressionProblem() const { return m_expressionProblem; }
    QLabel *textProblem() const { return m_textProblem; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    QLabel *problemLabel(QFormLayout *form, QWidget *editor, const QString &name);
    ExpressionCheck &check();
    ScriptProblem expressionProblem(const QString &typed);
    void showProblem(QWidget *editor, QLabel *label, const ScriptProblem &problem);
    bool typedNotTaken() const;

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
    QLabel *m_expressionProblem = nullptr;
    QLabel *m_textProblem = nullptr;
    std::unique_ptr<ExpressionCheck> m_check;
};

} // namespace platform::report::design

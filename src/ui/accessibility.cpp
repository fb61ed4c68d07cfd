/*
 * Gives NamedComboBox an accessible interface of its own and tracks whether assistive technology
 * is active. The first box constructed installs NamedComboFactory, through which Qt obtains a
 * NamedComboAccessible when one is asked for. That interface reads its answers from the live
 * widget and keeps no copy of its state. Its actions open the list through showPopup, which notes
 * the selected row, and close it through ClosePopupTakingChoice, which compares against that row.
 */
#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace fw::ui {

namespace {

// The row selected in the combo box's drop-down list, or -1.
int SelectedRow(const QComboBox& combo) {
    // A view without a selection model and an empty selection both end as -1.
    const QItemSelectionModel* pSelection = combo.view()->selectionModel();
    const QModelIndexList rows = pSelection ? pSelection->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

// Qt's own combo-box interface but for the name: children, state and
// actions as Qt offers them, so that a screen reader can open the list,
// walk its items and choose one.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(NamedComboBox* pCombo)
        : QAccessibleWidget(pCombo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Combo()->accessibleName();
        if (t == QAccessible::Value) return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        // The base supplies the general widget state; only the combo box's own flags are set on
        // top.
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        s.editable = Combo()->isEditable();
        return s;
    }

    // The drop-down list first, then the edit part.
    int childCount() const override { return Combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int nIndex) const override {
        // These indices must agree with childCount and indexOfChild: 0 is the list, 1 the edit
        // part.
        if (nIndex == 0) return QAccessible::queryAccessibleInterface(Combo()->view());
        if (nIndex == 1 && Combo()->isEditable())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override {
        if (!pChild) return -1;
        if (pChild->object() == Combo()->view()) return 0;
        if (Combo()->isEditable() && pChild->object() == Combo()->lineEdit()) return 1;
        return -1;
    }
    // The point is in screen coordinates, hence mapToGlobal. Without an edit part lineEdit() is
    // null and no child is reported.
    QAccessibleInterface* childAt(int x, int y) const override {
        QLineEdit* pEdit = Combo()->lineEdit();
        if (pEdit && QRect(pEdit->mapToGlobal(QPoint(0, 0)), pEdit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }
    // The edit part holds the focus of an editable combo box.
    QAccessibleInterface* focusChild() const override {
        return Combo()->isEditable() ? child(1) : nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString& strAction) const override {
        if (strAction == showMenuAction() || strAction == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QString();
    }
    // Both action names toggle: a visible list closes and takes the choice, a hidden one opens.
    void doAction(const QString& strAction) override {
        if (strAction != showMenuAction() && strAction != pressAction()) return;
        if (Combo()->view()->isVisible())
            Combo()->ClosePopupTakingChoice();
        else
            Combo()->showPopup();
    }

private:
    // The cast holds because the factory creates this interface only for a NamedComboBox.
    NamedComboBox* Combo() const { return static_cast<NamedComboBox*>(widget()); }
};

class ActivationWatch : public QAccessible::ActivationObserver {
public:
    // Observers hear only of changes, so the flag starts from the state at construction.
    ActivationWatch() : m_bActive(QAccessible::isActive()) {
        QAccessible::installActivationObserver(this);
    }
    void accessibilityActiveChanged(bool bActive) override { m_bActive = bActive; }
    bool IsActive() const { return m_bActive; }

private:
    bool m_bActive;
};

QAccessibleInterface* NamedComboFactory(const QString& strClass, QObject* pObject) {
    // Qt tries the object's class name and then those of its base classes, so a derived box still
    // matches; null leaves other classes to other factories.
    if (strClass != QLatin1String(NamedComboBox::staticMetaObject.className())) return nullptr;
    return new NamedComboAccessible(static_cast<NamedComboBox*>(pObject));
}

}  // namespace

bool AssistiveTechnologyActive() {
    // Lives as long as the program: observers are told until the end.
    static ActivationWatch* pWatch = new ActivationWatch;
    return pWatch->IsActive();
}

NamedComboBox::NamedComboBox(QWidget* pParent) : QComboBox(pParent) {
    // A static's initialiser runs once, so further boxes do not install the factory again.
    static const bool bInstalled = [] {
        QAccessible::installFactory(NamedComboFactory);
        return true;
    }();
    (void)bInstalled;
}

void NamedComboBox::showPopup() {
    QComboBox::showPopup();
    // Read after the base call, which selects the current item as the list opens; an earlier
    // reading could be stale.
    m_nRowAtOpen = SelectedRow(*this);
}

void NamedComboBox::ClosePopupTakingChoice() {
    // Read before hiding, so that closing the list cannot disturb the choice.
    const int nRow = SelectedRow(*this);
    hidePopup();
    // Opened on row 2 and now on row 5, the box takes item 5; still on row 2, it sets nothing.
    if (nRow >= 0 && nRow != m_nRowAtOpen) setCurrentIndex(nRow);
}

}  // namespace fw::ui

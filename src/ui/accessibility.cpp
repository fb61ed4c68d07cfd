#include "ui/accessibility.h"

#include <QAccessibleWidget>

namespace fw::ui {

namespace {

class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* pCombo)
        : QAccessibleWidget(pCombo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        auto* pCombo = static_cast<QComboBox*>(widget());
        if (t == QAccessible::Name) return pCombo->accessibleName();
        if (t == QAccessible::Value) return pCombo->currentText();
        return QAccessibleWidget::text(t);
    }
};

class ActivationWatch : public QAccessible::ActivationObserver {
public:
    ActivationWatch() : m_bActive(QAccessible::isActive()) {
        QAccessible::installActivationObserver(this);
    }
    void accessibilityActiveChanged(bool bActive) override { m_bActive = bActive; }
    bool IsActive() const { return m_bActive; }

private:
    bool m_bActive;
};

QAccessibleInterface* NamedComboFactory(const QString& strClass, QObject* pObject) {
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
    static const bool bInstalled = [] {
        QAccessible::installFactory(NamedComboFactory);
        return true;
    }();
    (void)bInstalled;
}

}  // namespace fw::ui

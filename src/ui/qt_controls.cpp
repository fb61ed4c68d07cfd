/*
 * Adapts Qt widgets to the control ports, so that code holding a port reads and changes a widget
 * without naming Qt. Text crosses as UTF-8 bytes, converted on the way in and out. The adapters
 * borrow their widgets, which must outlive every call made through them. A site keeps the adapters
 * by id and lends out plain pointers to them.
 */
#include "ui/qt_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QString>
#include <QTextDocument>

namespace fw::ui {

namespace {

// What a QLineEdit takes when it is given no limit of its own.
constexpr int kNoLimit = 32767;

template <class Map>
auto* Find(const Map& map, int nId) {
    // A lookup by find adds no empty entry for an unknown id; the map keeps ownership of what is
    // returned.
    const auto it = map.find(nId);
    return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

QString ToQString(std::string_view strText) {
    // The length is passed because a string_view need not end in a null. Bytes that are not valid
    // UTF-8 become replacement characters, so they do not survive the way back.
    return QString::fromUtf8(strText.data(), static_cast<qsizetype>(strText.size()));
}

QString PlainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    // The pre style keeps line breaks and runs of spaces, which HTML would fold.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

std::string FromQString(const QString& text) {
    return text.toUtf8().toStdString();
}

void SetDigitsOnly(QLineEdit* pEdit) {
    // The star lets the field be empty. The edit is the validator's parent because setValidator
    // takes no ownership.
    pEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pEdit));
}

template <class Port>
bool WidgetEnabled<Port>::IsEnabled() const {
    // Qt also reports false while a parent widget is disabled, even after SetEnabled(true).
    return m_pWidget->isEnabled();
}
template <class Port>
void WidgetEnabled<Port>::SetEnabled(bool bEnabled) {
    m_pWidget->setEnabled(bEnabled);
}
// The member bodies are visible only here, so each port used with the template needs its
// instantiation in this list to link.
template class WidgetEnabled<WindowControl>;
template class WidgetEnabled<TextControl>;
template class WidgetEnabled<CheckControl>;

void CommandButtonControl::SetAction(QAction* pAction) {
    m_pAction = pAction;
    if (m_pAction) m_pAction->setEnabled(m_pButton->isEnabled());
}

bool CommandButtonControl::IsEnabled() const {
    return m_pButton->isEnabled();
}

void CommandButtonControl::SetEnabled(bool bEnabled) {
    m_pButton->setEnabled(bEnabled);
    if (m_pAction) m_pAction->setEnabled(bEnabled);
}

LineEditControl::LineEditControl(QLineEdit* pEdit) : WidgetEnabled(pEdit), m_pEdit(pEdit) {}
std::string LineEditControl::GetText() const {
    return FromQString(m_pEdit->text());
}
void LineEditControl::SetText(const std::string& strText) {
    m_pEdit->setText(ToQString(strText));
}
void LineEditControl::SetLimitText(int nMaxChars) {
    m_pEdit->setMaxLength(nMaxChars > 0 ? nMaxChars : kNoLimit);
}

ComboEditControl::ComboEditControl(QComboBox* pCombo) : WidgetEnabled(pCombo), m_pCombo(pCombo) {}
std::string ComboEditControl::GetText() const {
    return FromQString(m_pCombo->currentText());
}

void ComboEditControl::SetText(const std::string& strText) {
    const QString text = ToQString(strText);
    // Without a match findText gives -1, which deselects and clears the edit; the text must
    // therefore be set afterwards.
    m_pCombo->setCurrentIndex(m_pCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_pCombo->setEditText(text);
}

void ComboEditControl::SetLimitText(int nMaxChars) {
    // A combo box that is not editable has no line edit, and the limit is then ignored.
    if (QLineEdit* pEdit = m_pCombo->lineEdit())
        pEdit->setMaxLength(nMaxChars > 0 ? nMaxChars : kNoLimit);
}

ButtonCheckControl::ButtonCheckControl(QAbstractButton* pButton)
    : WidgetEnabled(pButton), m_pButton(pButton) {}
bool ButtonCheckControl::GetCheck() const {
    return m_pButton->isChecked();
}
void ButtonCheckControl::SetCheck(bool bChecked) {
    // The editor setting a check is not the user toggling it: no signal, so
    // that an anchor's command never runs again from its own change.
    const QSignalBlocker blocker(m_pButton);
    m_pButton->setChecked(bChecked);
}

void QtControlSite::AddText(int nId, std::unique_ptr<TextControl> pControl) {
    // An id added again destroys its former adapter, and pointers lent out earlier dangle.
    m_texts[nId] = std::move(pControl);
}

void QtControlSite::AddCheck(int nId, std::unique_ptr<CheckControl> pControl) {
    m_checks[nId] = std::move(pControl);
}

void QtControlSite::AddWindow(int nId, std::unique_ptr<WindowControl> pControl) {
    m_windows[nId] = std::move(pControl);
}

TextControl* QtControlSite::Text(int nId) {
    return Find(m_texts, nId);
}
CheckControl* QtControlSite::Check(int nId) {
    return Find(m_checks, nId);
}

WindowControl* QtControlSite::Window(int nId) {
    // An id present in several maps resolves to the text first, then the check.
    if (WindowControl* p = Find(m_texts, nId)) return p;
    if (WindowControl* p = Find(m_checks, nId)) return p;
    return Find(m_windows, nId);
}

}  // namespace fw::ui

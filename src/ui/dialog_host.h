#pragma once

#include <functional>

class QString;
class QWidget;

namespace fw {
class CSmallDialog;
class Platform;
}  // namespace fw

namespace fw::ui {

// Builds the window of a small dialog from its template (Move Range, Change
// Entry Multiplier, Add Comment, About), binds its controls to the dialog's
// logic and runs it modally over parent. True for OK, false for Cancel.
bool RunSmallDialog(QWidget* pParent, CSmallDialog& dialog, Platform& platform);

// Shows a box with the text (plain) and a Cancel button, modal over parent,
// and asks done every tenth of a second while the event loop runs, so the
// window keeps repainting. True once done said yes, which closes the box;
// false when the user cancelled first.
bool RunWaitBox(QWidget* pParent, const QString& strText, const QString& strCaption,
                const std::function<bool()>& done);

}  // namespace fw::ui

#pragma once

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

}  // namespace fw::ui

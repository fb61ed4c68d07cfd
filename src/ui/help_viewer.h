#pragma once

class QWidget;

namespace fw::ui {

// Shows the help page of a topic in a help window of its own, beside the
// editor (not modal). The window is reused while it is open; pParent owns it.
void ShowHelpWindow(QWidget* pParent, unsigned nTopic);

}  // namespace fw::ui

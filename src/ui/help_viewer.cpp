#include "ui/help_viewer.h"

#include <QAction>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "core/control_ids.h"

namespace fw::ui {

namespace {

// The help pages by topic. Every help request of the program asks for the
// main topic; an unknown topic shows the main page too.
QUrl TopicUrl(unsigned nTopic) {
    struct Topic {
        unsigned nTopic;
        const char* pszUrl;
    };
    static const Topic topics[] = {
        {kHelpContext, "qrc:/help/framewright_help.html"},
    };
    for (const Topic& topic : topics)
        if (topic.nTopic == nTopic) return QUrl(QString::fromUtf8(topic.pszUrl));
    return QUrl(QString::fromUtf8(topics[0].pszUrl));
}

QTextBrowser* CreateHelpWindow(QWidget* pParent) {
    auto* pWindow = new QTextBrowser(pParent);
    pWindow->setWindowFlag(Qt::Window);
    pWindow->setAttribute(Qt::WA_DeleteOnClose);
    // The help window never keeps the program running on its own.
    pWindow->setAttribute(Qt::WA_QuitOnClose, false);
    pWindow->setObjectName(QStringLiteral("HelpWindow"));
    pWindow->setWindowTitle(QStringLiteral("Framewright Help"));
    pWindow->setOpenExternalLinks(true);
    pWindow->resize(600, 640);
    // Escape and the desktop's close keys close it, as they close the
    // preview, wherever the focus is inside it.
    auto* pClose = new QAction(pWindow);
    QList<QKeySequence> keys = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(key)) keys.append(key);
    pClose->setShortcuts(keys);
    pClose->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(pClose, &QAction::triggered, pWindow, &QWidget::close);
    pWindow->addAction(pClose);
    return pWindow;
}

}  // namespace

void ShowHelpWindow(QWidget* pParent, unsigned nTopic) {
    static QPointer<QTextBrowser> pWindow;
    if (!pWindow) pWindow = CreateHelpWindow(pParent);
    pWindow->setSource(TopicUrl(nTopic));
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
}

}  // namespace fw::ui

#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

namespace fw::ui {

// The picture of the preview: the image scaled to fit, or a neutral
// placeholder that names the file and says why there is no image. Its
// accessible description says what it shows, for screen readers and tests.
class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* pParent = nullptr);

    void ShowImage(const QImage& image, const QString& strName);
    // strReason is "missing" or "cannot be read: " and why; empty while
    // decoding.
    void ShowPlaceholder(const QString& strName, const QString& strReason);
    // Nothing to play at all.
    void ShowNothing(const QString& strText);
    bool HasImage() const { return !m_image.isNull(); }

    QSize sizeHint() const override { return {480, 320}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void PaintPlaceholder(QPainter& painter);
    QRect FittedRect(QSize size) const;

    QImage m_image;
    QString m_strName;
    QString m_strReason;
};

}  // namespace fw::ui

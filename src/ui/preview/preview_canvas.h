#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

class QPainter;

namespace fw::ui {

// The picture of the preview: the image scaled to fit, or a neutral
// placeholder that names the file and says why there is no image. Its
// accessible description says what it shows, for screen readers and tests.
//
// The picture is fitted to the canvas (the default) or shown at a zoom, a
// number of device pixels for each of the picture's own pixels (1 is one to
// one), about a point of the picture kept at the canvas's centre. A picture
// larger than the canvas is panned by dragging it with the left button,
// never so far that the canvas shows the stage beside it where the picture
// could cover it. The image held may have been read smaller than the
// picture (to the zoom's need): it covers the same picture, and every
// position here is in the picture's own pixels.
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

    // The picture's own size, in its pixels (empty: the image's size). A
    // picture of another size keeps the zoom and the place of the centre
    // within it.
    void SetPictureSize(QSize size);
    QSize PictureSize() const;

    // The zoom steps go by a factor of the square root of two, through one
    // to one, from kMinZoom to kMaxZoom.
    static constexpr double kMinZoom = 1.0 / 64;
    static constexpr double kMaxZoom = 64.0;
    void Fit();
    void ActualPixels();
    // One step in or out, about the canvas's centre or about pAt (a point
    // of the canvas, which keeps the picture's point under it).
    void ZoomIn(const QPointF* pAt = nullptr);
    void ZoomOut(const QPointF* pAt = nullptr);
    bool IsFit() const { return m_bFit; }
    // Device pixels for each of the picture's pixels, as shown now.
    double Zoom() const;
    // "3840 x 2160, 100%", "3840 x 2160, fit (25%)"; the zoom alone without
    // a picture.
    QString ZoomText() const;
    // The point of the picture (its own pixels, from its top left) at the
    // canvas's point, or (-1, -1) off the picture.
    QPoint PicturePointAt(QPointF at) const;

    QSize sizeHint() const override { return {480, 320}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

Q_SIGNALS:
    // What is shown changed: the zoom, the pan, the picture or its size.
    void ViewChanged();
    // The point of the picture under the pointer may have changed (the
    // pointer moved, the view or the picture changed); (-1, -1): the
    // pointer is off the picture or off the canvas.
    void PointerMoved(QPoint picturePoint);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    void PaintPlaceholder(QPainter& painter);
    QRect FittedRect(QSize size) const;
    // Canvas pixels for each of the picture's pixels.
    double Scale() const;
    double FitScale() const;
    // Where the picture's top left corner lies on the canvas, on a device
    // pixel.
    QPointF PictureCorner() const;
    // Zooms to fZoom (device pixels a picture pixel) about the canvas point
    // at.
    void ZoomTo(double fZoom, QPointF at);
    // Keeps the centre where the picture covers as much of the canvas as it
    // can.
    void ClampCentre();
    // A picture of another size: the centre keeps its place within it.
    void PictureResized(QSize before);
    bool CanPan() const;
    void UpdateCursor();
    void Changed();
    void ReportPointer();

    QImage m_image;
    QString m_strName;
    QString m_strReason;
    QSize m_pictureSize;
    bool m_bFit = true;
    double m_fZoom = 1.0;  // while not fitted
    QPointF m_centre;      // the picture's point at the canvas's centre, while not fitted
    bool m_bDragging = false;
    QPointF m_dragFrom;
    QPointF m_centreFrom;
    int m_nWheel = 0;  // eighths of a degree not yet turned into steps
    bool m_bPointerIn = false;
    QPointF m_pointer;
    QPoint m_reported{-2, -2};
};

}  // namespace fw::ui

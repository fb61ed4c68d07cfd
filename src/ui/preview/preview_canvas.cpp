/*
 * Paints one picture, or a placeholder text, and lets the user zoom and pan it. The view is either
 * fitted to the canvas or given by a zoom and the picture's point at the canvas centre; painting,
 * pointer positions and panning all derive from these through Scale and PictureCorner. Positions
 * are counted in pixels of the picture's full size, which may be larger than the image held.
 * Setters and input handlers change this state, clamp the centre where it may have gone out of
 * range, then ask for a repaint and signal the new view.
 */
#include "ui/preview/preview_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace fw::ui {

namespace {
const QColor kStage(48, 48, 48);
const QColor kPlaceholder(128, 128, 128);
const QColor kPlaceholderText(240, 240, 240);
}  // namespace

PreviewCanvas::PreviewCanvas(QWidget* pParent) : QWidget(pParent) {
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Picture"));
    // Without tracking, moves would arrive only while a button is held, and the point under the
    // pointer could not be reported.
    setMouseTracking(true);
}

void PreviewCanvas::ShowImage(const QImage& image, const QString& strName) {
    // Taken before the image is replaced, because without a set picture size the image's own size
    // is the answer. An equal size leaves zoom and centre alone, so stepping through pictures of
    // one size keeps the view.
    const QSize before = PictureSize();
    m_image = image;
    m_strName = strName;
    m_strReason.clear();
    setAccessibleDescription(strName);
    if (PictureSize() != before)
        PictureResized(before);
    else
        Changed();
}

void PreviewCanvas::ShowPlaceholder(const QString& strName, const QString& strReason) {
    // With no picture size set, this makes the picture empty, so the next image starts centred.
    // With one set, the centre survives the placeholder.
    m_image = QImage();
    m_strName = strName;
    m_strReason = strReason;
    setAccessibleDescription(strReason.isEmpty() ? strName
                                                 : strName + QStringLiteral(": ") + strReason);
    Changed();
}

void PreviewCanvas::ShowNothing(const QString& strText) {
    m_image = QImage();
    m_strName.clear();
    m_strReason = strText;
    setAccessibleDescription(strText);
    Changed();
}

QRect PreviewCanvas::FittedRect(QSize size) const {
    // For 4:3 in a canvas of 800 x 500 this gives 666 x 500, placed at (67, 0).
    const QSize fitted = size.scaled(rect().size(), Qt::KeepAspectRatio);
    const QPoint corner((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    return {corner, fitted};
}

void PreviewCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kStage);
    if (m_image.isNull()) {
        PaintPlaceholder(painter);
        return;
    }
    // Canvas pixels for each of the image's pixels (it may have been read
    // smaller than the picture).
    const QSize picture = PictureSize();
    // A picture 8000 wide, read at 1000 and shown at scale 0.1, gets 0.8 canvas pixels for each
    // image pixel. The axes are worked out apart, since rounding while scaling down can make them
    // differ slightly.
    const double fScaleX = Scale() * picture.width() / m_image.width();
    const double fScaleY = Scale() * picture.height() / m_image.height();
    const QPointF corner = PictureCorner();
    const double fRatio = devicePixelRatioF();
    // The error is measured over the whole image: it may miss its exact size by at most one device
    // pixel on each axis.
    if (std::abs(fScaleX * fRatio - 1.0) * m_image.width() <= 1.0 &&
        std::abs(fScaleY * fRatio - 1.0) * m_image.height() <= 1.0) {
        // Read at the size it is shown (a fitted frame, or one to one):
        // copied pixel for pixel, the cheapest paint of a frame played.
        painter.drawImage(
            QRectF(corner, QSizeF(m_image.width() / fRatio, m_image.height() / fRatio)), m_image);
        return;
    }
    // Only the image's pixels the canvas shows are drawn, whole: a picture
    // zoomed far in would pass what the painter's coordinates hold.
    const auto span = [](double fFrom, double fTo, double fCorner, double fScale, int nSize) {
        // With the corner at -1000, a scale of 4 and a canvas 400 wide, the span is 250 to 350,
        // and the target below starts at -1000 + 250 * 4 = 0. Rounding outwards keeps pixels that
        // are partly visible at the edges.
        const int nFirst =
            std::clamp(static_cast<int>(std::floor((fFrom - fCorner) / fScale)), 0, nSize);
        const int nEnd =
            std::clamp(static_cast<int>(std::ceil((fTo - fCorner) / fScale)), nFirst, nSize);
        return std::pair{nFirst, nEnd};
    };
    const auto [nLeft, nRight] = span(0, width(), corner.x(), fScaleX, m_image.width());
    const auto [nTop, nBottom] = span(0, height(), corner.y(), fScaleY, m_image.height());
    if (nLeft == nRight || nTop == nBottom) return;
    const QRect source(nLeft, nTop, nRight - nLeft, nBottom - nTop);
    const QRectF target(corner.x() + nLeft * fScaleX, corner.y() + nTop * fScaleY,
                        source.width() * fScaleX, source.height() * fScaleY);
    // Images shown smaller than they are read are smoothed; enlarged, each
    // pixel shows as a block, as reviewers look at pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fScaleX * fRatio < 1.0);
    // Opaque: the decoder has composited transparent parts over its
    // checkerboard, laid in the image's own pixels.
    painter.drawImage(target, m_image, source);
}

// --- zoom and pan -------------------------------------------------------------

namespace {

// Zoom steps are whole powers of the square root of two: 2^(k / 2).
double StepOf(double fZoom) {
    // Zoom 1 is step 0, 2 is step 2 and 0.5 is step -2; a zoom between steps gives a fraction.
    return 2.0 * std::log2(fZoom);
}

QString PercentOf(double fZoom) {
    const double fPercent = fZoom * 100.0;
    // Whole percents from 10 on; below, one decimal ("6.3%").
    return (fPercent >= 10.0 ? QString::number(std::lround(fPercent))
                             : QString::number(fPercent, 'f', 1)) +
           QLatin1Char('%');
}

}  // namespace

QSize PreviewCanvas::PictureSize() const {
    return m_pictureSize.isEmpty() ? m_image.size() : m_pictureSize;
}

void PreviewCanvas::SetPictureSize(QSize size) {
    const QSize before = PictureSize();
    m_pictureSize = size.isEmpty() ? QSize() : size;
    if (PictureSize() != before) PictureResized(before);
}

void PreviewCanvas::PictureResized(QSize before) {
    const QSize after = PictureSize();
    // The point at the centre keeps its place within the picture.
    if (!before.isEmpty() && !after.isEmpty())
        m_centre = QPointF(m_centre.x() * after.width() / before.width(),
                           m_centre.y() * after.height() / before.height());
    else
        m_centre = QPointF(after.width() / 2.0, after.height() / 2.0);
    // The new size changes how far the centre may go, so it is clamped again even after being
    // scaled in proportion.
    ClampCentre();
    Changed();
}

double PreviewCanvas::FitScale() const {
    const QSize picture = PictureSize();
    // Keeps the division below away from zero, and gives callers a scale they can divide by.
    if (picture.isEmpty()) return 1.0;
    return std::min(double(width()) / picture.width(), double(height()) / picture.height());
}

double PreviewCanvas::Scale() const {
    // Scale is in canvas units, while m_fZoom counts device pixels per picture pixel: zoom 1 on a
    // display of ratio 2 is a scale of 0.5.
    return m_bFit ? FitScale() : m_fZoom / devicePixelRatioF();
}

double PreviewCanvas::Zoom() const {
    return Scale() * devicePixelRatioF();
}

QPointF PreviewCanvas::PictureCorner() const {
    const QSize picture = PictureSize();
    const QPointF centre =
        m_bFit ? QPointF(picture.width() / 2.0, picture.height() / 2.0) : m_centre;
    // A canvas 800 wide, centred on picture column 500 at scale 2, puts the corner at 400 - 1000 =
    // -600.
    const QPointF corner = QPointF(width() / 2.0, height() / 2.0) - centre * Scale();
    // On a device pixel, so that one to one is exact.
    const double fRatio = devicePixelRatioF();
    return QPointF(std::round(corner.x() * fRatio) / fRatio,
                   std::round(corner.y() * fRatio) / fRatio);
}

QPoint PreviewCanvas::PicturePointAt(QPointF at) const {
    const QSize picture = PictureSize();
    if (m_image.isNull() || picture.isEmpty()) return {-1, -1};
    const QPointF point = (at - PictureCorner()) / Scale();
    // Floor, not a plain cast: -0.3 must become -1 and count as outside, where a cast would give
    // column 0.
    const int nX = static_cast<int>(std::floor(point.x()));
    const int nY = static_cast<int>(std::floor(point.y()));
    if (nX < 0 || nY < 0 || nX >= picture.width() || nY >= picture.height()) return {-1, -1};
    return {nX, nY};
}

QString PreviewCanvas::ZoomText() const {
    const QString strZoom =
        m_bFit ? QStringLiteral("fit (%1)").arg(PercentOf(Zoom())) : PercentOf(Zoom());
    if (m_image.isNull()) return m_bFit ? QStringLiteral("fit") : strZoom;
    const QSize picture = PictureSize();
    return QStringLiteral("%1 x %2, ").arg(picture.width()).arg(picture.height()) + strZoom;
}

void PreviewCanvas::Fit() {
    if (m_bFit) return;
    m_bFit = true;
    // A fitted picture cannot be panned, so a drag under way ends here. m_centre may stay stale,
    // as ZoomTo starts from the picture's middle when leaving the fit.
    m_bDragging = false;
    Changed();
}

void PreviewCanvas::ActualPixels() {
    ZoomTo(1.0, QPointF(width() / 2.0, height() / 2.0));
}

void PreviewCanvas::ZoomIn(const QPointF* pAt) {
    // The next step above the zoom shown (a fitted zoom lies between two).
    const double fStep = std::floor(StepOf(Zoom()) + 1e-6) + 1.0;
    // From a fitted 0.6 the step is about -1.47, so the next one up is -1, a zoom of about 0.71.
    // The small tolerance stops a zoom already on a step, but rounded just below it, from being
    // "raised" to itself.
    ZoomTo(std::exp2(fStep / 2.0), pAt ? *pAt : QPointF(width() / 2.0, height() / 2.0));
}

void PreviewCanvas::ZoomOut(const QPointF* pAt) {
    // The mirror of ZoomIn: from 0.6, -1.47 rounds up to -1 and goes down to -2, a zoom of 0.5.
    const double fStep = std::ceil(StepOf(Zoom()) - 1e-6) - 1.0;
    ZoomTo(std::exp2(fStep / 2.0), pAt ? *pAt : QPointF(width() / 2.0, height() / 2.0));
}

void PreviewCanvas::ZoomTo(double fZoom, QPointF at) {
    fZoom = std::clamp(fZoom, kMinZoom, kMaxZoom);
    const QSize picture = PictureSize();
    const QPointF middle(width() / 2.0, height() / 2.0);
    // The picture's point under at, before and after.
    const QPointF point =
        m_bFit ? QPointF(picture.width() / 2.0, picture.height() / 2.0) + (at - middle) / FitScale()
               : m_centre + (at - middle) / Scale();
    // Reached at either zoom limit, for example. When fitted, an equal zoom still goes on, because
    // leaving the fit is itself a change.
    if (!m_bFit && fZoom == m_fZoom) return;
    m_bFit = false;
    m_fZoom = fZoom;
    // Scale now uses the new zoom, so point had to be found before it was set. At ratio 1, going
    // from zoom 1 to 2 with the pointer 100 right of the middle and the centre at 500, the point
    // is 600 and the new centre 600 - 50 = 550.
    m_centre = point - (at - middle) / Scale();
    ClampCentre();
    Changed();
}

void PreviewCanvas::ClampCentre() {
    const QSize picture = PictureSize();
    if (picture.isEmpty()) return;
    const double fScale = m_bFit ? FitScale() : m_fZoom / devicePixelRatioF();
    const auto clamp = [fScale](double fCentre, int nCanvas, int nPicture) {
        const double fHalf = nCanvas / 2.0 / fScale;  // half the canvas, in picture pixels
        // A picture narrower than the canvas stays in its middle.
        if (2.0 * fHalf >= nPicture) return nPicture / 2.0;
        // A canvas of 400 at scale 2 shows 200 picture pixels, so in a picture of 1000 the centre
        // stays within 100 and 900. The test above also ensures the lower bound is below the
        // upper, as std::clamp requires.
        return std::clamp(fCentre, fHalf, nPicture - fHalf);
    };
    m_centre = QPointF(clamp(m_centre.x(), width(), picture.width()),
                       clamp(m_centre.y(), height(), picture.height()));
}

bool PreviewCanvas::CanPan() const {
    if (m_bFit || m_image.isNull()) return false;
    const QSize picture = PictureSize();
    // One axis larger than the canvas is enough; ClampCentre holds the other in the middle.
    return picture.width() * Scale() > width() || picture.height() * Scale() > height();
}

void PreviewCanvas::UpdateCursor() {
    if (!CanPan())
        unsetCursor();
    else
        setCursor(m_bDragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

// The pointer is reported too, because a still pointer may now lie over another point of the
// picture.
void PreviewCanvas::Changed() {
    update();
    UpdateCursor();
    Q_EMIT ViewChanged();
    ReportPointer();
}

void PreviewCanvas::ReportPointer() {
    const QPoint point = m_bPointerIn ? PicturePointAt(m_pointer) : QPoint(-1, -1);
    // Said again for every new image: its values may differ at the same
    // point.
    m_reported = point;
    Q_EMIT PointerMoved(point);
}

void PreviewCanvas::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    ClampCentre();
    Changed();
}

void PreviewCanvas::wheelEvent(QWheelEvent* pEvent) {
    if (m_image.isNull()) {
        // Left unaccepted, the event can go on to the parent widget.
        pEvent->ignore();
        return;
    }
    // A wheel's notch is 120; a touchpad sends less at a time.
    m_nWheel += pEvent->angleDelta().y();
    const QPointF at = pEvent->position();
    // What is left below a notch is kept for the next event: 300 gives two steps and leaves 60.
    // The same pointer position anchors each step.
    for (; m_nWheel >= 120; m_nWheel -= 120) ZoomIn(&at);
    for (; m_nWheel <= -120; m_nWheel += 120) ZoomOut(&at);
    pEvent->accept();
}

void PreviewCanvas::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton || !CanPan()) {
        QWidget::mousePressEvent(pEvent);
        return;
    }
    m_bDragging = true;
    m_dragFrom = pEvent->position();
    // Moves are measured from the press, not from the previous move, so a pointer dragged past the
    // picture's edge must come back as far before the picture follows again.
    m_centreFrom = m_centre;
    UpdateCursor();
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* pEvent) {
    m_bPointerIn = true;
    m_pointer = pEvent->position();
    if (m_bDragging && !m_bFit) {
        // The centre moves against the pointer: 50 to the right at scale 2 shifts it 25 picture
        // pixels to the left.
        m_centre = m_centreFrom - (pEvent->position() - m_dragFrom) / Scale();
        ClampCentre();
        update();
        Q_EMIT ViewChanged();
    }
    // Reported only when it differs, since many small moves stay within one picture pixel when
    // zoomed in, and a drag tends to keep the same point under the pointer.
    const QPoint point = PicturePointAt(m_pointer);
    if (point != m_reported) {
        m_reported = point;
        Q_EMIT PointerMoved(point);
    }
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && m_bDragging) {
        m_bDragging = false;
        UpdateCursor();
        return;
    }
    QWidget::mouseReleaseEvent(pEvent);
}

void PreviewCanvas::leaveEvent(QEvent* pEvent) {
    QWidget::leaveEvent(pEvent);
    m_bPointerIn = false;
    // (-1, -1) stands for no point; a pointer that was already off the picture needs no second
    // signal.
    if (m_reported != QPoint(-1, -1)) {
        m_reported = QPoint(-1, -1);
        Q_EMIT PointerMoved(m_reported);
    }
}

void PreviewCanvas::PaintPlaceholder(QPainter& painter) {
    const QRect box = FittedRect(QSize(4, 3)).adjusted(8, 8, -8, -8);
    // Without a name, as after ShowNothing, the text stands alone on the stage colour, centred in
    // the whole box.
    if (!m_strName.isEmpty()) painter.fillRect(box, kPlaceholder);
    painter.setPen(kPlaceholderText);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The two rows sit around the box's centre: with a height of 16 and the centre at 200, the
    // name starts at 184 and the reason at 204.
    const QRect nameRow(box.left(), box.center().y() - metrics.height(), box.width(),
                        metrics.height());
    const QRect reasonRow = nameRow.translated(0, metrics.height() + 4);
    painter.setFont(bold);
    // Cut in the middle, a long name keeps both its start and its ending, such as a frame number
    // or extension.
    painter.drawText(nameRow, Qt::AlignCenter,
                     metrics.elidedText(m_strName, Qt::ElideMiddle, box.width() - 8));
    painter.setFont(font());
    painter.drawText(m_strName.isEmpty() ? box : reasonRow, Qt::AlignCenter,
                     metrics.elidedText(m_strReason, Qt::ElideRight, box.width() - 8));
}

}  // namespace fw::ui

// The button pictures and the icon as the program's resources hold them: their
// file format (read byte by byte), that Qt loads them at their size, and the
// four button looks.

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

#include <array>

namespace {

// One row stands for several files: the caption joined with each letter of szLetters in turn, so
// {"HELP", "UDF", 20} means HELPU.bmp, HELPD.bmp and HELPF.bmp. nSize is both width and height in
// pixels.
struct ButtonPictures {
    const char* szCaption;
    const char* szLetters;
    int nSize;
};

// Both the directory check and the data rows are built from this table, so a picture added to or
// dropped from the resources needs a change here. Ten rows of three letters and five of four make
// 50 files. Each row needs its 'U', since ButtonLooks compares the other looks with it.
const ButtonPictures kButtons[] = {
    {"FILE_NEW", "UDF", 20},
    {"FILE_OPEN", "UDF", 20},
    {"FILE_SAVE", "UDF", 20},
    {"FILE_SAVE_AS", "UDF", 20},
    {"FILE_MERGE", "UDF", 20},
    {"HELP", "UDF", 20},
    {"ABOUT", "UDF", 20},
    {"CLOSE", "UDF", 20},
    {"EDIT_ADD", "UDF", 30},
    {"EDIT_MOVE", "UDFX", 30},
    {"EDIT_DELETE", "UDFX", 30},
    {"EDIT_REPLACE", "UDFX", 30},
    {"EDIT_MULTIPLIER", "UDFX", 30},
    {"EDIT_COMMENT", "UDF", 30},
    {"EDIT_RESET", "UDFX", 30},
};

// The 16 colours of a 4-bit bitmap, in palette order.
const std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// These four are picked by index, so the palette's order must not change without them.
const QRgb kBlack = kPalette[0];
const QRgb kFace = kPalette[7];
const QRgb kGrey = kPalette[8];
const QRgb kWhite = kPalette[15];

QString BitmapPath(const QString& strName) {
    return ":/bitmaps/" + strName + ".bmp";
}

// A resource that cannot be opened gives an empty array, so callers check the size before they
// read at an offset.
QByteArray ReadResource(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The three readers give the same value on a host of either byte order and accept unaligned
// offsets. They do not check bounds: nAt plus the value's size must lie within the array.
quint16 U16(const QByteArray& bytes, int nAt) {
    return qFromLittleEndian<quint16>(bytes.constData() + nAt);
}
quint32 U32(const QByteArray& bytes, int nAt) {
    return qFromLittleEndian<quint32>(bytes.constData() + nAt);
}
// Signed, because a bitmap's height may be negative, meaning rows stored top down. Comparing it
// with a positive size therefore also demands bottom-up rows.
qint32 I32(const QByteArray& bytes, int nAt) {
    return qFromLittleEndian<qint32>(bytes.constData() + nAt);
}

// In RGB32 a pixel reads as an opaque QRgb, directly comparable with the qRgb() constants,
// whatever format the file loads in.
QImage LoadRgb(const QString& strPath) {
    return QImage(strPath).convertToFormat(QImage::Format_RGB32);
}

// Inset of the dotted focus frame from the button's outer edge.
int FocusInset(int nSize) {
    return nSize == 20 ? 3 : 4;
}

// True on the one-pixel outline of the inset square. At size 20 the outline runs from 3 to 16 on
// both axes, 52 pixels in all: (3, 10) is on it, (10, 10) is not. Without bInside, (3, 0) would
// count too, as the lines would run on to the button's edge.
bool OnFocusRing(int x, int y, int nSize) {
    const int nLow = FocusInset(nSize);
    const int nHigh = nSize - 1 - nLow;
    const bool bInside = x >= nLow && x <= nHigh && y >= nLow && y <= nHigh;
    return bInside && (x == nLow || x == nHigh || y == nLow || y == nHigh);
}

// Colours used inside the two-pixel edge.
QSet<QRgb> FaceColours(const QImage& image) {
    // The edge is left out so that its black and white do not pass for a symbol. At size 20 this
    // scans 2 to 17 on both axes.
    QSet<QRgb> colours;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x) colours.insert(image.pixel(x, y));
    return colours;
}

}  // namespace

// Qt Test runs each _data slot before the slot of the same name, then calls that slot once for
// every row.
class PicturesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void BitmapsAreExactlyTheTable();
    void BitmapFormat_data();
    void BitmapFormat();
    void ButtonLooks_data();
    void ButtonLooks();
    void IconHoldsBothSizes();
    void DesktopIcons_data();
    void DesktopIcons();
    void ScalableIconIsTheSmallOne();
};

void PicturesTest::BitmapsAreExactlyTheTable() {
    QStringList expected;
    for (const ButtonPictures& button : kButtons)
        for (const char* p = button.szLetters; *p; ++p)
            expected << QString("%1%2.bmp").arg(button.szCaption).arg(QChar(*p));
    // The whole listing is compared, so a stray file fails the test as well as a missing one. Both
    // lists are sorted the same way because table order is not directory order.
    QStringList actual = QDir(":/bitmaps").entryList(QDir::Files);
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
}

// Shared by both per-picture tests. The column names and types must match their QFETCH lines. The
// row name is the file's base name, such as EDIT_MOVEX, so a failure names its picture.
static void AddPictureRows() {
    QTest::addColumn<QString>("strCaption");
    QTest::addColumn<QChar>("cLetter");
    QTest::addColumn<int>("nSize");
    for (const ButtonPictures& button : kButtons)
        for (const char* p = button.szLetters; *p; ++p) {
            const QString strName = QString("%1%2").arg(button.szCaption).arg(QChar(*p));
            QTest::newRow(qPrintable(strName))
                << QString(button.szCaption) << QChar(*p) << button.nSize;
        }
}

void PicturesTest::BitmapFormat_data() {
    AddPictureRows();
}

// Reads the file and info headers as the bytes stand, then lets Qt load the
// picture and compares its colour table with the 16 standard colours.
void PicturesTest::BitmapFormat() {
    QFETCH(QString, strCaption);
    QFETCH(QChar, cLetter);
    QFETCH(int, nSize);
    const QString strPath = BitmapPath(strCaption + cLetter);
    const QByteArray bytes = ReadResource(strPath);
    // 118 is 14 + 40 + 64: file header, info header and colour table. Passing this keeps the fixed
    // offsets below within the array, and an unreadable resource stops here.
    QVERIFY2(bytes.size() >= 118, qPrintable(strPath));

    // Rows are padded to whole 32-bit words. 20 pixels take 80 bits, so 3 words or 12 bytes; 30
    // pixels take 120 bits, so 4 words or 16 bytes. The files must then be 358 and 598 bytes long.
    const int nRowBytes = (nSize * 4 + 31) / 32 * 4;
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(U32(bytes, 2), quint32(bytes.size()));
    QCOMPARE(U32(bytes, 10), quint32(14 + 40 + 16 * 4));  // pixels right after 16 colours
    QCOMPARE(U32(bytes, 14), quint32(40));
    QCOMPARE(I32(bytes, 18), nSize);
    QCOMPARE(I32(bytes, 22), nSize);
    QCOMPARE(U16(bytes, 26), quint16(1));
    QCOMPARE(U16(bytes, 28), quint16(4));
    QCOMPARE(U32(bytes, 30), quint32(0));  // BI_RGB
    const quint32 nColoursUsed = U32(bytes, 46);
    // Zero stands for the full table of the bit depth, which is also 16 here.
    QVERIFY(nColoursUsed == 0 || nColoursUsed == 16);
    QCOMPARE(bytes.size(), 118 + nRowBytes * nSize);

    const QImage image(strPath);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(nSize, nSize));
    QCOMPARE(image.colorCount(), 16);
    // The alpha bits are forced on because qRgb() sets them in kPalette; only the colour is being
    // compared.
    for (int i = 0; i < 16; ++i) QCOMPARE(image.color(i) | 0xff000000u, kPalette[i]);
}

void PicturesTest::ButtonLooks_data() {
    AddPictureRows();
}

// Raised and sunken edges, a symbol on the face, the focus frame as the only
// change from the normal picture, and a disabled symbol drawn in greys.
void PicturesTest::ButtonLooks() {
    QFETCH(QString, strCaption);
    QFETCH(QChar, cLetter);
    QFETCH(int, nSize);
    const QImage image = LoadRgb(BitmapPath(strCaption + cLetter));
    const QImage normal = LoadRgb(BitmapPath(strCaption + 'U'));
    QCOMPARE(image.size(), QSize(nSize, nSize));
    const int nLast = nSize - 1;
    const bool bSunken = cLetter == 'D';
    // A corner and a mid-edge pixel are sampled on each side. Raised means white at the top left
    // and black at the bottom right; 'D' swaps them, while 'F' and 'X' must look raised like 'U'.
    QCOMPARE(image.pixel(0, 0), bSunken ? kBlack : kWhite);
    QCOMPARE(image.pixel(nLast / 2, 0), bSunken ? kBlack : kWhite);
    QCOMPARE(image.pixel(nLast, nLast), bSunken ? kWhite : kBlack);
    QCOMPARE(image.pixel(nLast, nLast / 2), bSunken ? kWhite : kBlack);

    const QSet<QRgb> colours = FaceColours(image);
    QVERIFY2(colours.size() > 1, "the face shows no symbol");
    if (cLetter == 'F') {
        int nDots = 0;
        for (int y = 0; y < nSize; ++y)
            for (int x = 0; x < nSize; ++x) {
                if (OnFocusRing(x, y, nSize)) {
                    // Only pixels that the frame turned black count, not those already black in
                    // the normal picture. Off the ring, the two pictures must match exactly.
                    nDots += image.pixel(x, y) == kBlack && normal.pixel(x, y) != kBlack;
                    continue;
                }
                QCOMPARE(image.pixel(x, y), normal.pixel(x, y));
            }
        // A dotted line leaves gaps, so the full ring is not required: 20 of 52 pixels are enough
        // at size 20, and 30 of 84 at size 30.
        QVERIFY2(nDots >= nSize, "no dotted focus frame");
    } else if (cLetter == 'X') {
        QVERIFY2(colours.contains(kGrey), "the disabled symbol is not grey");
        // Black is refused here as well as the bright colours.
        QVERIFY2((colours - QSet<QRgb>{kFace, kGrey, kWhite}).isEmpty(),
                 "the disabled symbol has colours");
    } else if (cLetter == 'D') {
        QVERIFY(image != normal);
    }
}

// The icon file's directory and image headers, then Qt reading both images.
void PicturesTest::IconHoldsBothSizes() {
    const QString strPath = ":/icons/framewright.ico";
    const QByteArray bytes = ReadResource(strPath);
    QVERIFY(bytes.size() > 6);
    QCOMPARE(U16(bytes, 0), quint16(0));
    QCOMPARE(U16(bytes, 2), quint16(1));
    QCOMPARE(U16(bytes, 4), quint16(2));
    QSet<int> sizes;
    for (int i = 0; i < 2; ++i) {
        // The directory follows the 6-byte header in 16-byte entries, so the two start at 6 and
        // 22.
        const int nEntry = 6 + 16 * i;
        const int nWidth = quint8(bytes[nEntry]);
        QCOMPARE(int(quint8(bytes[nEntry + 1])), nWidth);
        QCOMPARE(int(quint8(bytes[nEntry + 2])), 16);  // colours
        const quint32 nLength = U32(bytes, nEntry + 8);
        const quint32 nOffset = U32(bytes, nEntry + 12);
        QVERIFY(nOffset + nLength <= quint32(bytes.size()));
        QCOMPARE(U32(bytes, nOffset), quint32(40));
        QCOMPARE(I32(bytes, nOffset + 4), nWidth);
        // An icon's info header counts the colour picture and the one-bit mask stacked together,
        // so a 16-pixel image states a height of 32.
        QCOMPARE(I32(bytes, nOffset + 8), 2 * nWidth);  // colour rows and mask rows
        QCOMPARE(U16(bytes, nOffset + 14), quint16(4));
        QCOMPARE(U32(bytes, nOffset + 16), quint32(0));
        const int nColourRow = (nWidth * 4 + 31) / 32 * 4;
        const int nMaskRow = (nWidth + 31) / 32 * 4;
        // For 16 pixels, rows of 8 colour and 4 mask bytes give 40 + 64 + 12 * 16 = 296; for 32
        // pixels, 16 and 4 give 744.
        QCOMPARE(nLength, quint32(40 + 16 * 4 + (nColourRow + nMaskRow) * nWidth));
        sizes.insert(nWidth);
    }
    // A set leaves the order of the images free, yet two of the same size would fail. The extra
    // parentheses keep the macro from splitting the braces at the comma.
    QCOMPARE(sizes, (QSet<int>{16, 32}));

    QImageReader reader(strPath);
    QCOMPARE(reader.imageCount(), 2);
    QSet<int> read;
    for (int i = 0; i < 2; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.height(), image.width());
        read.insert(image.width());
    }
    QCOMPARE(read, (QSet<int>{16, 32}));

    const QIcon icon(strPath);
    const QList<QSize> available = icon.availableSizes();
    QVERIFY(available.contains(QSize(16, 16)));
    QVERIFY(available.contains(QSize(32, 32)));
}

void PicturesTest::DesktopIcons_data() {
    QTest::addColumn<int>("nSize");
    for (int nSize : {16, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(nSize))) << nSize;
}

// The theme copies: the right size, and see-through around the film strip.
void PicturesTest::DesktopIcons() {
    QFETCH(int, nSize);
    const QImage image(QString(":/icons/framewright-%1.png").arg(nSize));
    // An image that fails to load has size 0 x 0, so the test ends here before it reads a pixel.
    QCOMPARE(image.size(), QSize(nSize, nSize));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(nSize / 2, nSize / 2)), 255);
}

// The scalable copy is the 16-pixel icon: its squares, drawn, are that
// picture's pixels, and it scales from 16 x 16.
void PicturesTest::ScalableIconIsTheSmallOne() {
    QFile file(QStringLiteral(":/icons/framewright.svg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QImage drawn(16, 16, QImage::Format_ARGB32);
    // Pixels that no square covers stay transparent and must be so in the PNG too.
    drawn.fill(Qt::transparent);
    QString viewBox;
    while (!svg.atEnd()) {
        // The loop also ends on malformed XML, which is why hasError() is checked after it.
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes at = svg.attributes();
        if (svg.name() == QLatin1String("svg")) viewBox = at.value("viewBox").toString();
        if (svg.name() != QLatin1String("rect")) continue;
        // A missing attribute reads as 0. QRect's bottom() and right() are the last row and column
        // inside, hence the <= below: y 3 with height 2 covers rows 3 and 4. Later squares
        // overwrite earlier ones, as SVG paints them.
        const QRect rect(at.value("x").toInt(), at.value("y").toInt(), at.value("width").toInt(),
                         at.value("height").toInt());
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                drawn.setPixel(x, y, QColor(at.value("fill").toString()).rgba());
    }
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
    QCOMPARE(viewBox, QStringLiteral("0 0 16 16"));
    // QImage's comparison includes the format, so the PNG is brought to that of the drawn picture.
    const QImage small =
        QImage(QStringLiteral(":/icons/framewright-16.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn, small);
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"

/*
 * Checks the bitmap type against the Windows BMP layout and against Qt's own image code. Some
 * tests save a TBitmap through SaveToFile, read the bytes back with the little-endian helpers U32
 * and U16, and compare header fields, palette and padded rows. Others paint controls into a
 * bitmap's canvas and compare the result with a grab of the screen. The rest reduce a picture to 8
 * bits and require the same palette, indices and BMP bytes that Qt produces. Files live in the
 * fixture's temporary folder, so each test starts with none.
 */
#include "UiTestSupport.h"

#include "ui/Bmp.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// QTemporaryDir removes its folder together with the fixture, and Path joins a plain UTF-8 name
// onto it, so a name such as "t.bmp" is overwritten on each loop pass.
struct BitmapsTest : UiFixture {
    QTemporaryDir dir;
    String Path(const char* name) const { return dir.filePath(String::fromUtf8(name)); }
};

// BMP header fields are little-endian, so the byte at `at` is the lowest. Example: bytes 36 00 00
// 00 read as 54, the pixel offset of a file without a palette.
quint32 U32(const QByteArray& b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16
         | quint32(uchar(b[at + 3])) << 24;
}

// Reads a two-byte little-endian field, used here for planes (offset 26) and bit count (offset
// 28).
quint16 U16(const QByteArray& b, int at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

// gtest's ASSERT macros cannot be used in a function that returns a value, so a failed open is
// only recorded, and the read that follows yields an empty array.
QByteArray ReadAll(const String& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

}  // namespace

TEST_F(BitmapsTest, TheWindowsBmpWriterLaysOutHeadersPaletteAndBottomUpPaddedRows)
{
    // rowBytes is width times bytes per pixel, rounded up to a multiple of 4. Examples: 24 bits at
    // width 5 gives 15 bytes, padded to 16; width 1 gives 3, padded to 4; 8 bits at width 5 gives
    // 5, padded to 8.
    struct Case {
        TPixelFormat format;
        int bits;
        int width;
        int rowBytes;
    } cases[] = {
        {pf24bit, 24, 1, 4}, {pf24bit, 24, 3, 12}, {pf24bit, 24, 5, 16},
        {pf32bit, 32, 3, 12}, {pf8bit, 8, 3, 4}, {pf8bit, 8, 5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, width " << c.width);
        TBitmap bmp;
        bmp.SetSize(c.width, 2);
        QImage image(c.width, 2, QImage::Format_RGB32);
        image.fill(QColor(10, 20, 30));                      // top row
        for (int x = 0; x < c.width; ++x)
            image.setPixel(x, 1, qRgb(200, 100, 50));       // bottom row
        bmp.SetImage(image);
        // Setting the format after the image converts the pixels just set, and the 8-bit cases go
        // through the palette reduction.
        bmp.SetPixelFormat(c.format);
        const String path = Path("t.bmp");
        bmp.SaveToFile(path);
        const QByteArray b = ReadAll(path);
        // An 8-bit file carries 256 palette entries of four bytes each (blue, green, red,
        // reserved) between the headers and the pixels.
        const int palette = c.bits == 8 ? 256 * 4 : 0;
        // The size is a 14-byte file header, a 40-byte info header, the palette and two padded
        // rows. Example: 24 bits at width 5 gives 14+40+0+2*16 = 86; 8 bits at width 3 gives
        // 14+40+1024+2*4 = 1086.
        ASSERT_EQ(b.size(), 14 + 40 + palette + 2 * c.rowBytes);
        EXPECT_EQ(b.left(2), QByteArray("BM"));
        EXPECT_EQ(U32(b, 2), quint32(b.size()));
        EXPECT_EQ(U32(b, 10), quint32(14 + 40 + palette));
        EXPECT_EQ(U32(b, 14), 40u);
        EXPECT_EQ(U32(b, 18), quint32(c.width));
        EXPECT_EQ(U32(b, 22), 2u);  // positive height: bottom-up
        EXPECT_EQ(U16(b, 26), 1);
        EXPECT_EQ(U16(b, 28), c.bits);
        EXPECT_EQ(U32(b, 30), 0u);  // no compression
        EXPECT_EQ(U32(b, 34), quint32(2 * c.rowBytes));
        const int first = 14 + 40 + palette;
        // Returns the colour at column x of file row `row`. For 8 bits the byte is a palette
        // index, looked up at 54 + index*4. Otherwise the pixel's bytes are stored blue, green,
        // red, with a fourth unused byte at 32 bits.
        auto pixel = [&](int row, int x) -> QColor {
            const int at = first + row * c.rowBytes;
            if (c.bits == 8) {
                const int index = uchar(b[at + x]);
                const int p = 14 + 40 + index * 4;
                return QColor(uchar(b[p + 2]), uchar(b[p + 1]), uchar(b[p]));
            }
            const int step = c.bits / 8;
            return QColor(uchar(b[at + x * step + 2]), uchar(b[at + x * step + 1]), uchar(b[at + x * step]));
        };
        // The file's first row is the image's bottom row.
        EXPECT_EQ(pixel(0, c.width - 1), QColor(200, 100, 50));
        EXPECT_EQ(pixel(1, 0), QColor(10, 20, 30));
        // Bytes past the last pixel of each row must be zero. Example: 24 bits at width 5 uses 15
        // of 16 bytes, so byte 15 of both rows is checked.
        const int used = c.width * c.bits / 8;
        for (int row = 0; row < 2; ++row)
            for (int pad = used; pad < c.rowBytes; ++pad)
                EXPECT_EQ(b[first + row * c.rowBytes + pad], '\0');
        // Qt's reader must agree on the row order, so its top-left pixel has the top row's colour.
        const QImage back(path);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(QColor(back.pixel(0, 0)), QColor(10, 20, 30));
    }
}

TEST_F(BitmapsTest, APanelPaintsIntoABitmapAsOnScreenAndKeepsItThroughEveryDepth)
{
    // The page lies on a form that was never shown, as the document does when it is printed.
    TForm* form = NewForm(900, 600);
    // The page's own pixels start at its top-left, so the bitmap below is sized to the page and
    // painted at 0,0.
    TPanel* page = Create<TPanel>(form, {.Left = 8, .Top = 8, .Width = 300, .Height = 200, .BevelOuter = bvNone,
                                         .Color = clWhite});
    Create<TLabel>(form, {.Parent = page, .Left = 20, .Top = 16, .Caption = u"ФАКТУРА"_qs, .Font = Arial(24, true)});
    Create<TLabel>(form, {.Parent = page, .Left = 20, .Top = 60, .Caption = u"........"_qs, .Font = Arial(13),
                          .Color = clSilver});
    Create<TBevel>(form, {.Parent = page, .Left = 10, .Top = 100, .Width = 280, .Height = 2, .Shape = bsBottomLine,
                          .Style = bsRaised});
    // An invisible child must leave no trace in the painted bitmap, which is checked by the white
    // pixel at its place.
    TLabel* hidden = Create<TLabel>(form, {.Parent = page, .Left = 150, .Top = 150, .Caption = u"███"_qs,
                                           .Visible = false, .Font = Arial(24)});
    ASSERT_FALSE(form->Visible());

    // The image's own size (42 by 35) does not limit its bitmap, which is resized to the page's
    // 300 by 200 before painting.
    TImage* target = Create<TImage>(form, {.Left = 0, .Top = 0, .Width = 42, .Height = 35, .Visible = false});
    TBitmap* bmp = target->Picture()->Bitmap();
    bmp->SetHeight(page->Height());
    bmp->SetWidth(page->Width());
    // PaintTo draws with the canvas locked, and the canvas is unlocked before the image is read.
    bmp->Canvas()->Lock();
    page->PaintTo(bmp->Canvas(), 0, 0);
    bmp->Canvas()->Unlock();
    const QImage painted = bmp->Image().convertToFormat(QImage::Format_RGB32);
    const QImage screen = Grab(page);
    ASSERT_EQ(painted.size(), screen.size());
    // Painting into the bitmap must match, pixel for pixel, a grab of the page as drawn on screen.
    EXPECT_EQ(painted, screen);
    // A point inside the silver-coloured label's area shows clSilver, which is 192,192,192.
    EXPECT_EQ(QColor(painted.pixel(21, 61)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(painted.pixel(hidden->Left() + 5, hidden->Top() + 10)), QColor(255, 255, 255));

    // The 8-bit picture becomes the reference: every later depth, and the file written at it, must
    // show exactly these pixels, so raising the depth again does not bring back colours lost in
    // the reduction.
    bmp->SetPixelFormat(pf8bit);
    const QImage reduced = bmp->Image().convertToFormat(QImage::Format_RGB32);
    for (auto [format, bits] : {std::pair{pf8bit, 8}, std::pair{pf24bit, 24}, std::pair{pf32bit, 32}}) {
        bmp->SetPixelFormat(format);
        const String path = Path("page.bmp");
        bmp->SaveToFile(path);
        // Offset 28 of the written file holds the bit count of the current depth.
        EXPECT_EQ(U16(ReadAll(path), 28), bits);
        const QImage back = QImage(path).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(back, reduced) << bits << " bits";
    }
}

TEST_F(BitmapsTest, SavingWhereNoFileCanBeMadeRaisesAFileError)
{
    TBitmap bmp;
    bmp.SetSize(4, 4);
    bmp.SetPixelFormat(pf24bit);
    // The folder does not exist inside the temporary directory, so no file can be created there.
    const String path = Path("missing-folder/InvFirm1_0000000042_.bmp");
    try {
        bmp.SaveToFile(path);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        // The error message must name the full path that failed.
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(BitmapsTest, PicturesLoadFromFilesAndImagesDrawThemCentredAndScaledToFit)
{
    // A blue picture twice as wide as the image control, with one green pixel at its bottom-left
    // corner.
    QImage logo(466, 97, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 255));
    logo.setPixel(0, 96, qRgb(0, 255, 0));
    const String path = Path("logo.bmp");
    ASSERT_TRUE(logo.save(path, "BMP"));
    TForm* form = NewForm();
    TImage* image = Create<TImage>(form, {.Left = 600, .Top = 16, .Width = 233, .Height = 97, .Center = true,
                                          .Proportional = true, .Transparent = true});
    image->Picture()->LoadFromFile(path);
    EXPECT_EQ(image->Picture()->Width(), 466);
    // Proportional scaling by 233/466 = 0.5 gives 233 by 48 (97 halves to 48.5, truncated).
    // Centring then places it (97-48)/2 = 24 below the top, so it spans rows 24 to 72.
    EXPECT_EQ(image->DestRect(), (TRect{0, 24, 233, 24 + 48}));
    const QImage shown = Grab(image);
    EXPECT_EQ(QColor(shown.pixel(116, 48)), QColor(0, 0, 255));
    // Outside the picture and its transparent colour (the bottom-left pixel) the form shows.
    EXPECT_NE(QColor(shown.pixel(116, 5)), QColor(0, 0, 255));
    // A missing file raises EFOpenError from LoadFromFile.
    EXPECT_THROW(image->Picture()->LoadFromFile(Path("none.bmp")), EFOpenError);
}

TEST_F(BitmapsTest, TheReductionTo256ColoursKeepsAreasOfOneColourClean)
{
    // A white page whose upper band holds far more than 256 colours, as a logo or smoothed text does:
    // the white below it must print white, not speckled.
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    // Red runs 0..255 across x, green runs 0..255 down y, and blue is (x+y)%256, so the band holds
    // far more colours than a palette can.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            page.setPixel(x, y, qRgb(x * 255 / 399, y * 255 / 99, (x + y) % 256));

    TBitmap bmp;
    bmp.SetImage(page);
    bmp.SetPixelFormat(pf8bit);
    const QImage reduced = bmp.Image().convertToFormat(QImage::Format_RGB32);
    // Counts every pixel of rows 100 to 299 that is not exactly white after the reduction.
    int stray = 0;
    for (int y = 100; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            stray += reduced.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(stray, 0) << "pixels of the white area changed by the reduction";
}

namespace {

// Pictures for the reduction to 256 colours: as many colours as a palette holds, one more, and
// far more (where the palette's places after the colour cube keep colours that appeared first).
QImage Picture(int colours)
{
    // Pixel i gets colour index k = i % colours, with red k & 0xFF, green (k >> 8) * 40 and blue
    // 7. Up to 256 only red varies, and k = 256 gives (0,40,7), so 257 colours is exactly one more
    // than 256. The 97 by 61 image has 5917 pixels, enough to use every index in each case.
    QImage image(97, 61, QImage::Format_RGB32);
    for (int i = 0; i < image.width() * image.height(); ++i) {
        const int k = i % colours;
        image.setPixel(i % image.width(), i / image.width(), qRgb(k & 0xFF, (k >> 8) * 40, 7));
    }
    return image;
}

QImage SmoothedText()
{
    // A white page with a silver band, antialiased text and an antialiased ellipse, whose edges
    // add many blended shades.
    QImage image(300, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(10, 40, 200, 20, QColor(192, 192, 192));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 160));
    p.setFont(QFont(u"Liberation Sans"_qs, 20, QFont::Bold));
    p.drawText(12, 30, u"ФАКТУРА № 0000000042"_qs);
    p.setPen(Qt::red);
    p.drawEllipse(220, 10, 60, 60);
    return image;
}

}  // namespace

// The 8-bit picture, and so the 8-bit file, is exactly what Qt's own reduction makes of the page:
// palette, indices and BMP bytes; the other depths and drawing show the same pixels.
TEST_F(BitmapsTest, TheReductionTo256ColoursIsQtsOwnToTheByte)
{
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    // The cases run from one colour, through the palette's size and one past it, to many colours,
    // plus a single pixel.
    const struct {
        const char* name;
        QImage image;
    } cases[] = {{"one colour", white},          {"200 colours", Picture(200)}, {"256 colours", Picture(256)},
                 {"257 colours", Picture(257)},  {"many colours", Picture(5000)}, {"smoothed text", SmoothedText()},
                 {"a 1x1 page", white.copy(0, 0, 1, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference is Qt's own conversion to 8 bits with the flags kColourReduction, and
        // everything below must match it.
        const QImage qt = c.image.convertToFormat(QImage::Format_Indexed8, kColourReduction);
        TBitmap bmp;
        bmp.SetImage(c.image);
        bmp.SetPixelFormat(pf8bit);
        const QImage& ours = bmp.Image();
        ASSERT_EQ(ours.format(), QImage::Format_Indexed8);
        EXPECT_EQ(ours.colorTable(), qt.colorTable());
        EXPECT_EQ(ours, qt);
        // Equal palettes and indices must also give equal bytes from EncodeBmp at 8 bits.
        EXPECT_EQ(EncodeBmp(ours, 8), EncodeBmp(qt, 8));
        const QImage qtFull = qt.convertToFormat(QImage::Format_RGB32);
        // DrawnImage must equal the reduced picture expanded to full colour.
        EXPECT_EQ(bmp.DrawnImage().convertToFormat(QImage::Format_RGB32), qtFull);
        bmp.SetPixelFormat(pf24bit);
        // Raising the depth afterwards keeps the reduced pixels, as RGB888 at 24 bits and as RGB32
        // at 32 bits.
        EXPECT_EQ(bmp.Image(), qt.convertToFormat(QImage::Format_RGB888));
        bmp.SetPixelFormat(pf32bit);
        EXPECT_EQ(bmp.Image(), qtFull);
        // Painting on the reduced picture starts from its pixels.
        bmp.SetPixelFormat(pf8bit);
        // An empty rectangle draws nothing, but using the canvas on the 8-bit picture must start
        // from its reduced pixels.
        bmp.Canvas()->FillRect(Rect(0, 0, 0, 0));
        EXPECT_EQ(bmp.Image().convertToFormat(QImage::Format_RGB32), qtFull);
    }
}

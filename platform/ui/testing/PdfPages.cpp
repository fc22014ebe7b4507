/*
 * Reads a PDF file as plain text. ReadObjects cuts the file into numbered objects, each a
 * dictionary with an optional raw stream. ReadPdfPages then walks each /Pages node's Kids to its
 * page objects, taking each page's size from its MediaBox, its picture names from its Resources
 * dictionary and its drawing from its Contents stream, inflated when Flate-compressed. Pictures
 * replays q, Q and cm to track the current transformation, and at each Do it decodes the named
 * image with Pixels and maps the unit square to find where the image lands. Dictionary values are
 * found with regular expressions through Value, not with a PDF parser.
 */
#include "PdfPages.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTransform>

#include <cctype>

namespace {

struct PdfObject {
    QByteArray dictionary;
    QByteArray stream;  // raw, as stored
};

QMap<int, PdfObject> ReadObjects(const QByteArray& pdf)
{
    QMap<int, PdfObject> objects;
    const QString text = QString::fromLatin1(pdf);  // one character per byte: offsets stay
    // An object header must start the file or a line, with generation 0 and a newline after obj;
    // capture 1 is the object number.
    static const QRegularExpression start(u"(?:^|\\n)(\\d+) 0 obj\\n"_qs);
    qsizetype at = 0;
    // Each search resumes at at, which after an object points at its endobj, so a header-like line
    // inside a stream already passed is not taken for a new object.
    for (QRegularExpressionMatch m = start.match(text, at); m.hasMatch(); m = start.match(text, at)) {
        const qsizetype body = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endobj", body);
        // With no endobj left the scan stops, and the objects read so far are returned.
        if (end < 0)
            break;
        PdfObject object;
        const qsizetype stream = pdf.indexOf(">>\nstream\n", body);
        // A stream only counts when its marker comes before this object's endobj; otherwise the
        // marker belongs to a later object.
        if (stream >= 0 && stream < end) {
            // The dictionary keeps its closing ">>", hence the + 2.
            object.dictionary = pdf.mid(body, stream + 2 - body);
            // The marker ">>\nstream\n" is ten bytes, so a marker at offset 500 puts the data at
            // 510.
            const qsizetype data = stream + 10;
            const qsizetype dataEnd = pdf.indexOf("\nendstream", data);
            if (dataEnd < 0)
                break;
            object.stream = pdf.mid(data, dataEnd - data);
            at = pdf.indexOf("endobj", dataEnd);
        } else {
            object.dictionary = pdf.mid(body, end - body);
            at = end;
        }
        // A number seen twice keeps the later object, since insert replaces.
        objects.insert(m.captured(1).toInt(), object);
    }
    return objects;
}

QByteArray Inflate(const QByteArray& data, qsizetype expected)
{
    // qUncompress reads a four-byte big-endian expected length before the zlib data; this builds
    // that prefix from expected, so 65536 gives the bytes 00 01 00 00.
    QByteArray prefixed(4, '\0');
    const quint32 size = quint32(expected);
    prefixed[0] = char(size >> 24);
    prefixed[1] = char(size >> 16);
    prefixed[2] = char(size >> 8);
    prefixed[3] = char(size);
    return qUncompress(prefixed + data);
}

QByteArray Value(const QByteArray& dictionary, const char* key)
{
    // Matches /Key followed by a name with its slash, a number, or an indirect reference such as
    // "12 0 R". A missing key gives an empty value, and the key is found anywhere in the text,
    // nested dictionaries included.
    const QRegularExpression re(u"/%1\\s+(/?[^\\s/>]+(?: 0 R)?)"_qs.arg(QString::fromLatin1(key)));
    return re.match(QString::fromLatin1(dictionary)).captured(1).toLatin1();
}

// The object number of a reference: "12 0 R" gives 12, and an empty value gives 0, whose lookup
// yields an empty object.
int Reference(const QByteArray& value) { return value.split(' ').value(0).toInt(); }

QByteArray Contents(const QMap<int, PdfObject>& objects, int number)
{
    const PdfObject& object = objects.value(number);
    return Value(object.dictionary, "Filter") == "/FlateDecode" ? Inflate(object.stream, 1 << 20) : object.stream;
}

QImage Pixels(const PdfObject& object, QByteArray& filter)
{
    const int width = Value(object.dictionary, "Width").toInt();
    const int height = Value(object.dictionary, "Height").toInt();
    // The filter name without its slash, handed back to the caller through filter.
    filter = Value(object.dictionary, "Filter").mid(1);
    if (filter == "DCTDecode")
        return QImage::fromData(object.stream, "JPEG");
    const bool gray = Value(object.dictionary, "ColorSpace") == "/DeviceGray";
    const QByteArray bytes = filter == "FlateDecode" ? Inflate(object.stream, qsizetype(width) * height * 3)
                                                     : object.stream;
    const int channels = gray ? 1 : 3;
    // Only eight bits a component are decoded, and too few bytes for width × height × channels
    // give a null image; a 4 × 2 gray image needs 8 bytes.
    if (Value(object.dictionary, "BitsPerComponent") != "8" || bytes.size() < qsizetype(width) * height * channels)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // Gray bytes go to all three channels and RGB bytes are taken in order, with no padding
    // between rows.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, p += channels)
            line[x] = gray ? qRgb(p[0], p[0], p[0]) : qRgb(p[0], p[1], p[2]);
    }
    return image;
}

// Follows the content stream's transformations to every picture it draws.
std::vector<PdfPicture> Pictures(const QMap<int, PdfObject>& objects, const QByteArray& content,
                                 const QByteArray& resources, double pageHeight)
{
    std::vector<PdfPicture> pictures;
    std::vector<QTransform> saved;
    QTransform ctm;
    std::vector<QByteArray> operands;
    // simplified() turns every run of whitespace into one space, so splitting on a space yields
    // the content's tokens.
    for (const QByteArray& token : content.simplified().split(' ')) {
        if (token.isEmpty())
            continue;
        const char c = token[0];
        // Names and numbers are operands; any other token is taken as an operator that consumes
        // them.
        if (c == '/' || c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
            operands.push_back(token);
            continue;
        }
        if (token == "q") {
            saved.push_back(ctm);
        } else if (token == "Q" && !saved.empty()) {
            ctm = saved.back();
            saved.pop_back();
        } else if (token == "cm" && operands.size() >= 6) {
            const auto n = [&](int i) { return operands[operands.size() - 6 + i].toDouble(); };
            // PDF's cm premultiplies: a later cm acts first on the image, inside the space the
            // earlier ones set up.
            ctm = QTransform(n(0), n(1), n(2), n(3), n(4), n(5)) * ctm;
        } else if (token == "Do" && !operands.empty()) {
            // The XObject name without its slash is looked up in the page's resources to get its
            // object number.
            const QByteArray name = operands.back().mid(1);
            const int number = Reference(Value(resources, name.constData()));
            PdfPicture picture;
            picture.image = Pixels(objects.value(number), picture.filter);
            picture.colourSpace = Value(objects.value(number).dictionary, "ColorSpace").mid(1);
            // An image fills the unit square of its space, so mapping that square through ctm
            // gives its extent: cm 100 0 0 50 20 30 gives x 20, y 30, 100 by 50.
            const QRectF square = ctm.mapRect(QRectF(0, 0, 1, 1));
            // PDF y grows upward from the bottom, so the top edge is the page height minus the
            // square's upper y; on an 842-point page the example's top is 842 − 80 = 762.
            picture.placed = QRectF(square.left(), pageHeight - square.bottom(), square.width(), square.height());
            pictures.push_back(picture);
        }
        // Every operator clears the operands, known or not, so stray values never reach a later cm
        // or Do.
        operands.clear();
    }
    return pictures;
}

}  // namespace

QRectF PdfPicture::placedAt(int dotsPerInch) const
{
    // At 300 dpi the scale is 300 / 72, so a picture 72 points wide spans 300 pixels.
    const double scale = dotsPerInch / 72.0;
    return QRectF(placed.left() * scale, placed.top() * scale, placed.width() * scale, placed.height() * scale);
}

std::vector<PdfPage> ReadPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pdf = file.readAll();
    // A file that does not start with the PDF header is refused before any parsing.
    if (!pdf.startsWith("%PDF-"))
        return {};
    const QMap<int, PdfObject> objects = ReadObjects(pdf);
    std::vector<PdfPage> pages;
    // Pages nodes are visited in object-number order, and within each node the pages follow the
    // order of Kids.
    for (const PdfObject& tree : objects) {
        if (Value(tree.dictionary, "Type") != "/Pages")
            continue;
        static const QRegularExpression kid(u"(\\d+) 0 R"_qs);
        // Kids is read from its key up to the first ']', so only the references in that array are
        // matched.
        const QString kids = QString::fromLatin1(tree.dictionary.mid(tree.dictionary.indexOf("/Kids")));
        const QString list = kids.left(kids.indexOf(u']'));
        for (auto it = kid.globalMatch(list); it.hasNext();) {
            const PdfObject& page = objects.value(it.next().captured(1).toInt());
            static const QRegularExpression box(u"/MediaBox \\[([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\]"_qs);
            const QRegularExpressionMatch m = box.match(QString::fromLatin1(page.dictionary));
            PdfPage result;
            // The size is the box's upper corner minus its lower one; without a MediaBox both
            // captures are empty and the size is 0 by 0.
            result.size = QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                                 m.captured(4).toDouble() - m.captured(2).toDouble());
            const QByteArray resources = objects.value(Reference(Value(page.dictionary, "Resources"))).dictionary;
            const QByteArray content = Contents(objects, Reference(Value(page.dictionary, "Contents")));
            // The page height is passed so Pictures can turn PDF's bottom-up y into a placement
            // measured from the top.
            result.pictures = Pictures(objects, content, resources, result.size.height());
            pages.push_back(result);
        }
    }
    return pages;
}

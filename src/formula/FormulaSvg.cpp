/*
 * Rewrites MathJax's SVG into a form that QSvgRenderer draws as intended, then paints it at a
 * given x-height. parse reads the XML once and copies elements into one main document. A stack of
 * Frame records carries the accumulated transform, the inherited presentation attributes and the
 * stroke state down the tree. Each nested <svg> with a usable viewport is lifted out into its own
 * Piece, which keeps its viewBox, placing transform and viewport. draw renders the main document
 * scaled so that 1000 viewBox units equal one em, then paints each piece clipped to its viewport
 * on top. The colour replaces currentColor just before drawing.
 */
#include "formula/FormulaSvg.h"

#include "formula/FormulaRequest.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <optional>

namespace {

// Presentation attributes a lifted piece must keep from the groups around it.
const char* const kInherited[] = {"fill",        "stroke",       "stroke-width",
                                  "font-family", "font-size",    "font-style",
                                  "font-weight", "fill-opacity", "stroke-opacity"};

// Splits on spaces, commas, tabs and line breaks; any token that is not a number empties the whole
// result. For example "0 -716 1200 900" gives four numbers, while "1-2" is one token that fails.
QList<qreal> parseNumbers(QStringView text) {
    QList<qreal> numbers;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u',' || text[i] == u'\t' ||
                                   text[i] == u'\n' || text[i] == u'\r')) {
            ++i;
        }
        qsizetype j = i;
        while (j < text.size() && text[j] != u' ' && text[j] != u',' && text[j] != u'\t' &&
               text[j] != u'\n' && text[j] != u'\r') {
            ++j;
        }
        if (j > i) {
            bool ok = false;
            const qreal value = text.mid(i, j - i).toDouble(&ok);
            if (!ok) {
                return {};
            }
            numbers.append(value);
        }
        i = j;
    }
    return numbers;
}

// An SVG transform list ("translate(1,2) scale(0.7)") as a QTransform (row-vector convention, so
// the rightmost item applies first).
QTransform parseTransform(QStringView text) {
    // Starts as identity; unknown transform names and names with the wrong argument count add
    // identity.
    QTransform result;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'(', i);
        if (open < 0) {
            break;
        }
        const qsizetype close = text.indexOf(u')', open);
        if (close < 0) {
            break;
        }
        const QStringView name = text.mid(i, open - i).trimmed();
        const QList<qreal> n = parseNumbers(text.mid(open + 1, close - open - 1));
        QTransform item;
        if (name == u"translate" && !n.isEmpty()) {
            item.translate(n[0], n.size() > 1 ? n[1] : 0);
        } else if (name == u"scale" && !n.isEmpty()) {
            // One number scales both axes, and a translate with one number moves along x only.
            item.scale(n[0], n.size() > 1 ? n[1] : n[0]);
        } else if (name == u"matrix" && n.size() == 6) {
            item = QTransform(n[0], n[1], n[2], n[3], n[4], n[5]);
        } else if (name == u"rotate" && !n.isEmpty()) {
            // Rotation about a point: move the point to the origin, rotate, then move it back.
            if (n.size() == 3) {
                item.translate(n[1], n[2]);
                item.rotate(n[0]);
                item.translate(-n[1], -n[2]);
            } else {
                item.rotate(n[0]);
            }
        } else if (name == u"skewX" && !n.isEmpty()) {
            item.shear(std::tan(qDegreesToRadians(n[0])), 0);
        } else if (name == u"skewY" && !n.isEmpty()) {
            item.shear(0, std::tan(qDegreesToRadians(n[0])));
        }
        // Each new item is multiplied on the left, so it applies before the items written to its
        // left. "translate(1,2) scale(0.7)" becomes scale × translate.
        result = item * result;
        i = close + 1;
        // Skips the separators between items.
        while (i < text.size() && (text[i] == u' ' || text[i] == u',')) {
            ++i;
        }
    }
    return result;
}

QRectF parseViewBox(QStringView text) {
    const QList<qreal> n = parseNumbers(text);
    // Needs exactly four numbers with positive width and height; otherwise it returns a null rect,
    // which is not valid.
    if (n.size() != 4 || n[2] <= 0 || n[3] <= 0) {
        return {};
    }
    return QRectF(n[0], n[1], n[2], n[3]);
}

QString numberText(qreal value) {
    // Ten significant digits in the shortest of fixed or exponent form.
    return QString::number(value, 'g', 10);
}

void writeAttributes(QXmlStreamWriter& writer, const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    }
}

// Where an element's content goes while parsing.
enum class Target : quint8 { Document, PieceRoot, Piece };

struct Frame {
    Target target;
    QTransform transform;            // from this element's coordinates to the formula's
    QXmlStreamAttributes inherited;  // presentation attributes in effect, as MathJax wrote them
    bool strokeOff = false;          // whether the output says stroke="none" here
};

QString inheritedValue(const QXmlStreamAttributes& inherited, QLatin1String name) {
    return inherited.value(name).toString();
}

// Replaces an existing attribute by removing its first match and appending the new value at the
// end.
void setAttribute(QXmlStreamAttributes& attributes, QLatin1String name, const QString& value) {
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes[i].qualifiedName() == name) {
            attributes.remove(i);
            break;
        }
    }
    attributes.append(name, value);
}

// The attributes to write for an element, adjusted for QSvgRenderer:
// - MathJax turns strokes off with stroke-width="0", which Qt draws as a one-pixel cosmetic pen
//   that makes every glyph bold; say stroke="none" instead (and bring the stroke back where a
//   descendant sets a width of its own).
// - Table rules and frames get their width and fill from MathJax's style sheet, which is not part
//   of the SVG; write them out.
QXmlStreamAttributes adjustedAttributes(QStringView name, const QXmlStreamAttributes& attributes,
                                        const Frame& parent, Frame& frame) {
    QXmlStreamAttributes result = attributes;
    const bool tableRule =
        (name == u"line" && attributes.hasAttribute(QLatin1String("data-line"))) ||
        (name == u"rect" && attributes.hasAttribute(QLatin1String("data-frame")));
    if (tableRule) {
        bool ok = false;
        const qreal thickness = attributes.value(QLatin1String("stroke-thickness")).toDouble(&ok);
        setAttribute(result, QLatin1String("fill"), QStringLiteral("none"));
        setAttribute(result, QLatin1String("stroke-width"),
                     numberText(ok && thickness > 0 ? thickness * 1000 : 70));
        const QStringView classes = attributes.value(QLatin1String("class"));
        if (classes.contains(u"mjx-dashed") &&
            !attributes.hasAttribute(QLatin1String("stroke-dasharray"))) {
            setAttribute(result, QLatin1String("stroke-dasharray"), QStringLiteral("140"));
        } else if (classes.contains(u"mjx-dotted")) {
            // Round caps on zero-length dashes spaced 140 apart draw as dots.
            setAttribute(result, QLatin1String("stroke-linecap"), QStringLiteral("round"));
            if (!attributes.hasAttribute(QLatin1String("stroke-dasharray"))) {
                setAttribute(result, QLatin1String("stroke-dasharray"), QStringLiteral("0,140"));
            }
        }
    }
    // Values this element sets, including the table-rule ones just written, join the inherited set
    // that its descendants copy.
    for (const char* inheritedName : kInherited) {
        const QLatin1String key(inheritedName);
        if (result.hasAttribute(key)) {
            setAttribute(frame.inherited, key, result.value(key).toString());
        }
    }
    const QString width = inheritedValue(frame.inherited, QLatin1String("stroke-width"));
    bool numeric = false;
    const qreal widthValue = width.toDouble(&numeric);
    // Off only when the effective stroke-width parses as exactly 0; an absent width leaves the
    // stroke on.
    frame.strokeOff = width.isEmpty() ? false : numeric && widthValue == 0;
    const bool ownStroke = attributes.hasAttribute(QLatin1String("stroke"));
    // stroke is written only when the element names one itself or the on/off state differs from
    // its parent's. For example, a group with stroke-width="0" under a stroked parent gets
    // stroke="none", and a child that sets width 1 again gets the inherited stroke back, or "none"
    // if there is none.
    if (ownStroke || frame.strokeOff != parent.strokeOff) {
        const QString stroke = inheritedValue(frame.inherited, QLatin1String("stroke"));
        setAttribute(result, QLatin1String("stroke"),
                     frame.strokeOff ? QStringLiteral("none")
                                     : (stroke.isEmpty() ? QStringLiteral("none") : stroke));
    }
    return result;
}

QByteArray withColor(const QByteArray& svg, const QByteArray& colorName) {
    QByteArray result = svg;
    // Plain byte replacement of every occurrence, wherever it appears in the text.
    result.replace("currentColor", colorName);
    return result;
}

// The rectangle a viewBox is drawn into inside a viewport (preserveAspectRatio xMidYMid meet).
QRectF fitViewBox(const QRectF& viewBox, const QRectF& viewport) {
    const qreal scale =
        std::min(viewport.width() / viewBox.width(), viewport.height() / viewBox.height());
    QSizeF size(viewBox.width() * scale, viewBox.height() * scale);
    return QRectF(viewport.center().x() - size.width() / 2,
                  viewport.center().y() - size.height() / 2, size.width(), size.height());
}

}  // namespace

FormulaSvg FormulaSvg::parse(const QByteArray& svg) {
    FormulaSvg result;
    QXmlStreamReader reader(svg);
    QXmlStreamWriter document(&result.m_document);
    QByteArray pieceBytes;
    std::optional<QXmlStreamWriter> pieceWriter;
    Piece current;
    QList<Frame> stack;

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            // The first element must be the root <svg> with a valid viewBox; otherwise the result
            // is an empty FormulaSvg.
            if (stack.isEmpty()) {
                // The outer <svg>: keep only its viewBox (its width and height are in ex).
                if (name != QLatin1String("svg")) {
                    return {};
                }
                result.m_viewBox = parseViewBox(attributes.value(QLatin1String("viewBox")));
                if (!result.m_viewBox.isValid()) {
                    return {};
                }
                document.writeStartElement(name);
                document.writeAttribute(QStringLiteral("xmlns"),
                                        QStringLiteral("http://www.w3.org/2000/svg"));
                // The ex-based width and height are replaced by the unitless viewBox size.
                document.writeAttribute(QStringLiteral("width"),
                                        numberText(result.m_viewBox.width()));
                document.writeAttribute(QStringLiteral("height"),
                                        numberText(result.m_viewBox.height()));
                document.writeAttribute(QStringLiteral("viewBox"),
                                        attributes.value(QLatin1String("viewBox")).toString());
                // The root frame has no inherited attributes, so presentation attributes on the
                // outer <svg> are not carried down.
                stack.append({Target::Document, QTransform(), {}});
                continue;
            }

            const Frame& parent = stack.last();
            // Children of document content stay in the document; children of a piece root or a
            // piece go into the piece.
            Frame frame{parent.target == Target::Document ? Target::Document : Target::Piece,
                        parent.transform, parent.inherited, parent.strokeOff};
            const QStringView transformText = attributes.value(QLatin1String("transform"));
            if (!transformText.isEmpty()) {
                // The element's own transform applies before its parent's, which maps into formula
                // coordinates.
                frame.transform = parseTransform(transformText) * parent.transform;
            }
            const QXmlStreamAttributes adjusted =
                adjustedAttributes(name, attributes, parent, frame);

            // Only a nested <svg> in the main document flow is lifted; one inside a piece is
            // copied as an ordinary element.
            if (name == QLatin1String("svg") && parent.target == Target::Document) {
                const QRectF viewport(attributes.value(QLatin1String("x")).toDouble(),
                                      attributes.value(QLatin1String("y")).toDouble(),
                                      attributes.value(QLatin1String("width")).toDouble(),
                                      attributes.value(QLatin1String("height")).toDouble());
                const QRectF viewBox = parseViewBox(attributes.value(QLatin1String("viewBox")));
                if (viewport.width() > 0 && viewport.height() > 0 && viewBox.isValid()) {
                    // The piece is placed by its parent's transform, and its viewport is in the
                    // parent's coordinates.
                    current = Piece{{}, parent.transform, viewport, viewBox};
                    pieceBytes.clear();
                    // A new writer for each piece, writing into the reused pieceBytes buffer.
                    pieceWriter.emplace(&pieceBytes);
                    QXmlStreamWriter& piece = *pieceWriter;
                    piece.writeStartElement(QStringLiteral("svg"));
                    piece.writeAttribute(QStringLiteral("xmlns"),
                                         QStringLiteral("http://www.w3.org/2000/svg"));
                    piece.writeAttribute(QStringLiteral("viewBox"),
                                         attributes.value(QLatin1String("viewBox")).toString());
                    piece.writeStartElement(QStringLiteral("g"));
                    // The wrapper group carries every inherited presentation attribute, so the
                    // lifted content keeps the look it had in place; the stroke is made explicit.
                    QXmlStreamAttributes groupAttributes = frame.inherited;
                    const QString stroke = inheritedValue(frame.inherited, QLatin1String("stroke"));
                    setAttribute(
                        groupAttributes, QLatin1String("stroke"),
                        frame.strokeOff || stroke.isEmpty() ? QStringLiteral("none") : stroke);
                    piece.writeAttributes(groupAttributes);
                    // PieceRoot marks the frame whose end element closes the piece.
                    frame.target = Target::PieceRoot;
                    stack.append(frame);
                    continue;
                }
                // Without a usable viewport there is nothing to clip: keep the content in place.
                document.writeStartElement(QStringLiteral("g"));
                document.writeAttribute(
                    QStringLiteral("transform"),
                    QStringLiteral("translate(%1,%2)")
                        .arg(numberText(viewport.x()), numberText(viewport.y())));
                stack.append(frame);
                continue;
            }

            // A Piece frame exists only below a PieceRoot, so pieceWriter is engaged whenever the
            // target is a piece.
            QXmlStreamWriter& writer = frame.target == Target::Document ? document : *pieceWriter;
            writer.writeStartElement(name);
            writeAttributes(writer, adjusted);
            stack.append(frame);
        } else if (token == QXmlStreamReader::EndElement) {
            // An end element with no open element means the XML is broken.
            if (stack.isEmpty()) {
                return {};
            }
            const Frame frame = stack.takeLast();
            // Closing a piece ends its wrapper group and svg, then stores the finished bytes.
            if (frame.target == Target::PieceRoot) {
                pieceWriter->writeEndElement();  // g
                pieceWriter->writeEndElement();  // svg
                pieceWriter.reset();
                current.svg = pieceBytes;
                result.m_pieces.append(current);
            } else {
                (frame.target == Target::Document ? document : *pieceWriter).writeEndElement();
            }
        } else if (token == QXmlStreamReader::Characters && !stack.isEmpty()) {
            // Text before the root element opens is dropped; text inside it goes to the same
            // writer as its element.
            const Target target = stack.last().target;
            (target == Target::Document ? document : *pieceWriter)
                .writeCharacters(reader.text().toString());
        }
    }
    // Malformed XML or elements left open discard everything parsed, including any pieces.
    if (reader.hasError() || !stack.isEmpty()) {
        return {};
    }
    return result;
}

FormulaImage FormulaSvg::render(qreal xHeight, const QColor& color, qreal devicePixelRatio) const {
    return draw(xHeight, color, devicePixelRatio, true);
}

FormulaImage FormulaSvg::renderWithoutPieces(qreal xHeight, const QColor& color,
                                             qreal devicePixelRatio) const {
    return draw(xHeight, color, devicePixelRatio, false);
}

FormulaImage FormulaSvg::draw(qreal xHeight, const QColor& color, qreal devicePixelRatio,
                              bool withPieces) const {
    if (!isValid()) {
        return FormulaImage::failure(QStringLiteral("Not a formula picture"));
    }
    // A non-positive ratio is treated as 1.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // 1000 viewBox units make one em of xHeight / kXHeightPerEm pixels. For xHeight 7 the scale is
    // about 0.01584 px per unit, so a viewBox 2000 wide is about 31.7 px.
    const qreal scale = xHeight / FormulaRequest::kXHeightPerEm / 1000.0;
    FormulaImage result;
    result.size = QSizeF(m_viewBox.width() * scale, m_viewBox.height() * scale);
    // The viewBox's y = 0 is the baseline: a top of -716 puts the baseline about 11.34 px down at
    // that scale.
    result.baseline = -m_viewBox.top() * scale;

    // The 0.01 tolerance stops rounding noise from adding a pixel (31.005 stays 31), and each side
    // is at least 1 pixel.
    const QSize pixels(std::max(1, int(std::ceil(result.size.width() * dpr - 0.01))),
                       std::max(1, int(std::ceil(result.size.height() * dpr - 0.01))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // QImage is null when the size cannot be allocated.
    if (image.isNull()) {
        return FormulaImage::failure(QStringLiteral("The formula is too large to draw"));
    }
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);

    // HexRgb drops the alpha; a translucent colour is applied through the painter's opacity
    // instead.
    const QByteArray colorName = color.name(QColor::HexRgb).toLatin1();
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    if (color.alpha() < 255) {
        painter.setOpacity(color.alphaF());
    }
    QSvgRenderer renderer(withColor(m_document, colorName));
    if (!renderer.isValid()) {
        return FormulaImage::failure(QStringLiteral("Cannot draw the formula"));
    }
    // Drawn into the logical rectangle; the image's device pixel ratio maps it to device pixels.
    renderer.render(&painter, QRectF(QPointF(0, 0), result.size));

    if (withPieces) {
        // Maps formula viewBox coordinates to logical image pixels: shift the viewBox origin to 0,
        // then scale.
        const QTransform toImage = QTransform::fromTranslate(-m_viewBox.left(), -m_viewBox.top()) *
                                   QTransform::fromScale(scale, scale);
        for (const Piece& piece : m_pieces) {
            QSvgRenderer pieceRenderer(withColor(piece.svg, colorName));
            if (!pieceRenderer.isValid()) {
                // A piece that does not parse is skipped, and the rest still draw.
                continue;
            }
            painter.save();
            // First the piece's parent transform into formula coordinates, then into the image.
            painter.setTransform(piece.transform * toImage);
            // Set after the transform, so the clip rect is taken in the piece's parent
            // coordinates, like its viewport.
            painter.setClipRect(piece.viewport);
            // Places the piece's viewBox inside its viewport, centred and scaled to fit.
            pieceRenderer.render(&painter, fitViewBox(piece.viewBox, piece.viewport));
            painter.restore();
        }
    }
    // Ends painting before the image is moved into the result.
    painter.end();
    result.image = std::move(image);
    return result;
}

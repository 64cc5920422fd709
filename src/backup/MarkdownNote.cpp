/*
 * Turns the bytes of one Markdown file into a MarkdownNote with a title, body, tags, dates and,
 * for our own export, id, parents and children. parse decodes strict UTF-8 and normalises Windows
 * line ends. It first tries the exact header our exporter writes, and if that fails it reads
 * optional YAML-like front matter and an optional "# " heading. From what remains it rewrites
 * aliased [[...|...]] links and collects inline #tags. All scanning is done line by line through
 * lineAt, on views into the decoded text.
 */
#include "backup/MarkdownNote.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Strict UTF-8 (any invalid sequence is a failure), without a leading byte order mark.
std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    // A leading UTF-8 byte order mark is dropped so that it does not become part of the first
    // line.
    if (view.startsWith("\xEF\xBB\xBF")) {
        view = view.sliced(3);
    }
    // The decoder is stateless and decodes the whole view at once, so hasError reports any invalid
    // sequence anywhere in the file.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(view);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// A line of the text and where the next one starts.
struct Line {
    QStringView text;
    qsizetype next;
};

Line lineAt(QStringView text, qsizetype from) {
    const qsizetype end = text.indexOf(u'\n', from);
    // For the last line, with no newline, next is text.size(); callers stop on reaching that
    // value.
    if (end < 0) {
        return {text.sliced(from), text.size()};
    }
    return {text.sliced(from, end - from), end + 1};
}

bool isIdText(QStringView id) {
    if (id.isEmpty() || id.size() > 64) {
        return false;
    }
    for (QChar c : id) {
        // Allows 1 to 64 characters, each an ASCII letter or digit, '_' or '-'.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-') {
            return false;
        }
    }
    return true;
}

// Our own export's header; none when the text does not follow it exactly.
std::optional<MarkdownNote> readOwnFormat(const QString& text) {
    const Line title = lineAt(text, 0);
    // A title line with nothing after it cannot hold the id line, so the text is not in our
    // format.
    if (!title.text.startsWith(u"# ") || title.next >= text.size()) {
        return std::nullopt;
    }
    const Line id = lineAt(text, title.next);
    if (!id.text.startsWith(u"* id: ") || !isIdText(id.text.sliced(6))) {
        return std::nullopt;
    }
    MarkdownNote note;
    note.ownFormat = true;
    note.title = title.text.sliced(2).toString();
    note.id = id.text.sliced(6).toString();
    qsizetype at = id.next;
    // The optional lists, in their order, each at most once.
    const std::pair<QStringView, QStringList MarkdownNote::*> lists[] = {
        {u"* tags: ", &MarkdownNote::tags},
        {u"* parents: ", &MarkdownNote::parents},
        {u"* children: ", &MarkdownNote::children},
    };
    // The list index only moves forward. If "* parents:" comes first, tags is passed over for
    // good. A later "* tags:" line then finds no matching prefix and the text is treated as not
    // ours.
    int nextList = 0;
    for (;;) {
        if (at >= text.size()) {
            return std::nullopt;  // no empty line before the body
        }
        const Line line = lineAt(text, at);
        at = line.next;
        // The first empty line ends the header. The body is everything after it, with no trimming.
        if (line.text.isEmpty()) {
            break;
        }
        bool known = false;
        while (nextList < 3 && !known) {
            const auto& [prefix, member] = lists[nextList++];
            if (line.text.startsWith(prefix)) {
                const std::optional<QStringList> names =
                    MarkdownNote::nameList(line.text.sliced(prefix.size()));
                if (!names) {
                    return std::nullopt;
                }
                note.*member = *names;
                known = true;
            }
        }
        if (!known) {
            return std::nullopt;
        }
    }
    note.body = text.sliced(std::min(at, text.size()));
    return note;
}

QString unquoted(QString value) {
    value = value.trimmed();
    // Strips one pair of matching quotes, so "'a'" becomes "a". Mixed quotes such as "\"a'" are
    // kept as they are.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        value = value.sliced(1, value.size() - 2).trimmed();
    }
    return value;
}

// Tag names of a front matter value: "[a, b]", "a, b" or "a b", each without quotes or "#".
QStringList tagValues(QString value) {
    value = value.trimmed();
    if (value.startsWith(u'[') && value.endsWith(u']')) {
        value = value.sliced(1, value.size() - 2);
    }
    static const QRegularExpression commas(QStringLiteral("\\s*,\\s*"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A comma anywhere switches to comma splitting, so names may then contain spaces. For example
    // "[a, 'b c']" gives "a" and "b c", while "#x #y" gives "x" and "y".
    const QStringList parts = value.contains(u',') ? value.split(commas) : value.split(blanks);
    QStringList names;
    for (QString part : parts) {
        part = unquoted(part);
        if (part.startsWith(u'#')) {
            part = part.sliced(1);
        }
        if (!part.isEmpty()) {
            names.append(part);
        }
    }
    return names;
}

std::optional<QDateTime> dateValue(const QString& value) {
    const QString text = unquoted(value);
    // Formats are tried in order: full ISO, then the two spaced forms, then a plain ISO date taken
    // at the start of that day.
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) {
        for (const QString& format :
             {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
            time = QDateTime::fromString(text, format);
            if (time.isValid()) {
                break;
            }
        }
    }
    if (!time.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid()) {
            time = date.startOfDay();
        }
    }
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

// Reads the front matter at the start of `text` into `note`; returns where the rest starts
// (0 when there is none).
qsizetype frontMatter(const QString& text, MarkdownNote& note) {
    Line first = lineAt(text, 0);
    // Front matter must open on the very first line. Anything else leaves the whole text to the
    // caller.
    if (first.text.trimmed() != u"---") {
        return 0;
    }
    QList<QStringView> lines;
    qsizetype at = first.next;
    bool closed = false;
    while (at < text.size()) {
        const Line line = lineAt(text, at);
        at = line.next;
        const QStringView trimmed = line.text.trimmed();
        if (trimmed == u"---" || trimmed == u"...") {
            closed = true;
            break;
        }
        lines.append(line.text);
    }
    // An unclosed block is not front matter. It returns 0 so the opening "---" and everything
    // after it stay in the body.
    if (!closed) {
        return 0;
    }
    QString listKey;  // the key whose "- item" lines follow
    for (QStringView line : lines) {
        const QStringView trimmed = line.trimmed();
        // A "- item" line adds to the tags only while the last key seen was tags or tag. Items
        // under any other key are ignored.
        if (trimmed.startsWith(u"- ") || trimmed == u"-") {
            if (listKey == QLatin1String("tags")) {
                note.tags += tagValues(trimmed.sliced(1).toString());
            }
            continue;
        }
        // Indented continuation lines and blank lines neither add anything nor end the current
        // list.
        if (line.isEmpty() || line.front().isSpace()) {
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        // A line without a key, or one starting with ':', ends any list in progress.
        if (colon <= 0) {
            listKey.clear();
            continue;
        }
        const QString key = line.first(colon).trimmed().toString().toLower();
        const QString value = line.sliced(colon + 1).trimmed().toString();
        listKey = (key == QLatin1String("tag")) ? QStringLiteral("tags") : key;
        if (listKey == QLatin1String("tags")) {
            note.tags += tagValues(value);
        } else if (key == QLatin1String("created") || key == QLatin1String("date")) {
            // The first created or date key wins, and so does the first updated or modified key.
            // An unreadable value sets nothing, so a later key of the same kind can still supply
            // the date.
            if (!note.created) {
                note.created = dateValue(value);
            }
        } else if (key == QLatin1String("updated") || key == QLatin1String("modified")) {
            if (!note.updated) {
                note.updated = dateValue(value);
            }
        }
    }
    return at;
}

bool isTagCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'/' || c.isMark();
}

QString withoutTrailingWhitespace(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    text.truncate(end);
    return text;
}

QString baseName(const QString& path) {
    QString name = path.section(u'/', -1);
    // Only a ".md" ending is removed from the file name.
    if (name.endsWith(QLatin1String(".md"), Qt::CaseInsensitive)) {
        name.chop(3);
    }
    return name;
}

void addTags(QStringList& tags, const QStringList& names) {
    for (const QString& name : names) {
        const QString trimmed = name.trimmed();
        // Names are trimmed, and empty names and repeats are skipped, so the order of first
        // appearance is kept.
        if (!trimmed.isEmpty() && !tags.contains(trimmed)) {
            tags.append(trimmed);
        }
    }
}

}  // namespace

std::optional<QStringList> MarkdownNote::nameList(QStringView text) {
    // Expects the exporter's form "[[a]], [[b]]", which gives "a" and "b". Anything not wrapped in
    // [[ ]] is rejected.
    if (!text.startsWith(u"[[") || !text.endsWith(u"]]")) {
        return std::nullopt;
    }
    const QStringView inner = text.sliced(2, text.size() - 4);
    QStringList names;
    for (QStringView name : inner.split(u"]], [[")) {
        names.append(name.toString());
    }
    return names;
}

QStringList MarkdownNote::inlineTags(QStringView text) {
    QStringList tags;
    bool fenced = false;
    qsizetype at = 0;
    while (at < text.size()) {
        const Line line = lineAt(text, at);
        at = line.next;
        const QStringView trimmed = line.text.trimmed();
        // A line starting with ``` or ~~~ opens or closes a fence, and nothing inside a fence is
        // read for tags.
        if (trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~")) {
            fenced = !fenced;
            continue;
        }
        if (fenced) {
            continue;
        }
        bool inCode = false;
        const QStringView s = line.text;
        for (qsizetype i = 0; i < s.size(); ++i) {
            // Backticks toggle an inline code span for the rest of the line only; the state resets
            // on each line.
            if (s[i] == u'`') {
                inCode = !inCode;
                continue;
            }
            // A tag must start a line or follow whitespace, so "a#b" and URL fragments are passed
            // over.
            if (inCode || s[i] != u'#' || (i > 0 && !s[i - 1].isSpace())) {
                continue;
            }
            qsizetype end = i + 1;
            bool digitsOnly = true;
            while (end < s.size() && isTagCharacter(s[end])) {
                digitsOnly = digitsOnly && s[end].isDigit();
                ++end;
            }
            QStringView word = s.sliced(i + 1, end - i - 1);
            // Trailing slashes are dropped and numbers alone are ignored. For example "#garden/
            // #42 #x1" gives "garden" and "x1".
            while (word.endsWith(u'/')) {
                word.chop(1);
            }
            if (!word.isEmpty() && !digitsOnly) {
                addTags(tags, {word.toString()});
            }
            // Continues the scan after the tag's characters.
            i = end - 1;
        }
    }
    return tags;
}

QString MarkdownNote::withoutAliases(const QString& text, int* count) {
    // Matches "[[Target|shown]]" on one line; the target may not contain ']', '|' or a newline,
    // and each match becomes "[[Target]]" with the target trimmed.
    static const QRegularExpression alias(QStringLiteral("\\[\\[([^\\]|\\n]+)\\|[^\\]\\n]*\\]\\]"));
    int n = 0;
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = alias.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).sliced(last, match.capturedStart() - last);
        out += QStringLiteral("[[") + match.captured(1).trimmed() + QStringLiteral("]]");
        last = match.capturedEnd();
        ++n;
    }
    if (count) {
        *count = n;
    }
    // With no alias the text is returned unchanged, without the copy built up in out.
    if (n == 0) {
        return text;
    }
    out += QStringView(text).sliced(last);
    return out;
}

std::optional<MarkdownNote> MarkdownNote::parse(const QByteArray& bytes, const QString& path) {
    std::optional<QString> decoded = decodeUtf8(bytes);
    if (!decoded) {
        return std::nullopt;
    }
    QString text = std::move(*decoded);
    // Files written on Windows: the line end of the first line tells.
    const qsizetype firstEnd = text.indexOf(u'\n');
    // Only the first line end is checked. If it is "\r\n", every "\r\n" in the file is replaced; a
    // lone '\r' is left alone.
    if (firstEnd > 0 && text.at(firstEnd - 1) == u'\r') {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // The exporter's header is tried before front matter. A text that matches it keeps its body
    // exactly, with no alias rewriting, no trailing-whitespace trimming and no inline tags.
    if (std::optional<MarkdownNote> own = readOwnFormat(text)) {
        return own;
    }

    MarkdownNote note;
    qsizetype at = frontMatter(text, note);
    // Blank lines before the first line of text.
    auto skipBlankLines = [&text](qsizetype from) {
        while (from < text.size()) {
            const Line line = lineAt(text, from);
            if (!line.text.trimmed().isEmpty()) {
                break;
            }
            from = line.next;
        }
        return from;
    };
    at = skipBlankLines(at);
    const Line first = lineAt(text, at);
    // A "# " heading with text becomes the title and is removed from the body. Otherwise the title
    // is the file's base name, and any heading stays in the body.
    if (first.text.startsWith(u"# ") && !first.text.sliced(2).trimmed().isEmpty()) {
        note.title = first.text.sliced(2).trimmed().toString();
        at = skipBlankLines(first.next);
    } else {
        note.title = baseName(path);
    }
    note.body = withoutTrailingWhitespace(
        withoutAliases(text.sliced(std::min(at, text.size())), &note.aliasesRewritten));
    QStringList tags;
    addTags(tags, note.tags);
    // Front matter tags come first, then inline tags in the order they occur, with each name kept
    // once.
    addTags(tags, inlineTags(note.body));
    note.tags = tags;
    return note;
}

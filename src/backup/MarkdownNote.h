#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One Markdown file read as a card. Two forms are told apart:
//
// - the files of our own Markdown export: "# " and the title, "* id: " and the id, then
//   optionally "* tags: ", "* parents: " and "* children: " lines listing names in double
//   square brackets, an empty line, and the body exactly as the card had it;
// - any other Markdown: optional front matter between "---" lines (its "tags", "created" and
//   "updated" are read, the rest is dropped), a title from a first "# " heading or else the file
//   name, tags from the front matter and from "#tag" words in the text (outside code), and the
//   rest as the body, with "[[Title|shown text]]" links written as "[[Title]]".
//
// Both accept a UTF-8 byte order mark and CR LF line ends (which become line feeds).
struct MarkdownNote {
    bool ownFormat = false;
    QString id;  // our own format's id; empty otherwise
    QString title;
    QString body;
    QStringList tags;
    QStringList parents;   // titles
    QStringList children;  // titles
    std::optional<QDateTime> created;
    std::optional<QDateTime> updated;
    int aliasesRewritten = 0;

    // Parses the bytes of the file at `path` (a relative path: its name gives the title when the
    // text has none). None when the bytes are not UTF-8.
    static std::optional<MarkdownNote> parse(const QByteArray& bytes, const QString& path);

    // "[[a]], [[b]]" as a, b; none when the text is not in that form.
    static std::optional<QStringList> nameList(QStringView text);
    // The "#tag" words of a text: a "#" at the start or after a blank, then letters, digits,
    // "_", "-" or "/", not digits alone; words inside code (fenced blocks and `spans`) are not
    // tags. In order, each once.
    static QStringList inlineTags(QStringView text);
    // The text with every "[[Title|shown text]]" written as "[[Title]]", and how many there were.
    static QString withoutAliases(const QString& text, int* count);
};

#include "theme/AppFonts.h"

#include "theme/ThemeService.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace AppFonts {

bool load() {
    static const char* const files[] = {
        ":/fonts/Nunito-Regular.ttf",
        ":/fonts/Nunito-Medium.ttf",
        ":/fonts/Nunito-Bold.ttf",
    };
    bool ok = true;
    for (const char* file : files) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0) {
            qWarning("Could not load the font %s", file);
            ok = false;
        }
    }
    // Nunito has no Chinese glyphs: name the CJK fonts to try for them, before the system's
    // own fallback list.
    QFont::insertSubstitutions(
        ThemeService::kFontFamily,
        {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
         QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei")});
    QFont font = QGuiApplication::font();
    font.setFamily(ThemeService::kFontFamily);
    QGuiApplication::setFont(font);
    return ok;
}

}  // namespace AppFonts

#pragma once

#include <QList>
#include <QString>

class PreferenceStore;

// Readers and writers of the per-device settings the interface uses: interface language, theme
// mode and how much of a card a tile shows. Each reader applies its default to a missing value
// and to any value outside the allowed options. The overloads without a store use the one in
// the service registry.
namespace DisplaySettings {

inline constexpr const char* kLanguageKey = "language";
inline constexpr const char* kThemeModeKey = "user_theme_mode";
inline constexpr const char* kCardDisplayLinesKey = "card_display_lines";
inline constexpr const char* kCardTitleLinesKey = "card_title_lines";
inline constexpr const char* kHideDuplicatedCardChildrenKey = "hide_duplicated_card_children";

// The language setting's options, as stored.
inline const QString kLanguageSystem = QStringLiteral("System");
inline const QString kLanguageChinese = QStringLiteral("中文");
inline const QString kLanguageEnglish = QStringLiteral("English");
// The setting a stored text stands for: "System" for anything but the three options.
QString normalizedLanguage(const QString& stored);

// The options the settings offer, in the order shown.
const QList<int>& displayCardLineOptions();  // 1, 2, 3, 5, 8, 12, 25, 50, 9999
const QList<int>& cardTitleLineOptions();    // 1, 2, 3, 4, 5, 8, 12, 25, 9999
inline constexpr int kDefaultDisplayCardLines = 1;
inline constexpr int kDefaultCardTitleLines = 2;

// "System", "中文" or "English"; any other stored text reads as "System".
QString getStoredLanguage(const PreferenceStore& store);
QString getStoredLanguage();
void saveLanguage(PreferenceStore& store, const QString& language);
void saveLanguage(const QString& language);

int getStoredDisplayCardLines(const PreferenceStore& store);
int getStoredDisplayCardLines();
void saveDisplayCardLine(PreferenceStore& store, int lines);
void saveDisplayCardLine(int lines);

int getStoredCardTitleLines(const PreferenceStore& store);
int getStoredCardTitleLines();
void saveCardTitleLines(PreferenceStore& store, int lines);
void saveCardTitleLines(int lines);

bool getHideDuplicatedCardChildren(const PreferenceStore& store);
bool getHideDuplicatedCardChildren();
void saveHideDuplicatedCardChildren(PreferenceStore& store, bool hide);
void saveHideDuplicatedCardChildren(bool hide);

// Stores the mode's text ("system", "light" or "dark"); reading it back is
// ThemeService::userThemeMode.
void saveThemeMode(PreferenceStore& store, const QString& modeText);
void saveThemeMode(const QString& modeText);

}  // namespace DisplaySettings

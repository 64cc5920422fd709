#pragma once

#include <QSizeF>

class PreferenceStore;

// Per-device settings kept in the preference store that belong to no screen of their own.
class LocalConfigService {
public:
    static constexpr const char* kWindowWidthKey = "window_size_width";
    static constexpr const char* kWindowHeightKey = "window_size_height";
    static constexpr const char* kChildrenWithReferencesKey =
        "list_card_children_with_references_key";
    static constexpr double kDefaultWidth = 400;
    static constexpr double kDefaultHeight = 800;
    // The smallest window the screens still work in.
    static constexpr double kMinimumSide = 200;

    explicit LocalConfigService(PreferenceStore& store) : m_store(store) {}

    // The remembered window size (400 by 800 when missing or unreadable); prints it. With the
    // room the screen has (`available`, when valid), a side outside kMinimumSide and that room
    // counts as missing, and the default side is cut to the room.
    QSizeF readWindowSize(const QSizeF& available = QSizeF()) const;
    void writeWindowSize(const QSizeF& size);

    bool readListChildrenWithReferences() const;
    void writeListChildrenWithReferences(bool value);

private:
    PreferenceStore& m_store;
};

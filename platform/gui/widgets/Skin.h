#pragma once
// Skins: a skin file is a Qt style sheet; applying it styles a window and its
// children. A missing or unreadable file is no error: the window keeps its look.
#include <QString>

class QWidget;

namespace platform {

class Skin {
public:
    bool load(const QString& path); // false when the file could not be read
    void apply(QWidget* window) const;
    QString styleSheet() const { return m_sheet; }

private:
    QString m_sheet;
};

} // namespace platform

#pragma once
// Persons, units and project rows for the settings windows' tests, on a
// program folder of the test's own with the shared connection opened on it.
#include "ShellFixture.h"
#include "db/Recordset.h"

#include <QUuid>

namespace settingstest {

inline QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A person with a display number (null when not given) and, when a state is
// given, a project row with that state and a project name.
inline QString addPerson(db::Connection& conn, const QString& name, const QVariant& number,
                         const QString& state = QString(), bool projectName = true)
{
    const QString key = newKey();
    conn.Execute(QStringLiteral("insert into A01 (A00, A0101, A0104, A0136, A0137, A0199) values (?, ?, '1', '01', '2024', ?)"),
                 {key, name, number});
    if (!state.isEmpty())
        conn.Execute(QStringLiteral("insert into P01 (A00, P0109, P0123, P0110) values (?, ?, ?, '11')"),
                     {key, projectName ? QVariant(name + QStringLiteral("的项目")) : QVariant(), state});
    return key;
}

inline QString addUnit(db::Connection& conn, const QString& name, int number, const QString& state = QString())
{
    const QString key = newKey();
    conn.Execute(QStringLiteral("insert into B01 (A00, B0101, B0124, B0199) values (?, ?, '2024', ?)"),
                 {key, name, number});
    if (!state.isEmpty())
        conn.Execute(QStringLiteral("insert into P01 (A00, P0109, P0123, P0110) values (?, ?, ?, '11')"),
                     {key, name + QStringLiteral("的项目"), state});
    return key;
}

inline QString iconName(ui::Icon icon)
{
    switch (icon) {
    case ui::Icon::Critical: return QStringLiteral("Critical");
    case ui::Icon::Question: return QStringLiteral("Question");
    case ui::Icon::Exclamation: return QStringLiteral("Exclamation");
    case ui::Icon::Information: return QStringLiteral("Information");
    case ui::Icon::None: break;
    }
    return QStringLiteral("None");
}

// The message boxes shown, as "title|text|icon" lines.
inline QStringList shownMessages(const ui::ScriptedUiServices& services)
{
    QStringList lines;
    for (const ui::LoggedCall& call : services.messageBoxes())
        lines << call.title + QLatin1Char('|') + call.text + QLatin1Char('|')
                     + iconName(call.icon);
    return lines;
}

} // namespace settingstest

#pragma once
// What the export wizard asks of the database: which persons and units are
// eligible for the chosen kinds in a year, the checks of the ticked records,
// and the proposed package file name.
#include "core/Domain.h"
#include "core/exchange/ExchangePackage.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace corv::exchange {

// The ticked kinds as text: "00" for all four, otherwise the codes of the
// ticked kinds in ascending order, e.g. "('01','03')"; empty when none.
QString kindText(const Kinds& kinds);

// Queries of the eligible persons and units for a kind text; each takes the
// year as its one parameter. Columns: the display list columns of the person
// (unit) column table and A00; ordered by the display order.
QString eligiblePersonsSql(const QString& kindText);
QString eligibleUnitsSql(const QString& kindText);

// Names of the records among keys whose project has no name (a record
// without a project row counts), each trimmed (an empty name gives one blank).
QStringList personsWithoutProject(db::Connection& conn, const QStringList& keys);
QStringList unitsWithoutProject(db::Connection& conn, const QStringList& keys);

// A package carries only keys of the minted shape (a receiving installation
// refuses any other): the words that name the ticked records left out for a
// key of another shape.
QString unfitKeyNotice(ListKind kind, const QStringList& names);

// Empty when the persons may go into one package (one bureau-level unit
// among them, or the installation's own unit is exemptCode); else the
// refusal text with one line per unit.
QString bureauUnitConsistency(db::Connection& conn, const QStringList& keys, const QString& exemptCode);

// Empty when the installation holds exactly one own-unit row; else the refusal.
QString checkBureauInfo(db::Connection& conn);

// The proposed package path for the ticked kinds: the documents folder (or
// fallbackFolder when that does not exist), the base name of the kinds and
// the date as "yyMMdd", with ".arj".
QString suggestFileName(const Kinds& kinds, const QDate& today, const QString& documentsFolder,
                        const QString& fallbackFolder);

// The default of the setting that names the own-unit code exempt from the
// one-unit rule.
inline const QString kMultiUnitDeptCodeSetting = QStringLiteral("Exchange/MultiUnitDeptCode");
inline const QString kMultiUnitDeptCodeDefault = QStringLiteral("003034");

}  // namespace corv::exchange

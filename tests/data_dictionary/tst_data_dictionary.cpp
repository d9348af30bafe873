// The seed database's information sets, field dictionary, set catalogue and
// stage lists, and the editor layouts they must agree with.
#include "CheckRuleGrammar.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A missing file and one that isn't valid JSON both end as an empty object. Nothing is reported
// here; initTestCase notices through the empty arrays it then gets.
QJsonObject readJson(const QString& name)
{
    QFile f(QStringLiteral(CORV_DATA_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// One dictionary row, every cell as the dictionary loader reads it.
struct Entry {
    // fieldLength stays a text because it is compared as one, with "4" for years and with the
    // declared column size.
    QString desc, fieldType, fieldLength, codeTable, style, check, explain;
    int order = 0;
    // This default and the one below stand when the cell is null. Converting a null would give 0
    // and false instead, which would turn each unset field into a required one.
    int width = 2000;
    bool mayBeEmpty = true;
};

// The kinds whose rule is applied even to an empty box; optionalTextBoxesAcceptTheEmptyText uses
// this set to pass over the others.
const QSet<QString> kTextKinds{QStringLiteral("text"), QStringLiteral("multiline")};

} // namespace

// initTestCase loads the layouts, the dictionary, the catalogue and the stage lists once, and the
// tests then compare these members with each other and with the schema seen through m_conn. None
// of the tests writes to the database, so they don't depend on each other's order, but they all
// need the loading to have succeeded.
class tst_DataDictionary : public QObject {
    Q_OBJECT

private:
    // Declared before m_conn so that the connection is destroyed first and the directory with its
    // database file afterwards.
    QTemporaryDir m_dir;
    db::Connection m_conn;
    QJsonArray m_editors;
    QJsonArray m_sets;
    QHash<QString, Entry> m_dict;          // "table_column"
    // For a key that may be absent, ask contains first: operator[] on a non-const hash adds an
    // empty row, which later loops over the catalogue would meet as a set.
    QHash<QString, QVariantMap> m_catalogue; // set code -> S_InfoTable row
    QHash<QString, QVariantMap> m_stages;    // "01".."07" -> TS_SetCustomize row

    // Reads a whole result into maps from column name to value. The map keys are case-sensitive,
    // unlike SQL names, so callers must spell a column as the recordset reports it, for instance
    // IsNUll. An empty result gives an empty list.
    QList<QVariantMap> rows(const QString& sql)
    {
        db::Recordset rs;
        rs.Open(sql, m_conn);
        QList<QVariantMap> out;
        while (!rs.Eof()) {
            QVariantMap row;
            for (int i = 0; i < rs.fieldCount(); ++i)
                row.insert(rs.Fields(i).Name(), rs.value(i));
            out << row;
            rs.MoveNext();
        }
        return out;
    }

    // Returns null for a field without an entry, so callers test the pointer before using it. The
    // pointer leads into m_dict and holds as long as nothing is inserted there, which is the case
    // once initTestCase is done.
    const Entry* entry(const QString& table, const QString& column) const
    {
        auto it = m_dict.constFind(table + QLatin1Char('_') + column);
        return it == m_dict.constEnd() ? nullptr : &*it;
    }

    // Every field of every layout with the table it edits.
    struct LayoutField {
        // The editor code and the table are kept apart because an editor can edit the table of
        // another set; dictionary entries are found by table, messages name the editor.
        QString editor, table;
        QJsonObject field;
    };
    // Flattens the editors into one list in layout order. A column edited in two editors appears
    // twice, once with each editor's kind and filter, so that each control is tested on its own.
    QList<LayoutField> layoutFields() const
    {
        QList<LayoutField> out;
        for (const QJsonValue& ev : m_editors) {
            const QJsonObject ed = ev.toObject();
            for (const QJsonValue& fv : ed[QLatin1String("fields")].toArray())
                out.append({ed[QLatin1String("code")].toString(), ed[QLatin1String("table")].toString(), fv.toObject()});
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        m_editors = readJson(QStringLiteral("layouts.json"))[QLatin1String("editors")].toArray();
        m_sets = readJson(QStringLiteral("infosets.json"))[QLatin1String("sets")].toArray();
        // Tested before the database is touched, so a missing or broken layout file is named as
        // such. When initTestCase fails, Qt Test runs none of the tests, which could otherwise
        // loop over empty lists and pass.
        QVERIFY2(!m_editors.isEmpty(), "layouts.json is missing or holds no editors");
        QVERIFY2(!m_sets.isEmpty(), "infosets.json is missing or holds no sets");

        // Work on a copy: the pristine seed stays untouched.
        QVERIFY(m_dir.isValid());
        const QString copy = m_dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        QVERIFY2(QFile::copy(QStringLiteral(CORV_SEED_DB), copy), CORV_SEED_DB);
        m_conn.Open(copy);

        for (const QVariantMap& r : rows(QStringLiteral("SELECT * FROM s_infoitem"))) {
            Entry e;
            e.desc = r.value(QStringLiteral("ItemDesc")).toString();
            e.fieldType = r.value(QStringLiteral("FieldType")).toString();
            // A null length becomes "0", which then fails the tests that demand a positive length
            // instead of passing unnoticed as an empty text.
            e.fieldLength = r.value(QStringLiteral("FieldLength")).isNull() ? QStringLiteral("0")
                                                                            : r.value(QStringLiteral("FieldLength")).toString();
            e.codeTable = r.value(QStringLiteral("CodeTable")).toString();
            e.style = r.value(QStringLiteral("style")).toString();
            e.check = r.value(QStringLiteral("Check")).toString();
            e.explain = r.value(QStringLiteral("FldExplain")).toString();
            e.order = r.value(QStringLiteral("FldOrder")).toInt();
            if (!r.value(QStringLiteral("FldWidth")).isNull())
                e.width = r.value(QStringLiteral("FldWidth")).toInt();
            // Only a stored value can make a field required; a null keeps the default of an
            // optional one.
            if (!r.value(QStringLiteral("IsNUll")).isNull())
                e.mayBeEmpty = r.value(QStringLiteral("IsNUll")).toBool();
            const QString key = r.value(QStringLiteral("tblname")).toString() + QLatin1Char('_')
                + r.value(QStringLiteral("ItemName")).toString();
            // insert would silently replace the earlier entry, so a doubled field has to be caught
            // before it.
            QVERIFY2(!m_dict.contains(key), qPrintable(key + QStringLiteral(" twice in s_infoitem")));
            m_dict.insert(key, e);
        }
        for (const QVariantMap& r : rows(QStringLiteral("SELECT * FROM S_InfoTable")))
            m_catalogue.insert(r.value(QStringLiteral("TblName")).toString(), r);
        // Keyed by the two-digit category code, "01" to "07", the form in which the stage tests
        // look rows up.
        for (const QVariantMap& r : rows(QStringLiteral("SELECT * FROM TS_SetCustomize")))
            m_stages.insert(r.value(QStringLiteral("DmCod")).toString(), r);
    }

    // ---- the layouts ----

    void layoutsHoldTheSeventyThreeEditors()
    {
        // The lists are compared as they stand, so a missing, an added and a moved editor each
        // fail. A new editor has to be entered here at its place in layouts.json.
        const QStringList expected = QStringLiteral(
            "A01 G01 A02 A03 A04 A05 A06 A07 A08 A09 A10 A11 A12 B01 B02 C01 C02 C03 C05 C06 C07 "
            "P01 P02 P04 P05 P06 P07 P08 P10 P11 P12 P13 P14 P15 P16 P17 P18 P02_DG P03 C04 "
            "PP01 PP01A Plan1 Plan2 Plan3 Plan4 Plan5 E02 E05 E06 E07 E08 M02 M03 M04 M05 M06 M07 M08 "
            "JP01 F02 F03 F04 F05 F07 F08 F09 N02 N03 N04 N05 N06 N07").split(QLatin1Char(' '));
        QStringList codes;
        for (const QJsonValue& ev : m_editors)
            codes << ev[QLatin1String("code")].toString();
        QCOMPARE(codes, expected);
    }

    // Checks each editor from its own data alone, without the database. The frames and columns are
    // collected on the way, because fields refer to frames and the variants by category refer to
    // columns.
    void layoutsAreWellFormed()
    {
        static const QSet<QString> kinds{QStringLiteral("text"), QStringLiteral("multiline"), QStringLiteral("yearmonth"),
                                         QStringLiteral("date"), QStringLiteral("year"), QStringLiteral("check")};
        static const QSet<QString> filters{QStringLiteral("digits"), QStringLiteral("phone"), QStringLiteral("decimal")};
        for (const QJsonValue& ev : m_editors) {
            const QJsonObject ed = ev.toObject();
            const QString code = ed[QLatin1String("code")].toString();
            QVERIFY2(!ed[QLatin1String("title")].toString().isEmpty(), qPrintable(code));
            // grid takes three words, not a boolean; multiRowSetsAgreeWithTheirLayouts later
            // treats "yes" as several rows and the other two as a single row.
            QVERIFY2(QSet<QString>({QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("none")})
                         .contains(ed[QLatin1String("grid")].toString()), qPrintable(code));
            QVERIFY2(ed[QLatin1String("width")].toInt() > 0 && ed[QLatin1String("height")].toInt() > 0, qPrintable(code));
            // Stays empty for a layout without frames, and the field loop uses that to tell the
            // two sorts of layout apart.
            QSet<QString> frames;
            for (const QJsonValue& f : ed[QLatin1String("frames")].toArray())
                frames.insert(f.toString());
            QSet<QString> columns;
            const QJsonArray fields = ed[QLatin1String("fields")].toArray();
            QVERIFY2(!fields.isEmpty(), qPrintable(code));
            for (const QJsonValue& fv : fields) {
                const QJsonObject f = fv.toObject();
                const QString col = f[QLatin1String("column")].toString();
                const QString where = code + QLatin1Char('.') + col;
                // Uniqueness holds within one editor; the same column in two different editors is
                // allowed, since the set starts anew for each.
                QVERIFY2(!columns.contains(col), qPrintable(where + QStringLiteral(" twice in one editor")));
                columns.insert(col);
                QVERIFY2(!f[QLatin1String("caption")].toString().isEmpty(), qPrintable(where));
                const QString kind = f[QLatin1String("kind")].toString();
                QVERIFY2(kinds.contains(kind), qPrintable(where));
                // Comparing two booleans tests both directions: a check box must have a
                // checkCaption, and a field of another kind must not.
                QCOMPARE(f.contains(QLatin1String("checkCaption")), kind == QLatin1String("check"));
                // A filter is optional, but where one stands it must be a known one and the field
                // must be of kind text; a multiline or date field with a filter fails.
                if (f.contains(QLatin1String("filter"))) {
                    QVERIFY2(filters.contains(f[QLatin1String("filter")].toString()), qPrintable(where));
                    QVERIFY2(kind == QLatin1String("text"), qPrintable(where + QStringLiteral(": filters are for text boxes")));
                }
                if (f.contains(QLatin1String("unit")))
                    QVERIFY2(QSet<QString>({QStringLiteral("万元"), QStringLiteral("元")}).contains(f[QLatin1String("unit")].toString()),
                             qPrintable(where));
                // A field that names a frame must name one the editor declares. A field without a
                // frame is allowed only if the editor declares none, so a layout is framed
                // completely or not at all.
                if (f.contains(QLatin1String("frame")))
                    QVERIFY2(frames.contains(f[QLatin1String("frame")].toString()), qPrintable(where));
                else
                    QVERIFY2(frames.isEmpty(), qPrintable(where + QStringLiteral(": a framed layout puts every field in a frame")));
            }
            // A variant changes an editor for some categories by hiding columns or replacing
            // captions. Both must name columns of this same editor, so this loop has to run after
            // the field loop has filled columns.
            for (const QJsonValue& vv : ed[QLatin1String("byCategory")].toArray()) {
                const QJsonObject v = vv.toObject();
                // toInt gives 0 for a JSON value that isn't a whole number, so a category written
                // as a text such as "3" falls outside 1..7 and fails.
                for (const QJsonValue& c : v[QLatin1String("categories")].toArray())
                    QVERIFY2(c.toInt() >= 1 && c.toInt() <= 7, qPrintable(code));
                for (const QJsonValue& h : v[QLatin1String("hide")].toArray())
                    QVERIFY2(columns.contains(h.toString()), qPrintable(code + QStringLiteral(" hides ") + h.toString()));
                const QJsonObject captions = v[QLatin1String("captions")].toObject();
                // The keys of captions are column names and its values the replacing texts; just
                // the keys are checked here.
                for (auto it = captions.begin(); it != captions.end(); ++it)
                    QVERIFY2(columns.contains(it.key()), qPrintable(code));
            }
        }
    }

    // Supplies the rows for captionsAreKeptExactly; Qt Test pairs the two by the _data suffix. The
    // samples cover what an editor or formatter easily alters: runs of blanks, and full-width
    // against half-width punctuation.
    void captionsAreKeptExactly_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        // The blanks inside the caption are part of it; trimming or collapsing them makes the
        // comparison fail.
        QTest::newRow("inner blanks") << "A01" << "A0101" << QStringLiteral("姓    名");
        QTest::newRow("two blanks") << "A09" << "A0905" << QStringLiteral("排  名");
        QTest::newRow("full-width brackets") << "G01" << "A0139" << QStringLiteral("现从事职业（工  种）");
        QTest::newRow("half-width brackets") << "B01" << "B0110" << QStringLiteral("组织(人事)部门负责人姓名");
        QTest::newRow("half-width comma") << "N04" << "N0405" << QStringLiteral("有关管理制度,建立、执行情况");
        QTest::newRow("full-width semicolon") << "A08" << "A0802" << QStringLiteral("出版社、刊物名称；报告应用单位");
        QTest::newRow("as designed") << "P13" << "P1302" << QStringLiteral("否与出版社或发行机构签约");
    }
    void captionsAreKeptExactly()
    {
        QFETCH(QString, editor);
        QFETCH(QString, column);
        QFETCH(QString, caption);
        // The first field with this editor and column decides, and the return keeps a found field
        // from reaching QFAIL. A renamed editor or column is thus reported as not found rather
        // than passing.
        for (const LayoutField& lf : layoutFields())
            if (lf.editor == editor && lf.field[QLatin1String("column")].toString() == column) {
                QCOMPARE(lf.field[QLatin1String("caption")].toString(), caption);
                return;
            }
        QFAIL("field not found");
    }

    // ---- the dictionary against the layouts ----

    void everyLayoutFieldHasItsDictionaryEntry()
    {
        for (const LayoutField& lf : layoutFields()) {
            const QString col = lf.field[QLatin1String("column")].toString();
            // Has to stand before the next two checks, which use the pointer: QVERIFY2 leaves the
            // test on failure, so a missing entry is never dereferenced.
            QVERIFY2(entry(lf.table, col), qPrintable(lf.editor + QStringLiteral(": no entry ") + lf.table + QLatin1Char('_') + col));
            QVERIFY2(!entry(lf.table, col)->desc.isEmpty(), qPrintable(lf.table + col));
            QVERIFY2(!entry(lf.table, col)->explain.isEmpty(), qPrintable(lf.table + col + QStringLiteral(": no help text")));
        }
    }

    // The dictionary's type must suit the control that edits the field, or
    // filling and saving treat the value wrongly.
    void dictionaryTypesSuitTheControls()
    {
        for (const LayoutField& lf : layoutFields()) {
            const QString col = lf.field[QLatin1String("column")].toString();
            const Entry* e = entry(lf.table, col);
            QVERIFY(e);
            const QString where = lf.editor + QLatin1Char('.') + col;
            // The kind decides first, and a unit or a decimal filter is looked at only for what
            // remains, that is for plain text boxes. Moving that branch up would judge other kinds
            // by the wrong type.
            const QString kind = lf.field[QLatin1String("kind")].toString();
            const QString type = e->fieldType;
            // The style endings separate the two date kinds: yyyy-MM suits a yearmonth field and
            // yyyy-MM-dd a date field, and neither passes for the other. A year is no date here
            // but a Varchar of length 4. Amounts have the type int even when the column holds
            // decimals, as declaredTypesAgreeWithFieldTypes shows.
            if (kind == QLatin1String("check"))
                QVERIFY2(type == QLatin1String("bit"), qPrintable(where));
            else if (kind == QLatin1String("yearmonth"))
                QVERIFY2(type == QLatin1String("datetime") && e->style.endsWith(QLatin1String("MM")), qPrintable(where));
            else if (kind == QLatin1String("date"))
                QVERIFY2(type == QLatin1String("datetime") && e->style.endsWith(QLatin1String("dd")), qPrintable(where));
            else if (kind == QLatin1String("year"))
                QVERIFY2(type == QLatin1String("Varchar") && e->fieldLength == QLatin1String("4"), qPrintable(where));
            else if (kind == QLatin1String("multiline"))
                QVERIFY2(type == QLatin1String("Ntext") && e->fieldLength.toInt() > 0, qPrintable(where));
            else if (lf.field.contains(QLatin1String("unit")) || lf.field[QLatin1String("filter")].toString() == QLatin1String("decimal"))
                QVERIFY2(type == QLatin1String("int"), qPrintable(where));
            else
                QVERIFY2(type == QLatin1String("Varchar") || type == QLatin1String("int"), qPrintable(where));
            // A coded field is exempt from the length demand; a free text field with a null length
            // arrives here as "0" and fails.
            if (type == QLatin1String("Varchar") && e->codeTable.isEmpty())
                QVERIFY2(e->fieldLength.toInt() > 0, qPrintable(where + QStringLiteral(": a text field needs its length")));
            // A field with a code table must be a text box without a filter, so a multiline, date
            // or check field that names a code table fails here.
            if (!e->codeTable.isEmpty())
                QVERIFY2(kind == QLatin1String("text") && !lf.field.contains(QLatin1String("filter")),
                         qPrintable(where + QStringLiteral(": only plain text boxes pick codes")));
        }
    }

    void dictionaryNamesExistingColumns()
    {
        for (auto it = m_dict.cbegin(); it != m_dict.cend(); ++it) {
            // The key is split at its first underscore: A01_A0101 gives the table A01 and the
            // column A0101. The second section runs to the end of the key, so a column may contain
            // an underscore but a table name may not.
            const QString table = it.key().section(QLatin1Char('_'), 0, 0);
            const QString column = it.key().section(QLatin1Char('_'), 1);
            QVERIFY2(m_conn.columnExists(table, column), qPrintable(it.key()));
        }
    }

    // The declared column type decides how the database layer types a value;
    // it must agree with the dictionary, or a saved value comes back changed.
    void declaredTypesAgreeWithFieldTypes()
    {
        // Takes each dictionary entry to its column in the database and compares the two types.
        // The branches mirror the FieldType words; a new word needs a branch here, since an
        // unknown one fails.
        for (auto it = m_dict.cbegin(); it != m_dict.cend(); ++it) {
            const QString table = it.key().section(QLatin1Char('_'), 0, 0);
            const QString column = it.key().section(QLatin1Char('_'), 1);
            db::ColumnInfo info;
            // Names are compared without case, as SQLite itself treats column names. Without a
            // match info keeps its default values; whether the column exists is the concern of
            // dictionaryNamesExistingColumns.
            for (const db::ColumnInfo& c : m_conn.columns(table))
                if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                    info = c;
            const QString& type = it->fieldType;
            if (type == QLatin1String("Varchar")) {
                QCOMPARE(info.type, db::DataType::VarWChar);
                // The size is turned into text for the comparison, so the length in the dictionary
                // must be written plainly: "50" matches a size of 50, "050" does not.
                QCOMPARE(QString::number(info.definedSize), it->fieldLength);
            } else if (type == QLatin1String("Ntext")) {
                QCOMPARE(info.type, db::DataType::LongVarWChar);
            } else if (type == QLatin1String("datetime")) {
                QCOMPARE(info.type, db::DataType::Date);
            } else if (type == QLatin1String("bit")) {
                QCOMPARE(info.type, db::DataType::Boolean);
            } else if (type == QLatin1String("int")) {
                // The FieldType int means a number in general, so decimal and currency columns are
                // as acceptable as whole ones.
                static const QList<db::DataType> numbers{db::DataType::SmallInt, db::DataType::Integer, db::DataType::Double,
                                                        db::DataType::Currency, db::DataType::Numeric};
                QVERIFY2(numbers.contains(info.type), qPrintable(it.key()));
            } else {
                // Fails for a misspelled or differently cased word too, since the comparisons
                // above are exact: "varchar" is not "Varchar".
                QFAIL(qPrintable(it.key() + QStringLiteral(": unknown FieldType ") + type));
            }
        }
    }

    void checkRulesFollowTheGrammar()
    {
        // Each entry goes to the parser, including those with an empty Check, so an empty rule
        // must parse as well. The parser's own reason is added to the message.
        for (auto it = m_dict.cbegin(); it != m_dict.cend(); ++it) {
            QString why;
            const auto rule = fixtures::parseCheckRule(it->check, &why);
            QVERIFY2(rule, qPrintable(it.key() + QStringLiteral(" \"") + it->check + QStringLiteral("\": ") + why));
            // Only ranges need the further tests, because what their bounds must look like depends
            // on the type and style of the field.
            if (rule->kind != QLatin1Char('B'))
                continue;
            // A range checks only dates and texts; a date's bounds are written
            // in the field's style, a year's bounds are four digits.
            if (it->fieldType == QLatin1String("datetime")) {
                // The bound must parse with the field's own style: for yyyy-MM, 1990-01 is a valid
                // bound, but 1990 and 1990-01-01 are not.
                for (const QString& bound : rule->params)
                    QVERIFY2(QDate::fromString(bound, it->style).isValid(), qPrintable(it.key() + QLatin1Char(' ') + bound));
            } else {
                // With dates handled above, a range on any type but Varchar is an error; a number
                // field can't have one.
                QCOMPARE(it->fieldType, QStringLiteral("Varchar"));
                bool numeric = false;
                it->fieldLength.toInt(&numeric);
                QVERIFY2(numeric, qPrintable(it.key()));
                // A Varchar of length 4 is how a year field is stored, and its bounds must be four
                // digits and nothing more. Bounds of longer texts are not examined further.
                if (it->fieldLength == QLatin1String("4"))
                    for (const QString& bound : rule->params)
                        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}$")).match(bound).hasMatch(), qPrintable(it.key()));
            }
        }
    }

    // Saving checks every text box with its rule, empty or not: an optional
    // field must not get a rule that refuses the empty text. (Masked fields
    // are checked only when filled.)
    void optionalTextBoxesAcceptTheEmptyText()
    {
        for (const LayoutField& lf : layoutFields()) {
            // Passes over the masked kinds, for which the comment above gives the reason, and
            // check boxes.
            if (!kTextKinds.contains(lf.field[QLatin1String("kind")].toString()))
                continue;
            const Entry* e = entry(lf.table, lf.field[QLatin1String("column")].toString());
            QVERIFY(e);
            const auto rule = fixtures::parseCheckRule(e->check);
            QVERIFY(rule);
            // A null kind stands for no rule at all and needs no test. Required fields are left
            // out too, as their rules may well refuse the empty text.
            if (e->mayBeEmpty && !rule->kind.isNull())
                QVERIFY2(fixtures::ruleAcceptsEmpty(*rule), qPrintable(lf.editor + QLatin1Char('.') + e->desc + QLatin1Char(' ') + e->check));
        }
    }

    void stylesAreDatePatterns()
    {
        // The back reference \1 demands the same separator twice: yyyy-MM-dd, yyyy.MM.dd and
        // yyyy-MM pass, yyyy-MM.dd does not. MM must be upper case, because mm means minutes in Qt
        // patterns.
        static const QRegularExpression pattern(QStringLiteral("^yyyy([-.])MM(\\1dd)?$"));
        for (auto it = m_dict.cbegin(); it != m_dict.cend(); ++it) {
            if (it->style.isEmpty())
                continue;
            // A style on a field that is no date is an error, not something to ignore.
            QVERIFY2(it->fieldType == QLatin1String("datetime"), qPrintable(it.key()));
            QVERIFY2(pattern.match(it->style).hasMatch(), qPrintable(it.key() + QLatin1Char(' ') + it->style));
            // A style without a day loses it, and reading the text back gives the first of the
            // month. The sample is therefore 2009-03-01 for yyyy-MM and 2009-03-05 for a full
            // date; a fifth in the first case would never come back equal. The one-digit month and
            // day also test the leading zeros.
            const QDate d(2009, 3, it->style.endsWith(QLatin1String("dd")) ? 5 : 1);
            QCOMPARE(QDate::fromString(d.toString(it->style), it->style), d);
        }
    }

    void requiredFieldsAreTheNamesAndTheReportYear()
    {
        QStringList required;
        for (auto it = m_dict.cbegin(); it != m_dict.cend(); ++it)
            if (!it->mayBeEmpty)
                required << it.key();
        QVERIFY(required.contains(QStringLiteral("A01_A0101")));
        QVERIFY(required.contains(QStringLiteral("B01_B0101")));
        QVERIFY(required.contains(QStringLiteral("E02_SHBYear")));
        // The three fields above must be required, and this bound keeps the rest of the list
        // short. It is a ceiling, not a count: a few more required fields pass, but 30 or more
        // fail.
        QVERIFY2(required.size() < 30, qPrintable(required.join(QLatin1Char(' '))));
    }

    // ---- the catalogue ----

    void catalogueHoldsEveryInformationSet()
    {
        QStringList expected;
        // A one-letter prefix gets a two-digit number and a longer one a plain number: A with 1
        // gives A01, Plan with 1 gives Plan1.
        auto range = [&expected](const QString& prefix, int from, int to) {
            for (int i = from; i <= to; ++i)
                expected << prefix + (prefix.size() == 1 ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : QString::number(i));
        };
        range(QStringLiteral("A"), 1, 12);
        range(QStringLiteral("B"), 1, 2);
        range(QStringLiteral("C"), 1, 7);
        range(QStringLiteral("P"), 1, 8);
        // The ranges leave gaps on purpose of the comparison: with P split into 1..8 and 10..18, a
        // set P09 in the catalogue would fail, and so would E03, E04 or F06.
        range(QStringLiteral("P"), 10, 18);
        range(QStringLiteral("Plan"), 1, 5);
        range(QStringLiteral("E"), 2, 2);
        range(QStringLiteral("E"), 5, 8);
        range(QStringLiteral("M"), 2, 8);
        range(QStringLiteral("F"), 2, 5);
        range(QStringLiteral("F"), 7, 9);
        range(QStringLiteral("N"), 2, 7);
        QStringList codes = m_catalogue.keys();
        // A hash returns its keys in no fixed order, so both lists are sorted before they are
        // compared.
        codes.sort();
        expected.sort();
        QCOMPARE(codes, expected);
        for (const QString& code : codes) {
            // Being listed is not enough: the set needs a table of the same name, with the holder
            // key A00, and a description.
            QVERIFY2(m_conn.tableExists(code), qPrintable(code));
            QVERIFY2(m_conn.columnExists(code, QStringLiteral("A00")), qPrintable(code));
            QVERIFY2(!m_catalogue[code].value(QStringLiteral("TblDesc")).toString().isEmpty(), qPrintable(code));
        }
    }

    // The data-entry window tells the project set's editors apart by these
    // menu captions.
    void menuCaptionsTheWindowRoutesBy()
    {
        const auto desc = [this](const char* code) { return m_catalogue[QLatin1String(code)].value(QStringLiteral("TblDesc")).toString(); };
        QCOMPARE(desc("P02"), QStringLiteral("项目工作进度计划"));
        // Either caption will do for P03 and for C04. The ellipsis is the single character U+2026
        // and belongs to the stored caption; three full stops would not match.
        const QSet<QString> budget{QStringLiteral("经费使用安排"), QStringLiteral("项目总体经费使用…")};
        QVERIFY(budget.contains(desc("P03")));
        QVERIFY(budget.contains(desc("C04")));
        // This caption is fixed too, but it is not part of the routed set below, so the test
        // doesn't demand that it be unique.
        QCOMPARE(desc("P07"), QStringLiteral("申请资助项目的成…"));
        // No other set may carry a routing caption.
        const QSet<QString> routed = budget + QSet<QString>{QStringLiteral("项目工作进度计划")};
        // Looks at the opposite direction: any set whose description equals a routing caption must
        // be P02, P03 or C04. A new set given such a description fails here even if the three
        // themselves are unchanged.
        for (auto it = m_catalogue.cbegin(); it != m_catalogue.cend(); ++it)
            if (routed.contains(it->value(QStringLiteral("TblDesc")).toString()))
                QVERIFY2(QSet<QString>({QStringLiteral("P02"), QStringLiteral("P03"), QStringLiteral("C04")}).contains(it.key()),
                         qPrintable(it.key()));
    }

    void multiRowSetsAgreeWithTheirLayouts()
    {
        for (const QJsonValue& ev : m_editors) {
            const QString code = ev[QLatin1String("code")].toString();
            // An editor whose code differs from its table, as with one that edits another set's
            // columns, has no catalogue row under its own code to compare with.
            if (code != ev[QLatin1String("table")].toString())
                continue;
            // Property is true for a single-row set, so it is negated here. A null Property reads
            // as false and hence as several rows.
            const bool multi = !m_catalogue[code].value(QStringLiteral("Property")).toBool();
            QCOMPARE(multi, ev[QLatin1String("grid")].toString() == QLatin1String("yes"));
        }
        // These two are asserted outright, whether or not the loop above reached them through an
        // editor of the same code.
        QVERIFY(!m_catalogue[QStringLiteral("P03")].value(QStringLiteral("Property")).toBool());
        QVERIFY(!m_catalogue[QStringLiteral("C04")].value(QStringLiteral("Property")).toBool());
    }

    // The grid finds the row number by the caption of the row-number column.
    void multiRowSetsHaveACaptionedRowNumber()
    {
        for (auto it = m_catalogue.cbegin(); it != m_catalogue.cend(); ++it) {
            const QString code = it.key();
            const QString rowColumn = code + QStringLiteral("99");
            const bool multi = !it->value(QStringLiteral("Property")).toBool();
            // (A0199 and B0199 of the single-row basic sets are display orders.)
            if (!multi)
                continue;
            // The row-number column is the set code followed by 99, so E02 must have E0299. Sets
            // with several rows need it in the table and, with a caption, in the dictionary.
            QVERIFY2(m_conn.columnExists(code, rowColumn), qPrintable(code));
            const Entry* e = entry(code, rowColumn);
            QVERIFY2(e && !e->desc.isEmpty(), qPrintable(code));
            // Goes through the whole dictionary for the other fields of this set; the underscore
            // after the code ends the prefix, so no set with a longer code slips in.
            for (auto d = m_dict.cbegin(); d != m_dict.cend(); ++d)
                if (d.key().startsWith(code + QLatin1Char('_')) && d.key() != code + QLatin1Char('_') + rowColumn) {
                    // Strictly greater: a field with the same order as the row number would leave
                    // their sequence open. Its caption must differ as well, or the search by
                    // caption could hit the wrong column.
                    QVERIFY2(d->order > e->order, qPrintable(d.key() + QStringLiteral(": the row number leads the grid")));
                    QVERIFY2(d->desc != e->desc, qPrintable(d.key()));
                }
        }
    }

    void catalogueSettings()
    {
        // The title asks for five representative works.
        QCOMPARE(m_catalogue[QStringLiteral("A08")].value(QStringLiteral("maxnumber")).toInt(), 5);
        // A sort column is one of the set's own columns.
        for (auto it = m_catalogue.cbegin(); it != m_catalogue.cend(); ++it) {
            const QString order = it->value(QStringLiteral("orderfield")).toString();
            // An empty orderfield means that no sort column is set, and there is nothing to look
            // up.
            if (!order.isEmpty())
                QVERIFY2(m_conn.columnExists(it.key(), order), qPrintable(it.key()));
        }
        // The basic sets open first, and the project set leads the plan and
        // completion groups.
        auto rank = [this](const QString& code) { return m_catalogue[code].value(QStringLiteral("OtherProp")).toInt(); };
        for (auto it = m_catalogue.cbegin(); it != m_catalogue.cend(); ++it) {
            // The ranks must rise strictly from A01 over B01 to the remaining sets. Equal ranks
            // fail, and a null OtherProp counts as 0.
            if (it.key() != QLatin1String("A01") && it.key() != QLatin1String("B01"))
                QVERIFY2(rank(it.key()) > rank(QStringLiteral("B01")) && rank(QStringLiteral("B01")) > rank(QStringLiteral("A01")),
                         qPrintable(it.key()));
            // The plan sets are recognised by the prefix Plan, the completion sets by F or N; a
            // new group with another letter is not compared with P01 here.
            if (it.key().startsWith(QLatin1String("Plan")) || it.key().startsWith(QLatin1Char('F'))
                || it.key().startsWith(QLatin1Char('N')))
                QVERIFY2(rank(it.key()) > rank(QStringLiteral("P01")), qPrintable(it.key()));
        }
    }

    void everySetHasAnIndexOnItsKey()
    {
        for (const QString& code : m_catalogue.keys()) {
            // seqno 0 is the leading column of an index. An index on E0299 and A00 in that order
            // doesn't count, because SQLite can't seek by A00 with it; one that begins with A00
            // does, including the automatic index of a text primary key.
            const QList<QVariantMap> idx = rows(QStringLiteral(
                "SELECT ii.name AS col FROM pragma_index_list('%1') il, pragma_index_info(il.name) ii WHERE ii.seqno = 0").arg(code));
            bool found = false;
            for (const QVariantMap& r : idx)
                found = found || r.value(QStringLiteral("col")).toString() == QLatin1String("A00");
            QVERIFY2(found, qPrintable(code));
        }
    }

    void textColumnsIgnoreCase()
    {
        // The declared collation is asked of the engine itself, on a handle of its own.
        sqlite3* file = nullptr;
        const int opened = sqlite3_open_v2(m_conn.path().toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr);
        // Set up before the result is compared, since QCOMPARE returns on failure and the handle
        // would stay open. SQLite usually hands out a handle even when opening fails, and that one
        // must be closed too.
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(file, sqlite3_close);
        QCOMPARE(opened, SQLITE_OK);
        for (const QString& code : m_catalogue.keys())
            for (const db::ColumnInfo& c : m_conn.columns(code)) {
                // Collation matters for texts alone, so number, date and boolean columns are
                // passed over.
                if (c.type != db::DataType::VarWChar && c.type != db::DataType::LongVarWChar)
                    continue;
                // SQLite owns the text this is set to; it must not be freed. The null arguments in
                // the call below decline the details that aren't needed.
                const char* collation = nullptr;
                QCOMPARE(sqlite3_table_column_metadata(file, "main", code.toUtf8().constData(),
                                                       c.name.toUtf8().constData(), nullptr, &collation, nullptr,
                                                       nullptr, nullptr), SQLITE_OK);
                // NOCASE in SQLite folds the 26 ASCII letters only, which is the extent of the
                // case blindness this test establishes.
                QVERIFY2(QString::fromUtf8(collation).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0,
                         qPrintable(code + QLatin1Char('.') + c.name));
            }
    }

    // ---- the stage lists ----

    void stageListsNameCatalogueSets()
    {
        // Seven rows here and each of the keys 01 to 07 found below leave no room for a further or
        // a misnumbered category.
        QCOMPARE(m_stages.size(), 7);
        for (int category = 1; category <= 7; ++category) {
            const QString key = QStringLiteral("0%1").arg(category);
            QVERIFY2(m_stages.contains(key), qPrintable(key));
            const QVariantMap row = m_stages[key];
            for (const char* column : {"PersonItem", "ProjectItem", "PlanItem"}) {
                const QStringList codes = row.value(QLatin1String(column)).toString().split(QLatin1Char(','));
                // Splitting an empty text gives a list with one empty string, not an empty list,
                // so the second condition is the one that catches an empty cell.
                QVERIFY2(!codes.isEmpty() && !codes.first().isEmpty(), qPrintable(key + QLatin1Char(' ') + QLatin1String(column)));
                for (const QString& code : codes) {
                    // The codes are not trimmed, so a blank after a comma makes the code unknown.
                    // This check also stops an empty code, left by a doubled comma, before the
                    // next one reads its first character.
                    QVERIFY2(m_catalogue.contains(code), qPrintable(key + QStringLiteral(": ") + code));
                    // Progress and completion sets are listed by prefix, not by stage list.
                    QVERIFY2(!QStringLiteral("EMFN").contains(code.at(0)), qPrintable(key + QStringLiteral(": ") + code));
                }
            }
            const QStringList person = row.value(QStringLiteral("PersonItem")).toString().split(QLatin1Char(','));
            const QStringList project = row.value(QStringLiteral("ProjectItem")).toString().split(QLatin1Char(','));
            const QStringList plan = row.value(QStringLiteral("PlanItem")).toString().split(QLatin1Char(','));
            // Units apply in the collective category only.
            QVERIFY(person.contains(category == 6 ? QStringLiteral("B01") : QStringLiteral("A01")));
            // With the line above, exactly one of A01 and B01 is listed: B01 in category 6 and A01
            // in the others.
            QVERIFY(!person.contains(category == 6 ? QStringLiteral("A01") : QStringLiteral("B01")));
            QVERIFY(project.contains(QStringLiteral("P01")));
            QVERIFY(plan.contains(QStringLiteral("P01")));
            // The budget of a collective project is C04, of the others P03.
            QCOMPARE(project.contains(QStringLiteral("C04")), category == 6);
            // The two comparisons pin both directions, so a list with both budgets, or with
            // neither, fails in every category.
            QCOMPARE(project.contains(QStringLiteral("P03")), category != 6);
            // Limits the list to sets whose codes begin with A, B or C; a project set that slips
            // into PersonItem is caught here.
            for (const QString& code : person)
                QVERIFY2(code.startsWith(QLatin1Char('A')) || code.startsWith(QLatin1Char('B')) || code.startsWith(QLatin1Char('C')),
                         qPrintable(code));
            // Apart from P01, whose presence is demanded above, a plan list may hold nothing but
            // the Plan sets.
            for (const QString& code : plan)
                QVERIFY2(code == QLatin1String("P01") || code.startsWith(QLatin1String("Plan")), qPrintable(code));
        }
    }

    // Categories A to E and G store their categories' own application sets.
    void stageListsFollowTheApplicationForms_data()
    {
        // The rows A to G stand for the categories 01 to 07. The sets are written in form order
        // for the reader, but the test checks membership only.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("sets");
        QTest::newRow("A") << "01" << QStringList{"P10", "P02", "P03", "P04", "P05", "P06", "P17"};
        QTest::newRow("B") << "02" << QStringList{"P10", "P02", "P03", "P04", "P05", "P06", "P17"};
        QTest::newRow("C") << "03" << QStringList{"P11", "P03", "P04", "P05", "P06", "P17"};
        QTest::newRow("D") << "04" << QStringList{"P18", "P12", "P08", "P02", "P03", "P04", "P05", "P07", "P06", "P17"};
        QTest::newRow("E") << "05" << QStringList{"P13", "P03", "P04", "P05", "P07", "P06", "P17"};
        QTest::newRow("F") << "06" << QStringList{"B02", "C01", "C02", "C03", "C04", "C06", "C07", "P08", "P06"};
        QTest::newRow("G") << "07" << QStringList{"A12", "A11", "C07", "P18", "P14", "P15", "P16", "P07", "P02", "P08", "P03"};
    }
    void stageListsFollowTheApplicationForms()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, sets);
        const QVariantMap row = m_stages[category];
        // The sets of a form are spread over the person and the project list, so the two are
        // searched as one. The comma between them keeps the last code of the first from running
        // into the first code of the second.
        const QStringList listed = (row.value(QStringLiteral("PersonItem")).toString() + QLatin1Char(',')
                                    + row.value(QStringLiteral("ProjectItem")).toString()).split(QLatin1Char(','));
        // Checks one direction: each set of the form must be listed, while further sets in the
        // lists are accepted.
        for (const QString& code : sets)
            QVERIFY2(listed.contains(code), qPrintable(code));
    }

    // The code tables the dictionary names are another part of the seed;
    // once it is there, each must exist.
    void codeTablesExist()
    {
        // QSKIP ends the test as skipped, not as passed, so the log shows that the code tables
        // were not examined.
        if (!m_conn.tableExists(QStringLiteral("s_CodeTableDefine")))
            QSKIP("the seed holds no code tables yet");
        // Many fields can share a code table; collecting the names in a set asks for each table
        // once.
        QSet<QString> names;
        for (const Entry& e : m_dict)
            if (!e.codeTable.isEmpty())
                names.insert(e.codeTable);
        for (const QString& name : names)
            QVERIFY2(m_conn.tableExists(name), qPrintable(name));
    }
};

// The class is declared in this source file, so its moc output has to be included here, after the
// class, for the slots to be found.
QTEST_GUILESS_MAIN(tst_DataDictionary)
#include "tst_data_dictionary.moc"

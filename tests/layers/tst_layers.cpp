// The layer table of ARCHITECTURE.md ("Layers and targets") is the one
// statement of which folder may include which: every include of a layer's
// file that names a file of the tree, quoted or in angle brackets, must name
// a file of its own layer or of a layer its row lists under "may include",
// and by its path from a root, never climbing with "../" (the compiler finds
// such a name beside the including file, past every include root). The table
// is read here, not copied, so the table and the check cannot drift apart;
// the build's include roots keep the same fence for what the compiler can
// find. Beside the table, the database rule: nothing above the database
// layer includes SQLite itself or the layer's internal header.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace {

struct Layer {
    QString name;
    QStringList folders;    // paths from the root: a folder, or a file without its extension
    QStringList mayInclude; // names of other layers
};

struct LayerTable {
    QList<Layer> layers;
    QString error; // why the table could not be read
};

// Folders at the root that hold no layer: tests, benchmarks and the data
// tools sit above every layer and may include any of them.
const QStringList kNotLayers = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("data"),
                                QStringLiteral("tools"), QStringLiteral("cmake")};

// The database layer: only its own files reach SQLite, through sqlite3.h and
// the headers that bring it in (its internal db/SqliteSupport.h).
const QString kDatabaseLayer = QStringLiteral("platform/db");
const QString kSqliteHeader = QStringLiteral("sqlite3.h");

// Who else may include them, and why.
struct SqliteReader {
    const char* folder;
    const char* why;
};
const SqliteReader kSqliteReaders[] = {
    {"data", "the data tools build the seed database and the fixtures with plain SQLite"},
    {"bench", "the benchmarks' baselines step raw SQLite beside the layer's own calls"},
    {"tests/platform_db", "the database layer's own tests"},
    {"tests/data_codes", "the checks of the data tools' seed database read the file with plain SQLite"},
    {"tests/data_dictionary", "the checks of the data tools' seed database ask the engine for declared collations"},
};

QStringList tableCells(const QString& line)
{
    QStringList cells = line.trimmed().split(QLatin1Char('|'));
    if (!cells.isEmpty() && cells.first().trimmed().isEmpty())
        cells.removeFirst();
    if (!cells.isEmpty() && cells.last().trimmed().isEmpty())
        cells.removeLast();
    for (QString& cell : cells)
        cell = cell.trimmed();
    return cells;
}

// The first table after the heading "## Layers and targets".
LayerTable readLayerTable(const QString& markdown)
{
    LayerTable table;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    qsizetype at = lines.indexOf(QStringLiteral("## Layers and targets"));
    if (at < 0) {
        table.error = QStringLiteral("no heading \"## Layers and targets\"");
        return table;
    }
    while (at < lines.size() && !lines[at].trimmed().startsWith(QLatin1Char('|')))
        ++at;
    if (at == lines.size()) {
        table.error = QStringLiteral("no table under the heading");
        return table;
    }
    const QStringList header = tableCells(lines[at]);
    const qsizetype layerColumn = header.indexOf(QStringLiteral("layer"));
    const qsizetype foldersColumn = header.indexOf(QStringLiteral("folders"));
    const qsizetype mayColumn = header.indexOf(QStringLiteral("may include"));
    if (layerColumn < 0 || foldersColumn < 0 || mayColumn < 0) {
        table.error = QStringLiteral("the table lacks a column \"layer\", \"folders\" or \"may include\"");
        return table;
    }
    static const QRegularExpression separator(QStringLiteral("^:?-+:?$"));
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression remark(QStringLiteral("\\([^)]*\\)"));
    for (++at; at < lines.size() && lines[at].trimmed().startsWith(QLatin1Char('|')); ++at) {
        const QStringList cells = tableCells(lines[at]);
        if (!cells.isEmpty() && separator.match(cells.first()).hasMatch())
            continue;
        if (cells.size() != header.size()) {
            table.error = QStringLiteral("a row of %1 cells: %2").arg(cells.size()).arg(lines[at]);
            return table;
        }
        Layer layer;
        layer.name = cells[layerColumn];
        for (auto it = quoted.globalMatch(cells[foldersColumn]); it.hasNext();) {
            QString folder = it.next().captured(1);
            while (folder.endsWith(QLatin1Char('/')))
                folder.chop(1);
            layer.folders << folder;
        }
        QString may = cells[mayColumn];
        may.remove(remark);
        for (const QString& part : may.split(QLatin1Char(','))) {
            const QString name = part.trimmed();
            if (!name.isEmpty() && name != QStringLiteral("—") && name != QStringLiteral("-"))
                layer.mayInclude << name;
        }
        table.layers << layer;
    }
    if (table.layers.isEmpty())
        table.error = QStringLiteral("the table has no rows");
    return table;
}

// The layer holding a file: the row naming the longest folder (or the file
// itself) that contains it; -1 when no row does.
int layerOf(const QList<Layer>& layers, const QString& path)
{
    const QString stem = path.left(path.lastIndexOf(QLatin1Char('.')));
    int found = -1;
    qsizetype longest = -1;
    for (int i = 0; i < layers.size(); ++i) {
        for (const QString& folder : layers[i].folders) {
            const bool holds = path.startsWith(folder + QLatin1Char('/')) || stem == folder;
            if (holds && folder.size() > longest) {
                found = i;
                longest = folder.size();
            }
        }
    }
    return found;
}

QString layerList(const QStringList& names)
{
    return names.isEmpty() ? QStringLiteral("nothing but itself") : names.join(QStringLiteral(", "));
}

struct Include {
    QString name;
    bool angled = false;
    QString spelled() const
    {
        return angled ? QLatin1Char('<') + name + QLatin1Char('>') : QLatin1Char('"') + name + QLatin1Char('"');
    }
};

QList<Include> includesOf(const QByteArray& source)
{
    static const QRegularExpression include(QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*(?:\"([^\"]+)\"|<([^>]+)>)"),
                                            QRegularExpression::MultilineOption);
    QList<Include> found;
    const QString text = QString::fromUtf8(source);
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool angled = match.captured(1).isEmpty();
        found.append({match.captured(angled ? 2 : 1), angled});
    }
    return found;
}

bool climbs(const QString& name)
{
    return name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// The files of `files` an include of `path` may stand for. A quoted name is
// first looked for beside the including file, as the compiler does;
// otherwise a name may stand for any file whose path ends in it (the
// include roots of the build then see at most one of them). An angled name
// that stands for no file is a system header.
QStringList targetsOf(const QHash<QString, QByteArray>& files, const QString& path, const Include& include)
{
    if (!include.angled) {
        const QString beside = QDir::cleanPath(QFileInfo(path).path() + QLatin1Char('/') + include.name);
        if (files.contains(beside))
            return {beside};
    }
    QStringList targets;
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        if (f.key() == include.name || f.key().endsWith(QLatin1Char('/') + include.name))
            targets << f.key();
    }
    targets.sort();
    return targets;
}

// The forbidden includes of one layer's files. `files` maps every file of the
// layers (path from the root) to its text. An include that names a file must
// find one in an allowed layer; a quoted one that names none is a fault too.
QStringList forbiddenIncludes(const QList<Layer>& layers, const QHash<QString, QByteArray>& files, int layer)
{
    QStringList allowed = layers[layer].mayInclude;
    allowed << layers[layer].name;
    QStringList faults;
    QStringList paths = files.keys();
    paths.sort();
    for (const QString& path : paths) {
        if (layerOf(layers, path) != layer)
            continue;
        for (const Include& include : includesOf(files.value(path))) {
            if (climbs(include.name)) {
                faults << QStringLiteral("%1: #include %2 climbs out of its folder with \"../\", past the include "
                                         "roots; name the file from its root")
                              .arg(path, include.spelled());
                continue;
            }
            const QStringList targets = targetsOf(files, path, include);
            if (targets.isEmpty()) {
                if (!include.angled)
                    faults << QStringLiteral("%1: #include %2 names no file of the layers").arg(path, include.spelled());
                continue;
            }
            QStringList reached;
            bool fine = false;
            for (const QString& target : targets) {
                const int at = layerOf(layers, target);
                if (at >= 0 && allowed.contains(layers[at].name))
                    fine = true;
                reached << QStringLiteral("%1 (%2)").arg(target, at >= 0 ? layers[at].name : QStringLiteral("no layer"));
            }
            if (!fine) {
                faults << QStringLiteral("%1: #include %2 reaches %3; the %4 may include only %5")
                              .arg(path, include.spelled(), reached.join(QStringLiteral(", ")), layers[layer].name,
                                   layerList(layers[layer].mayInclude));
            }
        }
    }
    return faults;
}

bool isSqliteHeader(const Include& include)
{
    return QFileInfo(include.name).fileName().compare(kSqliteHeader, Qt::CaseInsensitive) == 0;
}

bool under(const QString& path, const QString& folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

// The database rule over the whole tree (`files`: every source, by its path
// from the root): outside the database layer and the readers above, no file
// includes sqlite3.h, in whatever spelling, nor a file of the tree that
// brings it in (such as the layer's internal header).
QStringList sqliteIncludes(const QHash<QString, QByteArray>& files)
{
    struct Resolved {
        Include include;
        QStringList targets;
    };
    QHash<QString, QList<Resolved>> includes;
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        QList<Resolved>& resolved = includes[f.key()];
        for (const Include& include : includesOf(f.value()))
            resolved.append({include, targetsOf(files, f.key(), include)});
    }
    // The files that bring SQLite in, directly or through each other, with
    // what they include that brings it.
    QHash<QString, QString> bringers;
    for (bool grew = true; grew;) {
        grew = false;
        for (auto f = includes.cbegin(); f != includes.cend(); ++f) {
            if (bringers.contains(f.key()))
                continue;
            for (const Resolved& r : f.value()) {
                if (isSqliteHeader(r.include)
                    || std::ranges::any_of(r.targets, [&](const QString& t) { return bringers.contains(t); })) {
                    bringers.insert(f.key(), r.include.spelled());
                    grew = true;
                    break;
                }
            }
        }
    }
    QStringList readers{kDatabaseLayer};
    for (const SqliteReader& reader : kSqliteReaders)
        readers << QString::fromLatin1(reader.folder);
    QStringList faults;
    QStringList paths = files.keys();
    paths.sort();
    for (const QString& path : paths) {
        if (std::ranges::any_of(readers, [&](const QString& r) { return under(path, r); }))
            continue;
        for (const Resolved& r : includes.value(path)) {
            QString reached;
            if (isSqliteHeader(r.include)) {
                reached = QStringLiteral("SQLite itself");
            } else {
                for (const QString& target : r.targets) {
                    if (bringers.contains(target)) {
                        reached = QStringLiteral("%1, which brings SQLite in (%2)").arg(target, bringers.value(target));
                        break;
                    }
                }
            }
            if (!reached.isEmpty()) {
                faults << QStringLiteral("%1: #include %2 reaches %3; nothing above the database layer includes "
                                         "SQLite (only %4 may)")
                              .arg(path, r.include.spelled(), reached, readers.join(QStringLiteral(", ")));
            }
        }
    }
    return faults;
}

QString sourceDir()
{
    return QStringLiteral(CORV_SOURCE_DIR);
}

LayerTable treeTable()
{
    QFile file(sourceDir() + QStringLiteral("/ARCHITECTURE.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("ARCHITECTURE.md cannot be read")};
    return readLayerTable(QString::fromUtf8(file.readAll()));
}

// Every C++ source of the tree outside build folders, by its path from the
// root; with `layersOnly`, also outside the folders that hold no layer.
QHash<QString, QByteArray> treeSources(bool layersOnly = true)
{
    QHash<QString, QByteArray> files;
    const QDir root(sourceDir());
    const QStringList tops = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& top : tops) {
        if ((layersOnly && kNotLayers.contains(top)) || top.startsWith(QStringLiteral("build")))
            continue;
        QDirIterator it(root.filePath(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(root.relativeFilePath(path), file.readAll());
        }
    }
    return files;
}

// What a check on the checker expects: no fault when `fault` is empty, else
// exactly one, of `file`, holding `fault`.
void expectFault(const QStringList& faults, const QString& file, const QString& fault)
{
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        return;
    }
    QVERIFY2(faults.size() == 1, qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(faults.first().startsWith(file + QLatin1Char(':')), qPrintable(faults.first()));
    QVERIFY2(faults.first().contains(fault), qPrintable(faults.first()));
}

// A small table in the form of ARCHITECTURE.md's, for the checks on the checker.
const char* const kSampleTable = R"(# Sample

## Layers and targets

| layer | folders | target | may include |
|---|---|---|---|
| base | `platform/db`, `platform/base` (settings) | `p` | — |
| widget platform | `platform/gui/ui` | `pu` | base |
| shared core | `core/` and every subfolder | `c` | base |
| pickers | `editors/PickCode` | `k` | shared core, widget platform, base (the pickers) |
| library | `editors/` | `l` | pickers, shared core, widget platform, base |
| kit | `winkit/` | `w` | shared core, widget platform, base |
| windows | `records/` | `r` | kit, pickers, shared core, widget platform, base |
| program | `shell/` | `q` | pickers, shared core, widget platform, base, windows, kit |
)";

} // namespace

class TestLayers : public QObject {
    Q_OBJECT

private slots:
    // The checker itself, on a small tree: it must find what the test is for.
    void checkerFindsForbiddenIncludes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault"); // a part of the one fault expected, or empty

        QTest::addRow("core takes the database") << "core/records/List.cpp" << "#include \"db/Connection.h\"\n" << "";
        QTest::addRow("core takes itself") << "core/records/List.cpp" << "#include \"core/Keys.h\"\n" << "";
        QTest::addRow("core takes its neighbour") << "core/records/List.cpp" << "#include \"Other.h\"\n" << "";
        QTest::addRow("core takes a widget header")
            << "core/records/List.cpp" << "#include \"ui/UiServices.h\"\n" << "reaches platform/gui/ui/UiServices.h (widget platform)";
        QTest::addRow("core takes a widget header by its long name")
            << "core/records/List.cpp" << "  #  include \"gui/ui/UiServices.h\"\n" << "(widget platform)";
        QTest::addRow("core takes the program") << "core/Keys.cpp" << "#include \"shell/Globals.h\"\n" << "(program)";
        QTest::addRow("core takes the library") << "core/Keys.cpp" << "#include \"editors/Editor.h\"\n" << "(library)";
        QTest::addRow("base takes the core") << "platform/db/Connection.cpp" << "#include \"core/Keys.h\"\n" << "(shared core)";
        QTest::addRow("picker takes a library neighbour")
            << "editors/PickCode.h" << "#include \"Editor.h\"\n" << "reaches editors/Editor.h (library)";
        QTest::addRow("library takes a picker") << "editors/Editor.cpp" << "#include \"PickCode.h\"\n" << "";
        QTest::addRow("program takes a picker") << "shell/Globals.cpp" << "#include \"editors/PickCode.h\"\n" << "";
        QTest::addRow("program takes the library")
            << "shell/Globals.cpp" << "#include \"editors/Editor.h\"\n" << "the program may include only pickers, shared core";
        QTest::addRow("window takes the kit") << "records/frmList.cpp" << "#include \"winkit/Form.h\"\n" << "";
        QTest::addRow("window takes the main window")
            << "records/frmList.cpp" << "#include \"shell/FrmMain.h\"\n" << "reaches shell/FrmMain.h (program)";
        QTest::addRow("kit takes a window") << "winkit/Form.cpp" << "#include \"records/frmList.h\"\n" << "(windows)";
        QTest::addRow("kit takes the main window") << "winkit/Form.cpp" << "#include \"shell/FrmMain.h\"\n" << "(program)";
        QTest::addRow("program takes a window") << "shell/Globals.cpp" << "#include \"records/frmList.h\"\n" << "";
        QTest::addRow("a name of no file") << "core/Keys.cpp" << "#include \"core/Gone.h\"\n" << "names no file of the layers";
        QTest::addRow("a file outside the layers")
            << "core/Keys.cpp" << "#include \"tests/Fixture.h\"\n" << "names no file of the layers";
        QTest::addRow("a file outside the layers, climbing")
            << "core/Keys.cpp" << "#include \"../tests/Fixture.h\"\n" << "climbs out of its folder";
        // Angle brackets: a name of the tree is held to the table as a quoted one is.
        QTest::addRow("core takes a system header") << "core/Keys.cpp" << "#include <QString>\n" << "";
        QTest::addRow("core takes the database in angle brackets")
            << "core/Keys.cpp" << "#include <db/Connection.h>\n" << "";
        QTest::addRow("core takes itself in angle brackets") << "core/records/List.cpp" << "#include <core/Keys.h>\n" << "";
        QTest::addRow("core takes a widget header in angle brackets")
            << "core/records/List.cpp" << "#include <ui/UiServices.h>\n"
            << "#include <ui/UiServices.h> reaches platform/gui/ui/UiServices.h (widget platform)";
        QTest::addRow("core takes the kit in angle brackets")
            << "core/Keys.cpp" << "#include <winkit/Form.h>\n" << "reaches winkit/Form.h (kit)";
        QTest::addRow("base takes the core in angle brackets")
            << "platform/db/Connection.cpp" << "#include <core/Keys.h>\n" << "(shared core)";
        QTest::addRow("an angled neighbour is not looked for beside")
            << "editors/PickCode.h" << "#include <Editor.h>\n" << "reaches editors/Editor.h (library)";
        // "../" finds a file beside the including one, past the include roots.
        QTest::addRow("core climbs to the kit")
            << "core/Keys.cpp" << "#include \"../winkit/Form.h\"\n" << "#include \"../winkit/Form.h\" climbs out";
        QTest::addRow("core climbs to itself")
            << "core/records/List.cpp" << "#include \"../Keys.h\"\n" << "climbs out of its folder";
        QTest::addRow("core climbs in angle brackets")
            << "core/Keys.cpp" << "#include <../winkit/Form.h>\n" << "#include <../winkit/Form.h> climbs out";
    }

    void checkerFindsForbiddenIncludes()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, fault);
        const LayerTable table = readLayerTable(QString::fromUtf8(kSampleTable));
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        QHash<QString, QByteArray> files;
        for (const char* path : {"platform/db/Connection.h", "platform/db/Connection.cpp", "platform/base/Settings.h",
                                 "platform/gui/ui/UiServices.h", "core/Keys.h", "core/Keys.cpp", "core/records/List.cpp",
                                 "core/records/Other.h", "editors/PickCode.h", "editors/Editor.h", "editors/Editor.cpp",
                                 "shell/Globals.h", "shell/Globals.cpp", "shell/FrmMain.h", "winkit/Form.h",
                                 "winkit/Form.cpp", "records/frmList.h", "records/frmList.cpp"})
            files.insert(QString::fromLatin1(path), QByteArray());
        files.insert(file, text.toUtf8());
        const int layer = layerOf(table.layers, file);
        QVERIFY(layer >= 0);
        const QStringList faults = forbiddenIncludes(table.layers, files, layer);
        expectFault(faults, file, fault);
    }

    // The database rule on a small tree: SQLite in every spelling, directly
    // or through a header that brings it in, only where it is allowed.
    void checkerFindsSqliteIncludes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fault"); // a part of the one fault expected, or empty

        QTest::addRow("core takes the internal header")
            << "core/Keys.cpp" << "#include \"db/SqliteSupport.h\"\n"
            << "#include \"db/SqliteSupport.h\" reaches platform/db/SqliteSupport.h, which brings SQLite in (<sqlite3.h>)";
        QTest::addRow("core takes the internal header in angle brackets")
            << "core/Keys.cpp" << "#include <db/SqliteSupport.h>\n" << "#include <db/SqliteSupport.h> reaches";
        QTest::addRow("core takes the internal header by its long name")
            << "core/records/List.cpp" << "#include \"platform/db/SqliteSupport.h\"\n" << "platform/db/SqliteSupport.h";
        QTest::addRow("core takes the internal header by its bare name")
            << "core/Keys.cpp" << "#include \"SqliteSupport.h\"\n" << "platform/db/SqliteSupport.h";
        QTest::addRow("core takes SQLite") << "core/Keys.cpp" << "#include <sqlite3.h>\n" << "<sqlite3.h> reaches SQLite itself";
        QTest::addRow("core takes SQLite quoted") << "core/Keys.cpp" << "#include \"sqlite3.h\"\n" << "SQLite itself";
        QTest::addRow("core takes SQLite by a path")
            << "core/Keys.cpp" << "  # include <sqlite/sqlite3.h>\n" << "<sqlite/sqlite3.h> reaches SQLite itself";
        QTest::addRow("core takes a header that takes SQLite")
            << "core/Keys.cpp" << "#include \"db/Engine.h\"\n" << "platform/db/Engine.h, which brings SQLite in";
        QTest::addRow("core takes the public header") << "core/Keys.cpp" << "#include \"db/Connection.h\"\n" << "";
        QTest::addRow("another platform folder takes SQLite")
            << "platform/base/Settings.cpp" << "#include <sqlite3.h>\n" << "platform/base/Settings.cpp";
        QTest::addRow("a window test takes the internal header")
            << "tests/records/tst_list.cpp" << "#include \"db/SqliteSupport.h\"\n" << "tests/records/tst_list.cpp";
        QTest::addRow("the database layer takes its internal header")
            << "platform/db/Recordset.cpp" << "#include \"db/SqliteSupport.h\"\n" << "";
        QTest::addRow("the database layer takes SQLite") << "platform/db/Values.cpp" << "#include <sqlite3.h>\n" << "";
        QTest::addRow("its own tests take the internal header")
            << "tests/platform_db/tst_db.cpp" << "#include \"db/SqliteSupport.h\"\n" << "";
        QTest::addRow("a benchmark takes SQLite") << "bench/bench_list.cpp" << "#include <sqlite3.h>\n" << "";
        QTest::addRow("a data tool takes SQLite") << "data/tool/mkseed.cpp" << "#include <sqlite3.h>\n" << "";
    }

    void checkerFindsSqliteIncludes()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, fault);
        QHash<QString, QByteArray> files;
        files.insert(QStringLiteral("platform/db/SqliteSupport.h"), "#include \"db/Connection.h\"\n#include <sqlite3.h>\n");
        files.insert(QStringLiteral("platform/db/Engine.h"), "#include \"db/SqliteSupport.h\"\n");
        for (const char* path : {"platform/db/Connection.h", "platform/db/Connection.cpp", "platform/base/Settings.h",
                                 "core/Keys.h", "core/records/List.h"})
            files.insert(QString::fromLatin1(path), QByteArray("#include <QString>\n"));
        files.insert(file, text.toUtf8());
        const QStringList faults = sqliteIncludes(files);
        expectFault(faults, file, fault);
    }

    // Each row's "may include" names only rows above it, so the layers form
    // no circle; no folder is named twice.
    void tableIsOrdered()
    {
        const LayerTable table = treeTable();
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        QStringList above;
        QStringList folders;
        for (const Layer& layer : table.layers) {
            QVERIFY2(!layer.folders.isEmpty(), qPrintable(layer.name + QStringLiteral(": no folders")));
            for (const QString& name : layer.mayInclude) {
                QVERIFY2(above.contains(name),
                         qPrintable(QStringLiteral("%1 may include \"%2\", which is no row above it").arg(layer.name, name)));
            }
            for (const QString& folder : layer.folders) {
                QVERIFY2(!folders.contains(folder), qPrintable(folder + QStringLiteral(" is named twice")));
                folders << folder;
            }
            above << layer.name;
        }
    }

    // A source folder the table does not name would go unchecked.
    void everySourceHasALayer()
    {
        const LayerTable table = treeTable();
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        QStringList homeless;
        const QHash<QString, QByteArray> files = treeSources();
        QVERIFY(!files.isEmpty());
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (layerOf(table.layers, it.key()) < 0)
                homeless << it.key();
        }
        homeless.sort();
        QVERIFY2(homeless.isEmpty(),
                 qPrintable(QStringLiteral("in no layer of ARCHITECTURE.md: ") + homeless.join(QStringLiteral(", "))));
    }

    void includesStayInTheirLayers_data()
    {
        QTest::addColumn<int>("layer");
        const LayerTable table = treeTable();
        for (int i = 0; i < table.layers.size(); ++i)
            QTest::addRow("%s", qPrintable(table.layers[i].name)) << i;
    }

    void includesStayInTheirLayers()
    {
        QFETCH(int, layer);
        const LayerTable table = treeTable();
        QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
        const QHash<QString, QByteArray> files = treeSources();
        int count = 0;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            count += layerOf(table.layers, it.key()) == layer ? 1 : 0;
        QVERIFY2(count > 0, qPrintable(table.layers[layer].name + QStringLiteral(": no file found in its folders")));
        const QStringList faults = forbiddenIncludes(table.layers, files, layer);
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }

    // The database rule over the whole tree, tests, benchmarks and tools included.
    void nothingAboveTheDatabaseTakesSqlite()
    {
        const QDir root(sourceDir());
        QVERIFY2(root.exists(kDatabaseLayer), qPrintable(kDatabaseLayer));
        for (const SqliteReader& reader : kSqliteReaders)
            QVERIFY2(root.exists(QString::fromLatin1(reader.folder)), reader.folder);
        const QStringList faults = sqliteIncludes(treeSources(false));
        QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"

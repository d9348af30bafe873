// A separate process for the cut-short tests: runs one backup, one-person
// copy or restore on a program folder's database and kills itself (SIGKILL,
// as kill -9 or a power cut would end it) at a chosen step of its file
// writing.
//   maintenance_helper OPERATION DATABASE TARGET STEP WHERE N
//     OPERATION  backup | copy | restore (TARGET is then the chosen file)
//     STEP       create | write | sync | rename | read | none
//     WHERE      program (the database's folder) | target (TARGET's folder)
//     N          the how-many-th such step is cut short (from 1)
// Prints "done" when the operation ended without being cut short.
#include "core/exchange/DatabaseMaintenance.h"

#include "base/FileWriting.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

platform::FileStep stepNamed(const QString& name)
{
    if (name == QLatin1String("create"))
        return platform::FileStep::Create;
    if (name == QLatin1String("write"))
        return platform::FileStep::Write;
    if (name == QLatin1String("sync"))
        return platform::FileStep::Sync;
    if (name == QLatin1String("rename"))
        return platform::FileStep::Rename;
    return platform::FileStep::Read;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fputs("usage: maintenance_helper backup|copy|restore DATABASE TARGET STEP program|target N\n", stderr);
        return 2;
    }
    const QString operation = args.at(1);
    const QString database = args.at(2);
    const QString target = args.at(3);
    if (args.at(4) != QLatin1String("none")) {
        const platform::FileStep step = stepNamed(args.at(4));
        const QString folder = QFileInfo(args.at(5) == QLatin1String("program") ? database : target).absolutePath()
                               + QLatin1Char('/');
        const int cutAt = args.at(6).toInt();
        platform::setFileStepHook([step, folder, cutAt, seen = 0](platform::FileStep at, const QString& path,
                                                                  qint64) mutable {
            if (at == step && path.startsWith(folder) && ++seen == cutAt)
                std::raise(SIGKILL);
            return 0;
        });
    }
    try {
        db::Connection conn;
        conn.Open(database);
        const bool exists = QFileInfo::exists(target);
        if (operation == QLatin1String("backup")) {
            corv::backupDatabase(conn, target, exists);
        } else if (operation == QLatin1String("copy")) {
            const QString key = conn.scalar(QStringLiteral("select A00 from A01 order by A00 limit 1")).toString();
            corv::makeOnePersonCopy(conn, key, target, exists);
        } else if (operation == QLatin1String("restore")) {
            corv::restoreDatabase(conn, target);
        } else {
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
    std::puts("done");
    return 0;
}

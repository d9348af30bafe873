// A separate process for the cut-short tests: runs one of the program's
// writers on a program folder's database, recording its hidden files as the
// program does, and kills itself (SIGKILL, as kill -9 or a power cut would
// end it) at a chosen step of its file writing.
//   maintenance_helper OPERATION DATABASE TARGET STEP WHERE N
//     OPERATION  backup | copy | restore (TARGET is then the chosen file)
//                | export (TARGET the package) | document (a document and
//                the template's working copy in TARGET's folder) | photo
//                (TARGET the chosen picture, for the first person; written
//                unrecorded, as the library writes it) | import (TARGET the
//                package, every person in it)
//     STEP       create | write | sync | rename | read | none; for import
//                the import's own steps: import
//     WHERE      program (the database's folder) | target (TARGET's folder)
//     N          the how-many-th such step is cut short (from 1)
// Prints "done" when the operation ended without being cut short.
#include "core/editors/PhotoStore.h"
#include "core/exchange/DatabaseMaintenance.h"
#include "core/exchange/ExchangePackage.h"
#include "core/output/DocumentOutput.h"

#include "base/FileWriting.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <optional>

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

const QString kTemplate = QStringLiteral("CorvessaA类项目申请表.docx");

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fputs("usage: maintenance_helper OPERATION DATABASE TARGET STEP program|target N\n", stderr);
        return 2;
    }
    const QString operation = args.at(1);
    const QString database = args.at(2);
    const QString target = args.at(3);
    const QString programFolder = QFileInfo(database).absolutePath();
    const int cutAt = args.at(6).toInt();
    int importSteps = 0;
    const auto importStep = [&](corv::exchange::ImportStep) {
        if (args.at(4) == QLatin1String("import") && ++importSteps == cutAt)
            std::raise(SIGKILL);
    };
    if (args.at(4) != QLatin1String("none") && args.at(4) != QLatin1String("import")) {
        const platform::FileStep step = stepNamed(args.at(4));
        const QString folder = QFileInfo(args.at(5) == QLatin1String("program") ? database : target).absolutePath()
                               + QLatin1Char('/');
        platform::setFileStepHook([step, folder, cutAt, seen = 0](platform::FileStep at, const QString& path,
                                                                  qint64) mutable {
            if (at == step && path.startsWith(folder) && ++seen == cutAt)
                std::raise(SIGKILL);
            return 0;
        });
    }
    // The program records its hidden files from its start; the library's
    // photo change does not.
    std::optional<platform::RecordedWrites> recorded;
    if (operation != QLatin1String("photo"))
        recorded.emplace(platform::PendingFiles::registerFor(database));
    try {
        db::Connection conn;
        conn.Open(database);
        const bool exists = QFileInfo::exists(target);
        const QString first = conn.scalar(QStringLiteral("select A00 from A01 order by A00 limit 1")).toString();
        const QString photos = QDir(programFolder).filePath(corv::kPhotoFolderName);
        if (operation == QLatin1String("backup")) {
            corv::backupDatabase(conn, target, exists);
        } else if (operation == QLatin1String("copy")) {
            corv::makeOnePersonCopy(conn, first, target, exists);
        } else if (operation == QLatin1String("restore")) {
            corv::restoreDatabase(conn, target);
        } else if (operation == QLatin1String("export")) {
            corv::exchange::ExportRequest request;
            request.packagePath = target;
            request.persons = {first};
            request.kinds = {true, true, true, true};
            request.year = QStringLiteral("2024");
            request.programFolder = programFolder;
            request.photoFolder = photos;
            if (!corv::exchange::ExportPersonData(conn, request).ok)
                return 1;
        } else if (operation == QLatin1String("document")) {
            const QString documents = QFileInfo(target).absolutePath();
            const QString copy = corv::output::templateWorkingCopy(QStringLiteral(PROGRAM_TEMPLATES), documents, kTemplate);
            QFile in(copy);
            if (!in.open(QIODevice::ReadOnly))
                return 1;
            corv::output::writeOutputDocument({documents, {}}, QStringLiteral("申请表"), QStringLiteral(".docx"),
                                              in.readAll(), false);
        } else if (operation == QLatin1String("photo")) {
            corv::PhotoStore::copyPicture(target, corv::PhotoFilePath(photos, first));
        } else if (operation == QLatin1String("import")) {
            const QString folder = QDir(programFolder).filePath(corv::exchange::kImportFolderName);
            corv::exchange::UnzipToFolder(target, folder);
            if (!corv::exchange::ImportPersonData(conn, folder, {first}, {}, photos, importStep).ok)
                return 1;
            corv::exchange::removeWorkFolder(folder);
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

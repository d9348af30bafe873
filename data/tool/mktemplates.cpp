// Builds the document templates and the statistics workbook of a program
// folder from their descriptions in data/templates/:
//   documents/*.json   one form each (WordMod/<file>, or the program folder)
//   parts/*.json       block lists that several forms share
//   StatX.json         the statistics workbook
// Usage: mktemplates <data/templates folder> <output folder>
#include "templates/FormDocument.h"
#include "templates/JsonSource.h"
#include "templates/StatWorkbook.h"
#include "templates/TemplateError.h"

#include <QSet>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mktemplates <templates folder> <output folder>\n";
        return 2;
    }
    const fs::path sources = argv[1];
    const fs::path out = argv[2];
    try {
        // Read once, before any form, and shared by them all; a fault in a part stops the run
        // before WordMod is cleared.
        const templates::PartLibrary parts(sources / "parts");
        std::vector<fs::path> documents;
        for (const auto& e : fs::directory_iterator(sources / "documents"))
            if (e.path().extension() == ".json")
                documents.push_back(e.path());
        // A fixed order makes the first reported error the same on every machine.
        std::sort(documents.begin(), documents.end());

        // Forms no longer described must not linger in WordMod.
        fs::remove_all(out / "WordMod");
        // Holds full target paths, so two forms may share a file name if their folders differ.
        QSet<QString> written;
        for (const fs::path& file : documents) {
            const templates::JsonPlace at(QStringLiteral("documents/")
                                          + QString::fromStdString(file.filename().string()));
            const QJsonObject source = templates::readJsonFile(file);
            const QString name = at.string(source, QStringLiteral("file"));
            // Without a slash in the name, the form lands directly in the folder that
            // documentFolder gives.
            if (!name.endsWith(QLatin1String(".docx")) || name.contains(QLatin1Char('/')))
                at.key(QStringLiteral("file")).fail(QStringLiteral("a .docx file name is required"));
            const fs::path folder = out / templates::documentFolder(source).toStdString();
            const fs::path target = folder / name.toStdString();
            // Checked before writing, otherwise the second description would silently replace the
            // first form's file.
            if (written.contains(QString::fromStdString(target.string())))
                at.key(QStringLiteral("file")).fail(QStringLiteral("%1 is described twice").arg(name));
            written.insert(QString::fromStdString(target.string()));
            fs::create_directories(folder);
            templates::writeFormDocument(source, at, parts, target);
        }
        const templates::JsonPlace at(QStringLiteral("StatX.json"));
        const QJsonObject workbook = templates::readJsonFile(sources / "StatX.json");
        // With no form descriptions nothing has created the output folder yet.
        fs::create_directories(out);
        templates::writeStatWorkbook(workbook, at, out / at.string(workbook, QStringLiteral("file")).toStdString());
    } catch (const templates::TemplateError& e) {
        std::cerr << "mktemplates: " << e.what() << "\n";
        return 1;
    } catch (const fs::filesystem_error& e) {
        std::cerr << "mktemplates: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

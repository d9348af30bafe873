// Filling one application-form-sized document (about 100 text places and 8
// tables, each given more rows than it draws) and writing it as a new file,
// against unpacking and repacking the same template with libzip alone (the
// floor of any way of making the file). Prints both medians and the ratio.

#include "../tests/fixtures/OoxmlFixture.h"
#include "ooxml/OutputFile.h"
#include "ooxml/TableFiller.h"
#include "ooxml/WordDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// With a table after every twelfth text place, 100 places leave room for all eight tables, since
// the last one needs 8 * 12 = 96. Lowering this below 96 would drop tables that the fill loop
// still asks for by bookmark.
constexpr int kTextPlaces = 100;
constexpr int kTables = 8;
constexpr int kColumns = 6;
constexpr int kDrawnRows = 4;
// Ten rows against four drawn ones, so each table has to take in six rows more than the template
// draws.
constexpr int kFilledRows = 10;

// The template on disk and the folder for the results. Both lie under the temporary directory,
// which removes them when the static instance is destroyed.
struct Form {
    QTemporaryDir dir;
    QString templatePath;
    QString outputFolder;

    Form()
    {
        fixture::DocxBuilder builder;
        builder.paragraph(fixture::run(QStringLiteral("人才培养资助项目申请表"), true, 36),
                          QStringLiteral("<w:jc w:val=\"center\"/>"));
        for (int i = 0; i < kTextPlaces; ++i) {
            // Labels, instructions and a place to fill, as a form has them.
            builder.paragraph(fixture::run(QStringLiteral("填表说明第%1条：本栏目按实际情况填写，不得涂改，"
                                                          "所填内容须与证明材料一致。").arg(i + 1),
                                           false, 18));
            // The bookmark number is padded to two digits, so the names run from A0100 to A0199.
            // The fill loop builds the same names, and the two formats must stay alike.
            builder.paragraph(fixture::run(QStringLiteral("项目%1：").arg(i + 1), true)
                              + builder.bookmark(QStringLiteral("A01%1").arg(i, 2, 10, QLatin1Char('0')),
                                                 fixture::run(QStringLiteral("（待填）")))
                              + fixture::run(QStringLiteral("  （签章）")));
            // True at i = 11, 23 and so on up to 95, which gives the bookmarks T0 to T7. The
            // second test only matters if kTextPlaces grows: i = 107 would otherwise add a table
            // T8 that nothing fills.
            if (i % 12 == 11 && i / 12 < kTables) {
                fixture::TableSpec table;
                table.bookmark = QStringLiteral("T%1").arg(i / 12);
                for (int c = 0; c < kColumns; ++c)
                    table.headers.append(QStringLiteral("栏目%1").arg(c + 1));
                table.drawnRows = kDrawnRows;
                // The closing row needs one cell for each column: the label, then five empty ones.
                table.trailingRow = QStringList{QStringLiteral("合计")};
                for (int c = 1; c < kColumns; ++c)
                    table.trailingRow.append(QString());
                builder.table(table);
            }
        }
        templatePath = dir.filePath(QStringLiteral("form.docx"));
        outputFolder = dir.filePath(QStringLiteral("out"));
        fixture::saveBytes(templatePath, builder.bytes());
    }
};

// Built on the first call and shared by both benchmarks, so they work from the same template
// bytes.
Form& form()
{
    static Form instance;
    return instance;
}

void BM_FillFormAndWrite(benchmark::State& state)
{
    Form& f = form();
    // One value for each of the kColumns columns. Every filled row of every table repeats it, so
    // making up row data adds next to nothing to the time.
    const QStringList row{QStringLiteral("2001.09-2005.07"), QStringLiteral("某大学某学院"), QStringLiteral("学生"),
                          QStringLiteral("证明人甲"), QStringLiteral("备注文字"), QStringLiteral("10.5")};
    for (auto _ : state) {
        // The template is loaded anew in each iteration, because filling changes the document in
        // memory. Loading is therefore part of the measured time.
        ooxml::WordDocument document = ooxml::WordDocument::load(f.templatePath);
        for (int i = 0; i < kTextPlaces; ++i)
            document.replaceBookmark(QStringLiteral("A01%1").arg(i, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("第%1项的填写内容").arg(i));
        for (int t = 0; t < kTables; ++t)
            ooxml::fillBookmarkedTable(document, QStringLiteral("T%1").arg(t), kFilledRows,
                                       [&](int) { return row; }, kDrawnRows, {});
        const QString path = ooxml::writeNewFile(f.outputFolder, QStringLiteral("form_张三"), QStringLiteral(".docx"),
                                                 document.toBytes());
        // Removing the result is not part of the job, so the clock stands still for it. The
        // returned path is used because the name is settled by writeNewFile.
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}

// libzip alone: every entry unpacked, then packed again into a new file.
void BM_LibzipUnzipRezip(benchmark::State& state)
{
    Form& f = form();
    const QByteArray source = QFile::encodeName(f.templatePath);
    const QByteArray target = QFile::encodeName(QDir(f.outputFolder).filePath(QStringLiteral("rezip.docx")));
    QDir().mkpath(f.outputFolder);
    for (auto _ : state) {
        int error = 0;
        zip_t* in = zip_open(source.constData(), ZIP_RDONLY, &error);
        // ZIP_TRUNCATE drops what the previous iteration left in the target, so every round starts
        // from an empty archive.
        zip_t* out = zip_open(target.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // libzip does not copy these bytes; it reads them when the archive is closed. The buffers
        // must therefore live until zip_close(out) has returned.
        std::vector<std::vector<char>> buffers;
        const zip_int64_t count = zip_get_num_entries(in, 0);
        buffers.reserve(size_t(count));
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            zip_stat_index(in, zip_uint64_t(i), 0, &stat);
            zip_file_t* file = zip_fopen_index(in, zip_uint64_t(i), 0);
            // stat.size is the unpacked size, so a single read fetches the whole entry.
            buffers.emplace_back(stat.size);
            zip_fread(file, buffers.back().data(), stat.size);
            zip_fclose(file);
            // The last argument, 0, leaves the memory with the vector; libzip will not free it.
            zip_source_t* data = zip_source_buffer(out, buffers.back().data(), stat.size, 0);
            zip_file_add(out, stat.name, data, ZIP_FL_ENC_UTF_8);
        }
        // Packing and writing happen here, not in zip_file_add, so this call has to stay inside
        // the timed part. The input was only read, so it is discarded afterwards.
        zip_close(out);
        zip_discard(in);
    }
}

// Repetitions make the library report aggregates, among them the median that RatioReporter waits
// for. Both benchmarks need the same time unit, as main divides one by the other and prints
// milliseconds.
BENCHMARK(BM_FillFormAndWrite)->Unit(benchmark::kMillisecond)->Repetitions(15);
BENCHMARK(BM_LibzipUnzipRezip)->Unit(benchmark::kMillisecond)->Repetitions(15);

// Keeps each benchmark's median time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // function_name is the bare name without the "/repeats:15" suffix, which is why
                // main can look the medians up by function name alone.
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
                cpuMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
        // Passing the runs on keeps the usual console table.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
    std::map<std::string, double> cpuMedians;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    form(); // the template is made before any timing
    std::printf("template: %lld bytes\n", static_cast<long long>(QFileInfo(form().templatePath).size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto fill = reporter.medians.find("BM_FillFormAndWrite");
    const auto raw = reporter.medians.find("BM_LibzipUnzipRezip");
    // A benchmark filter can leave either one out; the summary is then skipped instead of dividing
    // by a missing median.
    if (fill != reporter.medians.end() && raw != reporter.medians.end() && raw->second > 0) {
        // ReportRuns fills both maps together, so a name found in medians is present here too.
        const double fillCpu = reporter.cpuMedians["BM_FillFormAndWrite"];
        const double rawCpu = reporter.cpuMedians["BM_LibzipUnzipRezip"];
        std::printf("fill and write: %.2f ms (cpu %.2f ms; target: under 100 ms)\n", fill->second, fillCpu);
        std::printf("libzip unzip and rezip: %.2f ms (cpu %.2f ms)\n", raw->second, rawCpu);
        // Medians of 60 ms and 30 ms print as 2.00x. A processor time of zero prints 0.00x.
        std::printf("ratio: %.2fx, cpu %.2fx (target: at most 3x)\n", fill->second / raw->second,
                    rawCpu > 0 ? fillCpu / rawCpu : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}

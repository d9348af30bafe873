// Feeds arbitrary bytes to the rowset reader. It must refuse them or read
// them, never crash; and whatever it reads must be written and read back
// unchanged, so that a package member opened here can always be saved again.

#include "db/RecordsetXml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Aborting is what makes the fuzzer report the input as a failure. Since this does not return, the
// checks below can rely on their condition afterwards.
[[noreturn]] void mismatch(const char* what)
{
    std::fprintf(stderr, "rowset round trip differs: %s\n", what);
    std::abort();
}

// Two nulls are equal. Otherwise the types must agree too, because QVariant compares numbers of
// different types by value.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || (a.typeId() == b.typeId() && a == b);
}

} // namespace

// DbError from the first read is the accepted way to refuse input. Any other exception escapes and
// ends the run as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> buffer(data, data + size);
    db::Rowset first;
    try {
        first = db::readRowsetXml(buffer.data(), buffer.size());
    } catch (const db::DbError&) {
        return 0;
    }
    const size_t ncols = first.columns.size();
    size_t cells = 0;
    for (const auto& block : first.blocks)
        cells += block.size();
    // The blocks together must hold rows times columns, since the loops below address every cell.
    // The row count is widened before multiplying so that the product is not computed in int.
    if (cells != size_t(first.rowCount) * ncols)
        mismatch("cell count");

    QByteArray written;
    try {
        // The explicit return type hands out a reference into first, which outlives the call,
        // instead of copying each cell.
        written = db::writeRowsetXml(first.columns, first.rowCount, [&](int r, int c) -> const QVariant& {
            return first.cell(r, c);
        });
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        mismatch("a value read could not be written");
    }
    db::Rowset second;
    try {
        second = db::readRowsetXml(written.data(), size_t(written.size()));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        mismatch("the written document was refused");
    }
    // Checked before the loops, which use the bounds of first to index into second.
    if (second.columns.size() != ncols || second.rowCount != first.rowCount)
        mismatch("shape");
    for (size_t i = 0; i < ncols; ++i) {
        const db::RowsetColumn& a = first.columns[i];
        const db::RowsetColumn& b = second.columns[i];
        if (a.info.name != b.info.name || a.info.type != b.info.type || a.info.definedSize != b.info.definedSize
            || a.info.scale != b.info.scale || a.info.notNull != b.info.notNull || a.baseTable != b.baseTable
            || a.baseColumn != b.baseColumn)
            mismatch("column");
    }
    for (int r = 0; r < first.rowCount; ++r) {
        for (int c = 0; c < int(ncols); ++c) {
            if (!sameValue(first.cell(r, c), second.cell(r, c)))
                mismatch("value");
        }
    }
    return 0;
}

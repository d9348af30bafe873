// Builds the seed database from the sources in data/: runs every schema file
// (schema/*.sql, in name order), then loads every table file (tables/*.tsv:
// the first line names the columns, "\N" stands for null, "\t" "\n" "\\" are
// escapes) into the table of the file's name, all in one transaction. The
// information sets, their catalogue rows and the field dictionary come from
// infosets.json and layouts.json right after the schema files (InfoSets.cpp).
// Usage: mkseed <data folder> <output file>
#include "InfoSets.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode hands the bytes to SQLite as they stand in the file, without line-end translation.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The result has at least one cell, and empty cells keep their place: "a", tab, tab, "b" gives
// three cells, and a tab at the end adds an empty one.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '\t') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Returns false for null and then leaves out untouched. Only a whole cell of "\N" is null; inside
// longer text an unknown escape yields its second character, so "a\N" becomes "aN". To store the
// text "\N" itself, write "\\N". A lone backslash at the end is kept.
bool unescape(const std::string& raw, std::string& out)
{
    if (raw == "\\N")
        return false;
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            char n = raw[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += raw[i];
        }
    }
    return true;
}

// Ends the process, so callers need no return after it. The open transaction is never committed.
// Pass a null db when the error is not SQLite's own.
void fail(sqlite3* db, const std::string& what)
{
    std::cerr << "mkseed: " << what << ": " << (db ? sqlite3_errmsg(db) : "") << "\n";
    std::exit(1);
}

// A missing folder gives an empty list. The search does not descend, so the schema pass leaves
// schema/after for later. Directory order is unspecified, hence the sort.
std::vector<fs::path> sortedFiles(const fs::path& dir, const std::string& ext)
{
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ext)
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void loadTable(sqlite3* db, const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string header;
    if (!std::getline(in, header))
        return;
    if (!header.empty() && header.back() == '\r')
        header.pop_back();
    const auto columns = splitTabs(header);
    // For T.tsv with the columns a and b this builds INSERT INTO "T" ("a","b") VALUES (?,?).
    std::string sql = "INSERT INTO \"" + file.stem().string() + "\" (";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ",\"" : "\"") + columns[i] + "\"";
    sql += ") VALUES (";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        fail(db, "prepare " + file.string());
    std::string line;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines are skipped but still counted, which keeps reported line numbers true.
        if (line.empty())
            continue;
        const auto cells = splitTabs(line);
        // Checked before binding, since a statement keeps earlier bindings across a reset and a
        // short row would inherit cells from the row before.
        if (cells.size() != columns.size())
            fail(nullptr, file.string() + ":" + std::to_string(lineNo) + ": expected "
                     + std::to_string(columns.size()) + " cells, got " + std::to_string(cells.size()));
        sqlite3_reset(st);
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string v;
            // Parameters count from 1. SQLite must copy the text, because v is gone before the
            // step runs.
            if (unescape(cells[i], v))
                sqlite3_bind_text(st, int(i + 1), v.c_str(), int(v.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, int(i + 1));
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            fail(db, file.string() + ":" + std::to_string(lineNo));
    }
    sqlite3_finalize(st);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: mkseed <data folder> <output file>\n";
        return 2;
    }
    const fs::path dataDir = argv[1];
    const fs::path out = argv[2];
    std::error_code ec;
    // Starts from an empty database; the error code is ignored because there may be no old file.
    fs::remove(out, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open(out.string().c_str(), &db) != SQLITE_OK)
        fail(db, "open " + out.string());
    char* err = nullptr;
    if (sqlite3_exec(db, "PRAGMA foreign_keys=OFF; BEGIN;", nullptr, nullptr, &err) != SQLITE_OK)
        fail(db, "begin");
    for (const auto& f : sortedFiles(dataDir / "schema", ".sql"))
        if (sqlite3_exec(db, readFile(f).c_str(), nullptr, nullptr, &err) != SQLITE_OK)
            fail(db, f.string());
    if (std::string error; !seed::buildInfoSets(db, dataDir, error))
        fail(nullptr, error);
    for (const auto& f : sortedFiles(dataDir / "tables", ".tsv"))
        loadTable(db, f);
    // These scripts see the loaded rows and still belong to the same transaction.
    for (const auto& f : sortedFiles(dataDir / "schema" / "after", ".sql"))
        if (sqlite3_exec(db, readFile(f).c_str(), nullptr, nullptr, &err) != SQLITE_OK)
            fail(db, f.string());
    // VACUUM cannot run inside a transaction, so it follows the COMMIT.
    if (sqlite3_exec(db, "COMMIT; VACUUM;", nullptr, nullptr, &err) != SQLITE_OK)
        fail(db, "commit");
    sqlite3_close(db);
    return 0;
}

#pragma once
// The information sets of the seed database, built from infosets.json (the
// tables, their catalogue rows and the rules of their fields) and checked
// against layouts.json (the editors), so that the dictionary holds exactly the
// fields the editors show.
#include <filesystem>
#include <string>

struct sqlite3;

namespace seed {

// Creates every information-set table with its indexes and fills S_InfoTable
// and s_infoitem. Does nothing when the data folder has no infosets.json.
// Returns false with a description in error when the sources are malformed or
// disagree with each other.
bool buildInfoSets(sqlite3* db, const std::filesystem::path& dataDir, std::string& error);

} // namespace seed

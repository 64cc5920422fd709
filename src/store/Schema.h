#pragma once

#include <array>

namespace sql {
class Connection;
}

// The tables and indexes of the database file, its version, and how a file is brought to it.
namespace Schema {

inline constexpr int kVersion = 3;

struct Entity {
    const char* name;
    const char* type;  // "table" or "index"
    const char* sql;   // the statement that creates it
};

// Every table and index in the order a new file gets them.
extern const std::array<Entity, 27> kEntities;

// The statement that creates the named entity (nullptr for an unknown name).
const char* createStatement(const char* name);

// Runs on a freshly opened connection: reads user_version and creates the schema (version 0)
// or climbs the upgrade steps, then records kVersion (a higher version is kept). All of it in
// one transaction. Before an upgrade, a copy of the file as it was is kept next to it (see
// UpgradeCopies). Prints each upgrade step's banner to the console.
void prepare(sql::Connection& connection);

// The user_version header field.
int userVersion(sql::Connection& connection);

}  // namespace Schema

#pragma once

#include <span>

// One step of the practice schema: a name and the SQL it runs (several
// statements). The steps are generated from resources/database/ (the tables
// first, then the SQL files in the order of their names).
struct SchemaStep
{
    const char *name;
    const char *sql;
};

std::span<const SchemaStep> schemaSteps();
// What a database installed by an earlier build is given in place; every
// step may run again on a database that has it.
std::span<const SchemaStep> schemaUpgradeSteps();

#pragma once

#include <QStringList>

// One subcommand of cardloom-cli. `run` gets the arguments after the subcommand's name and
// returns the process exit code.
struct CliCommand {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args);
};

// Every subcommand, each defined in its own file.
int runVersion(const QStringList& args);
int runCheck(const QStringList& args);
int runParse(const QStringList& args);
int runRender(const QStringList& args);
int runTypeset(const QStringList& args);
int runGenerate(const QStringList& args);
int runDump(const QStringList& args);
int runStats(const QStringList& args);
int runSearch(const QStringList& args);
int runCloud(const QStringList& args);
int runBackup(const QStringList& args);
int runRestore(const QStringList& args);
int runExportMarkdown(const QStringList& args);
int runImportMarkdown(const QStringList& args);
